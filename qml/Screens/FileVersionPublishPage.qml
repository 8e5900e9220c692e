// Publishing one version of a file: when the public link expires, whether it
// needs a password, and the button that publishes, updates the settings or
// copies the link; "Unpublish" withdraws it. Without a version row the file
// row's recent version is shown. Escape goes back.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property var folderModel: null
    property var fileData: ({})
    property var versionData: ({})
    property bool isTrashScreen: false
    property bool isInactiveScreen: false
    // What the user changed and has not sent yet.
    property var pendingExpiry: undefined
    property string pendingPassword: ""
    readonly property alias expiryPage: expiryPage
    readonly property alias passwordPage: passwordPage

    readonly property bool hasVersion: !!versionData && versionData.version_versionID !== undefined
    readonly property int versionID: Number(hasVersion ? versionData.version_versionID : fileData.file_recentVersionID || 0)
    readonly property int versionNumber: Number(hasVersion ? versionData.version_versionNumber
                                                           : fileData.file_recentVersionNumber || 0)
    readonly property bool published: (hasVersion ? versionData.version_published : fileData.file_recentVersionPublished) === true
    readonly property string publishedURL: String((hasVersion ? versionData.version_publishedVersionURL
                                                              : fileData.file_recentVersionPublishURL) || "")
    readonly property var expiryTime: pendingExpiry !== undefined ? pendingExpiry
        : hasVersion ? versionData.version_publishExpiryTime : fileData.file_recentVersionPublishExpiryTime
    readonly property bool passwordSet: pendingPassword !== ""
        || (hasVersion ? versionData.version_publishPasswordSet : fileData.file_recentVersionPublishPasswordSet) === true
    readonly property bool serverSupported: fileData.file_spaceSupportsKXPv3 === true
    readonly property bool changed: pendingExpiry !== undefined || pendingPassword !== ""

    function mainButtonText() {
        if (published && changed)
            return qsTr("Update")
        if (!published || publishedURL === "")
            return qsTr("Publish")
        return qsTr("Copy URL")
    }
    function expiryText() {
        if (!serverSupported)
            return qsTr("Not supported by Server")
        return folderModel ? folderModel.getPublishExpiryTimeString(expiryTime) : ""
    }
    function passwordText() {
        if (!serverSupported)
            return qsTr("Not supported by Server")
        return passwordSet ? qsTr("Set") : qsTr("Not set")
    }
    function act() {
        if (!folderModel || !versionID)
            return
        var expiry = expiryTime === undefined || expiryTime === null ? new Date(NaN) : expiryTime
        if (published && changed) {
            folderModel.changePublishMetaData(versionID, expiry, pendingPassword)
        } else if (!published || publishedURL === "") {
            if (serverSupported)
                folderModel.publishVersion(versionID, expiry, pendingPassword)
            else
                folderModel.publishVersion(versionID)
        } else if (typeof nativeFileExport.showShareActivities === "function") {
            nativeFileExport.showShareActivities(publishedURL)
        }
        pendingExpiry = undefined
        pendingPassword = ""
    }
    function handleBackKey() {
        if (expiryPage.shown)
            expiryPage.shown = false
        else if (passwordPage.shown)
            passwordPage.shown = false
        else
            shown = false
    }
    function expiryDays() {
        return folderModel ? folderModel.getPublishExpiryDaysFromNow(expiryTime) : 0
    }

    onShownChanged: {
        if (shown) {
            pendingExpiry = undefined
            pendingPassword = ""
            // After the page took the focus of its own showing; not when
            // the expiry or password page came over it meanwhile.
            Qt.callLater(function() { if (page.onTop) expiryButton.forceActiveFocus() })
        }
    }
    Keys.onEscapePressed: handleBackKey()

    MenuBar {
        id: bar
        objectName: "fileVersionPublishMenuBar"
        text: qsTr("Publish")
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }
    Column {
        id: column
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: theme.margins
        width: parent.width - 2 * theme.margins
        spacing: theme.margins
        Row {
            width: parent.width
            spacing: theme.margins
            FileTypeIcon {
                iconName: page.fileData.file_iconUrl || ""
                fileName: page.fileData.file_fileName || ""
            }
            Column {
                width: parent.width - x
                KxLabel {
                    objectName: "publishFileName"
                    width: parent.width
                    bold: true
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    text: page.fileData.file_fileName || ""
                }
                KxLabel {
                    objectName: "publishVersionText"
                    width: parent.width
                    size: 13
                    color: theme.lightTextColor
                    text: qsTr("Version %1/%2").arg(page.versionNumber).arg(Number(page.fileData.file_versionCount || 0))
                }
            }
        }
        KxSubMenuButton {
            id: expiryButton
            objectName: "publishExpiryField"
            width: parent.width
            activeFocusOnTab: page.onTop
            enabled: page.serverSupported
            color: activeFocus ? theme.selectionColor : theme.baseColor0
            KxRowMarker { shown: parent.activeFocus }
            textLeft: qsTr("Expires")
            textRight: page.expiryText()
            onClicked: expiryPage.shown = true
            Keys.onReturnPressed: if (enabled) expiryPage.shown = true
            Keys.onEnterPressed: if (enabled) expiryPage.shown = true
        }
        KxSubMenuButton {
            id: passwordButton
            objectName: "publishPasswordField"
            width: parent.width
            activeFocusOnTab: page.onTop
            enabled: page.serverSupported
            color: activeFocus ? theme.selectionColor : theme.baseColor0
            KxRowMarker { shown: parent.activeFocus }
            textLeft: qsTr("Password")
            textRight: page.passwordText()
            onClicked: passwordPage.shown = true
            Keys.onReturnPressed: if (enabled) passwordPage.shown = true
            Keys.onEnterPressed: if (enabled) passwordPage.shown = true
        }
        KxButton {
            objectName: "publishMainButton"
            width: parent.width
            enabled: page.versionID !== 0 && !page.isTrashScreen && !page.isInactiveScreen
            text: page.mainButtonText()
            onClicked: page.act()
        }
        KxButton {
            objectName: "publishUnpublishButton"
            width: parent.width
            visible: page.published
            text: qsTr("Unpublish")
            onClicked: {
                page.folderModel.unpublishVersion(page.versionID)
                page.shown = false
            }
        }
    }

    SingleLineTextInputPage {
        id: expiryPage
        objectName: "publishExpiryPage"
        z: 10
        title: qsTr("Expiry days")
        topLabelText: qsTr("Please enter the amount of days until the published version should expire:")
        bottomLabelText: {
            var days = Number(text || 0)
            if (days <= 0)
                return qsTr("Published version will never expire.")
            return qsTr("Published version will expire on %1.")
                .arg(page.folderModel ? page.folderModel.getPublishExpiryTimeString(
                                            page.folderModel.addPublishExpiryDaysFromNow(days)) : "")
        }
        placeholderText: qsTr("Expiry days from today")
        validator: IntValidator { bottom: 0 }
        canBeEmpty: true
        clearWhenShown: false
        confirmText: qsTr("OK")
        onShownChanged: if (shown) text = String(page.expiryDays())
        onConfirmed: {
            var days = Number(text || 0)
            page.pendingExpiry = page.folderModel.addPublishExpiryDaysFromNow(days)
            shown = false
        }
    }
    SingleLineTextInputPage {
        id: passwordPage
        objectName: "publishPasswordPage"
        z: 10
        title: qsTr("New Password")
        topLabelText: qsTr("Please enter a password for the published version:")
        echoMode: TextInput.Password
        confirmText: qsTr("OK")
        onConfirmed: {
            page.pendingPassword = text
            shown = false
        }
    }
}
