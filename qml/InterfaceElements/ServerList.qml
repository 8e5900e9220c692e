// The hosting servers as a list. A click on a server makes it the default
// (its check mark); each row's actions open its information, export its
// access file or remove it; the add button and the links of the empty list
// add a WebDAV or personal server or import one from an access file.
// Keys: Return or Space makes the current server the default, Ctrl+I opens
// its information, the menu key its actions, Delete removes it.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import com.quillmere.nativechoice 1.0
import com.quillmere.serverlistmodel 1.0
import "../Components"
import "../Components/Kit.js" as Kit

FocusScope {
    id: root

    // The page that shows a server's row: it takes `serverData` and `shown`.
    property Item serverInfoPage: null
    property var serverModel: null
    // Inside a page that scrolls itself: the list is as high as its rows.
    property bool embeddedListView: false
    property bool hasExportAction: true
    property bool hasInfoAction: true
    property bool hasDeleteAction: true
    readonly property alias listView: list
    readonly property alias addMenuButton: addButton
    // What the settings allow, read again with each answer of the list (a
    // refresh follows a change of the settings).
    property int answers: 0
    readonly property bool canImport: { answers; return !_isDevice && !!serverModel && serverModel.canImportServer() }
    readonly property bool canAddWebDAV: { answers; return !!serverModel && serverModel.canCreateWebDAVServer() }
    readonly property bool canAddPersonal: { answers; return !!serverModel && serverModel.canCreatePersonalServer() }

    implicitHeight: embeddedListView ? header.height + Math.max(list.contentHeight, emptyText.visible ? emptyText.implicitHeight : 0)
                                     : 0

    function rowAt(index) {
        return serverModel && index >= 0 && index < list.count ? serverModel.getVariant(index) : null
    }
    function showInformation(index) {
        var row = rowAt(index)
        if (row === null || !serverInfoPage)
            return
        serverInfoPage.serverData = row
        serverInfoPage.shown = true
    }
    // An enabled server becomes the default: marked in its row at once, the
    // list comes again with it first.
    function makeDefault(index) {
        var row = rowAt(index)
        if (row === null || row.server_enabled !== true || row.server_default === true)
            return
        serverModel.setData(serverModel.index(index, 0), true, ServerListModel.Default)
        serverModel.setDefaultServer(serverModel.getModelData(index))
    }
    function deleteServer(index) {
        if (hasDeleteAction && rowAt(index) !== null)
            serverModel.deleteServer(serverModel.getModelData(index))
    }
    // A new server of a type: a row with the usual name, the WebDAV server's
    // start folder or the personal server's port, which the information page
    // fills.
    function addServer(type) {
        if (!serverInfoPage || !serverModel)
            return
        var webdav = type === ServerListModel.WebDAVServer
        var personal = type === ServerListModel.PersonalServer
        serverInfoPage.serverData = { server_serverID: 0, server_serverGlobalID: "",
                                      server_serverName: webdav ? qsTr("My WebDAV Server")
                                                                : personal ? qsTr("My Personal Server") : "",
                                      server_type: type,
                                      server_serverDisplayTypeName: serverModel.getServerDisplayTypeName(type),
                                      server_userName: "", server_password: "", server_serverHost: "",
                                      server_port: personal ? 37655 : 0,
                                      server_serverDisplayURL: "",
                                      server_serverPath: webdav && typeof _settings !== "undefined" && _settings
                                                         ? _settings.defaultWebDAVStartdir() : "",
                                      server_showDepotInfo: false }
        serverInfoPage.shown = true
    }
    // Access files: the file of an import; for an export first whom it is
    // for, then where it goes.
    function importServer() {
        if (!canImport)
            return
        importDialog.folder = _urlhelper.getDocumentsFolder()
        importDialog.open()
    }
    function exportServer(index) {
        var row = rowAt(index)
        if (row === null || !row.server_serverID)
            return
        exportDialog.serverID = row.server_serverID
        exportChoice.show()
    }
    function addButtonTooltip() {
        var add = canAddWebDAV || canAddPersonal
        return canImport && add ? qsTr("Import/Add Server") : canImport ? qsTr("Import Server")
             : add ? qsTr("Add Server") : ""
    }
    // The add menu offers what the settings allow, each time anew.
    function openAddMenu() {
        for (var i = 0; i < addChoice.added.length; ++i)
            addChoice.removeButton(addChoice.added[i])
        var buttons = []
        if (canAddWebDAV)
            buttons.push(addChoice.addButton(qsTr("WebDAV Server"), NativeChoice.NonDestructiveRole, 1))
        if (canAddPersonal)
            buttons.push(addChoice.addButton(qsTr("Quillmere Personal Server"), NativeChoice.NonDestructiveRole, 2))
        if (canImport)
            buttons.push(addChoice.addButton(qsTr("Import Server"), NativeChoice.NonDestructiveRole, 3))
        if (buttons.length === 0)
            return
        buttons.push(addChoice.addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0))
        addChoice.added = buttons
        addChoice.show()
    }
    function onAddChosen(id) {
        if (id === 1)
            addServer(ServerListModel.WebDAVServer)
        else if (id === 2)
            addServer(ServerListModel.PersonalServer)
        else if (id === 3)
            importServer()
    }
    // The empty list's text: what may be done, each a link.
    function emptyTextValue() {
        var what = ""
        if (canImport && canAddWebDAV && canAddPersonal)
            what = qsTr("Please <a href='import_server'>import a server</a>, add a <a href='add_webdav'>WebDAV server</a> or add a <a href='add_kxps'>Quillmere Personal Server</a>.")
        else if (canImport && canAddWebDAV)
            what = qsTr("Please <a href='import_server'>import a server</a> or add a <a href='add_webdav'>WebDAV server</a>.")
        else if (canImport && canAddPersonal)
            what = qsTr("Please <a href='import_server'>import a server</a> or add a <a href='add_kxps'>Quillmere Personal Server</a>.")
        else if (canAddWebDAV && canAddPersonal)
            what = qsTr("Please add a <a href='add_webdav'>WebDAV server</a> or a <a href='add_kxps'>Quillmere Personal Server</a>.")
        else if (canImport)
            what = qsTr("Please <a href='import_server'>import a server</a>.")
        else if (canAddWebDAV)
            what = qsTr("Please add a <a href='add_webdav'>WebDAV server</a>.")
        else if (canAddPersonal)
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
    function rowActions(index) {
        var actions = []
        if (hasInfoAction)
            actions.push({ name: "information", icon: theme.svg("ic_kontext_info"), text: qsTr("Information"),
                           action: function() { root.showInformation(index) } })
        if (hasExportAction && !_isDevice && serverModel && serverModel.canExportServer())
            actions.push({ name: "export", icon: theme.svg("ic_kontext_share"), text: qsTr("Export Server Key"),
                           enabled: !!root.rowAt(index) && root.rowAt(index).server_serverID > 0,
                           action: function() { root.exportServer(index) } })
        return actions
    }
    function removeActions(index) {
        return hasDeleteAction ? [{ name: "remove", icon: theme.svg("ic_kontext_delete"), text: qsTr("Remove Server"),
                                    action: function() { root.deleteServer(index) } }]
                               : []
    }

    Item {
        id: header
        width: parent.width
        height: addButton.visible ? theme.contextMenuHeight : 0
        GlyphButton {
            id: addButton
            objectName: "serverAddButton"
            anchors.right: parent.right
            anchors.rightMargin: theme.margins
            anchors.verticalCenter: parent.verticalCenter
            width: theme.menuBarHeight - 2 * theme.margins
            height: width
            visible: root.canImport || root.canAddWebDAV || root.canAddPersonal
            glyph: "+"
            toolTip: root.addButtonTooltip()
            onClicked: root.openAddMenu()
        }
    }
    ListView {
        id: list
        objectName: "serverList"
        anchors.top: header.bottom
        width: parent.width
        height: root.embeddedListView ? contentHeight : parent.height - header.height
        interactive: !root.embeddedListView
        clip: !root.embeddedListView
        focus: true
        // Only while its page is on top: a page over it keeps Tab.
        activeFocusOnTab: Kit.pageOf(list) === null || Kit.pageOf(list) === _screenManager.topQuickItem
        keyNavigationEnabled: true
        spacing: 1
        model: root.serverModel
        currentIndex: count > 0 ? 0 : -1
        delegate: KxSwipable {
            id: swipable
            objectName: "serverRow"
            readonly property bool current: ListView.isCurrentItem
            normalHeight: 52 * theme.px
            leftActions: root.rowActions(index)
            rightActions: root.removeActions(index)
            // The row acted on shows as picked with or without the keyboard.
            dragItemColor: current ? theme.selectionColor : theme.listItemBackgroundColor
            onClicked: {
                list.currentIndex = index
                list.forceActiveFocus()
                root.makeDefault(index)
            }
            Item {
                width: swipable.width
                height: swipable.normalHeight
                KxRowMarker { shown: swipable.current }
                KxLabel {
                    id: mark
                    objectName: "serverDefaultMark"
                    x: theme.margins
                    width: 20 * theme.px
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    bold: true
                    color: theme.tint
                    text: server_default === true ? "\u2713" : ""
                }
                Column {
                    anchors.left: mark.right
                    anchors.leftMargin: theme.margins
                    anchors.right: parent.right
                    // Room for the row's arrow that opens its actions.
                    anchors.rightMargin: 3 * theme.margins + 24 * theme.px
                    anchors.verticalCenter: parent.verticalCenter
                    KxLabel {
                        objectName: "serverName"
                        width: parent.width
                        elide: Text.ElideMiddle
                        text: server_serverName || ""
                        textFormat: Text.PlainText
                        bold: server_default === true
                        // Greyed: its type is switched off in the settings.
                        color: server_enabled === true ? theme.textColor : theme.inputLightTextColor
                    }
                    KxLabel {
                        width: parent.width
                        elide: Text.ElideRight
                        size: 13
                        text: (server_serverDisplayTypeName || "") + (server_default === true ? " - " + qsTr("Default") : "")
                        textFormat: Text.PlainText
                        color: theme.lightTextColor
                    }
                }
            }
        }
        Keys.onReturnPressed: root.makeDefault(currentIndex)
        Keys.onEnterPressed: root.makeDefault(currentIndex)
        Keys.onSpacePressed: root.makeDefault(currentIndex)
        Keys.onDeletePressed: root.deleteServer(currentIndex)
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu) {
                event.accepted = true
                if (currentItem && currentItem.hasActions)
                    currentItem.toggleOpenUnder()
            } else if (root.hasInfoAction && event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier)) {
                event.accepted = true
                root.showInformation(currentIndex)
            }
        }
    }
    KxLabel {
        id: emptyText
        objectName: "serverListEmptyText"
        anchors.top: header.bottom
        anchors.topMargin: root.embeddedListView ? theme.margins : Math.max(0, (list.height - height) / 2)
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        // Our own text with its links.
        textFormat: Text.StyledText
        linkColor: theme.tint
        // Not before the list has answered: a list that loads says nothing.
        visible: list.count === 0 && !!root.serverModel && root.serverModel.fetchResultEmpty === true
        color: theme.lightTextColor
        text: root.emptyTextValue()
        onLinkActivated: root.followEmptyTextLink(link)
    }
    Connections {
        target: root.serverModel
        function onDataFetched() { ++root.answers }
    }
    NativeChoice {
        id: addChoice
        objectName: "serverAddChoice"
        // The answers of the last showing, replaced by the next.
        property var added: []
    }
    Connections {
        target: addChoice
        function onClicked(buttonId) { root.onAddChosen(buttonId) }
    }
    NativeChoice {
        id: exportChoice
        title: qsTr("Export Server Key:")
        Component.onCompleted: {
            exportChoice.addButton(qsTr("Export for Personal Use"), NativeChoice.NonDestructiveRole, 1)
            exportChoice.addButton(qsTr("Export for Team Members"), NativeChoice.NonDestructiveRole, 2)
            exportChoice.addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0)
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
        onAccepted: root.serverModel.importServer(_urlhelper.localFileUrlToString(fileUrl))
    }
    FileDialog {
        id: exportDialog
        objectName: "serverExportDialog"
        property int serverID: 0
        property bool forTeam: false
        title: qsTr("Select the location to save the server access information")
        selectExisting: false
        defaultSuffix: "kxsv"
        nameFilters: [qsTr("Quillmere Server (*.kxsv)")]
        onAccepted: root.serverModel.exportServer(serverID, _urlhelper.localFileUrlToString(fileUrl), forTeam)
    }
}
