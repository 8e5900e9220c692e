// A row of a folder list with its actions: opened below the row on the
// desktop, swiped aside on a device. The tooltip names the last change (the
// recent version) and who made it. The folder screen (`folderScreen`) carries the actions out.
import QtQuick 2.15
import "../Components"

KxSwipable {
    id: entry

    // The folder screen: its model, its modes and its actions.
    property var folderScreen: null
    property var row: ({})
    property int rowIndex: -1
    property bool current: false

    readonly property bool isFolder: row.file_directory === true
    readonly property bool spaceActive: folderScreen !== null && folderScreen.phaseIsActive(row.file_spacePhase)
    readonly property bool spaceActiveOrUnpurging: folderScreen !== null && folderScreen.phaseIsActiveOrUnpurging(row.file_spacePhase)

    function commonActions() {
        var actions = []
        if (!isFolder)
            actions.push({ icon: theme.svg("ic_kontext_comment"), tooltip: qsTr("Comments"),
                           action: function() { folderScreen.showComments(row.file_fileID) } })
        actions.push({ icon: theme.svg("ic_kontext_info"), tooltip: qsTr("Information"),
                       action: function() { folderScreen.showInformation(row.file_fileID) } })
        return actions
    }
    function actions() {
        var list = commonActions()
        if (!folderScreen)
            return list
        if (folderScreen.isTrashScreen) {
            list.push({ icon: theme.svg("ic_kontext_restore"), tooltip: qsTr("Restore from Trash"),
                        enabled: folderScreen.spaceIsActive && row.file_canRestoreFromTrash === true,
                        action: function() { folderScreen.restoreFromTrash(row.file_fileID) } })
            list.push({ icon: theme.svg("ic_kontext_delete"), tooltip: qsTr("Delete on Server"),
                        enabled: folderScreen.spaceIsActive && row.file_canDeleteFinally === true,
                        action: function() { folderScreen.deleteFinally(row.file_fileID) } })
            return list
        }
        var active = !folderScreen.isInactiveScreen
        list.push({ icon: theme.svg("ic_kontext_share"), tooltip: qsTr("Move/Copy/Open/Share"),
                    enabled: active && folderScreen.canShowChoices(row.file_fileID),
                    action: function() { folderScreen.showChoices([row.file_fileID]) } })
        list.push({ icon: theme.svg("ic_offline"),
                    tooltip: row.file_offlineAvailable === true ? qsTr("Disable Offline Availability")
                                                              : qsTr("Enable Offline Availability"),
                    enabled: active && spaceActiveOrUnpurging,
                    action: function() { folderScreen.toggleOffline(row.file_fileID, true) } })
        list.push({ icon: theme.svg("ic_kontext_delete"), tooltip: qsTr("Move to Trash"),
                    enabled: active && row.file_canEdit === true,
                    action: function() { folderScreen.trashItem(row.file_fileID) } })
        return list
    }

    rightActions: actions()
    doubleClickEnabled: !isDevice()
    // The row's own colour under it and in the fade at its right edge.
    dragItemColor: delegate.color

    FileDelegate {
        id: delegate
        width: parent.width
        height: entry.normalHeight
        row: entry.row
        current: entry.current
        selected: entry.row.selected === true
        inactiveSpace: entry.folderScreen !== null && entry.folderScreen.isInactiveScreen
    }
    KxTooltipArea {
        anchors.fill: delegate
        // A file changes with each version: the last change is its recent
        // version's; a folder's is its own creation.
        readonly property bool hasRecentVersion: !entry.isFolder && !!entry.row.file_recentVersionCreateDisplayTime
        text: qsTr("Last Change: %1\n").arg(hasRecentVersion ? entry.row.file_recentVersionCreateDisplayTime
                                                             : (entry.row.file_createDisplayTime || ""))
              + qsTr("Modified by: %1").arg(hasRecentVersion ? (entry.row.file_recentVersionCreatorDisplayName || "")
                                                             : (entry.row.file_creatorDisplayName || ""))
    }
}
