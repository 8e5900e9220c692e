// The information of one Space: name, members, location, size, server and
// advanced settings, offline availability and the Space's actions. Tab
// moves between the entries, Return opens one, Escape goes back.
import QtQuick 2.15
import QtQuick.Window 2.15
import "../Components"
import "../Components/Kit.js" as Kit
import "../InterfaceElements"
import "../Settings"

KxPage {
    id: screen

    property var spaceModel: null
    property int spaceID: 0
    property bool inactiveList: false
    property bool trashList: false
    // "" the overview, else "name", "location", "size", "server" or "advanced".
    property string page: ""
    property int revision: 0

    function refreshRow() { revision++ }
    // The Space's server in the server information page: a known server by
    // its ID, one known only from this Space by its global ID and address.
    function editServer() {
        var row = current.space_serverID ? _serverModel.getVariantByIDRole(current.space_serverID)
                                         : _serverModel.getServerDataByUrl(current.space_serverGlobalID, current.space_serverUrl)
        if (!row || row.server_serverGlobalID === undefined)
            return
        serverInformation.serverData = row
        serverInformation.shown = true
    }
    function handleBackKey() {
        if (serverInformation.shown)
            serverInformation.shown = false
        else if (page !== "")
            page = ""
        else
            shown = false
    }
    // The Space list screens pass their Space-and-file model, others a Space list.
    readonly property bool sectioned: !!spaceModel && typeof spaceModel.getSpaceModelDataByIDRole === "function"
    function modelData() {
        return sectioned ? spaceModel.getSpaceModelDataByIDRole(spaceID) : spaceModel.getModelDataByIDRole(spaceID)
    }

    // A changed row may come as new data in its place, or, when the change
    // moves it in the list's order (a new name), taken out and put in again.
    Connections {
        target: screen.spaceModel
        function onDataChanged() { screen.refreshRow() }
        function onDataFetched() { screen.refreshRow() }
        function onRowsInserted() { screen.refreshRow() }
        function onRowsRemoved() { screen.refreshRow() }
        function onModelReset() { screen.refreshRow() }
        function onLayoutChanged() { screen.refreshRow() }
    }
    // The Space's state marks, each opening its explanation in the error
    // list: errors, read-only, deleted on the server or offline, and a Space
    // still joining or being deleted.
    function statusMarks(row) {
        var marks = []
        if (!row || row.space_iD === undefined)
            return marks
        function mark(name, image, title, text) {
            marks.push({ name: name, image: theme.svg(image), title: title, text: text,
                         action: function() { _errorList.showError(image, title, 0, text) } })
        }
        if (row.space_hasSpaceError === true)
            marks.push({ name: "spaceErrorMark", image: theme.svg("ic_alert"), title: "", text: "",
                         action: function() { screen.spaceModel.showSpaceError(screen.spaceID) } })
        if (row.space_isReadOnly === true)
            mark("readOnlyMark", "ic_read_only", qsTr("Read-only"), qsTr("The Space is read-only"))
        if (row.space_isDeletedOnServer === true)
            mark("deletedOnServerMark", "ic_alert", qsTr("Deleted on server"),
                 qsTr("The Space has been deleted on the server"))
        else if (row.space_isOffline === true)
            mark("offlineMark", "ic_wifi_alert", qsTr("Offline"), qsTr("The Space is offline"))
        if (!inactiveList && row.space_activePhase !== true && row.space_isReadOnly !== true)
            mark("phaseMark", "ic_read_only", qsTr("Read only"),
                 screen.spaceModel && screen.spaceModel.isLeavingOrDeletePhase(row.space_phase || 0)
                 ? qsTr("Deleting Space") : qsTr("Joining Space"))
        return marks
    }
    readonly property var current: { revision; return spaceModel && spaceID !== 0 ? (sectioned ? spaceModel.getSpaceVariantByIDRole(spaceID) : spaceModel.getVariantByIDRole(spaceID)) : ({}) }

    MenuBar {
        id: bar
        objectName: "spaceInformationMenuBar"
        text: screen.page === "name" ? qsTr("Space Name")
            : screen.page === "location" ? qsTr("Space Location")
            : screen.page === "size" ? qsTr("Size and Files")
            : screen.page === "server" ? qsTr("Server")
            : screen.page === "advanced" ? qsTr("Advanced") : qsTr("Information")
        hasBackButton: true
        onBackClicked: screen.handleBackKey()
    }
    Keys.onEscapePressed: screen.handleBackKey()
    // The entry that opened a page hides with the overview and would keep
    // the keyboard where no key reaches anything: the title bar takes it,
    // so that Tab walks the page shown and Escape leads back; back on the
    // overview the entry has it again.
    property Item pageOpener: null
    onPageChanged: {
        if (page !== "") {
            var held = Window.activeFocusItem
            if (held && Kit.isInside(held, overview)) {
                pageOpener = held
                bar.forceActiveFocus()
            }
        } else if (pageOpener) {
            if (Window.activeFocusItem && Kit.isInside(Window.activeFocusItem, screen))
                pageOpener.forceActiveFocus()
            pageOpener = null
        }
    }

    Column {
        id: overview
        objectName: "spaceInformationOverview"
        visible: screen.page === ""
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: theme.margins
        Row {
            width: parent.width
            spacing: theme.margins
            KxColoredImage {
                id: informationBadge
                objectName: "spaceInformationBadge"
                readonly property string badgeName: screen.current.space_shared === true ? "ic_space_group"
                                                                                          : "ic_space_user"
                width: 40 * theme.px
                height: width
                anchors.verticalCenter: parent.verticalCenter
                sourceSize: Qt.size(width, height)
                source: theme.svg(badgeName)
                color: String(theme.baseColor4)
            }
            KxLabel {
                objectName: "spaceInformationName"
                width: parent.width - informationBadge.width - statusMarks.width - 2 * parent.spacing
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                bold: true
                text: (screen.current.space_name || "")
                    + (screen.current.space_originalName && screen.current.space_originalName !== screen.current.space_name
                       ? " (" + screen.current.space_originalName + ")" : "")
            }
            KxStatusIconRow {
                id: statusMarks
                objectName: "spaceInformationStatusMarks"
                height: 20 * theme.px
                spacing: 4 * theme.px
                anchors.verticalCenter: parent.verticalCenter
                model: screen.statusMarks(screen.current)
            }
        }
        KxLabel {
            width: parent.width
            textFormat: Text.PlainText
            color: theme.lightTextColor
            text: screen.current.space_subTitle || ""
        }
        KxButton {
            objectName: "spaceErrorButton"
            visible: !!screen.current.space_hasSpaceError
            width: parent.width
            text: qsTr("Show Error")
            onClicked: screen.spaceModel.showSpaceError(screen.spaceID)
        }
        KxSubMenuButton {
            objectName: "nameEntry"
            width: parent.width
            activeFocusOnTab: screen.onTop
            textLeft: qsTr("Space Name")
            textRight: screen.current.space_name || ""
            elideRight: Text.ElideMiddle
            onClicked: screen.page = "name"
            Keys.onReturnPressed: clicked()
        }
        KxSubMenuButton {
            objectName: "membersEntry"
            width: parent.width
            activeFocusOnTab: screen.onTop
            textLeft: qsTr("Members")
            textRight: String(screen.current.space_memberCount || 0)
            onClicked: showSpaceMembers(screen.spaceID)
            Keys.onReturnPressed: clicked()
        }
        KxSubMenuButton {
            objectName: "spaceLocationEntry"
            width: parent.width
            activeFocusOnTab: screen.onTop
            textLeft: qsTr("Space Location")
            textRight: screen.current.space_spaceRoot || ""
            elideRight: Text.ElideMiddle
            showError: screen.current.space_spaceRootMissing === true
            onClicked: screen.page = "location"
            Keys.onReturnPressed: clicked()
        }
        KxButton {
            objectName: "sizeEntry"
            width: parent.width
            text: qsTr("Size and Files")
            onClicked: screen.page = "size"
        }
        KxButton {
            objectName: "serverEntry"
            width: parent.width
            text: qsTr("Server")
            onClicked: screen.page = "server"
        }
        KxButton {
            objectName: "advancedEntry"
            width: parent.width
            text: qsTr("Advanced")
            onClicked: screen.page = "advanced"
        }
        KxToggleButtonField {
            id: offlineSwitch
            objectName: "spaceOfflineSwitch"
            width: parent.width
            text: qsTr("Available offline")
            enabled: !!screen.spaceModel && screen.spaceModel.isActiveOrUnpurgingPhase(screen.current.space_phase || 0)
            onToggled: screen.spaceModel.setSpaceOfflineAvailable(screen.modelData(), value, false)
        }
        Binding {
            target: offlineSwitch
            property: "checked"
            value: screen.current.space_offlineAvailable === true
        }
        Row {
            spacing: theme.margins
            visible: !screen.trashList
            KxButton {
                objectName: "activateButton"
                width: 140 * theme.px
                text: screen.inactiveList ? qsTr("Activate") : qsTr("Deactivate")
                enabled: screen.inactiveList || screen.spaceModel.isActiveOrUnpurgingPhase(screen.current.space_phase || 0)
                onClicked: {
                    if (screen.inactiveList)
                        screen.spaceModel.activateOrRestore(screen.modelData())
                    else
                        screen.spaceModel.deactivate(screen.modelData())
                    screen.shown = false
                }
            }
            KxButton {
                objectName: "deleteButton"
                width: 140 * theme.px
                text: qsTr("Delete")
                onClicked: {
                    screen.spaceModel.removeSpace(screen.modelData())
                    screen.shown = false
                }
            }
            KxButton {
                objectName: "restoreButton"
                width: 140 * theme.px
                visible: !screen.current.space_archivedPhase
                text: qsTr("Restore")
                onClicked: {
                    screen.spaceModel.restore(screen.modelData())
                    screen.shown = false
                }
            }
        }
    }
    SpaceNamePage {
        anchors.top: bar.bottom
        width: parent.width
        visible: screen.page === "name"
        row: screen.current
        onSave: {
            screen.spaceModel.renameSpace(screen.modelData(), name)
            screen.page = ""
        }
    }
    SpaceLocationPage {
        anchors.top: bar.bottom
        width: parent.width
        visible: screen.page === "location"
        row: screen.current
        onFolderChosen: screen.spaceModel.updateSpacePath(screen.modelData(), folder)
    }
    SpaceInformationSizePage {
        anchors.top: bar.bottom
        width: parent.width
        visible: screen.page === "size"
        row: screen.current
        trashList: screen.trashList
    }
    SpaceServerPage {
        anchors.top: bar.bottom
        width: parent.width
        visible: screen.page === "server"
        row: screen.current
        onEditServer: screen.editServer()
        onInformOwner: screen.spaceModel.informDepotOwner(screen.modelData())
    }
    SettingsServerInformationPage {
        id: serverInformation
        objectName: "spaceServerInformationPage"
        z: 10
        serverModel: _serverModel
    }
    SpaceAdvancedPage {
        anchors.top: bar.bottom
        width: parent.width
        visible: screen.page === "advanced"
        row: screen.current
        spaceModel: screen.spaceModel
        modelRow: function() { return screen.modelData() }
    }
}
