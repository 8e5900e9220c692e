// One received invitation in detail: who invited, how big the Space is, the
// inviter's message; "Accept" joins. Escape or the close button closes it.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    // The invitation's row as role names to values, with its "index".
    property var invitationData: null
    readonly property bool hasData: invitationData !== null && invitationData !== undefined
    readonly property alias messageScreen: message

    signal acceptRequested(int index)

    function value(role, fallback) {
        return hasData && invitationData[role] !== undefined ? invitationData[role] : fallback
    }
    function handleBackKey() {
        if (message.shown)
            message.shown = false
        else
            shown = false
    }

    isPanel: true
    onShownChanged: {
        message.shown = false
        if (shown)
            acceptButton.forceActiveFocus()
    }
    Keys.onEscapePressed: screen.handleBackKey()

    MenuBar {
        id: bar
        objectName: "invitationInformationMenuBar"
        text: qsTr("Information")
        hasCloseButton: true
        onBackClicked: screen.shown = false
    }
    Column {
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: theme.margins
        KxLabel {
            objectName: "invitationInformationSpaceName"
            width: parent.width
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            bold: true
            text: screen.value("invitation_spaceName", "")
        }
        KxLabel {
            width: parent.width
            textFormat: Text.PlainText
            color: theme.lightTextColor
            text: screen.hasData ? screen.value("invitation_subTitle", "") : qsTr("loading...")
        }
        KxInformationField {
            objectName: "invitationOwnerField"
            visible: screen.value("invitation_ownerDisplayName", "") !== ""
            textLeft: qsTr("Owner")
            textRight: screen.value("invitation_ownerDisplayName", "")
        }
        KxInformationField {
            objectName: "invitationSizeField"
            textLeft: qsTr("Size")
            textRight: String(screen.value("invitation_totalSize", ""))
        }
        KxInformationField {
            objectName: "invitationFilesField"
            textLeft: qsTr("Files")
            textRight: String(screen.value("invitation_totalFileCount", ""))
        }
        KxSubMenuButton {
            objectName: "invitationMessageEntry"
            width: parent.width
            visible: Number(screen.value("invitation_serverMessageID", 0)) !== 0
            textLeft: qsTr("Message")
            activeFocusOnTab: visible && screen.onTop
            onClicked: message.shown = true
            Keys.onReturnPressed: message.shown = true
        }
        KxButton {
            id: acceptButton
            objectName: "invitationAcceptButton"
            width: parent.width
            enabled: screen.hasData
            text: qsTr("Accept")
            onClicked: screen.acceptRequested(screen.value("index", -1))
        }
    }
    SpaceInviteMessageScreen {
        id: message
        objectName: "invitationMessageScreen"
        z: 10
        editable: false
        message: screen.value("invitation_comment", "")
        passwordProtected: screen.value("invitation_encrypted", false) === true
    }
}
