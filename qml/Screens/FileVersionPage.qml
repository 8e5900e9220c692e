// The versions of one file, the current one first under "Current Version",
// the others under "All Versions". On a device a click shows the version's
// preview; on the desktop a double click opens it. The current row's actions
// are buttons:
// make it current or resolve the conflict with it, publish it, open it,
// delete it on the server, switch its offline availability. Return opens the
// current version, Ctrl+Return offers "Open with", Delete deletes it on the
// server, Escape goes back.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"
import "../InterfaceElements/FileActions.js" as FileActions

KxPage {
    id: page

    property var folderModel: null
    property var fileData: ({})
    property bool isTrashScreen: false
    property bool isInactiveScreen: false
    property var versionModel: typeof _versionModel !== "undefined" ? _versionModel : null
    readonly property alias publishPage: publishPage
    readonly property alias listView: list
    readonly property bool spaceActive: Number(fileData.file_spaceType || 0) === 0 && !isInactiveScreen
    readonly property bool spaceActiveOrUnpurging: FileActions.isActiveOrUnpurgingPhase(fileData.file_spacePhase)
                                                   && !isInactiveScreen

    // Counts row changes, so that what is read from rows is read again.
    property int revision: 0

    function rowAt(index) { return index >= 0 && index < list.count ? versionModel.getVariant(index) : null }
    function itemAt(index) {
        var row = rowAt(index)
        return row ? versionModel.getModelDataByIDRole(row.version_versionID) : null
    }
    function makeCurrent(index) {
        var row = rowAt(index)
        if (!row || !spaceActive || fileData.file_canEdit !== true)
            return
        if (row.version_conflicted === true)
            versionModel.resolveConflict(itemAt(index))
        else if (row.version_current !== true)
            versionModel.setCurrentVersion(itemAt(index))
    }
    // The version a confirmed "Make Current" waits for (its number, ID and
    // the current version's ID before it), null when none waits.
    property var restoring: null
    function onVersionChosen(versionID) {
        for (var i = 0; i < list.count; ++i) {
            var row = versionModel.getVariant(i)
            if (row && row.version_versionID === versionID) {
                restoring = { number: String(row.version_versionDisplayNumber || ""), id: versionID,
                              before: currentVersionID() }
                return
            }
        }
    }
    function currentVersion() {
        for (var i = 0; i < list.count; ++i) {
            var row = versionModel.getVariant(i)
            if (row && row.version_current === true)
                return row
        }
        return null
    }
    function currentVersionID() {
        var row = currentVersion()
        return row ? row.version_versionID : undefined
    }
    // Once the list shows the chosen version current (or a new one made from
    // it: the user confirmed), the window says who made which version current
    // and when.
    function checkRestored() {
        var now = restoring ? currentVersion() : null
        if (!now || now.version_versionID === restoring.before
                || (now.version_versionID !== restoring.id && now.version_parentVersionID !== restoring.id))
            return
        var number = restoring.number
        restoring = null
        if (typeof globalNotice !== "undefined")
            globalNotice.showNotice(qsTr("%1 made version %2 current at %3.").arg(_user.name || "")
                                    .arg(number).arg(Qt.formatDateTime(new Date(), Qt.DefaultLocaleShortDate)))
    }
    function deleteOnServer(index) {
        var row = rowAt(index)
        if (row && spaceActive && row.version_isDeletable === true)
            versionModel.deleteFinally(itemAt(index))
    }
    function open(index, openWith) {
        var row = rowAt(index)
        if (row)
            versionModel.exportFileVersion(itemAt(index), openWith)
    }
    // A click on a device shows the version's preview, when its content can
    // be had: the Space is active, or the content is already here.
    function preview(index) {
        var row = rowAt(index)
        if (!row || row.version_isDeleted === true || !folderModel || typeof showPreview !== "function")
            return false
        if (!FileActions.isActivePhase(fileData.file_spacePhase) && row.version_archived !== true
                && row.version_offlineArchived !== true)
            return false
        var fileID = Number(row.version_fileID || fileData.file_fileID || 0)
        var fileRow = folderModel.getFileModelDataByIDRole(fileID)
        if (!fileID || !fileRow)
            return false
        // The version model's current row retries a preview still waiting for its content.
        versionModel.currentVersionIDRole = row.version_versionID
        versionModel.setCurrentIndex(index)
        folderModel.generatePreview(fileRow, itemAt(index))
        showPreview(folderModel, fileID, isTrashScreen, isInactiveScreen, true)
        return true
    }
    function toggleOffline(index) {
        var row = rowAt(index)
        if (row && spaceActiveOrUnpurging && !isTrashScreen)
            versionModel.setOfflineAvailable(itemAt(index), row.version_offlineAvailable !== true, true)
    }
    function showPublish(index) {
        var row = rowAt(index)
        if (!row || !spaceActive)
            return
        versionModel.currentVersionIDRole = row.version_versionID
        publishPage.shown = true
    }
    function handleBackKey() {
        if (publishPage.shown) {
            publishPage.shown = false
            return
        }
        shown = false
    }

    onVisibleChanged: publishPage.shown = false
    onShownChanged: {
        restoring = null
        if (shown)
            list.forceActiveFocus()
    }
    Keys.onEscapePressed: handleBackKey()

    Connections {
        ignoreUnknownSignals: true
        target: page.versionModel
        function onDoCurrentVersionChosen(versionID) { page.onVersionChosen(versionID) }
        function onDataChanged() { page.revision++; page.checkRestored() }
        function onDataFetched() { page.revision++; page.checkRestored() }
    }
    MenuBar {
        id: bar
        objectName: "fileVersionMenuBar"
        text: page.fileData.file_fileName || ""
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }
    ListView {
        id: list
        objectName: "versionList"
        anchors.top: bar.bottom
        anchors.bottom: actions.top
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: page.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: page.versionModel
        currentIndex: count > 0 ? 0 : -1
        section.property: "section"
        section.delegate: KxLabel {
            objectName: "versionSection"
            x: theme.margins
            height: 30 * theme.px
            verticalAlignment: Text.AlignBottom
            bold: true
            color: theme.lightTextColor
            text: section === "true" ? qsTr("Current Version") : qsTr("All Versions")
        }
        delegate: VersionDelegate {
            objectName: "versionRow"
            modelData: model
            // The buttons act on this row: it shows as picked with or without the keyboard.
            current: ListView.isCurrentItem
            onActivated: {
                list.currentIndex = index
                if (isDevice())
                    page.preview(index)
            }
            onOpened: if (!isDevice()) page.open(index, false)
        }
        KxLabel {
            objectName: "versionPlaceholder"
            anchors.centerIn: parent
            visible: list.count === 0
            text: qsTr("Loading ...")
            color: theme.lightTextColor
        }
        Keys.onReturnPressed: page.open(currentIndex, (event.modifiers & Qt.ControlModifier) !== 0)
        Keys.onEnterPressed: page.open(currentIndex, (event.modifiers & Qt.ControlModifier) !== 0)
        Keys.onDeletePressed: page.deleteOnServer(currentIndex)
        Keys.onEscapePressed: page.handleBackKey()
    }
    // The actions of the current version, only in active Spaces.
    Flow {
        id: actions
        objectName: "versionActions"
        readonly property var current: { list.count; page.revision; return page.rowAt(list.currentIndex) }
        anchors.bottom: parent.bottom
        anchors.bottomMargin: visible ? theme.margins : 0
        x: theme.margins
        width: parent.width - 2 * theme.margins
        height: visible ? implicitHeight : 0
        spacing: theme.margins
        visible: page.spaceActive && current !== null
        KxButton {
            objectName: "versionMakeCurrentButton"
            width: 150 * theme.px
            visible: actions.current !== null
                     && (actions.current.version_current !== true || actions.current.version_conflicted === true)
            enabled: page.fileData.file_canEdit === true
            text: actions.current && actions.current.version_conflicted === true ? qsTr("Resolve Conflict")
                                                                                : qsTr("Make Current")
            onClicked: page.makeCurrent(list.currentIndex)
        }
        KxButton {
            objectName: "versionPublishButton"
            width: 100 * theme.px
            text: qsTr("Publish")
            onClicked: page.showPublish(list.currentIndex)
        }
        KxButton {
            objectName: "versionOpenButton"
            width: 110 * theme.px
            text: qsTr("Open/Share")
            onClicked: page.open(list.currentIndex, true)
        }
        KxButton {
            objectName: "versionOfflineButton"
            width: 220 * theme.px
            visible: !page.isTrashScreen && !page.isInactiveScreen
            enabled: page.spaceActiveOrUnpurging
            text: actions.current && actions.current.version_offlineAvailable === true
                  ? qsTr("Disable Offline Availability") : qsTr("Enable Offline Availability")
            onClicked: page.toggleOffline(list.currentIndex)
        }
        KxButton {
            objectName: "versionDeleteButton"
            width: 140 * theme.px
            enabled: actions.current !== null && actions.current.version_isDeletable === true
            text: qsTr("Delete on Server")
            onClicked: page.deleteOnServer(list.currentIndex)
        }
    }

    FileVersionPublishPage {
        id: publishPage
        objectName: "fileVersionPublishPage"
        z: 10
        folderModel: page.folderModel
        fileData: page.fileData
        versionData: page.versionModel ? page.versionModel.currentVersionModelData : ({})
        isTrashScreen: page.isTrashScreen
        isInactiveScreen: page.isInactiveScreen
    }
}
