// The members of one Space: invite new ones, invite one again, change a
// member's permissions, remove members (one or a selection), a member's
// information. Return or Ctrl+I shows the current member's information,
// Delete removes the member, Escape ends search or selection and then goes
// back.
import QtQuick 2.15
import com.quillmere.userlistmodel 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    // The Space's row as role names to values.
    property var spaceData: null
    property var memberModel: userListModel
    readonly property alias listView: list
    readonly property alias memberInformation: information
    readonly property bool canInvite: !!spaceData && spaceData.space_canInvite === true

    signal inviteRequested()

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
        shown = false
    }
    function rowAt(index) { return index >= 0 && index < list.count ? memberModel.getVariant(index) : null }
    function byUserID(index) { return memberModel.getModelDataByIDRole(rowAt(index).user_userID) }
    function canReinvite(row) {
        return row !== null && (canInvite || (!!spaceData && spaceData.space_localUserID === row.user_userID))
    }
    function remove(index) {
        var row = rowAt(index)
        if (tools.selecting || row === null || row.user_canBeKicked !== true)
            return
        memberModel.removeUser(byUserID(index))
    }
    function reinvite(index) {
        if (!tools.selecting && canReinvite(rowAt(index)))
            memberModel.reinviteMember(byUserID(index))
    }
    function changeRights(index) {
        var row = rowAt(index)
        if (!tools.selecting && row !== null && row.user_userRightsChangeable === true)
            memberModel.changeMemberRights(byUserID(index))
    }
    function showInformation(index) {
        var row = rowAt(index)
        if (tools.selecting || row === null)
            return
        row.index = index
        information.memberData = row
        information.shown = true
    }
    function activate(index) {
        if (index < 0)
            return
        list.currentIndex = index
        var row = rowAt(index)
        if (tools.selecting) {
            if (row.user_canBeKicked === true)
                memberModel.setData(memberModel.index(index, 0), !row.selected, memberModel.roleNumber("selected"))
            return
        }
        showInformation(index)
    }

    onShownChanged: {
        if (!shown)
            return
        showTopLevel()
        memberModel.refresh()
    }

    MenuBar {
        id: bar
        objectName: "spaceMembersMenuBar"
        text: qsTr("Members")
        hasBackButton: true
        listView: list
        displayListViewCountInHeader: true
        onBackClicked: screen.handleBackKey()
    }
    ListToolRow {
        id: tools
        anchors.top: bar.bottom
        model: screen.memberModel
        listView: list
        onSelectionDone: screen.memberModel.selectionDone(screen.memberModel.getModelDataSelection())
    }
    KxButton {
        objectName: "membersInviteButton"
        anchors.top: tools.bottom
        x: theme.margins
        width: 140 * theme.px
        enabled: screen.canInvite
        text: qsTr("Invite")
        onClicked: screen.inviteRequested()
        id: inviteButton
    }
    ListView {
        id: list
        objectName: "memberList"
        anchors.top: inviteButton.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: actions.top
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: screen.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: screen.memberModel
        currentIndex: count > 0 ? 0 : -1
        delegate: MemberDelegate {
            objectName: "memberRow"
            displayName: user_displayName || ""
            initials: user_initials || ""
            picture: user_profilePicture || ""
            secondLine: user_subTitle || ""
            selected: model.selected === true
            current: ListView.isCurrentItem && list.activeFocus
            onActivated: screen.activate(index)
            onInformationRequested: {
                list.currentIndex = index
                screen.showInformation(index)
            }
        }
        Keys.onReturnPressed: screen.activate(currentIndex)
        Keys.onEnterPressed: screen.activate(currentIndex)
        Keys.onDeletePressed: screen.remove(currentIndex)
        Keys.onEscapePressed: screen.handleBackKey()
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = true
                screen.showInformation(currentIndex)
            }
        }
    }
    // The actions of the current member.
    Row {
        id: actions
        objectName: "memberActions"
        readonly property var current: { list.count; return screen.rowAt(list.currentIndex) }
        anchors.bottom: parent.bottom
        x: theme.margins
        height: visible ? theme.contextMenuHeight : 0
        spacing: theme.margins
        visible: !tools.selecting && current !== null
        KxButton {
            objectName: "memberReinviteButton"
            width: 100 * theme.px
            enabled: screen.canReinvite(actions.current)
            text: qsTr("Re-invite")
            onClicked: screen.reinvite(list.currentIndex)
        }
        KxButton {
            objectName: "memberRightsButton"
            width: 130 * theme.px
            enabled: actions.current !== null && actions.current.user_userRightsChangeable === true
            text: qsTr("Set Permissions")
            onClicked: screen.changeRights(list.currentIndex)
        }
        KxButton {
            objectName: "memberRemoveButton"
            width: 100 * theme.px
            enabled: actions.current !== null && actions.current.user_canBeKicked === true
            text: qsTr("Remove")
            onClicked: screen.remove(list.currentIndex)
        }
    }
    MemberInformationPage {
        id: information
        objectName: "memberInformationPage"
        z: 10
        memberModel: screen.memberModel
    }
}
