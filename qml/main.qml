// The program's window: the top bar, the side menu and one top-level screen
// at a time, the pages over them (settings, profile, create Space, lock
// pages, preview, choices), the login panels and the start screens. Which
// top-level screen shows follows only _screenManager.currentScreen; the
// navigation requests of the tray, the local API and the models end here.
import QtQuick 2.15
import QtQuick.Window 2.15
import com.quillmere.nativechoice 1.0
import "Components"
import "InterfaceElements"
import "InterfaceElements/FileActions.js" as FileActions
import "Screens"
import "AlternativeLoginSequence" as Alternate
import com.quillmere.nativeactivityindicator 1.0
import "Settings"

Window {
    id: applicationWindow
    objectName: "mainWindow"
    width: 289
    height: 555
    color: theme.backgroundColor

    readonly property bool landscapeMode: _settings.landscapeMode
    property bool quickViewMode: false
    property bool menuShown: landscapeMode && !quickViewMode
    property Item currentlySwipedItem: null
    property Item currentlyDraggedItem: null
    // The side panel shown by a panel page; none at window level.
    property Item currentPanel: null
    readonly property bool screenLockPageShowingAllowed: !isStartScreen(_screenManager.currentScreen)
        && !_mobileApplicationState.shouldHideWindowContents
    readonly property bool locked: screenLockManager.locked === true
    // The area of the top-level screens: right of the menu in landscape mode,
    // below the top bar otherwise.
    readonly property real screenLeft: landscapeMode ? menu.x + menu.width : 0
    readonly property real screenTop: desktopTopBar.visible ? desktopTopBar.height : 0

    onLandscapeModeChanged: menuShown = landscapeMode && !quickViewMode
    onQuickViewModeChanged: menuShown = landscapeMode && !quickViewMode

    // ---- Window-level helpers of all screens

    function isStartScreen(screen) {
        return screen === "splash" || screen === "intro" || screen === "tutorial"
    }
    function isDevice() { return _isDevice }
    function isEmptyObject(obj) {
        if (obj === null || obj === undefined)
            return true
        for (var key in obj)
            return false
        return true
    }
    function getGlobalCoordinateRect(item) {
        var point = item.mapToItem(null, 0, 0)
        return Qt.rect(point.x, point.y, item.width, item.height)
    }
    function getPage() { return null }
    function closeInputMethod() {
        if (_keyboardHelper.visible !== true)
            return
        if (activeFocusItem)
            Qt.inputMethod.hide()
        else
            console.warn("Warning: Requested to closeInputMethod but no activeFocusItem")
    }
    function closeOpenedItem() {
        var keyboardWasVisible = _keyboardHelper.visible === true
        closeInputMethod()
        if (currentlySwipedItem) {
            if (typeof currentlySwipedItem.close === "function")
                currentlySwipedItem.close()
            currentlySwipedItem = null
            return true
        }
        return keyboardWasVisible
    }
    // Whether one of the pages that hide the menu and the top bar covers the
    // window.
    function overlayPageFullyDisplayed() {
        return loadedPageFullyDisplayed(settingsScreenLoader) || loadedPageFullyDisplayed(createSpaceScreenLoader)
            || loadedPageFullyDisplayed(profileScreenLoader) || pinInputScreen.isFullyDisplayed
            || passwordInputScreen.isFullyDisplayed || pickerPage.isFullyDisplayed
    }
    function loadedPageFullyDisplayed(loader) {
        return loader.item !== null && loader.item.isFullyDisplayed === true
    }
    // Calls a function of a screen when the screen has it.
    function callOnScreen(item, name, args) {
        if (!item || typeof item[name] !== "function") {
            console.warn("screen has no " + name)
            return undefined
        }
        return item[name].apply(item, args)
    }

    // ---- Navigation

    function preJumpToScreen(target) {
        if (errorList.shown)
            errorList.shown = false
        var loaders = [profileScreenLoader, createSpaceScreenLoader, settingsScreenLoader]
        for (var i = 0; i < loaders.length; ++i) {
            var page = loaders[i].item
            if (!page)
                continue
            page.hideAnimated = false
            if (loaders[i] !== target)
                page.shown = false
        }
        if (!landscapeMode)
            menuShown = false
    }
    function postJumpToScreen() {
        var loaders = [profileScreenLoader, createSpaceScreenLoader, settingsScreenLoader]
        for (var i = 0; i < loaders.length; ++i)
            if (loaders[i].item)
                loaders[i].item.hideAnimated = true
        _screenManager.onRestoreApplicationWindow()
    }
    // Runs one navigation: nothing while the window is locked.
    function jump(target, change) {
        if (locked)
            return false
        preJumpToScreen(target)
        change()
        postJumpToScreen()
        return true
    }
    function showLoaderPage(loader) {
        if (loader.item)
            loader.item.shown = true
        else
            loader.shownWhenLoaded = true
    }
    function jumpToScreen(screen) {
        return jump(null, function() { _screenManager.currentScreen = screen })
    }
    function switchScreenAndModel(isInactiveSpace, isInTrash) {
        _screenManager.currentScreen = isInTrash ? "trash" : (isInactiveSpace ? "inactivespaces" : "spaces")
        var item = isInTrash ? trashScreenLoader.item
                             : (isInactiveSpace ? inactiveSpacesScreenLoader.item : spacesScreenLoader.item)
        if (item && typeof item.closeContextMenu === "function")
            item.closeContextMenu()
        return item
    }
    function jumpToSpaceScreen(isInactiveScreen, isInTrash, name, args) {
        return jump(null, function() {
            var loader = isInTrash ? trashScreenLoader : (isInactiveScreen ? inactiveSpacesScreenLoader : spacesScreenLoader)
            switchScreenAndModel(isInactiveScreen, isInTrash)
            callWhenLoaded(loader, name, args)
        })
    }
    // A screen still loading (the lists load in the background at start)
    // takes the call once it is there.
    function callWhenLoaded(loader, name, args) {
        if (loader.item) {
            callOnScreen(loader.item, name, args)
            return
        }
        var once = function() {
            loader.loaded.disconnect(once)
            callOnScreen(loader.item, name, args)
        }
        loader.loaded.connect(once)
    }

    function showSpaceInformation(model, spaceID, inactiveList, trashList) {
        spaceInformationLoader.spaceModel = model
        spaceInformationLoader.spaceID = spaceID
        spaceInformationLoader.inactiveList = inactiveList
        spaceInformationLoader.trashList = trashList
        showLoaderPage(spaceInformationLoader)
    }
    function showSettings() { return jump(settingsScreenLoader, showSettingsForm) }
    // The settings in the form of the current mode.
    function showSettingsForm() {
        if (!settingsScreenLoader.item || !settingsScreenLoader.item.shown)
            settingsScreenLoader.landscapeForm = landscapeMode
        showLoaderPage(settingsScreenLoader)
    }
    // The Spaces shared with a contact (the address book's contact page).
    function showUserSpaces(addressID, name, initials, picture) {
        return jump(null, function() {
            userSpaceListLoader.ensureLoaded()
            userSpaceListLoader.item.showContact(addressID, name, initials, picture)
        })
    }
    function showProfile() { return jump(profileScreenLoader, function() { showLoaderPage(profileScreenLoader) }) }
    function createSpace(path) {
        return jump(createSpaceScreenLoader, function() {
            if (!_userRights.canCreateSpace)
                return
            createSpaceScreenLoader.path = path === undefined || path === null ? "" : String(path)
            showLoaderPage(createSpaceScreenLoader)
        })
    }
    function showInvitations() { return jumpToScreen("invitationlist") }
    function showActiveSpaces() { return jumpToScreen("spaces") }
    function showInactiveSpaces() { return jumpToScreen("inactivespaces") }
    function showActivities() { return jumpToScreen("activities") }
    function showAddressBook() { return jumpToScreen("addressbook") }
    function inviteMember(spaceID) {
        return jump(null, function() {
            _screenManager.currentScreen = "spaces"
            showSpaceInvite(spaceID)
        })
    }
    function showUser(spaceID, isInactiveScreen, userID) {
        return jump(null, function() {
            switchScreenAndModel(isInactiveScreen, false)
            showSpaceMembers(spaceID, userID)
        })
    }
    // The row of a Space in any of the Space lists, for the people pages.
    function spaceRow(spaceID) {
        var models = [_spacemodel, _archivedspacemodel, _unfilteredSpaceListModel]
        for (var i = 0; i < models.length; ++i) {
            // The sections models answer for their Space section.
            var row = models[i].getSpaceVariantByIDRole ? models[i].getSpaceVariantByIDRole(spaceID)
                                                        : models[i].getVariantByIDRole(spaceID)
            if (row && row.space_iD !== undefined)
                return row
        }
        return null
    }
    // The members of a Space; with a member ID also that member's information
    // once the list has it.
    function showSpaceMembers(spaceID, userID) {
        spaceMembersLoader.spaceData = spaceRow(spaceID)
        spaceMembersLoader.userID = userID === undefined ? 0 : userID
        userListModel.refreshSpace(spaceID)
        showLoaderPage(spaceMembersLoader)
    }
    function showSpaceInvite(spaceID) {
        spaceInviteLoader.spaceData = spaceRow(spaceID)
        showLoaderPage(spaceInviteLoader)
    }
    function showSpaceComment(spaceID, isInactiveScreen, isInTrash, commentID) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showSpaceComment", [spaceID, commentID])
    }
    function showSpaceInfo(spaceID, isInactiveScreen, isInTrash) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showSpaceInfo", [spaceID])
    }
    function showFileVersionComment(spaceID, isInactiveScreen, isInTrash, fileID, versionID, commentID, pathComponents) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showFileComment", [spaceID, fileID, commentID, pathComponents])
    }
    function showFileVersion(spaceID, isInactiveScreen, isInTrash, fileID, versionID, pathComponents) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showFile", [spaceID, fileID, pathComponents])
    }
    function showFileVersions(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showFileVersions", [spaceID, fileID, pathComponents])
    }
    function publishRecentFileVersion(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "publishRecentFileVersion", [spaceID, fileID, pathComponents])
    }
    function showFileVersionInformation(spaceID, isInactiveScreen, isInTrash, fileID, versionID, pathComponents) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showFileInformation", [spaceID, fileID, pathComponents])
    }
    function showFileInfo(spaceID, isInactiveScreen, isInTrash, fileID, pathComponents) {
        return jumpToSpaceScreen(isInactiveScreen, isInTrash, "showFileInformation", [spaceID, fileID, pathComponents])
    }
    // The preview of a file row of a folder list (its current row); with
    // `ofVersion` the preview of the version model's current version.
    function showPreview(model, fileID, isTrashScreen, isInactiveScreen, ofVersion) {
        if (!model || !fileID)
            return
        model.currentFileIDRole = fileID
        previewScreen.fileModel = model
        previewScreen.versionData = ofVersion === true && typeof _versionModel !== "undefined" && _versionModel
                ? Qt.binding(function() { return _versionModel.currentVersionModelData }) : null
        previewScreen.isTrashScreen = isTrashScreen === true
        previewScreen.isInactiveScreen = isInactiveScreen === true
        previewScreen.shown = true
    }
    function showSupportPage() {
        return jump(settingsScreenLoader, function() {
            showSettingsForm()
            settingsScreenLoader.supportPageWhenLoaded = true
            settingsScreenLoader.openSupportPage()
        })
    }

    KxTheme {
        id: theme
    }
    KxTooltip {
        id: globalTooltip
        z: 16777216
    }
    KxNotice {
        id: globalNotice
        z: 16777215
    }

    // ---- The frame

    DesktopTopBar {
        id: desktopTopBar
        x: menu.x + menu.width
        width: parent.width - x
        visible: !landscapeMode && !overlayPageFullyDisplayed() && !isStartScreen(_screenManager.currentScreen)
            && !pinInputScreen.isFullyDisplayed && !passwordInputScreen.isFullyDisplayed
            && !(_screenManager.topQuickItem && _screenManager.topQuickItem.isFunctionScreen === true)
    }

    Loader {
        id: loginPanelsLoader
        objectName: "login_panels_loader"
        anchors.fill: parent
        z: 10
        active: false
        asynchronous: true
        sourceComponent: Item {
            id: loginPanels
            objectName: "login_panels"
            anchors.fill: parent
            Component.onDestruction: console.log("login panels destroyed")
            NativeActivityIndicator {
                id: activityIndicator
                objectName: "logindialog_activity_indicator"
                property bool inProgress: false
                onStarted: {
                    loginPanels.forceActiveFocus()
                    closeInputMethod()
                    inProgress = true
                }
                onStopped: inProgress = false
            }
            EulaScreen { }
            Alternate.ProviderCodeScreen { }
            Alternate.LoginScreen { }
            Alternate.LoginScreenWeb { }
            RegistrationPage { }
            Alternate.RegistrationPageWeb { }
            CheckAccountReActivationPage { }
            ForgotPasswordPage { }
            ForgotPasswordPageWeb { }
            SplashScreen {
                objectName: "logindialog_loading_screen"
                shown: _screenManager.currentScreen === "logindialog_loading_screen"
                durationSeconds: 6
                infoText: qsTr("Preparing login...")
            }
        }
    }

    // ---- Top-level screens

    ScreenLoader {
        id: spacesScreenLoader
        objectName: "spaceListLoader"
        screen: "spaces"
        sourceComponent: SpaceListScreen {
            objectName: "activeSpacesScreen"
            title: qsTr("Active Spaces", "SPACEFOLDER")
            titleObjectName: "spacesTitle"
            spaceModel: _spacemodel
            backAction: function() { _screenManager.onHideApplication() }
            onInformationRequested: showSpaceInformation(_spacemodel, spaceID, false, false)
            onCreateRequested: createSpace("")
            onCommentsRequested: showSpaceComment(spaceID, false, false, 0)
            onInviteRequested: showSpaceInvite(spaceID)
        }
        // The start sequence goes on once the Space list exists.
        onLoaded: spaceListLoadedTimer.start()
        Timer {
            id: spaceListLoadedTimer
            interval: 1
            onTriggered: _screenManager.onSpaceListScreenLoaded()
        }
    }
    ScreenLoader {
        id: inactiveSpacesScreenLoader
        screen: "inactivespaces"
        sourceComponent: SpaceListScreen {
            objectName: "inactiveSpacesScreen"
            title: qsTr("Inactive Spaces", "SPACEFOLDER")
            inactiveList: true
            spaceModel: _archivedspacemodel
            onInformationRequested: showSpaceInformation(_archivedspacemodel, spaceID, true, false)
            onCommentsRequested: showSpaceComment(spaceID, true, false, 0)
            onInviteRequested: showSpaceInvite(spaceID)
        }
    }
    ScreenLoader {
        id: invitationsScreenLoader
        screen: "invitationlist"
        sourceComponent: InvitationListScreen { objectName: "invitationListScreen" }
    }
    ScreenLoader {
        id: activitiesScreenLoader
        screen: "activities"
        // Loaded at once: the calendar does not draw when loaded in the background.
        asynchronous: false
        forwardsShowTopLevel: false
        sourceComponent: ActivitiesScreen { objectName: "activitiesScreen" }
    }
    ScreenLoader {
        id: trashScreenLoader
        screen: "trash"
        sourceComponent: SpaceListScreen {
            objectName: "trashSpacesScreen"
            title: qsTr("Trash")
            trashList: true
            spaceModel: _trashspacemodel
            onInformationRequested: showSpaceInformation(_trashspacemodel, spaceID, false, true)
        }
    }
    ScreenLoader {
        id: addressBookScreenLoader
        screen: "addressbook"
        sourceComponent: AddressBookScreen { objectName: "addressBookScreen" }
    }
    ScreenLoader {
        id: helpScreenLoader
        objectName: "helpScreenLoader"
        screen: "help"
        active: _settings.webHelpEnabled === true
        sourceComponent: HelpScreen { }
    }
    ScreenLoader {
        id: tutorialScreenLoader
        objectName: "tutorialScreenLoader"
        screen: "tutorial"
        wholeWindow: true
        z: 10
        asynchronous: false
        forwardsShowTopLevel: false
        active: _screenManager.currentScreen === "tutorial"
        sourceComponent: TutorialScreen { objectName: "tutorialScreen" }
    }
    ScreenLoader {
        id: introScreenLoader
        objectName: "introScreenLoader"
        screen: "intro"
        wholeWindow: true
        z: 10
        asynchronous: false
        forwardsShowTopLevel: false
        active: _screenManager.currentScreen === "intro"
        sourceComponent: IntroScreen { objectName: "introScreen" }
    }

    PreviewScreen {
        id: previewScreen
        objectName: "previewScreen"
        z: landscapeMode ? 1 : 0
        fileData: fileModel ? fileModel.currentFileModelData : ({})
        onInformationRequested: fileInformationScreenOnPreview.shown = true
        onMoveRequested: {
            moveDocumentPage.sourceModel = fileModel
            moveDocumentPage.spaceID = Number(fileData.file_spaceID || 0)
            moveDocumentPage.fileData = [FileActions.unscopedRow(fileData)]
            moveDocumentPage.shown = true
        }
        onShownChanged: if (!shown) fileInformationScreenOnPreview.shown = false
    }
    FileInformationScreen {
        id: fileInformationScreenOnPreview
        objectName: "fileInformationScreenOnPreview"
        z: landscapeMode ? 1 : 0
        folderModel: previewScreen.fileModel
        isTrashScreen: previewScreen.isTrashScreen
        isInactiveScreen: previewScreen.isInactiveScreen
    }

    MainMenu {
        id: menu
    }
    // Outside a landscape menu: a press beside the open menu closes it, and
    // the window behind it fades as the menu opens.
    MouseArea {
        objectName: "menuClickCatcher"
        x: menu.x + menu.width
        width: parent.width - x
        height: parent.height
        visible: !landscapeMode && menuShown && menu.visible
        onPressed: menuShown = false
    }
    Rectangle {
        x: menu.x + menu.width
        width: parent.width - x
        height: parent.height
        visible: !landscapeMode && menu.visible
        color: theme.backgroundColor
        opacity: menu.width / Math.max(1, applicationWindow.width)
    }

    // ---- Pages over the screens

    PageLoader {
        id: createSpaceScreenLoader
        objectName: "createSpaceScreenLoader"
        property string path: ""
        sourceComponent: _userRights.canCreateSpace ? createSpaceComponent : null
        Component {
            id: createSpaceComponent
            CreateSpaceScreen {
                objectName: "createSpaceScreen"
                isFunctionScreen: true
                spaceModel: _spacemodel
                path: createSpaceScreenLoader.path
            }
        }
    }
    PageLoader {
        id: spaceInformationLoader
        objectName: "spaceInformationLoader"
        property var spaceModel: null
        property int spaceID: 0
        property bool inactiveList: false
        property bool trashList: false
        sourceComponent: SpaceInformationScreen {
            objectName: "spaceInformationScreen"
            spaceModel: spaceInformationLoader.spaceModel
            spaceID: spaceInformationLoader.spaceID
            inactiveList: spaceInformationLoader.inactiveList
            trashList: spaceInformationLoader.trashList
        }
    }
    PageLoader {
        id: spaceMembersLoader
        objectName: "spaceMembersLoader"
        property var spaceData: null
        property int userID: 0
        sourceComponent: SpaceMembersPage {
            id: membersPage
            objectName: "spaceMembersPage"
            spaceData: spaceMembersLoader.spaceData
            onInviteRequested: showSpaceInvite(spaceData ? spaceData.space_iD : 0)
            Connections {
                target: userListModel
                enabled: spaceMembersLoader.userID !== 0
                function onDataFetched() {
                    var row = userListModel.getRowByIDRole(spaceMembersLoader.userID)
                    if (row < 0)
                        return
                    spaceMembersLoader.userID = 0
                    membersPage.listView.currentIndex = row
                    membersPage.showInformation(row)
                }
            }
        }
    }
    PageLoader {
        id: spaceInviteLoader
        objectName: "spaceInviteLoader"
        property var spaceData: null
        z: 1
        sourceComponent: SpaceInviteScreen {
            objectName: "spaceInviteScreen"
            spaceData: spaceInviteLoader.spaceData
        }
    }
    PageLoader {
        id: userSpaceListLoader
        objectName: "userSpaceListLoader"
        sourceComponent: UserSpaceListScreen { objectName: "userSpaceListScreen" }
    }
    PageLoader {
        id: profileScreenLoader
        objectName: "profileScreenLoader"
        sourceComponent: ProfileScreen { }
    }
    PageLoader {
        id: settingsScreenLoader
        objectName: "settingsScreenLoader"
        property bool supportPageWhenLoaded: false
        function openSupportPage() {
            if (!item || !supportPageWhenLoaded)
                return
            supportPageWhenLoaded = false
            callOnScreen(item, "showSupportPage", [])
        }
        // The side-by-side form in landscape mode, chosen when the settings
        // open: switching the mode on their own page keeps the open form.
        property bool landscapeForm: false
        sourceComponent: landscapeForm ? landscapeSettingsComponent : settingsComponent
        Component {
            id: settingsComponent
            SettingsScreen { objectName: "settingsScreen" }
        }
        Component {
            id: landscapeSettingsComponent
            SettingsLandscapeScreen { objectName: "settingsScreen" }
        }
        onLoaded: {
            if (_screenManager.hasCrashReport())
                callOnScreen(item, "loadSupportPage", [])
            openSupportPage()
        }
    }
    SettingsProxyPage {
        id: proxyPage
        objectName: "proxyPage"
        z: 1000
    }

    NativeChoice {
        id: moveOrExportChoice
        objectName: "moveOrExportChoice"
        title: qsTr("Select action:")

        property var sourceModel: null
        property var files: []
        property var versions: []
        property var permissions: ({})

        function showChoices(model, selectedFiles, selectedVersions, isMultiSelection, isInactive, isTrash) {
            sourceModel = model
            files = selectedFiles || []
            versions = selectedVersions || []
            permissions = FileActions.checkChoices(model, files, versions, isMultiSelection, isInactive, isTrash)
            clear()
            var targets = permissions.exportTargets
            if (permissions.move)
                addButton(qsTr("Move to Folder"), NativeChoice.NonDestructiveRole, 2)
            if (permissions.copy)
                addButton(qsTr("Copy to Space or Folder", "SPACEFOLDER"), NativeChoice.NonDestructiveRole, 3)
            if (permissions.showInFileSystem)
                addButton(qsTr("Show in File System"), NativeChoice.NonDestructiveRole, 4)
            if (permissions.openWith)
                addButton(qsTr("Open with..."), NativeChoice.NonDestructiveRole, 5)
            if (targets & FileActions.Email)
                addButton(qsTr("Attach to Email"), NativeChoice.NonDestructiveRole, 6)
            if (targets & FileActions.Printer)
                addButton(qsTr("Send to Printer"), NativeChoice.NonDestructiveRole, 7)
            if ((targets & FileActions.ExternalApplication) && files.length === 1)
                addButton(qsTr("Open in..."), NativeChoice.NonDestructiveRole, 8)
            if (targets & FileActions.PhotoStorageLocation)
                addButton(qsTr("Save to Photo Album"), NativeChoice.NonDestructiveRole, 9)
            if (targets & FileActions.Share)
                addButton(qsTr("Share"), NativeChoice.NonDestructiveRole, 11)
            if (permissions.remove)
                addButton(qsTr("Move to Trash"), NativeChoice.DestructiveRole, 10)
            addButton(qsTr("Cancel"), NativeChoice.RejectRole, 1)
            if (permissions.enabled)
                show()
            return permissions.enabled
        }
        function exportFiles(method) {
            if (typeof nativeFileExport.clearFiles !== "function") {
                console.warn("file export is not available")
                return
            }
            nativeFileExport.clearFiles()
            for (var i = 0; i < files.length; ++i)
                nativeFileExport.addFile(files[i].FileID, versions.length > i ? versions[i].VersionID : 0)
            nativeFileExport[method]()
        }
        // The answer: the id of the clicked button.
        function answer(buttonId) {
            var file = files.length > 0 ? files[0] : null
            switch (buttonId) {
            case 2:
                moveDocumentPage.sourceModel = sourceModel
                moveDocumentPage.spaceID = permissions.spaceID
                moveDocumentPage.fileData = files
                moveDocumentPage.shown = true
                break
            case 3:
                copyDocumentPage.sourceModel = sourceModel
                copyDocumentPage.fileData = files
                copyDocumentPage.shown = true
                break
            case 4:
                if (file && file.SpaceRootMissing !== true)
                    callOnScreen(_fileBrowser, "showInFileSystem", [file.FileSystemPathAndName])
                break
            case 5:
                if (file && file.SpaceRootMissing !== true)
                    callOnScreen(sourceModel, "openFileWithApplication",
                                 [sourceModel.getFileModelDataByIDRole(file.FileID)])
                break
            case 6: exportFiles("attachToEmail"); break
            case 7: exportFiles("sendToPrinter"); break
            case 8: exportFiles("openInApplication"); break
            case 9: exportFiles("saveToPhotoStorageLocation"); break
            case 11: exportFiles("share"); break
            case 10: {
                var ids = []
                for (var i = 0; i < files.length; ++i)
                    ids.push(files[i].FileID)
                callOnScreen(sourceModel, "trashItems", [sourceModel.getModelDataByIDRoles(ids)])
                break
            }
            default:
                break
            }
        }
    }

    NativeChoice {
        id: fileFilterChoice
        objectName: "fileFilterChoice"
        title: qsTr("Search for files:")

        // The context menu whose list the filter applies to.
        property var contextMenu: null
        readonly property var filters: [
            { id: 1, text: qsTr("All"), filter: "NoFilter", info: "" },
            { id: 2, text: qsTr("Conflicted or Invalid Paths"), filter: "ConflictedFilesFilter",
              info: qsTr("conflicted files or invalid paths") },
            { id: 3, text: qsTr("Missing Files or Versions"), filter: "MissingFilesFilter",
              info: qsTr("missing files or versions") },
            { id: 4, text: qsTr("Files Not yet Uploaded"), filter: "UnconfirmedOrDelayedUploadFilesFilter",
              info: qsTr("files not yet uploaded") },
            { id: 5, text: qsTr("Published Files"), filter: "PublishedFilesFilter", info: qsTr("published files") },
            { id: 6, text: qsTr("Files with Comments"), filter: "CommentedFilesFilter", info: qsTr("files with comments") }
        ]

        function showFilters(menu) {
            contextMenu = menu
            clear()
            for (var i = 0; i < filters.length; ++i)
                addButton(filters[i].text, NativeChoice.NonDestructiveRole, filters[i].id)
            addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0)
            show()
        }
        function answer(buttonId) {
            for (var i = 0; i < filters.length; ++i) {
                if (filters[i].id !== buttonId || !contextMenu)
                    continue
                callOnScreen(contextMenu, "setFilter", [filters[i].filter, filters[i].info])
            }
        }
    }

    Connections {
        target: moveOrExportChoice
        function onClicked(buttonId) { moveOrExportChoice.answer(buttonId) }
    }
    Connections {
        target: fileFilterChoice
        function onClicked(buttonId) { fileFilterChoice.answer(buttonId) }
    }

    MoveDocumentPage {
        id: copyDocumentPage
        objectName: "copyDocumentPage"
        z: 2
        isMove: false
    }
    MoveDocumentPage {
        id: moveDocumentPage
        objectName: "moveDocumentPage"
        z: 2
    }

    // The lock pages: shown over everything while locked; they cannot be
    // closed until a secret unlocks the window.
    PinInputPage {
        id: pinInputScreen
        objectName: "pinInputScreen"
        isFunctionScreen: true
        title: qsTr("Enter PIN")
        text: qsTr("Please enter your 4-digit PIN.")
        shown: locked && screenLockManager.usingPassword !== true && screenLockPageShowingAllowed
        backAction: function() { }
        onPinChanged: {
            if (pin.length < 4)
                return
            var entered = pin
            pin = ""
            clearInput()
            screenLockManager.validatePIN(entered)
        }
    }
    PasswordInputPage {
        id: passwordInputScreen
        objectName: "passwordInputScreen"
        isFunctionScreen: true
        title: qsTr("Enter Password")
        text: screenLockManager.usingAuthService ? qsTr("Enter your application password.")
                                                 : qsTr("Please enter your account password.")
        shown: locked && screenLockManager.usingPassword === true && screenLockPageShowingAllowed
        backAction: function() { }
        onSubmitPressed: {
            var entered = password
            password = ""
            screenLockManager.validatePassword(entered)
        }
    }
    PickerPage {
        id: pickerPage
        objectName: "pickerPage"
    }

    DisableGUI {
        id: disableGUI
        anchors.fill: parent
        z: 16777215
        visible: active && _screenManager.currentScreen !== "intro" && _screenManager.currentScreen !== "tutorial"
            && !splashScreen.visible
    }

    SplashScreen {
        id: splashScreen
        objectName: "splashScreen"
        shown: _screenManager.currentScreen === "splash"
        durationSeconds: 2
        finishedCallback: function() { _screenManager.onSplashScreenFinished() }
    }

    // The error the user should see now, over everything else.
    KxErrorList { id: errorList }

    // ---- Wiring and housekeeping

    Timer {
        objectName: "garbageCollectionTimer"
        interval: 15000
        repeat: true
        running: !locked
        onTriggered: applicationWindow.collectGarbage()
    }
    function collectGarbage() {
        var started = Date.now()
        gc()
        console.log("gc() " + (Date.now() - started) + " ms")
    }
    Connections {
        target: _mobileApplicationState
        function onDidReceiveMemoryWarning() { applicationWindow.collectGarbage() }
    }
    Connections {
        target: _screenManager
        function onShowSettings() { applicationWindow.showSettings() }
        function onShowSupportPage() { applicationWindow.showSupportPage() }
        function onCreateSpace(path) { applicationWindow.createSpace(path) }
        function onShowInvitations() { applicationWindow.showInvitations() }
        function onShowActivities() { applicationWindow.showActivities() }
        function onShowAddressBook() { applicationWindow.showAddressBook() }
    }
    NavigationRelay { source: _spaceactivitymodel }
    NavigationRelay { source: _activitymodel }
    NavigationRelay { source: _httpApi }

    Component.onCompleted: {
        console.log("STARTUP COMPLETED keyboard visible: " + (_keyboardHelper.visible === true))
    }
}
