// Sends one comment by e-mail to people of its Space: the recipients (typed,
// chosen from the Space's addresses, or all members at once) and
// "Send E-mail", which is offered only once every recipient is known. The
// comment itself is shown as plain text. Escape goes back without sending.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property int spaceID: 0
    property string spaceName: ""
    property string fileName: ""
    // The comment row (scoped keys, "comment_comment").
    property var commentData: null
    property var recipientModel: typeof _invitedMembersModel !== "undefined" ? _invitedMembersModel : null
    readonly property alias emailList: emailList
    readonly property bool canSend: !!recipientModel && emailList.entries.count > 0
                                    && recipientModel.searchesCompletedSuccessfully === true
                                    && commentText() !== ""

    function commentText() { return commentData && commentData.comment_comment ? String(commentData.comment_comment) : "" }
    function send() {
        if (!canSend)
            return
        recipientModel.sendCommentAsEmail(Number(commentData.comment_fileID || 0),
                                          Number(commentData.comment_versionID || 0), commentText())
        shown = false
    }
    // Every member of the Space, or nobody again.
    function setAllMembers(on) {
        if (!recipientModel)
            return
        if (on)
            recipientModel.addAllSpaceMembers()
        else
            recipientModel.clear()
    }
    function handleBackKey() { shown = false }

    isFunctionScreen: true
    onShownChanged: {
        if (!shown || !recipientModel)
            return
        allMembers.checked = false
        recipientModel.spaceID = spaceID
        recipientModel.clear()
        if (typeof _autoCompleteSpaceAddressListModel !== "undefined" && _autoCompleteSpaceAddressListModel)
            _autoCompleteSpaceAddressListModel.refreshSpace(spaceID)
        emailList.clearInput()
        emailList.input.field.forceActiveFocus()
    }
    Keys.onEscapePressed: handleBackKey()

    MenuBar {
        id: bar
        objectName: "commentsEmailMenuBar"
        text: qsTr("Send E-mail")
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }
    EmailList {
        id: emailList
        objectName: "commentsEmailList"
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: footer.top
        width: parent.width
        inviteMode: false
        fileName: page.fileName
        spaceName: page.spaceName
        label: qsTr("Recipients")
        entryModel: page.recipientModel
    }
    Column {
        id: footer
        anchors.bottom: parent.bottom
        anchors.bottomMargin: theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: theme.margins
        KxLabel {
            objectName: "commentsEmailText"
            width: parent.width
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 4
            elide: Text.ElideRight
            text: page.commentText()
        }
        KxToggleButtonField {
            id: allMembers
            objectName: "commentsEmailAllMembers"
            width: parent.width
            text: qsTr("Send to all members")
            onToggled: page.setAllMembers(value)
        }
        KxLabel {
            objectName: "commentsEmailNote"
            width: parent.width
            wrapMode: Text.Wrap
            size: 13
            color: theme.lightTextColor
            text: qsTr("Note: This e-mail will be sent unencrypted. Please do not send sensitive information.")
        }
        KxButton {
            objectName: "commentsEmailSendButton"
            width: parent.width
            enabled: page.canSend
            text: qsTr("Send E-mail")
            onClicked: page.send()
        }
    }
}
