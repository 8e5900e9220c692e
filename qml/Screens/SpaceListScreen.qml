// A list of Spaces (active, inactive or trashed) with sort, search and
// selection; Return opens or activates the current Space, the context key
// or "Information" opens its information, Delete asks to leave or delete it
// (on the trash list, to empty its trash), Escape ends search or selection.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var spaceModel: null
    property string title: ""
    property string titleObjectName: ""
    property bool inactiveList: false
    property bool trashList: false
    property bool selecting: false
    property bool searching: false
    // The sort bar under the menu, shown by "Sort".
    property bool sortShown: false
    property var backAction: null
    readonly property alias listView: list
    // The folder page of the Space entered from the list, if any.
    property var folderPage: null
    // The activities of the current Space, shown below the list, and the
    // Space whose activities they are.
    property bool activityPanelShown: false
    property int activityPanelSpaceID: 0
    // The part shown in place, for the screen recorder: the activities, or the
    // results of a search once it has a text.
    readonly property string page: activityPanelShown ? "activities"
                                   : (searching && searchField.text !== "" ? "search" : "")

    signal informationRequested(int spaceID, int index)
    signal createRequested()
    // The Space's comments and its invitation page, opened by the window.
    signal commentsRequested(int spaceID)
    signal inviteRequested(int spaceID)

    function showTopLevel() {
        closeFolders()
        selecting = false
        searching = false
    }
    function handleBackKey() {
        if (selecting || searching) {
            endSearchAndSelection()
            return
        }
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }
    function endSearchAndSelection() {
        if (searching && spaceModel)
            spaceModel.search("", 0)
        searching = false
        searchField.text = ""
        selecting = false
        if (spaceModel)
            spaceModel.clearSelection()
        list.forceActiveFocus()
    }
    function rowAt(index) { return spaceModel ? spaceModel.getModelData(index) : null }
    // Only Space rows take part in the Space actions; a file row (search
    // results) is selectable on the trash list only, for restoring or
    // deleting it, and only while its Space is active.
    function canSelect(index) {
        var row = spaceModel.getVariant(index)
        if (isFileRow(row))
            return trashList && spaceModel.isActivePhase(row.file_spacePhase)
        if (inactiveList)
            return true
        if (row.space_type !== 0)
            return false
        return !trashList || !!row.space_canEmptyTrash
    }
    function activate(index) {
        if (!spaceModel || index < 0)
            return
        if (selecting) {
            if (canSelect(index))
                spaceModel.setData(spaceModel.index(index, 0), !spaceModel.getVariant(index).selected,
                                   spaceModel.roleNumber("selected"))
            return
        }
        var row = spaceModel.getVariant(index)
        if (row.space_archivedPhase) {
            spaceModel.activateOrRestore(rowAt(index))
            return
        }
        if (isFileRow(row)) {
            openFileRow(row)
            return
        }
        if (!trashList)
            markViewed(index)
        openSpace(row.space_iD)
    }
    // The Space is being looked at: its news are read.
    function markViewed(index) {
        var modelIndex = spaceModel.index(index, 0)
        spaceModel.setData(modelIndex, 0, spaceModel.roleNumber("space_newComments"))
        spaceModel.setData(modelIndex, false, spaceModel.roleNumber("space_hasNewActivities"))
        spaceModel.updateLastViewTime(rowAt(index))
    }
    function hasSpace(spaceID) {
        var spaces = sectionOf("space")
        return (spaces >= 0 ? spaceModel.getRowByIDRole(spaces, spaceID) : spaceModel.getRowByIDRole(spaceID)) >= 0
    }
    function spaceRowByID(spaceID) {
        return typeof spaceModel.getSpaceModelDataByIDRole === "function" ? spaceModel.getSpaceModelDataByIDRole(spaceID)
                                                                           : spaceModel.getModelDataByIDRole(spaceID)
    }

    // ---- Folders

    // A row of the file section (search results), not a Space.
    function isFileRow(row) { return row.file_fileID !== undefined && row.file_fileID !== null }

    function closeFolders() {
        if (folderPage)
            folderPage.closeAll()
    }
    // The root folder's model: the sectioned list names the Space section.
    function rootFolderModel(spaceID) {
        var spaces = sectionOf("space")
        return spaces >= 0 ? spaceModel.createChildModel(spaces, spaceID) : spaceModel.createChildModel(spaceID)
    }
    // Enters a Space's root folder; the page, or null.
    function openSpace(spaceID) {
        closeFolders()
        var model = spaceID ? rootFolderModel(spaceID) : null
        if (!model) {
            console.warn("no folder for Space " + spaceID)
            return null
        }
        folderPage = folderScreenComponent.createObject(screen, { folderModel: model, pageParent: screen })
        folderPage.shown = true
        return folderPage
    }
    // Shows a file of a Space in its folder: "show", "information",
    // "versions", "publish" or "comment".
    function showFileIn(spaceID, fileID, pathComponents, action) {
        var page = openSpace(spaceID)
        if (page)
            page.navigateTo(pathComponents || [], fileID, action)
    }
    // A file row of the search results: its folder, scrolled to it.
    function openFileRow(row) {
        var components = String(row.file_filePath || "").split("/").filter(function(part) { return part !== "" })
        showFileIn(row.file_spaceID, row.file_fileID, components, "show")
    }
    function showFile(spaceID, fileID, pathComponents) { showFileIn(spaceID, fileID, pathComponents, "show") }
    function showFileInformation(spaceID, fileID, pathComponents) {
        showFileIn(spaceID, fileID, pathComponents, "information")
    }
    function showFileVersions(spaceID, fileID, pathComponents) {
        showFileIn(spaceID, fileID, pathComponents, "versions")
    }
    function publishRecentFileVersion(spaceID, fileID, pathComponents) {
        showFileIn(spaceID, fileID, pathComponents, "publish")
    }
    function showFileComment(spaceID, fileID, commentID, pathComponents) {
        showFileIn(spaceID, fileID, pathComponents, "comment")
    }
    // The comments on the Space itself, scrolled to one of them when given.
    function showSpaceComment(spaceID, commentID) {
        if (!spaceID || typeof _commentModel === "undefined" || !_commentModel)
            return
        closeFolders()
        var row = spaceModel ? (spaceModel.getSpaceVariantByIDRole ? spaceModel.getSpaceVariantByIDRole(spaceID)
                                                                   : spaceModel.getVariantByIDRole(spaceID)) : null
        // Made on first use: most lists never show a Space's comments.
        spaceCommentsLoader.active = true
        var page = spaceCommentsLoader.item
        page.spaceName = row && row.space_name ? row.space_name : ""
        page.showFileComment(spaceID, 0, commentID || 0)
        page.shown = true
    }

    Loader {
        id: spaceCommentsLoader
        anchors.fill: parent
        z: 11
        active: false
        sourceComponent: CommentsScreen {
            objectName: "spaceCommentsScreen"
            fileName: ""
            isTrashScreen: screen.trashList
            isInactiveScreen: screen.inactiveList
        }
    }
    Component {
        id: folderScreenComponent
        FolderScreen {
            objectName: "folderScreen"
            isTrashScreen: screen.trashList
            isInactiveScreen: screen.inactiveList
            destroyWhenHidden: true
            z: 10
            onPreviewRequested: if (typeof showPreview === "function") showPreview(model, fileID, isTrashScreen, isInactiveScreen)
        }
    }
    function showInformation(index) {
        if (!spaceModel || index < 0)
            return
        spaceModel.fetchSizeInfo(index)
        informationRequested(spaceModel.getVariant(index).space_iD, index)
    }
    // Opens the current Space's activities below the list, or closes them.
    function toggleActivityPanel() {
        var row = list.currentIndex >= 0 && spaceModel ? spaceModel.getVariant(list.currentIndex) : null
        if (activityPanelShown || !row || isFileRow(row)) {
            closeActivityPanel()
            return
        }
        _spaceactivitymodel.clear()
        _spaceactivitymodel.refreshSpace(row.space_iD)
        activityPanelSpaceID = row.space_iD
        activityPanelShown = true
    }
    // The activities seen are those up to now.
    function closeActivityPanel() {
        if (activityPanelShown && activityPanelSpaceID !== 0 && spaceModel && hasSpace(activityPanelSpaceID))
            spaceModel.updateLastViewTime(spaceRowByID(activityPanelSpaceID))
        activityPanelShown = false
        activityPanelSpaceID = 0
    }
    // The actions of a row's first side, by their captions; the arguments
    // are the row's values the entries depend on, so that they follow it.
    function rowActions(index, fileRow, archived, offline, phase, canInvite) {
        if (fileRow)
            return []
        var actions = [{ name: "information", text: qsTr("Information"),
                         action: function() { screen.showInformation(index) } }]
        if (trashList || !spaceModel)
            return actions
        actions.push({ name: "comments", text: qsTr("Comments"), enabled: !archived,
                       action: function() { screen.commentsRequested(screen.idAt(index)) } })
        actions.push({ name: "offline",
                       text: offline ? qsTr("Disable Offline Availability") : qsTr("Enable Offline Availability"),
                       enabled: spaceModel.isActiveOrUnpurgingPhase(phase),
                       action: function() { spaceModel.setSpaceOfflineAvailable(rowAt(index), !offline, true) } })
        actions.push({ name: "invite", text: qsTr("Invite Members"), enabled: !!canInvite,
                       action: function() { screen.inviteRequested(screen.idAt(index)) } })
        return actions
    }
    // The other side: leaving or deleting, or on the trash list emptying it.
    function removeActions(index, fileRow, type, canEmptyTrash) {
        if (fileRow || !spaceModel)
            return []
        if (trashList)
            return [{ name: "emptyTrash", text: qsTr("Empty Trash"), enabled: type === 0 && !!canEmptyTrash,
                      action: function() { spaceModel.emptyTrash(rowAt(index)) } }]
        return [{ name: "remove", text: qsTr("Leave/Delete Space"),
                  action: function() { spaceModel.removeSpace(rowAt(index)) } }]
    }
    function idAt(index) { return spaceModel ? spaceModel.getVariant(index).space_iD : 0 }
    // Delete on a row: the row's own removing action, when it offers one.
    function removeAt(index) {
        if (!spaceModel || index < 0 || index >= list.count)
            return
        var row = spaceModel.getVariant(index)
        var actions = removeActions(index, isFileRow(row), row.space_type, row.space_canEmptyTrash)
        if (actions.length > 0 && actions[0].enabled !== false)
            actions[0].action()
    }
    // A folder dropped on the active list becomes a Space (the first of
    // several); true when taken.
    function dropUrls(urls) {
        if (inactiveList || trashList || _isDevice || !spaceModel || !urls || urls.length === 0)
            return false
        spaceModel.createSpaceFromExistingFolder(urls[0])
        return true
    }
    // The section of the sectioned list's rows with that name, or -1 for a
    // plain Space list.
    function sectionOf(name) {
        return typeof spaceModel.getSectionCount === "function" ? spaceModel.getSectionIndex(name) : -1
    }
    // Each section's selection goes to its own actions: the Spaces' to the
    // Space actions, the trashed files' to the file actions. A file row's ID
    // names a file, never a Space.
    function selectionDone() {
        var spaces = sectionOf("space")
        if (spaces < 0) {
            spaceModel.selectionDone(spaceModel.getModelDataSelection())
        } else {
            spaceModel.selectionDone(spaceModel.getModelDataSelection(spaces))
            if (trashList)
                spaceModel.trashedFilesSelectionDone(spaceModel.getModelDataSelection(sectionOf("file")))
        }
        selecting = false
    }

    onShownChanged: {
        if (!spaceModel)
            return
        if (shown)
            spaceModel.refreshThrottled()
        else if (inactiveList)
            spaceModel.markAsRead()
    }
    // A trash that filled or emptied changes which Spaces the trash lists.
    Connections {
        target: screen.trashList && typeof _trashstatuscache !== "undefined" ? _trashstatuscache : null
        function onTrashStatusChanged() {
            if (screen.spaceModel)
                screen.spaceModel.refreshThrottled()
        }
    }
    // The links of the active list's empty text.
    function followEmptyTextLink(link) {
        if (link === "new_space")
            createRequested()
        else if (link === "invitations")
            _screenManager.currentScreen = "invitationlist"
        else if (link === "inactive_spaces")
            _screenManager.currentScreen = "inactivespaces"
    }

    // The title under its own name, for whoever looks for it.
    KxLabel {
        objectName: screen.titleObjectName
        visible: false
        text: screen.title
    }
    MenuBar {
        id: bar
        objectName: "spaceListMenuBar"
        text: screen.title
        listView: list
        onBackClicked: screen.handleBackKey()
    }
    ContextMenu {
        id: contextRow
        objectName: "spaceListContextMenu"
        anchors.top: bar.bottom
        width: parent.width
        KxButton {
            objectName: "selectButton"
            wantedWidth: 110 * theme.px
            text: screen.selecting ? qsTr("Done") : qsTr("Select")
            onClicked: screen.selecting ? screen.selectionDone() : (screen.selecting = true)
        }
        KxButton {
            objectName: "sortButton"
            wantedWidth: 110 * theme.px
            text: qsTr("Sort")
            onClicked: screen.sortShown = !screen.sortShown
        }
        KxButton {
            objectName: "searchButton"
            wantedWidth: 110 * theme.px
            text: qsTr("Search")
            onClicked: {
                screen.searching = true
                searchField.field.forceActiveFocus()
            }
        }
        KxButton {
            objectName: "spaceActivitiesButton"
            wantedWidth: 110 * theme.px
            visible: !screen.inactiveList && !screen.trashList
            text: qsTr("Space Activities")
            onClicked: screen.toggleActivityPanel()
        }
        KxButton {
            objectName: "newSpaceButton"
            wantedWidth: 140 * theme.px
            visible: !screen.inactiveList && !screen.trashList
            text: qsTr("Create Space")
            onClicked: screen.createRequested()
        }
    }
    SortBar {
        id: sortBar
        objectName: "spaceSortBar"
        anchors.top: contextRow.bottom
        width: parent.width
        visible: screen.sortShown
        height: visible ? theme.contextMenuSortButtonHeight : 0
        model: screen.spaceModel
        // An order chosen for search results is not kept for the list.
        searchActive: screen.searching
    }
    KxLineEdit {
        id: searchField
        objectName: "spaceSearchField"
        anchors.top: sortBar.bottom
        x: theme.margins
        width: parent.width - 2 * theme.margins
        visible: screen.searching
        placeholderText: qsTr("Search")
        onTextChanged: if (screen.spaceModel) screen.spaceModel.search(text, 0)
        Keys.onEscapePressed: screen.endSearchAndSelection()
    }
    ListView {
        id: list
        objectName: "spaceList"
        anchors.top: searchField.visible ? searchField.bottom : sortBar.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: activityPanel.top
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: screen.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: screen.spaceModel
        currentIndex: count > 0 ? 0 : -1
        section.property: "section"
        delegate: KxSwipable {
            id: swipable
            objectName: "spaceRow"
            readonly property bool fileRow: screen.isFileRow(model)
            normalHeight: 64 * theme.px
            leftActions: screen.rowActions(index, fileRow, space_archivedPhase, space_offlineAvailable, space_phase,
                                           space_canInvite)
            rightActions: screen.removeActions(index, fileRow, space_type, space_canEmptyTrash)
            onClicked: {
                list.currentIndex = index
                screen.activate(index)
            }
            SpaceDelegate {
                width: swipable.width
                height: swipable.normalHeight
                space: ({
                    name: space_name, subTitle: space_subTitle, shared: space_shared, deletePhase: space_deletePhase,
                    hasNewActivities: space_hasNewActivities, hasSpaceError: space_hasSpaceError,
                    newComments: space_newComments, offlineAvailable: space_offlineAvailable,
                    isReadOnly: space_isReadOnly, isDeletedOnServer: space_isDeletedOnServer,
                    isOffline: space_isOffline, activePhase: space_activePhase, hasComments: space_hasComments
                })
                trashScreen: screen.trashList
                activeList: !screen.inactiveList && !screen.trashList
                selected: model.selected === true
                current: swipable.ListView.isCurrentItem && list.activeFocus
                onActivated: {
                    list.currentIndex = index
                    screen.activate(index)
                }
                onInformationRequested: screen.showInformation(index)
                // A file of the search results.
                FileDelegate {
                    anchors.fill: parent
                    visible: swipable.fileRow
                    row: model
                    current: parent.current
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            list.currentIndex = index
                            screen.activate(index)
                        }
                    }
                }
            }
        }
        Keys.onReturnPressed: screen.activate(currentIndex)
        Keys.onEnterPressed: screen.activate(currentIndex)
        Keys.onEscapePressed: screen.endSearchAndSelection()
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = true
                screen.showInformation(currentIndex)
            } else if (event.key === Qt.Key_Delete) {
                event.accepted = true
                screen.removeAt(currentIndex)
            }
        }
    }
    ActivityFeedList {
        id: activityPanel
        objectName: "spaceActivityPanel"
        anchors.bottom: parent.bottom
        width: parent.width
        height: screen.activityPanelShown ? parent.height * 0.4 : 0
        visible: screen.activityPanelShown
        feedModel: screen.activityPanelShown ? _spaceactivitymodel : null
        Keys.onEscapePressed: {
            screen.closeActivityPanel()
            list.forceActiveFocus()
        }
    }
    DropArea {
        objectName: "spaceListDropArea"
        anchors.fill: list
        enabled: !screen.inactiveList && !screen.trashList && !_isDevice
        keys: ["text/uri-list"]
        onDropped: {
            if (drop.hasUrls && screen.dropUrls(drop.urls))
                drop.acceptProposedAction()
        }
    }
    KxLabel {
        objectName: "spaceListEmptyText"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        // Our own text with its links; no peer text.
        textFormat: Text.StyledText
        linkColor: theme.tint
        // Not before the list has answered: an empty list while it loads
        // says nothing.
        visible: list.count === 0 && !!screen.spaceModel
                 && (screen.searching || screen.spaceModel.fetchResultEmpty === true)
        color: theme.lightTextColor
        text: screen.searching ? qsTr("No search results found.", "SPACEFOLDER")
            : screen.trashList ? qsTr("There are currently no Spaces with trashed content.", "SPACEFOLDER")
            : screen.inactiveList ? qsTr("There are currently no inactive Spaces.", "SPACEFOLDER")
            : qsTr("There are currently no active Spaces. <a href='new_space'>Create a new Space</a>, accept one of your <a href='invitations'>invitations</a> or activate one of your <a href='inactive_spaces'>inactive Spaces</a>.", "SPACEFOLDER")
        onLinkActivated: screen.followEmptyTextLink(link)
    }
}
