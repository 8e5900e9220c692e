// Creating a Space: a name or an existing folder, then "Create Space".
// Return creates, Escape closes.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var spaceModel: null
    property string path: ""
    readonly property bool canCreate: nameField.text.trim() !== ""

    function showTopLevel() { }
    function handleBackKey() { shown = false }
    function create() {
        if (!canCreate || !spaceModel)
            return
        var text = nameField.text.trim()
        if (!_isDevice && spaceModel.isExistingFolder(text))
            spaceModel.createSpaceFromExistingFolder(_urlhelper.localFileUrlFromString(text))
        else
            spaceModel.createSpace(screen.path, text)
        shown = false
    }

    onShownChanged: if (shown) nameField.field.forceActiveFocus()

    MenuBar {
        id: bar
        objectName: "createSpaceMenuBar"
        text: qsTr("Create Space")
        hasCloseButton: true
        onBackClicked: screen.handleBackKey()
    }
    Column {
        anchors.top: bar.bottom
        anchors.topMargin: 2 * theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: 2 * theme.margins
        KxLineEdit {
            id: nameField
            objectName: "spaceNameField"
            width: parent.width
            placeholderText: qsTr("Name")
            onEnter: screen.create()
            Keys.onEscapePressed: screen.handleBackKey()
        }
        KxButton {
            objectName: "selectFolderButton"
            width: parent.width
            visible: !_isDevice
            text: qsTr("Select Existing Folder")
            onClicked: folderDialog.open()
        }
        KxButton {
            objectName: "createSpaceButton"
            width: parent.width
            enabled: screen.canCreate
            text: qsTr("Create Space")
            onClicked: screen.create()
        }
    }
    FileDialog {
        id: folderDialog
        title: qsTr("Select folder")
        selectFolder: true
        folder: _urlhelper.getDocumentsFolder()
        onAccepted: nameField.text = _urlhelper.localFileUrlToString(fileUrl)
    }
}
