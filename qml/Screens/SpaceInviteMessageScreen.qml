// The message of an invitation and whether a password protects it: editable
// while inviting, read-only for a received invitation.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property bool editable: true
    property alias message: text.text
    // Read-only: shown as given; editable: follows the invitation model.
    property bool passwordProtected: false
    property var invitationModel: null

    readonly property bool protectionOn: editable && invitationModel ? invitationModel.password !== ""
                                                                       : passwordProtected

    function handleBackKey() { shown = false }

    isPanel: true
    onShownChanged: if (shown) text.forceActiveFocus()
    Keys.onEscapePressed: screen.handleBackKey()

    MenuBar {
        id: bar
        objectName: "inviteMessageMenuBar"
        text: qsTr("Message and Protection")
        hasBackButton: true
        onBackClicked: screen.shown = false
    }
    Column {
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: theme.margins
        KxTextArea {
            id: text
            objectName: "inviteMessageText"
            width: parent.width
            height: 160 * theme.px
            readOnly: !screen.editable
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            // Tab leaves the message for the next control; it types no tab.
            Keys.onTabPressed: protection.forceActiveFocus()
        }
        KxLabel {
            objectName: "inviteMessageNote"
            width: parent.width
            visible: screen.editable
            wrapMode: Text.Wrap
            color: theme.lightTextColor
            text: qsTr("Note: This e-mail will be sent unencrypted. Please do not send sensitive informations.")
        }
        KxSubMenuButton {
            id: protection
            objectName: "passwordProtectionEntry"
            width: parent.width
            textLeft: qsTr("Password Protection")
            textRight: screen.protectionOn ? qsTr("On") : qsTr("Off")
            rightArrowVisible: screen.editable
            activeFocusOnTab: screen.onTop
            onClicked: if (screen.editable && screen.invitationModel) screen.invitationModel.requestPassword()
            Keys.onReturnPressed: clicked()
        }
        KxButton {
            objectName: "inviteMessageApplyButton"
            width: parent.width
            visible: screen.editable
            text: qsTr("Apply")
            onClicked: screen.shown = false
        }
    }
}
