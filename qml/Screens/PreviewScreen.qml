// The preview of a file, or of one of its versions: the file's icon, name and
// progress until the preview copy is prepared, then the copy itself (a
// picture, or a page of the web view without scripts, remote loads or other
// local files). A type neither can show goes to its application instead.
// Going back drops the preview URL in use.
import QtQuick 2.15
import com.quillmere.nativeactivityindicator 1.0
import com.quillmere.nativewebview 1.0
import "../Components"
import "../InterfaceElements"
import "../InterfaceElements/FileActions.js" as FileActions

KxPage {
    id: screen

    property var fileModel: null
    // The file row shown (scoped keys, "file_fileID").
    property var fileData: ({})
    // A version row ("version_versionID") for a version's preview, else empty.
    property var versionData: null
    property var moveFolderModel: null
    property bool isTrashScreen: false
    property bool isInactiveScreen: false
    property var backAction: null

    readonly property var file: fileData || ({})
    readonly property int fileID: Number(file.file_fileID || 0)
    readonly property bool isVersion: !!versionData && versionData.version_versionID !== undefined
    readonly property url previewUrl: !fileModel ? "" : isVersion ? fileModel.versionPreviewUrl
                                                                  : fileModel.filePreviewUrl
    readonly property bool waiting: String(previewUrl) === ""
    readonly property bool spaceActiveOrUnpurging: FileActions.isActiveOrUnpurgingPhase(file.file_spacePhase)
                                                   && !isInactiveScreen
    readonly property string kind: previewKind(file.file_fileName || "")
    // The content is on its way: uploading, or in no cache yet.
    readonly property bool showsProgress: isVersion ? versionData.version_uploading === true
                                                      || (versionData.version_archived !== true
                                                          && versionData.version_offlineArchived !== true)
                                                    : file.file_uploading === true
                                                      || (file.file_recentVersionArchived !== true
                                                          && file.file_recentVersionOfflineArchived !== true)
    // How far the content came, 0 to 1: a version's transfer gives a
    // fraction, the file's recent version a percentage.
    readonly property real progress: Math.max(0, Math.min(1, isVersion ? Number(versionData.version_transferProgress || 0)
                                                                       : Number(file.file_recentVersionProgress || 0) / 100))
    // The preview URL last handed to an application.
    property string handedOn: ""

    signal informationRequested(int fileID)
    signal moveRequested(int fileID)

    // "image", "page" or "" (no preview: the application opens it).
    function previewKind(name) {
        var dot = name.lastIndexOf(".")
        var extension = dot >= 0 ? name.substring(dot + 1).toLowerCase() : ""
        if (["png", "jpg", "jpeg", "gif", "bmp", "webp", "svg"].indexOf(extension) >= 0)
            return "image"
        if (["txt", "text", "log", "md", "csv", "json", "xml", "pdf", "html", "htm"].indexOf(extension) >= 0)
            return "page"
        return ""
    }
    // The context entries for the row shown.
    function entries() {
        if (isInactiveScreen)
            return isVersion ? [] : ["information"]
        if (isVersion)
            return ["delete", "publish", "offline"]
        return ["delete", "information", "move", "publish", "offline"]
    }
    function published() {
        return isVersion ? versionData.version_published === true : file.file_published === true
    }
    function offlineAvailable() {
        return isVersion ? versionData.version_offlineAvailable === true : file.file_offlineAvailable === true
    }
    function modelData() { return fileModel.getFileModelDataByIDRole(fileID) }

    function trash() {
        if (isVersion) {
            if (typeof _versionModel !== "undefined" && _versionModel)
                _versionModel.deleteFinally(_versionModel.getModelDataByIDRole(versionData.version_versionID))
        } else {
            fileModel.trashItem(modelData())
        }
        handleBackKey()
    }
    function togglePublished() {
        if (published())
            fileModel.unpublishAllFileVersions(isVersion ? Number(versionData.version_fileID) : fileID)
        else
            fileModel.publishVersion(isVersion ? Number(versionData.version_versionID)
                                               : Number(file.file_recentVersionID || 0))
    }
    function toggleOffline() {
        if (isVersion) {
            if (typeof _versionModel !== "undefined" && _versionModel) {
                var row = _versionModel.getRowByIDRole(versionData.version_versionID)
                if (row >= 0)
                    _versionModel.setData(_versionModel.index(row, 0), !offlineAvailable(),
                                          _versionModel.roleNumber("version_offlineAvailable"))
            }
            return
        }
        fileModel.setFileOfflineAvailable(modelData(), !offlineAvailable(), false)
    }
    // Without a way to show it here, the prepared copy goes to its
    // application once. Called from the URL's change, before the bindings
    // over it (`waiting`) have caught up: the URL itself is read.
    function handOn() {
        var url = String(previewUrl)
        if (url === "" || kind !== "" || !shown || handedOn === url)
            return
        handedOn = url
        if (typeof nativeFileExport === "undefined" || typeof nativeFileExport.openInApplication !== "function")
            return
        nativeFileExport.clearFiles()
        nativeFileExport.addFile(fileID, isVersion ? Number(versionData.version_versionID)
                                                   : Number(file.file_recentVersionID || 0))
        nativeFileExport.openInApplication()
    }
    function handleBackKey() {
        if (fileModel) {
            if (isVersion)
                fileModel.versionPreviewUrl = ""
            else
                fileModel.filePreviewUrl = ""
        }
        handedOn = ""
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }

    onPreviewUrlChanged: handOn()
    onShownChanged: {
        if (shown)
            contextRow.forceActiveFocus()
    }
    Keys.onEscapePressed: handleBackKey()

    MenuBar {
        id: bar
        objectName: "previewMenuBar"
        text: screen.file.file_fileName || qsTr("Preview")
        hasBackButton: true
        onBackClicked: screen.handleBackKey()
    }
    Row {
        id: contextRow
        objectName: "previewContextMenu"
        anchors.top: bar.bottom
        x: theme.margins
        spacing: theme.margins
        height: theme.buttonHeight + theme.margins
        readonly property var entries: screen.entries()
        KxButton {
            objectName: "previewDeleteButton"
            visible: contextRow.entries.indexOf("delete") >= 0
            enabled: screen.file.file_canEdit === true
            width: 70 * theme.px
            text: qsTr("Delete")
            onClicked: screen.trash()
        }
        KxButton {
            objectName: "previewInformationButton"
            visible: contextRow.entries.indexOf("information") >= 0
            width: 100 * theme.px
            text: qsTr("Information")
            onClicked: screen.informationRequested(screen.fileID)
        }
        KxButton {
            objectName: "previewMoveButton"
            visible: contextRow.entries.indexOf("move") >= 0
            enabled: screen.file.file_canEdit === true
            width: 70 * theme.px
            text: qsTr("Move")
            onClicked: screen.moveRequested(screen.fileID)
        }
        KxButton {
            objectName: "previewPublishButton"
            visible: contextRow.entries.indexOf("publish") >= 0
            enabled: screen.file.file_canPublishVersion === true
            width: 90 * theme.px
            text: screen.published() ? qsTr("Unpublish") : qsTr("Publish")
            onClicked: screen.togglePublished()
        }
        KxButton {
            objectName: "previewOfflineButton"
            visible: contextRow.entries.indexOf("offline") >= 0
            enabled: screen.spaceActiveOrUnpurging
            width: 150 * theme.px
            text: (screen.offlineAvailable() ? "\u2713 " : "") + qsTr("Available offline")
            onClicked: screen.toggleOffline()
        }
    }

    Item {
        id: area
        objectName: "previewArea"
        anchors.top: contextRow.bottom
        anchors.bottom: parent.bottom
        width: parent.width

        // Until the copy is prepared: what it is and how far it came.
        Column {
            objectName: "previewWaiting"
            visible: screen.waiting || screen.kind === ""
            anchors.centerIn: parent
            width: parent.width - 4 * theme.margins
            spacing: theme.margins
            FileTypeIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                iconName: screen.file.file_iconUrl || ""
                fileName: screen.file.file_fileName || ""
            }
            KxLabel {
                objectName: "previewFileName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screen.file.file_fileName || ""
            }
            KxLabel {
                objectName: "previewHandedOn"
                visible: !screen.waiting
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: theme.lightTextColor
                text: qsTr("This file type cannot be previewed. It was opened with its application.")
            }
            NativeActivityIndicator {
                objectName: "previewBusy"
                anchors.horizontalCenter: parent.horizontalCenter
                running: screen.waiting && screen.shown
            }
            Rectangle {
                objectName: "previewProgress"
                visible: screen.waiting && screen.showsProgress
                width: parent.width
                height: 4 * theme.px
                color: theme.baseColor6
                Rectangle {
                    height: parent.height
                    objectName: "previewProgressBar"
                    width: parent.width * screen.progress
                    color: theme.tint
                }
            }
        }
        Image {
            objectName: "previewImage"
            visible: !screen.waiting && screen.kind === "image"
            anchors.fill: parent
            anchors.margins: theme.margins
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            source: visible ? screen.previewUrl : ""
        }
        // The web view only where it can be drawn.
        Loader {
            objectName: "previewPageLoader"
            anchors.fill: parent
            anchors.margins: theme.margins
            active: !screen.waiting && screen.kind === "page"
            sourceComponent: _quick2DRendererEnabled ? standInPage : webPage
        }
        Component {
            id: webPage
            NativeWebView {
                objectName: "previewWebView"
                previewOnly: true
                url: screen.previewUrl
            }
        }
        Component {
            id: standInPage
            KxWebViewStandIn {
                objectName: "previewWebView"
                url: screen.previewUrl
            }
        }
    }
}
