// The information of one file or folder: its status marks, name (which
// renames it), Space, size, versions or files, offline availability and its
// actions. Tab moves between the entries, Return acts, Escape goes back.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"
import "../InterfaceElements/FileActions.js" as FileActions

KxPage {
    id: page

    property var folderModel: null
    property var fileData: folderModel ? folderModel.currentFileModelData : ({})
    property bool isTrashScreen: false
    property bool isInactiveScreen: false
    // The row shown, kept while it leaves the model.
    readonly property var file: guard.modelData || ({})
    readonly property int fileID: Number(file.file_fileID || 0)
    readonly property bool isFolder: file.file_directory === true
    readonly property bool spaceActive: FileActions.isActivePhase(file.file_spacePhase) && !isInactiveScreen
    readonly property bool spaceActiveOrUnpurging: FileActions.isActiveOrUnpurgingPhase(file.file_spacePhase)
                                                   && !isInactiveScreen
    readonly property bool canEdit: file.file_canEdit === true
    readonly property bool publishedWithUrl: file.file_recentVersionPublished === true
                                             && (file.file_recentVersionPublishURL || "") !== ""
    readonly property alias renamePage: renamePage
    readonly property alias versionPage: versionPage

    signal versionsRequested(int fileID)

    isPanel: true

    // The first mark that applies: title, explanation; null when none does.
    function statusMark() {
        if (file.file_hasVersionConflict === true)
            return { title: qsTr("Version conflict"),
                     text: qsTr("Quillmere cannot determine which version of this file should be the current version (this can happen if two people edit the file at the same time).")
                           + "\n" + qsTr("Please go into the list of versions and manually mark one as the 'current' version.") }
        if (file.file_hasNameConflict === true)
            return { title: qsTr("Name conflict"),
                     text: qsTr("There is another file in this folder with the same name. Please pick a new name for one of the files.") }
        if (file.file_hasInvalidPathName === true)
            return { title: qsTr("Invalid path/name"),
                     text: qsTr("The path or name of this file is invalid to the operating system (eg. too long)") }
        if (file.file_spacePhase !== undefined && !FileActions.isActivePhase(file.file_spacePhase))
            return { title: qsTr("Read only"),
                     text: isLeavingOrDeletePhase(file.file_spacePhase) ? qsTr("Deleting Space") : qsTr("Joining Space") }
        if (file.file_fileID !== undefined && !canEdit)
            return { title: qsTr("Read-only"), text: qsTr("This file is read-only") }
        return null
    }
    function isLeavingOrDeletePhase(phase) {
        return typeof _spacemodel !== "undefined" && !!_spacemodel && _spacemodel.isLeavingOrDeletePhase(phase)
    }
    function showStatus() {
        var mark = statusMark()
        if (mark && typeof _errorList !== "undefined")
            _errorList.showError("ic_alert", mark.title, 0, mark.text)
    }
    function modelData() { return folderModel.getFileModelDataByIDRole(fileID) }
    function showRenamePage() {
        if (spaceActive && canEdit)
            renamePage.shown = true
    }
    function rename(name) {
        var row = folderModel.getRowByIDRole(fileID)
        // The same name sends nothing.
        if (row >= 0 && name !== file.file_fileName)
            folderModel.setData(folderModel.index(row, 0), name, folderModel.roleNumber("file_fileName"))
        renamePage.shown = false
    }
    function showVersions() {
        if (!fileID || isFolder)
            return
        if (typeof _versionModel !== "undefined" && _versionModel) {
            _versionModel.refreshFile(fileID)
            versionPage.shown = true
        }
        versionsRequested(fileID)
    }
    // The publish page of the file's recent version, over its versions.
    function showPublish() {
        if (!fileID || isFolder || typeof _versionModel === "undefined" || !_versionModel)
            return
        _versionModel.refreshFile(fileID)
        _versionModel.currentVersionIDRole = Number(file.file_recentVersionID || 0)
        versionPage.shown = true
        versionPage.publishPage.shown = true
    }
    function setOffline(value) {
        folderModel.setFileOfflineAvailable(modelData(), value, false)
    }
    function trash() {
        folderModel.trashItem(modelData())
        shown = false
    }
    function publishOrCopy() {
        if (publishedWithUrl) {
            if (typeof nativeFileExport.showShareActivities === "function")
                nativeFileExport.showShareActivities(file.file_recentVersionPublishURL)
        } else {
            folderModel.publishVersion(file.file_recentVersionID)
        }
    }

    onFileDataChanged: {
        // A row that left the model keeps its copy until another is shown.
        if (fileData && fileData.file_fileID !== undefined)
            guard.modelData = fileData
    }
    Keys.onEscapePressed: handleBackKey()

    KxModelDataGuard {
        id: guard
        model: page.folderModel
    }

    MenuBar {
        id: bar
        objectName: "fileInformationMenuBar"
        text: qsTr("Information")
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }

    Flickable {
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: column.height + 2 * theme.margins
        clip: true
        Column {
            id: column
            y: theme.margins
            x: theme.margins
            width: parent.width - 2 * theme.margins
            spacing: theme.margins

            Row {
                width: parent.width
                spacing: theme.margins
                FileTypeIcon {
                    iconName: page.file.file_iconUrl || ""
                    fileName: page.file.file_fileName || ""
                }
                Column {
                    width: parent.width - x
                    KxButton {
                        id: nameButton
                        objectName: "renameButton"
                        width: parent.width
                        enabled: page.spaceActive && page.canEdit
                        text: page.file.file_fileName || ""
                        tooltip: enabled ? qsTr("Rename") : ""
                        onClicked: page.showRenamePage()
                    }
                    KxLabel {
                        objectName: "informationSubTitle"
                        width: parent.width
                        size: 13
                        textFormat: Text.PlainText
                        color: theme.lightTextColor
                        text: page.file.file_subTitle || ""
                    }
                }
            }
            KxButton {
                objectName: "statusMarkButton"
                readonly property var mark: page.statusMark()
                visible: mark !== null
                width: parent.width
                text: mark ? "\u26a0 " + mark.title : ""
                onClicked: page.showStatus()
            }
            KxInformationField {
                objectName: "spaceField"
                textLeft: qsTr("Space")
                textRight: page.file.file_spaceName || ""
            }
            KxInformationField {
                objectName: "sizeField"
                textLeft: qsTr("Size")
                textRight: !page.isFolder ? (page.file.file_recentVersionDisplaySize || "")
                         : page.file.file_hasSizeInfo === true ? String(page.file.file_folderSize || "")
                         : qsTr("loading...")
            }
            KxInformationField {
                objectName: "filesField"
                visible: page.isFolder
                textLeft: qsTr("Files")
                textRight: page.file.file_hasSizeInfo === true ? String(page.file.file_files || 0) : qsTr("loading...")
            }
            KxSubMenuButton {
                id: versionsEntry
                objectName: "versionsEntry"
                visible: !page.isFolder
                activeFocusOnTab: visible && page.onTop
                color: activeFocus ? theme.selectionColor : theme.baseColor0
                KxRowMarker { shown: parent.activeFocus }
                stackLabels: (page.file.file_publishedVersionCount || 0) > 0
                textLeft: qsTr("Versions") + "  " + String(page.file.file_versionCount || 0)
                textRight: (page.file.file_publishedVersionCount || 0) > 0
                           ? qsTr("%n Version(s) published", "", page.file.file_publishedVersionCount) : ""
                onClicked: page.showVersions()
                Keys.onReturnPressed: page.showVersions()
                Keys.onEnterPressed: page.showVersions()
                Keys.onSpacePressed: page.showVersions()
            }
            KxToggleButtonField {
                id: offlineSwitch
                objectName: "offlineSwitch"
                visible: !page.isTrashScreen && !page.isInactiveScreen
                enabled: page.spaceActiveOrUnpurging
                text: qsTr("Available Offline")
                onToggled: page.setOffline(value)
            }
            Binding {
                target: offlineSwitch
                property: "checked"
                value: page.file.file_offlineAvailable === true
            }
            KxButton {
                objectName: "resolveConflictButton"
                visible: !page.isFolder && page.file.file_hasVersionConflict === true && page.canEdit
                width: parent.width
                text: qsTr("Resolve Conflict")
                onClicked: page.folderModel.resolveConflict(page.file.file_currentVersionID)
            }
            KxButton {
                objectName: "deleteButton"
                visible: !page.isTrashScreen
                enabled: page.canEdit
                width: parent.width
                text: qsTr("Delete")
                onClicked: page.trash()
            }
            KxButton {
                objectName: "publishButton"
                visible: !page.isFolder && !page.isTrashScreen
                enabled: page.publishedWithUrl
                         || (page.file.file_canPublishVersion === true && Number(page.file.file_recentVersionSize || 0) > 0)
                width: parent.width
                text: page.publishedWithUrl ? qsTr("Copy URL") : qsTr("Publish")
                onClicked: page.publishOrCopy()
            }
            KxButton {
                objectName: "unpublishButton"
                visible: page.file.file_published === true
                enabled: page.file.file_canPublishVersion === true
                width: parent.width
                text: qsTr("Unpublish All Versions")
                onClicked: page.folderModel.unpublishAllFileVersions(page.fileID)
            }
        }
    }

    SingleLineTextInputPage {
        id: renamePage
        objectName: "renamePage"
        z: 10
        title: page.isFolder ? qsTr("Folder Name") : qsTr("File Name")
        placeholderText: qsTr("New Name")
        confirmText: qsTr("Save")
        clearWhenShown: false
        onShownChanged: if (shown) text = page.file.file_fileName || ""
        onConfirmed: page.rename(text)
    }
    FileVersionPage {
        id: versionPage
        objectName: "fileVersionPage"
        z: 11
        folderModel: page.folderModel
        fileData: page.file
        isTrashScreen: page.isTrashScreen
        isInactiveScreen: page.isInactiveScreen
    }
}
