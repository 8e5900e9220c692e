// One folder of a Space as a list or a grid: sort, search, selection, new
// folders, files dropped in, sub-folders opened as pages of their own and the
// information page of a row. Return opens the current row, Ctrl+I or the
// menu key shows its information, Ctrl+K a file's comments, Delete moves it
// to the trash, Escape ends search or selection and then goes back.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit
import "../InterfaceElements"
import "../InterfaceElements/FileActions.js" as FileActions

KxPage {
    id: screen

    property var folderModel: null
    property bool isTrashScreen: false
    property bool isInactiveScreen: false
    property bool gridMode: false
    property bool selectionMode: false
    property bool subFolderPage: false
    property bool sortShown: false
    property bool searching: false
    property int searchFilter: 0
    property string searchFilterInfo: ""
    // Where sub-folder pages go, and whether this page goes once hidden.
    property Item pageParent: parent
    property bool destroyWhenHidden: false
    property var backAction: null
    // The sub-folder page open over this one, if any.
    property var subPage: null
    readonly property alias listView: list
    readonly property alias grid: grid
    readonly property alias informationPage: informationPage
    readonly property alias commentsPage: commentsPage
    readonly property alias createFolderPage: createFolderPage
    readonly property bool spaceIsActive: !isInactiveScreen && !!folderModel && folderModel.spaceType === 0
    readonly property bool canEdit: !!folderModel && folderModel.canEditCurrentSpace === true
    readonly property bool canDrop: !isDevice() && !isTrashScreen && !isInactiveScreen
    readonly property var filterValues: ({ NoFilter: 0, ConflictedFilesFilter: 1, MissingFilesFilter: 2,
                                           UnconfirmedOrDelayedUploadFilesFilter: 3, PublishedFilesFilter: 4,
                                           CommentedFilesFilter: 5 })
    property bool wasShown: false
    // The part shown in place, for whoever records the screens: the rows
    // being selected, or the grid.
    readonly property string page: selectionMode ? "select" : (gridMode ? "grid" : "")

    signal commentsRequested(int fileID)
    signal versionsRequested(int fileID)
    // The folder's model comes along: sub-folder pages pass theirs on.
    signal previewRequested(var model, int fileID)

    // ---- Rules

    function phaseIsActive(phase) { return FileActions.isActivePhase(phase) }
    function phaseIsActiveOrUnpurging(phase) { return FileActions.isActiveOrUnpurgingPhase(phase) }
    function contextEntries() {
        if (!isTrashScreen && !isInactiveScreen)
            return ["sort", "newFolder", "search", "select"]
        if (isTrashScreen && spaceIsActive)
            return ["sort", "search", "select"]
        return ["sort", "search"]
    }
    function placeHolderText() {
        if (searching)
            return qsTr("No search results found.")
        if (isTrashScreen)
            return qsTr("There are currently no trashed files or folders.")
        if (isInactiveScreen)
            return qsTr("There are currently no files or folders.")
        if (canEdit && !isDevice())
            return qsTr("There are currently no files or folders.<br/><br/>Drop files or folders here<br/>or<br/>create a <a href='new_folder'>new folder</a>.")
        if (canEdit)
            return qsTr("There are currently no files or folders.<br/>Create a <a href='new_folder'>new folder</a><br/>or<br/>import <a href='new_files'>files</a>.")
        return qsTr("There are currently no files or folders.")
    }

    // ---- Rows

    function rowAt(index) { return folderModel ? folderModel.getVariant(index) : ({}) }
    function rowOf(fileID) { return folderModel ? folderModel.getVariantByIDRole(fileID) : ({}) }
    function modelDataOf(fileID) { return folderModel.getFileModelDataByIDRole(fileID) }
    function currentIndex() { return gridMode ? grid.currentIndex : list.currentIndex }
    function setViewIndex(index) {
        list.currentIndex = index
        grid.currentIndex = index
        var view = gridMode ? grid : list
        view.positionViewAtIndex(index, gridMode ? GridView.Contain : ListView.Contain)
    }

    // ---- Actions

    // A click: the current row; a folder opens, in selection mode the row
    // toggles.
    function activate(index) {
        if (!folderModel || index < 0)
            return
        folderModel.setCurrentIndex(index)
        var row = rowAt(index)
        if (selectionMode) {
            var modelIndex = folderModel.index(index, 0)
            var selectedRole = folderModel.roleNumber("selected")
            if (phaseIsActive(row.file_spacePhase))
                folderModel.setData(modelIndex, folderModel.data(modelIndex, selectedRole) !== true, selectedRole)
            return
        }
        if (row.file_directory === true) {
            openFolder(row.file_fileID)
            return
        }
        if (isDevice() && (phaseIsActiveOrUnpurging(row.file_spacePhase) || row.file_recentVersionArchived === true
                           || row.file_recentVersionOfflineArchived === true)) {
            folderModel.generatePreview(modelDataOf(row.file_fileID), undefined)
            previewRequested(folderModel, row.file_fileID)
        }
    }
    // A double click: a local folder shows in the file manager, a file opens.
    function open(index) {
        if (!folderModel || index < 0 || selectionMode)
            return
        var row = rowAt(index)
        if (row.file_spaceRootMissing === true)
            return
        if (row.file_directory !== true)
            folderModel.openFile(modelDataOf(row.file_fileID))
        else if (Number(row.file_currentVersionIDInFS || 0) !== 0 || row.file_offlineAvailable === true)
            _fileBrowser.showInFileSystem(row.file_fileSystemPathAndName)
    }
    // Return: folders are entered, files opened.
    function openByKey(index) {
        if (index < 0)
            return
        if (selectionMode || rowAt(index).file_directory === true)
            activate(index)
        else
            open(index)
    }
    function openFolder(fileID) {
        var child = folderModel.createChildModel(fileID)
        if (!child) {
            console.warn("no folder model for " + fileID)
            return null
        }
        return openSubPage(child)
    }
    function openSubPage(childModel) {
        var component = Qt.createComponent("FolderScreen.qml")
        var page = component.createObject(pageParent, {
            objectName: "subFolderScreen",
            folderModel: childModel, isTrashScreen: isTrashScreen, isInactiveScreen: isInactiveScreen,
            gridMode: gridMode, subFolderPage: true, pageParent: pageParent, destroyWhenHidden: true, z: z + 1
        })
        if (!page) {
            console.warn("folder page: " + component.errorString())
            return null
        }
        page.commentsRequested.connect(commentsRequested)
        page.versionsRequested.connect(versionsRequested)
        page.previewRequested.connect(previewRequested)
        subPage = page
        page.shownChanged.connect(function() { screen.takeFocusBack(page.shown) })
        page.shown = true
        return page
    }
    // Closes this page and the sub-folder pages over it.
    function closeAll() {
        if (subPage)
            subPage.closeAll()
        shown = false
    }
    function showInformation(fileID) {
        if (!folderModel || !fileID)
            return
        folderModel.currentFileIDRole = fileID
        if (rowOf(fileID).file_directory === true)
            folderModel.updateFolderInfo(fileID)
        informationPage.shown = true
    }
    function showComments(fileID) {
        var row = rowOf(fileID)
        if (typeof _commentModel !== "undefined" && _commentModel && row.file_fileID !== undefined) {
            commentsPage.fileName = row.file_fileName || ""
            commentsPage.spaceName = row.file_spaceName || ""
            _commentModel.setSpaceAndFileID(row.file_spaceID, fileID)
            commentsPage.shown = true
        }
        commentsRequested(fileID)
    }
    function trashItem(fileID) { folderModel.trashItem(modelDataOf(fileID)) }
    function restoreFromTrash(fileID) { folderModel.restoreFromTrash(modelDataOf(fileID)) }
    function deleteFinally(fileID) { folderModel.deleteFinally(modelDataOf(fileID)) }
    function toggleOffline(fileID, askUser) {
        var row = rowOf(fileID)
        folderModel.setFileOfflineAvailable(modelDataOf(fileID), row.file_offlineAvailable !== true, askUser)
    }
    function choiceRows(fileIDs) {
        var rows = []
        for (var i = 0; i < fileIDs.length; ++i)
            rows.push(FileActions.unscopedRow(rowOf(fileIDs[i])))
        return rows
    }
    function canShowChoices(fileID) {
        return FileActions.checkChoices(folderModel, choiceRows([fileID]), [], false, isInactiveScreen,
                                        isTrashScreen).enabled
    }
    function showChoices(fileIDs) {
        if (typeof moveOrExportChoice === "undefined" || fileIDs.length === 0)
            return false
        return moveOrExportChoice.showChoices(folderModel, choiceRows(fileIDs), [], fileIDs.length > 1,
                                              isInactiveScreen, isTrashScreen)
    }
    function selectionDone() {
        if (isTrashScreen) {
            folderModel.trashedFilesSelectionDone(folderModel.getModelDataSelection())
        } else {
            var ids = []
            var selection = folderModel.getVariantSelection()
            for (var i = 0; i < selection.length; ++i)
                ids.push(selection[i].file_fileID)
            showChoices(ids)
        }
        selectionMode = false
    }
    function toggleSelectionMode() {
        folderModel.clearSelection()
        selectionMode = !selectionMode
    }
    function showNewFolderPage() {
        if (canEdit)
            createFolderPage.shown = true
    }
    function importFiles() {
        if (typeof pickerPage !== "undefined")
            pickerPage.importFilesToSpace(folderModel.spaceID(), folderModel.pathAndName(), folderModel.fileID())
    }
    function dropUrls(urls) {
        if (!canDrop || !folderModel || urls.length === 0)
            return false
        folderModel.importFiles(folderModel.fileID(), urls, false)
        return true
    }
    function onPlaceHolderLink(link) {
        if (link === "new_folder")
            showNewFolderPage()
        else if (link === "new_files")
            importFiles()
    }

    // ---- Sort and search

    function runSearch() {
        if (folderModel)
            folderModel.search(searching ? searchField.text : "", searching ? searchFilter : 0)
    }
    function startSearch() {
        searching = true
        sortShown = true
        searchField.field.forceActiveFocus()
    }
    // The answer of the window's filter choice.
    function setFilter(filterName, info) {
        searchFilter = filterValues[filterName] || 0
        searchFilterInfo = info
        runSearch()
    }
    function endSearchAndSelection() {
        var searched = searching
        searching = false
        sortShown = false
        searchFilter = 0
        searchFilterInfo = ""
        searchField.text = ""
        if (searched)
            runSearch()
        if (selectionMode)
            toggleSelectionMode()
        focusView()
    }
    function focusView() {
        if (gridMode)
            grid.forceActiveFocus()
        else
            list.forceActiveFocus()
    }
    // Back from a page over it (a sub-folder, information, a new folder's
    // name, comments), the list takes the keyboard again.
    function takeFocusBack(pageShown) {
        if (!pageShown && shown)
            focusView()
    }
    function handleBackKey() {
        if (searching || selectionMode || sortShown) {
            endSearchAndSelection()
            return
        }
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }

    // ---- Navigation from elsewhere

    // Calls back once the model has its rows.
    function whenFetched(callback) {
        if (folderModel.busy !== true && (folderModel.rowCount() > 0 || folderModel.fetchResultEmpty === true)) {
            callback()
            return
        }
        var once = function() {
            folderModel.dataFetched.disconnect(once)
            callback()
        }
        folderModel.dataFetched.connect(once)
    }
    function folderRowNamed(name) {
        for (var i = 0; i < folderModel.rowCount(); ++i) {
            var row = rowAt(i)
            if (row.file_directory === true && row.file_fileName === name)
                return row
        }
        return null
    }
    // Opens the folders of `components` one below the other and, in the
    // last, shows the row of fileID: "show", "information", "versions",
    // "publish" or "comment".
    function navigateTo(components, fileID, action) {
        whenFetched(function() {
            if (components.length > 0 && folderModel.getRowByIDRole(fileID) < 0) {
                var row = folderRowNamed(components[0])
                if (row) {
                    var child = folderModel.createChildModel(folderModel.spaceID(), row.file_fileID,
                                                             folderModel.pathAndName(), components[0])
                    var page = child ? openSubPage(child) : null
                    if (page)
                        page.navigateTo(components.slice(1), fileID, action)
                    return
                }
            }
            finishNavigation(fileID, action)
        })
    }
    function finishNavigation(fileID, action) {
        var index = folderModel.getRowByIDRole(fileID)
        if (index < 0) {
            console.warn("file " + fileID + " is not in " + folderModel.path)
            return
        }
        setViewIndex(index)
        folderModel.setCurrentIndex(index)
        if (action === "information") {
            showInformation(fileID)
        } else if (action === "versions") {
            showInformation(fileID)
            informationPage.showVersions()
        } else if (action === "publish") {
            showInformation(fileID)
            informationPage.showPublish()
        } else if (action === "comment") {
            showComments(fileID)
        }
    }

    onShownChanged: {
        if (shown) {
            wasShown = true
            focusView()
        }
    }
    onVisibleChanged: {
        if (!visible && wasShown && !shown && destroyWhenHidden)
            Qt.callLater(function() { screen.destroy() })
    }
    onGridModeChanged: if (shown) focusView()
    Keys.onEscapePressed: handleBackKey()

    // ---- Layout

    Rectangle {
        id: header
        objectName: "folderHeader"
        z: 2
        width: parent.width
        height: headerColumn.height
        color: theme.backgroundColor
        Column {
            id: headerColumn
            width: parent.width
            MenuBar {
                id: bar
                objectName: "folderMenuBar"
                text: screen.folderModel ? screen.folderModel.name : ""
                hasBackButton: true
                listView: screen.gridMode ? null : list
                searchActive: screen.searching
                searchBarShown: screen.searching
                searchText: searchField.text
                searchInfoText: screen.searchFilterInfo
                onBackClicked: screen.handleBackKey()
                onSearchCanceled: screen.endSearchAndSelection()
            }
            ContextMenu {
                id: contextRow
                objectName: "folderContextMenu"
                width: parent.width
                readonly property var entries: screen.contextEntries()
                KxButton {
                    objectName: "sortButton"
                    visible: contextRow.entries.indexOf("sort") >= 0
                    wantedWidth: 70 * theme.px
                    text: qsTr("Sort")
                    onClicked: screen.sortShown = !screen.sortShown
                }
                KxButton {
                    objectName: "newFolderButton"
                    visible: contextRow.entries.indexOf("newFolder") >= 0
                    enabled: screen.canEdit
                    wantedWidth: 100 * theme.px
                    text: qsTr("New Folder")
                    onClicked: screen.showNewFolderPage()
                }
                KxButton {
                    objectName: "searchButton"
                    visible: contextRow.entries.indexOf("search") >= 0
                    wantedWidth: 70 * theme.px
                    text: qsTr("Search")
                    onClicked: screen.searching ? screen.endSearchAndSelection() : screen.startSearch()
                }
                KxButton {
                    objectName: "viewModeButton"
                    wantedWidth: 60 * theme.px
                    text: screen.gridMode ? qsTr("List") : qsTr("Grid")
                    onClicked: screen.gridMode = !screen.gridMode
                }
                KxButton {
                    objectName: "selectButton"
                    visible: contextRow.entries.indexOf("select") >= 0
                    wantedWidth: 70 * theme.px
                    text: screen.selectionMode ? qsTr("Done") : qsTr("Select")
                    onClicked: screen.selectionMode ? screen.selectionDone() : screen.toggleSelectionMode()
                }
            }
            BreadCrumb {
                x: theme.margins
                width: parent.width - 2 * theme.margins
                visible: landscapeMode
                path: screen.folderModel ? screen.folderModel.path : ""
            }
            SortBar {
                id: sortBar
                objectName: "folderSortBar"
                visible: screen.sortShown
                width: parent.width
                height: visible ? theme.contextMenuSortButtonHeight : 0
                model: screen.folderModel
                searchActive: screen.searching
            }
            Row {
                objectName: "folderSearchBar"
                visible: screen.searching
                x: theme.margins
                width: parent.width - 2 * theme.margins
                height: visible ? theme.controlItemHeight : 0
                spacing: theme.margins
                KxLineEdit {
                    id: searchField
                    objectName: "folderSearchField"
                    width: parent.width - filterButton.width - parent.spacing
                    placeholderText: qsTr("Search")
                    onTextChanged: if (screen.searching) screen.runSearch()
                }
                KxButton {
                    id: filterButton
                    objectName: "filterButton"
                    width: 70 * theme.px
                    text: qsTr("Filter")
                    onClicked: if (typeof fileFilterChoice !== "undefined") fileFilterChoice.showFilters(screen)
                }
            }
        }
    }

    KxListView {
        id: list
        objectName: "folderList"
        visible: !screen.gridMode
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        listViewHiddenPart: header.height
        // Not while a page lies over the folder: its keys would act unseen.
        activeFocusOnTab: visible && Kit.pageOf(list) === _screenManager.topQuickItem
        keyNavigationEnabled: true
        model: screen.gridMode ? null : screen.folderModel
        currentIndex: count > 0 ? 0 : -1
        placeHolderText: screen.placeHolderText()
        onPlaceHolderTextActivated: screen.onPlaceHolderLink(link)
        delegate: FileItemComponent {
            folderScreen: screen
            row: model
            rowIndex: index
            current: ListView.isCurrentItem && list.activeFocus
            onClicked: {
                list.currentIndex = index
                list.forceActiveFocus()
                screen.activate(index)
            }
            onDoubleClicked: screen.open(index)
        }
        Keys.onReturnPressed: screen.openByKey(currentIndex)
        Keys.onEnterPressed: screen.openByKey(currentIndex)
        Keys.onPressed: screen.rowKey(event, currentIndex)
    }
    FolderGrid {
        id: grid
        objectName: "folderGrid"
        visible: screen.gridMode
        folderScreen: screen
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        activeFocusOnTab: visible && Kit.pageOf(grid) === _screenManager.topQuickItem
        model: screen.gridMode ? screen.folderModel : null
        placeHolderText: screen.placeHolderText()
        onPlaceHolderTextActivated: screen.onPlaceHolderLink(link)
        Keys.onReturnPressed: screen.openByKey(currentIndex)
        Keys.onEnterPressed: screen.openByKey(currentIndex)
        Keys.onPressed: screen.rowKey(event, currentIndex)
    }
    function rowKey(event, index) {
        if (index < 0)
            return
        var fileID = rowAt(index).file_fileID
        if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
            event.accepted = true
            showInformation(fileID)
        } else if (event.key === Qt.Key_K && (event.modifiers & Qt.ControlModifier)
                   && rowAt(index).file_directory !== true) {
            event.accepted = true
            showComments(fileID)
        } else if (event.key === Qt.Key_Space && selectionMode) {
            event.accepted = true
            activate(index)
        } else if (event.key === Qt.Key_Delete && !isTrashScreen && !isInactiveScreen
                   && rowAt(index).file_canEdit === true) {
            event.accepted = true
            trashItem(fileID)
        }
    }

    DropArea {
        objectName: "folderDropArea"
        anchors.fill: parent
        enabled: screen.canDrop
        onDropped: {
            if (drop.hasUrls && screen.dropUrls(drop.urls))
                drop.acceptProposedAction()
        }
    }

    FileInformationScreen {
        id: informationPage
        objectName: "fileInformationScreen"
        z: 10
        folderModel: screen.folderModel
        isTrashScreen: screen.isTrashScreen
        isInactiveScreen: screen.isInactiveScreen
        onVersionsRequested: screen.versionsRequested(fileID)
        onShownChanged: screen.takeFocusBack(shown)
    }
    SingleLineTextInputPage {
        id: createFolderPage
        objectName: "createFolderPage"
        z: 10
        title: qsTr("Create Folder")
        placeholderText: qsTr("Name")
        confirmText: qsTr("Create")
        onConfirmed: {
            screen.folderModel.createFolder(text)
            shown = false
        }
        onShownChanged: screen.takeFocusBack(shown)
    }
    CommentsScreen {
        id: commentsPage
        objectName: "commentsScreen"
        z: 10
        isTrashScreen: screen.isTrashScreen
        isInactiveScreen: screen.isInactiveScreen
        onShownChanged: screen.takeFocusBack(shown)
    }
}
