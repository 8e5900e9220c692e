// The file dialog of the media picker: imports the chosen files into a Space
// folder. Opens in the documents folder the first time, later where the user
// last was.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "SpaceImport.js" as SpaceImport

Item {
    id: picker

    property var spaceId: 0
    property string spacePath: ""
    property var targetFolderId: 0
    property bool firstLoad: true
    property url startFolder
    property alias dialog: fileDialog

    anchors.fill: parent
    visible: false

    function init(space_id, space_path, target_folder_id, allow_multiselect) {
        spaceId = space_id
        spacePath = space_path
        targetFolderId = target_folder_id
        // The documents folder the first time, later where the user left the dialog.
        startFolder = firstLoad ? _urlhelper.getDocumentsFolder() : fileDialog.folder
        firstLoad = false
        fileDialog.folder = startFolder
        fileDialog.selectMultiple = allow_multiselect
        fileDialog.open()
    }
    function finish(fileUrls) {
        for (var i = 0; i < fileUrls.length; ++i)
            console.log("chosen for import: " + fileUrls[i])
        SpaceImport.importFiles(_spacemodel, spaceId, spacePath, targetFolderId, fileUrls)
    }

    FileDialog {
        id: fileDialog
        objectName: "filePickerDialog"
        title: qsTr("Choose File")
        onAccepted: picker.finish(fileUrls)
    }
}
