// Creating a Space: a name or an existing folder, then "Create Space". The
// usable hosting servers are listed, the default one marked: it keeps the new
// Space. Without a usable server nothing can be created. Return creates,
// Escape closes.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var spaceModel: null
    property string path: ""
    property var serverModel: typeof _filteredServerModel !== "undefined" ? _filteredServerModel : null
    readonly property int usableServerCount: serverModel ? serverModel.usableServerCount : 0
    readonly property bool canCreate: nameField.text.trim() !== "" && usableServerCount >= 1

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

    onShownChanged: {
        if (!shown)
            return
        if (serverModel)
            serverModel.refresh()
        nameField.field.forceActiveFocus()
    }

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
        Column {
            objectName: "createSpaceServers"
            width: parent.width
            spacing: theme.margins / 2
            visible: screen.usableServerCount >= 1
            KxLabel {
                objectName: "createSpaceServerHeading"
                text: qsTr("Server")
                bold: true
            }
            Repeater {
                model: screen.serverModel
                delegate: KxLabel {
                    objectName: "createSpaceServer"
                    // Only the servers a Space can be made on. The height
                    // follows the row, not the drawn state: a line made while
                    // the list was hidden is drawn once it shows.
                    readonly property bool usable: server_enabled === true
                    visible: usable
                    height: usable ? implicitHeight : 0
                    width: parent ? parent.width : 0
                    // A long name takes more lines: the type and the default
                    // mark at its end stay readable on a narrow window.
                    wrapMode: Text.Wrap
                    bold: server_default === true
                    text: (server_serverName || "") + " (" + (server_serverDisplayTypeName || "") + ")"
                          + (server_default === true ? " - " + qsTr("Default") : "")
                }
            }
        }
        KxLabel {
            objectName: "createSpaceNoServer"
            width: parent.width
            visible: screen.serverModel !== null && screen.usableServerCount < 1
            wrapMode: Text.WordWrap
            color: theme.lightTextColor
            text: qsTr("No server is available for a new Space. Add one in the settings under \"Host Server\".")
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
