// The comments of one file or of a Space: who wrote what and when, the
// current comment's "Remove" and "Send Email" actions, and a text area to
// write a new one. Comment texts and names are plain text. Return expands
// the current comment, Delete removes it, Ctrl+Return sends what is written,
// Escape closes the writing area and then goes back.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property string spaceName: ""
    property string fileName: ""
    property bool isTrashScreen: false
    property bool isInactiveScreen: false
    property var commentModel: typeof _commentModel !== "undefined" ? _commentModel : null
    property bool writing: false
    // A comment to scroll to once its row exists.
    property int pendingCommentID: 0
    property int revision: 0
    readonly property alias listView: list
    readonly property alias textArea: textArea
    // The e-mail page, made when first asked for.
    readonly property var emailPage: emailLoader.item
    readonly property bool canComment: !!commentModel && commentModel.canComment === true
                                       && !isTrashScreen && !isInactiveScreen

    // Opens the e-mail page for a comment row.
    signal emailRequested(var commentData)

    function rowAt(index) { return index >= 0 && index < list.count ? commentModel.getVariant(index) : null }
    function canAct(row) { return row !== null && row.comment_isDeleted !== true && !isTrashScreen && !isInactiveScreen }
    function remove(index) {
        var row = rowAt(index)
        if (canAct(row) && row.comment_canRemoveComment === true)
            commentModel.removeComment(row.comment_commentID)
    }
    function sendEmail(index) {
        var row = rowAt(index)
        if (canAct(row) && canComment)
            emailRequested(row)
    }
    function startWriting() {
        if (!canComment)
            return
        writing = true
        textArea.forceActiveFocus()
    }
    function send() {
        var text = textArea.text
        if (text.length === 0)
            return
        commentModel.newComment(text)
        textArea.text = ""
        writing = false
        list.forceActiveFocus()
    }
    function showFileComment(spaceID, fileID, commentID) {
        commentModel.setSpaceAndFileID(spaceID, fileID)
        pendingCommentID = commentID
        scrollToPending()
    }
    function scrollToPending() {
        if (!pendingCommentID)
            return
        var index = commentModel.getRowByIDRole(pendingCommentID)
        if (index < 0)
            return
        pendingCommentID = 0
        list.currentIndex = index
        list.positionViewAtIndex(index, ListView.Center)
    }
    function handleBackKey() {
        if (emailPage && emailPage.shown) {
            emailPage.shown = false
            return
        }
        if (writing) {
            writing = false
            list.forceActiveFocus()
            return
        }
        shown = false
    }

    onEmailRequested: {
        emailLoader.active = true
        emailPage.commentData = commentData
        emailPage.shown = true
    }
    onVisibleChanged: if (!visible && emailPage) emailPage.shown = false
    onShownChanged: {
        if (shown) {
            writing = false
            list.forceActiveFocus()
        }
    }
    Keys.onEscapePressed: handleBackKey()

    Connections {
        target: page.commentModel
        function onDataFetched() {
            page.revision++
            page.scrollToPending()
        }
        function onDataChanged() { page.revision++ }
    }
    MenuBar {
        id: bar
        objectName: "commentsMenuBar"
        text: qsTr("Comments")
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }
    KxLabel {
        id: header
        objectName: "commentsHeader"
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: theme.margins
        width: parent.width - 2 * theme.margins
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        maximumLineCount: 2
        text: page.fileName !== "" ? qsTr("For file:\n%1").arg(page.fileName)
                                   : qsTr("In Space:\n%1", "SPACEFOLDER").arg(page.spaceName)
    }
    ListView {
        id: list
        objectName: "commentList"
        anchors.top: header.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: actions.top
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: page.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: page.commentModel
        currentIndex: count > 0 ? 0 : -1
        delegate: Rectangle {
            id: commentRow
            objectName: "commentRow"
            property bool expanded: false
            readonly property string fullText: model.comment_comment || ""
            width: ListView.view.width
            height: Math.max(60 * theme.px, textColumn.height + 2 * theme.margins)
            color: ListView.isCurrentItem && list.activeFocus ? theme.selectionColor
                                                              : theme.listItemBackgroundColor
            KxRowMarker { shown: parent.ListView.isCurrentItem && list.activeFocus }
            Badge {
                id: badge
                x: theme.margins
                anchors.verticalCenter: parent.verticalCenter
                size: 44 * theme.px
                text: model.comment_isDeleted === true ? "\u2715" : (model.comment_authorInit || "")
                picture: model.comment_isDeleted === true ? "" : String(model.comment_creatorProfilePicture || "")
            }
            Column {
                id: textColumn
                anchors.left: badge.right
                anchors.leftMargin: theme.margins
                anchors.right: parent.right
                anchors.rightMargin: theme.margins
                anchors.verticalCenter: parent.verticalCenter
                KxLabel {
                    objectName: "commentText"
                    width: parent.width
                    textFormat: Text.PlainText
                    wrapMode: commentRow.expanded ? Text.Wrap : Text.NoWrap
                    elide: commentRow.expanded ? Text.ElideNone : Text.ElideRight
                    text: commentRow.expanded ? commentRow.fullText
                                              : commentRow.fullText.replace(/[\r\n]+/g, " ")
                }
                KxLabel {
                    objectName: "commentAuthor"
                    width: parent.width
                    size: 13
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: theme.lightTextColor
                    text: (model.comment_creatorDisplayName || "") + " - " + (model.comment_createDisplayTime || "")
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: {
                    list.currentIndex = index
                    commentRow.expanded = !commentRow.expanded
                }
            }
        }
        KxLabel {
            objectName: "commentsPlaceholder"
            anchors.centerIn: parent
            visible: list.count === 0 && !page.writing
            text: qsTr("There are currently no comments.")
            color: theme.lightTextColor
        }
        Keys.onReturnPressed: if (currentItem) currentItem.expanded = !currentItem.expanded
        Keys.onEnterPressed: if (currentItem) currentItem.expanded = !currentItem.expanded
        Keys.onDeletePressed: page.remove(currentIndex)
        Keys.onEscapePressed: page.handleBackKey()
    }
    // The current comment's actions and the new comment.
    Column {
        id: actions
        objectName: "commentActions"
        readonly property var current: { list.count; page.revision; return page.rowAt(list.currentIndex) }
        anchors.bottom: parent.bottom
        anchors.bottomMargin: theme.margins
        x: theme.margins
        width: parent.width - 2 * theme.margins
        spacing: theme.margins
        Row {
            spacing: theme.margins
            visible: !page.isTrashScreen && !page.isInactiveScreen
            KxButton {
                objectName: "commentWriteButton"
                width: 120 * theme.px
                enabled: page.canComment
                text: qsTr("Comment")
                onClicked: page.startWriting()
            }
            KxButton {
                objectName: "commentRemoveButton"
                width: 100 * theme.px
                visible: page.canAct(actions.current)
                enabled: actions.current !== null && actions.current.comment_canRemoveComment === true
                text: qsTr("Remove")
                onClicked: page.remove(list.currentIndex)
            }
            KxButton {
                objectName: "commentEmailButton"
                width: 120 * theme.px
                visible: page.canAct(actions.current)
                enabled: page.canComment
                text: qsTr("Send Email")
                onClicked: page.sendEmail(list.currentIndex)
            }
        }
        Rectangle {
            visible: page.writing
            width: parent.width
            height: visible ? 100 * theme.px : 0
            color: theme.baseColor0
            KxTextArea {
                id: textArea
                objectName: "commentTextArea"
                anchors.fill: parent
                anchors.margins: theme.margins
                placeholderText: qsTr("Comment")
                Keys.onEscapePressed: page.handleBackKey()
                Keys.onPressed: {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && (event.modifiers & Qt.ControlModifier)) {
                        event.accepted = true
                        page.send()
                    }
                }
            }
        }
        KxButton {
            objectName: "commentSendButton"
            visible: page.writing
            width: 100 * theme.px
            enabled: textArea.text.length > 0
            text: qsTr("Send")
            onClicked: page.send()
        }
    }

    Loader {
        id: emailLoader
        anchors.fill: parent
        z: 10
        active: false
        sourceComponent: CommentsEmailPage {
            objectName: "commentsEmailPage"
            spaceID: page.commentModel ? Number(page.commentModel.spaceID || 0) : 0
            spaceName: page.spaceName
            fileName: page.fileName
            onShownChanged: if (!shown && page.shown) list.forceActiveFocus()
        }
    }
}
