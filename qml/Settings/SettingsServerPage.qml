// The hosting servers the user can use: add a WebDAV or personal server,
// import one from a server access file, make one the default, export or delete
// one, open one's information. Return or Ctrl+I opens the current server,
// Delete deletes it, Escape goes back.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import com.quillmere.nativechoice 1.0
import com.quillmere.serverlistmodel 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property var serverModel: _serverModel
    readonly property alias listView: list
    readonly property alias informationPage: information
    property alias hasBackButton: bar.hasBackButton

    function handleBackKey() {
        if (information.shown)
            information.handleBackKey()
        else
            shown = false
    }
    function rowAt(index) { return index >= 0 && index < list.count ? serverModel.getVariant(index) : null }
    function showInformation(index) {
        var row = rowAt(index)
        if (row === null)
            return
        information.serverData = row
        information.shown = true
    }
    // A new server of a type: a row with the usual name, the WebDAV
    // server's start folder or the personal server's port, which the
    // information page fills.
    function addServer(type) {
        var webdav = type === ServerListModel.WebDAVServer
        var personal = type === ServerListModel.PersonalServer
        information.serverData = { server_serverID: 0, server_serverGlobalID: "",
                                   server_serverName: webdav ? qsTr("My WebDAV Server")
                                                             : personal ? qsTr("My Personal Server") : "",
                                   server_type: type, server_serverDisplayTypeName: serverModel.getServerDisplayTypeName(type),
                                   server_userName: "", server_password: "", server_serverHost: "",
                                   server_port: personal ? 37655 : 0,
                                   server_serverDisplayURL: "",
                                   server_serverPath: webdav && typeof _settings !== "undefined" && _settings
                                                      ? _settings.defaultWebDAVStartdir() : "",
                                   server_showDepotInfo: false }
        information.shown = true
    }
    // The empty list's text: what may be done, each a link.
    function emptyText() {
        var canImport = !_isDevice && serverModel.canImportServer()
        var webdav = serverModel.canCreateWebDAVServer()
        var personal = serverModel.canCreatePersonalServer()
        var what = ""
        if (canImport && webdav && personal)
            what = qsTr("Please <a href='import_server'>import a server</a>, add a <a href='add_webdav'>WebDAV server</a> or add a <a href='add_kxps'>Quillmere Personal Server</a>.")
        else if (canImport && webdav)
            what = qsTr("Please <a href='import_server'>import a server</a> or add a <a href='add_webdav'>WebDAV server</a>.")
        else if (canImport && personal)
            what = qsTr("Please <a href='import_server'>import a server</a> or add a <a href='add_kxps'>Quillmere Personal Server</a>.")
        else if (webdav && personal)
            what = qsTr("Please add a <a href='add_webdav'>WebDAV server</a> or a <a href='add_kxps'>Quillmere Personal Server</a>.")
        else if (canImport)
            what = qsTr("Please <a href='import_server'>import a server</a>.")
        else if (webdav)
            what = qsTr("Please add a <a href='add_webdav'>WebDAV server</a>.")
        else if (personal)
            what = qsTr("Please add a <a href='add_kxps'>Quillmere Personal Server</a>.")
        var text = qsTr("There are currently no host servers attached to this client.")
        return what === "" ? text : text + "<br/><br/>" + what
    }
    function followEmptyTextLink(link) {
        if (link === "import_server")
            importServer()
        else if (link === "add_webdav")
            addServer(ServerListModel.WebDAVServer)
        else if (link === "add_kxps")
            addServer(ServerListModel.PersonalServer)
    }
    function deleteServer(index) {
        if (rowAt(index) !== null)
            serverModel.deleteServer(serverModel.getModelData(index))
    }
    // Access files: the file of an import; for an export first whom it is for,
    // then where it goes (named after the server).
    function importServer() {
        importDialog.folder = _urlhelper.getDocumentsFolder()
        importDialog.open()
    }
    function exportServer(index) {
        var row = rowAt(index)
        if (row === null)
            return
        exportDialog.serverID = row.server_serverID
        exportDialog.serverName = row.server_serverName
        exportChoice.show()
    }

    onShownChanged: {
        information.shown = false
        if (shown)
            serverModel.refresh()
    }
    Keys.onEscapePressed: page.handleBackKey()

    MenuBar {
        id: bar
        objectName: "serverPageMenuBar"
        text: qsTr("Host Server")
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }
    Row {
        id: addRow
        anchors.top: bar.bottom
        x: theme.margins
        height: theme.contextMenuHeight
        spacing: theme.margins
        KxButton {
            objectName: "addWebDAVServerButton"
            width: 170 * theme.px
            visible: page.serverModel.canCreateWebDAVServer()
            text: qsTr("Add WebDAV Server")
            onClicked: page.addServer(ServerListModel.WebDAVServer)
        }
        KxButton {
            objectName: "addPersonalServerButton"
            width: 170 * theme.px
            visible: page.serverModel.canCreatePersonalServer()
            text: qsTr("Add Personal Server")
            onClicked: page.addServer(ServerListModel.PersonalServer)
        }
        KxButton {
            objectName: "importServerButton"
            width: 170 * theme.px
            visible: !_isDevice && page.serverModel.canImportServer()
            text: qsTr("Import Server")
            onClicked: page.importServer()
        }
    }
    ListView {
        id: list
        objectName: "serverList"
        anchors.top: addRow.bottom
        anchors.bottom: actions.top
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: page.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: page.serverModel
        currentIndex: count > 0 ? 0 : -1
        delegate: Rectangle {
            objectName: "serverRow"
            width: ListView.view ? ListView.view.width : 0
            height: 52 * theme.px
            // The buttons below act on this row: it shows as picked with or
            // without the keyboard.
            color: ListView.isCurrentItem ? theme.selectionColor : theme.listItemBackgroundColor
            KxRowMarker { shown: parent.ListView.isCurrentItem }
            Column {
                x: theme.margins
                width: parent.width - 2 * theme.margins
                anchors.verticalCenter: parent.verticalCenter
                KxLabel {
                    objectName: "serverName"
                    width: parent.width
                    text: server_serverName || ""
                    textFormat: Text.PlainText
                    bold: server_default === true
                }
                KxLabel {
                    width: parent.width
                    text: (server_serverDisplayTypeName || "") + (server_default === true ? " - " + qsTr("Default") : "")
                    textFormat: Text.PlainText
                    color: theme.lightTextColor
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    list.currentIndex = index
                    page.showInformation(index)
                }
            }
        }
        Keys.onReturnPressed: page.showInformation(currentIndex)
        Keys.onEnterPressed: page.showInformation(currentIndex)
        Keys.onDeletePressed: page.deleteServer(currentIndex)
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = true
                page.showInformation(currentIndex)
            }
        }
    }
    // The actions of the current server.
    Row {
        id: actions
        objectName: "serverActions"
        readonly property var current: { list.count; return page.rowAt(list.currentIndex) }
        anchors.bottom: parent.bottom
        x: theme.margins
        height: visible ? theme.contextMenuHeight : 0
        spacing: theme.margins
        visible: current !== null
        KxButton {
            objectName: "serverInformationButton"
            width: 110 * theme.px
            text: qsTr("Information")
            onClicked: page.showInformation(list.currentIndex)
        }
        KxButton {
            objectName: "serverDefaultButton"
            width: 130 * theme.px
            enabled: actions.current !== null && actions.current.server_default !== true
            text: qsTr("Set as Default")
            onClicked: page.serverModel.setDefaultServer(page.serverModel.getModelData(list.currentIndex))
        }
        KxButton {
            objectName: "serverExportButton"
            width: 100 * theme.px
            visible: page.serverModel.canExportServer()
            enabled: actions.current !== null && actions.current.server_serverID > 0
            text: qsTr("Export")
            onClicked: page.exportServer(list.currentIndex)
        }
        KxButton {
            objectName: "serverDeleteButton"
            width: 100 * theme.px
            text: qsTr("Delete")
            onClicked: page.deleteServer(list.currentIndex)
        }
    }
    KxLabel {
        objectName: "serverListEmptyText"
        anchors.centerIn: list
        width: list.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        // Our own text with its links.
        textFormat: Text.StyledText
        linkColor: theme.tint
        visible: list.count === 0 && page.serverModel.fetchResultEmpty === true
        color: theme.lightTextColor
        text: page.emptyText()
        onLinkActivated: page.followEmptyTextLink(link)
    }
    NativeChoice {
        id: exportChoice
        title: qsTr("Export Server Key:")
        Component.onCompleted: {
            addButton(qsTr("Export for Personal Use"), NativeChoice.NonDestructiveRole, 1)
            addButton(qsTr("Export for Team Members"), NativeChoice.NonDestructiveRole, 2)
            addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0)
        }
    }
    Connections {
        target: exportChoice
        function onClicked(buttonId) {
            if (buttonId !== 1 && buttonId !== 2)
                return
            exportDialog.forTeam = buttonId === 2
            exportDialog.folder = _urlhelper.getDocumentsFolder()
            exportDialog.open()
        }
    }
    FileDialog {
        id: importDialog
        objectName: "serverImportDialog"
        title: qsTr("Select a file containing server access information")
        nameFilters: [qsTr("Quillmere Server (*.kxsv *.sakh *.sakhs *.sakw *.sakws *.sakp)"),
                      qsTr("Quillmere Server (*.kxsv)")]
        onAccepted: page.serverModel.importServer(_urlhelper.localFileUrlToString(fileUrl))
    }
    FileDialog {
        id: exportDialog
        objectName: "serverExportDialog"
        property int serverID: 0
        property string serverName: ""
        property bool forTeam: false
        title: qsTr("Select the location to save the server access information")
        selectExisting: false
        defaultSuffix: "kxsv"
        nameFilters: [qsTr("Quillmere Server (*.kxsv)")]
        onAccepted: page.serverModel.exportServer(serverID, _urlhelper.localFileUrlToString(fileUrl), forTeam)
    }
    SettingsServerInformationPage {
        id: information
        objectName: "serverInformationPage"
        z: 10
        serverModel: page.serverModel
    }
}
