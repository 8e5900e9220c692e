// Picks files on disk: for an import into a Space (any file, several at
// once) or for the profile picture (one picture). The chosen URLs go to the
// callback that the action set.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import com.quillmere.nativechoice 1.0
import "SpaceImport.js" as SpaceImport

Item {
    id: page

    property bool shown: false
    property var completionCallback: null
    property bool isFullyDisplayed: shown
    readonly property var pictureFilters: [qsTr("Pictures (*.gif *.jpg *.jpeg *.png *.tif *.tiff)")]
    readonly property var anyFileFilters: [qsTr("All Files (*)")]
    property alias dialog: fileDialog
    property alias pictureChoice: pictureChoice

    visible: false

    // The dialog's answer; also the way in for callers that already have URLs.
    function finish(fileUrls) {
        shown = false
        if (typeof completionCallback === "function" && fileUrls && fileUrls.length > 0)
            completionCallback(fileUrls)
    }
    function openDialog(multiple, filters) {
        fileDialog.selectMultiple = multiple
        fileDialog.nameFilters = filters
        shown = true
        fileDialog.open()
    }
    function importFilesToSpace(spaceId, spacePath, targetFolderID) {
        console.log("starting import process for space id: " + spaceId + " " + spacePath + " " + targetFolderID)
        completionCallback = function(fileUrls) {
            SpaceImport.importFiles(_spacemodel, spaceId, spacePath, targetFolderID, fileUrls)
        }
        openDialog(true, anyFileFilters)
    }
    function choosePicture() {
        completionCallback = function(fileUrls) { _user.setProfilePictureFromPath(fileUrls[0]) }
        openDialog(false, pictureFilters)
    }
    function pickProfilePicture() {
        if (!_user.image || _user.image.toString() === "") {
            choosePicture()
            return
        }
        pictureChoice.clear()
        // Custom answers count from 1: 0 is Cancel's.
        pictureChoice.addButton(qsTr("Choose profile picture"), NativeChoice.NonDestructiveRole, 1)
        pictureChoice.addButton(qsTr("Remove profile picture"), NativeChoice.DestructiveRole, 2)
        pictureChoice.addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0)
        pictureChoice.show()
    }

    NativeChoice {
        id: pictureChoice
        objectName: "profilePictureChoice"
        title: qsTr("Profile picture")
        readonly property var actions: [
            function() { page.choosePicture() },
            function() { _user.clearProfilePicture() }
        ]
    }
    Connections {
        target: pictureChoice
        function onClicked(buttonId) {
            if (typeof buttonId === "number" && buttonId > 0 && buttonId <= pictureChoice.actions.length)
                pictureChoice.actions[buttonId - 1]()
        }
    }

    FileDialog {
        id: fileDialog
        objectName: "pickerDialog"
        title: qsTr("Choose File")
        selectMultiple: true
        folder: _urlhelper.getDocumentsFolder()
        nameFilters: page.anyFileFilters
        onAccepted: page.finish(fileUrls)
        onRejected: page.shown = false
    }
}
