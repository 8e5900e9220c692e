// Inviting people into a Space: the people (typed or from the address
// book), the message and an optional password, then "Invite". Escape goes
// back without inviting.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    // The Space's row as role names to values.
    property var spaceData: null
    property var invitationModel: _invitedMembersModel
    property string message: ""
    readonly property alias emailList: emailList
    readonly property alias messageScreen: messageScreen
    readonly property bool canInviteNow: emailList.entries.count > 0 || emailList.inputAcceptable

    function spaceName() { return spaceData && spaceData.space_name ? spaceData.space_name : "" }
    function handleBackKey() {
        if (messageScreen.shown)
            messageScreen.shown = false
        else
            shown = false
    }
    function inviteNow() {
        if (!canInviteNow)
            return
        emailList.addInput()
        var count = emailList.entries.count
        invitationModel.inviteNow(message)
        shown = false
        // Failures come as errors of their own; this says the invitations left.
        if (typeof globalNotice !== "undefined")
            globalNotice.showNotice(qsTr("Invitations to %1 sent to %n member(s).", "", count).arg(spaceName()))
    }
    function defaultMessage() {
        return qsTr("From User: %1\nSpace: %2\n\nMessage: %3", "SPACEFOLDER")
            .arg(_user.name || "").arg(spaceName()).arg(qsTr("Please join my Space.", "SPACEFOLDER"))
    }

    isFunctionScreen: true
    onSpaceDataChanged: {
        invitationModel.spaceID = spaceData && spaceData.space_iD ? spaceData.space_iD : 0
        emailList.clearInput()
    }
    onShownChanged: {
        messageScreen.shown = false
        if (!shown)
            return
        invitationModel.clear()
        message = defaultMessage()
        messageScreen.message = message
        emailList.input.field.forceActiveFocus()
    }
    Keys.onEscapePressed: screen.handleBackKey()

    MenuBar {
        id: bar
        objectName: "spaceInviteMenuBar"
        text: qsTr("Invite")
        hasBackButton: true
        onBackClicked: screen.handleBackKey()
    }
    EmailList {
        id: emailList
        objectName: "spaceInviteEmailList"
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: buttons.top
        width: parent.width
        inviteMode: true
        spaceName: screen.spaceName()
        label: qsTr("Selected members")
        entryModel: screen.invitationModel
    }
    Column {
        id: buttons
        anchors.bottom: parent.bottom
        anchors.bottomMargin: theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: theme.margins
        KxSubMenuButton {
            objectName: "inviteMessageEntry"
            width: parent.width
            activeFocusOnTab: screen.onTop
            textLeft: qsTr("Message and Protection")
            onClicked: messageScreen.shown = true
            Keys.onReturnPressed: clicked()
        }
        KxButton {
            objectName: "inviteNowButton"
            width: parent.width
            enabled: screen.canInviteNow
            text: qsTr("Invite")
            onClicked: screen.inviteNow()
        }
    }
    SpaceInviteMessageScreen {
        id: messageScreen
        objectName: "inviteMessageScreen"
        z: 10
        editable: true
        invitationModel: screen.invitationModel
        onShownChanged: if (!shown) screen.message = messageScreen.message
    }
}
