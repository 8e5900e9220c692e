// The invitations the user received: accept or decline pending ones, look at
// an invitation's information, select several. Return accepts the current
// pending invitation, Delete declines it, Ctrl+I or the context key shows its
// information, Escape ends search or selection and then goes back.
import QtQuick 2.15
import com.quillmere.invitationlistmodel 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var invitationModel: _invitationslistmodel
    property var backAction: null
    readonly property alias listView: list
    readonly property alias informationScreen: information
    readonly property bool selecting: tools.selecting

    function showTopLevel() {
        information.shown = false
        tools.endSearchAndSelection()
    }
    function handleBackKey() {
        if (information.shown) {
            information.shown = false
            return
        }
        if (tools.selecting || tools.searching) {
            tools.endSearchAndSelection()
            return
        }
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }
    function rowAt(index) { return index >= 0 && index < list.count ? invitationModel.getVariant(index) : null }
    function isPending(index) {
        var row = rowAt(index)
        return row !== null && row.invitation_state === InvitationListModel.Pending
    }
    function accept(index) {
        if (tools.selecting || !isPending(index))
            return
        invitationModel.acceptInvitation(invitationModel.getModelData(index))
    }
    function reject(index) {
        if (tools.selecting || !isPending(index))
            return
        invitationModel.rejectInvitation(invitationModel.getModelData(index))
    }
    function showInformation(index) {
        if (tools.selecting || !isPending(index))
            return
        var row = rowAt(index)
        row.index = index
        information.invitationData = row
        information.shown = true
    }
    function activate(index) {
        if (index < 0)
            return
        list.currentIndex = index
        if (tools.selecting) {
            invitationModel.setData(invitationModel.index(index, 0), !rowAt(index).selected,
                                    invitationModel.roleNumber("selected"))
            return
        }
        accept(index)
    }
    function badgeGlyph(state) {
        if (state === InvitationListModel.Accepted)
            return "\u2713"
        if (state === InvitationListModel.Rejected)
            return "\u2715"
        return "\u2709"
    }

    onShownChanged: {
        if (shown) {
            showTopLevel()
            invitationModel.refresh()
        } else {
            invitationModel.markAsRead()
        }
    }

    MenuBar {
        id: bar
        objectName: "invitationListMenuBar"
        text: qsTr("Invitations")
        listView: list
        displayListViewCountInHeader: true
        onBackClicked: screen.handleBackKey()
    }
    ListToolRow {
        id: tools
        anchors.top: bar.bottom
        model: screen.invitationModel
        listView: list
        onSelectionDone: screen.invitationModel.selectionDone(screen.invitationModel.getModelDataSelection())
    }
    ListView {
        id: list
        objectName: "invitationList"
        anchors.top: tools.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: actions.top
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: screen.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: screen.shown ? screen.invitationModel : null
        // Pulled down, the list asks the server again (not while searching).
        PullDownToRefresh {
            objectName: "invitationPullDownToRefresh"
            view: list
            height: theme.fileItemHeight * 3 / 4
            enabled: !tools.searching
            onRequestedRefresh: if (screen.invitationModel) screen.invitationModel.refresh()
        }
        currentIndex: count > 0 ? 0 : -1
        delegate: Rectangle {
            id: row
            objectName: "invitationRow"
            width: ListView.view ? ListView.view.width : 0
            height: 60 * theme.px
            color: (ListView.isCurrentItem && list.activeFocus) || model.selected === true
                   ? theme.selectionColor : theme.listItemBackgroundColor
            KxRowMarker { shown: (parent.ListView.isCurrentItem && list.activeFocus) || model.selected === true }
            Badge {
                id: badge
                objectName: "invitationBadge"
                x: theme.margins
                anchors.verticalCenter: parent.verticalCenter
                size: 44 * theme.px
                text: screen.badgeGlyph(invitation_state)
                active: invitation_wasRead !== true
            }
            Column {
                anchors.left: badge.right
                anchors.leftMargin: theme.margins
                anchors.right: parent.right
                anchors.rightMargin: theme.margins
                anchors.verticalCenter: parent.verticalCenter
                KxLabel {
                    objectName: "invitationSpaceName"
                    width: parent.width
                    text: invitation_spaceName || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    bold: invitation_wasRead !== true
                }
                KxLabel {
                    objectName: "invitationSubTitle"
                    width: parent.width
                    text: invitation_subTitle || ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: theme.lightTextColor
                }
            }
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                onClicked: {
                    list.currentIndex = index
                    if (mouse.button === Qt.RightButton)
                        screen.showInformation(index)
                    else
                        screen.activate(index)
                }
            }
        }
        Keys.onReturnPressed: screen.activate(currentIndex)
        Keys.onEnterPressed: screen.activate(currentIndex)
        Keys.onDeletePressed: screen.reject(currentIndex)
        Keys.onEscapePressed: screen.handleBackKey()
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = true
                screen.showInformation(currentIndex)
            }
        }
    }
    // The actions of the current invitation, for mouse and keyboard alike.
    Row {
        id: actions
        objectName: "invitationActions"
        anchors.bottom: parent.bottom
        x: theme.margins
        height: visible ? theme.contextMenuHeight : 0
        spacing: theme.margins
        visible: !tools.selecting && screen.isPending(list.currentIndex)
        KxButton {
            objectName: "invitationInformationButton"
            width: 110 * theme.px
            text: qsTr("Information")
            onClicked: screen.showInformation(list.currentIndex)
        }
        KxButton {
            objectName: "acceptInvitationButton"
            width: 150 * theme.px
            text: qsTr("Accept Invitation")
            onClicked: screen.accept(list.currentIndex)
        }
        KxButton {
            objectName: "rejectInvitationButton"
            width: 150 * theme.px
            text: qsTr("Reject Invitation")
            onClicked: screen.reject(list.currentIndex)
        }
    }
    KxLabel {
        objectName: "invitationListEmptyText"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: list.count === 0
        color: theme.lightTextColor
        textFormat: Text.StyledText
        text: tools.searching ? qsTr("No search results found.", "SPACEFOLDER")
            : qsTr("You have not received any invitations.<br/><br/>To invite users to a Space please do so from <a href='active_spaces'>Active Spaces</a> by expanding or swiping the desired Space from right-to-left, and selecting the invite button.", "SPACEFOLDER")
        onLinkActivated: if (link === "active_spaces") showActiveSpaces()
    }
    InvitationListInformationScreen {
        id: information
        objectName: "invitationInformationScreen"
        z: 10
        onAcceptRequested: {
            screen.invitationModel.acceptInvitation(screen.invitationModel.getModelData(index))
            information.shown = false
        }
    }
}
