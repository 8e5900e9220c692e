// Moves or copies rows into a folder: names what goes, then "To" and the
// target's path. A move starts in the root folder of the rows' Space, a copy
// at the list of Spaces. Return enters the current Space or folder, Escape
// goes one level up and closes the page at the top.
import QtQuick 2.15
import com.quillmere.nativealertdialog 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property var sourceModel: null
    // The rows that go, as the choices give them ("FileID", "Directory").
    property var fileData: []
    property bool isMove: true
    // A move's Space; its root folder is the first target.
    property var spaceID: 0
    property var spaceListModel: typeof _unfilteredSpaceListModel !== "undefined" ? _unfilteredSpaceListModel : null
    // The target folder; none while the Spaces are listed.
    property var folderModel: null
    // The folders above the target, to go back to.
    property var folderStack: []
    readonly property var movedIDs: {
        var ids = []
        for (var i = 0; i < fileData.length; ++i)
            ids.push(fileData[i].FileID)
        return ids
    }
    readonly property alias createFolderPage: createFolderPage
    // The part shown in place, for whoever records the screens: the Spaces,
    // or a target folder.
    readonly property string page: folderModel ? "folder" : ""

    isFunctionScreen: true

    function whatGoes() {
        var folders = 0
        for (var i = 0; i < fileData.length; ++i)
            if (fileData[i].Directory === true)
                ++folders
        var kind = folders === 0 ? "file" : folders === fileData.length ? "folder" : "object"
        if (fileData.length === 1) {
            var single = {
                file: isMove ? qsTr("File to move") : qsTr("File to copy"),
                folder: isMove ? qsTr("Folder to move") : qsTr("Folder to copy"),
                object: isMove ? qsTr("Object to move") : qsTr("Object to copy")
            }
            return single[kind]
        }
        var several = {
            file: isMove ? qsTr("Files to move") : qsTr("Files to copy"),
            folder: isMove ? qsTr("Folders to move") : qsTr("Folders to copy"),
            object: isMove ? qsTr("Objects to move") : qsTr("Objects to copy")
        }
        return fileData.length + " " + several[kind]
    }
    // The one row in the form a row item shows ("file_fileName").
    function scopedRow(row) {
        var scoped = {}
        for (var key in row)
            scoped["file_" + key.charAt(0).toLowerCase() + key.substring(1)] = row[key]
        return scoped
    }
    function start() {
        folderStack = []
        folderModel = null
        if (isMove && spaceID && spaceListModel)
            chooseSpace(spaceID)
    }
    function chooseSpace(id) {
        var root = spaceListModel.createChildModel(id)
        if (!root) {
            console.warn("no root folder for Space " + id)
            return
        }
        folderModel = root
        folderList.forceActiveFocus()
    }
    function enterFolder(fileID) {
        var child = folderModel.createChildModel(fileID)
        if (!child)
            return
        var stack = folderStack
        stack.push(folderModel)
        folderStack = stack
        folderModel = child
        folderList.forceActiveFocus()
    }
    function done() {
        if (!folderModel)
            return
        if (isMove)
            folderModel.move(movedIDs)
        else
            folderModel.copy(movedIDs)
        shown = false
    }
    function showCreateFolder() {
        if (folderModel && folderModel.canEditCurrentSpace === true)
            createFolderPage.shown = true
    }
    function onLink(link) {
        if (link === "new_folder")
            showCreateFolder()
        else if (link === "done")
            done()
    }
    function handleBackKey() {
        if (folderStack.length > 0) {
            var stack = folderStack
            folderModel = stack.pop()
            folderStack = stack
            folderList.forceActiveFocus()
        } else if (folderModel && !isMove) {
            folderModel = null
            spaceList.forceActiveFocus()
        } else {
            shown = false
        }
    }
    function dropUrls(urls) {
        if (!folderModel || urls.length === 0)
            return false
        folderModel.importFiles(folderModel.fileID(), urls, false)
        return true
    }

    onShownChanged: {
        if (shown)
            start()
    }
    Keys.onEscapePressed: handleBackKey()

    MenuBar {
        id: bar
        objectName: "moveMenuBar"
        text: page.isMove ? qsTr("Move") : qsTr("Copy")
        hasCloseButton: true
        onBackClicked: page.shown = false
    }
    Column {
        id: top
        anchors.top: bar.bottom
        x: theme.margins
        width: parent.width - 2 * theme.margins
        spacing: theme.margins / 2
        KxLabel {
            objectName: "movedLabel"
            width: parent.width
            size: 13
            color: theme.lightTextColor
            text: page.whatGoes()
        }
        FileDelegate {
            objectName: "movedRow"
            visible: page.fileData.length === 1
            height: visible ? theme.fileItemHeight : 0
            row: page.fileData.length === 1 ? page.scopedRow(page.fileData[0]) : ({})
        }
        KxLabel {
            objectName: "toLabel"
            size: 13
            color: theme.lightTextColor
            text: qsTr("To")
        }
        BreadCrumb {
            objectName: "targetPath"
            path: page.folderModel ? page.folderModel.path : ""
        }
        Row {
            spacing: theme.margins
            visible: page.folderModel !== null
            KxButton {
                objectName: "moveCreateFolderButton"
                width: 130 * theme.px
                enabled: page.folderModel !== null && page.folderModel.canEditCurrentSpace === true
                text: qsTr("Create Folder")
                onClicked: page.showCreateFolder()
            }
            KxButton {
                objectName: "moveDoneButton"
                width: 90 * theme.px
                text: qsTr("Done")
                onClicked: page.done()
            }
        }
        KxButton {
            objectName: "moveCreateSpaceButton"
            visible: page.folderModel === null && typeof _userRights !== "undefined" && _userRights.canCreateSpace === true
            width: 130 * theme.px
            text: qsTr("Create Space")
            onClicked: if (typeof createSpace === "function") createSpace("")
        }
    }
    MoveDocumentToSpacePage {
        id: spaceList
        objectName: "moveSpaceList"
        visible: page.folderModel === null
        anchors.top: top.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        width: parent.width
        spaceListModel: page.shown && page.folderModel === null ? page.spaceListModel : null
        onSpaceChosen: page.chooseSpace(spaceID)
        onReadOnlyChosen: readOnlyAlert.show()
    }
    MoveDocumentToFolderPage {
        id: folderList
        objectName: "moveFolderList"
        visible: page.folderModel !== null
        anchors.top: top.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        folderModel: page.folderModel
        movedIDs: page.movedIDs
        isMove: page.isMove
        onFolderChosen: page.enterFolder(fileID)
        onLinkActivated: page.onLink(link)
    }
    DropArea {
        anchors.fill: parent
        enabled: page.folderModel !== null && !isDevice()
        onDropped: {
            if (drop.hasUrls && page.dropUrls(drop.urls))
                drop.acceptProposedAction()
        }
    }
    NativeAlertDialog {
        id: readOnlyAlert
        objectName: "readOnlyAlert"
        title: qsTr("Insufficient user rights")
        text: qsTr("Copying to this Space is not allowed.")
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok)
    }
    SingleLineTextInputPage {
        id: createFolderPage
        objectName: "moveCreateFolderPage"
        z: 10
        title: qsTr("Create Folder")
        placeholderText: qsTr("Name")
        confirmText: qsTr("Create")
        onConfirmed: {
            page.folderModel.createFolder(text)
            shown = false
        }
    }
}
