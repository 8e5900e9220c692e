// The Spaces shared with one contact, with the contact as a member of each:
// invite again, set the contact's permissions, remove the contact (one row by
// its actions, several by selection). Return opens a row's actions, Escape
// ends search or selection, then leaves. Peer texts are plain text.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var spaceModel: _userSpaceListModel
    property int addressID: 0
    property string contactName: ""
    property string contactInitials: ""
    property string contactPicture: ""
    property bool selecting: false
    property bool searching: false
    readonly property alias listView: list

    // Shows the Spaces of a contact, listed afresh.
    function showContact(address, name, initials, picture) {
        addressID = address
        contactName = name || ""
        contactInitials = initials || ""
        contactPicture = picture || ""
        selecting = false
        searching = false
        if (spaceModel) {
            spaceModel.clear()
            spaceModel.refreshByAddressID(address)
        }
        shown = true
        list.forceActiveFocus()
    }
    function showTopLevel() { endSearchAndSelection() }
    function handleBackKey() {
        if (selecting || searching)
            endSearchAndSelection()
        else
            shown = false
    }
    function endSearchAndSelection() {
        if (searching && spaceModel)
            spaceModel.search("")
        searchField.text = ""
        searching = false
        selecting = false
        if (spaceModel)
            spaceModel.clearSelection()
        list.forceActiveFocus()
    }
    function rowAt(index) { return spaceModel.getModelData(index) }
    function isActiveRow(row) { return row.space_type === 0 }
    function canSelect(index) {
        var row = spaceModel.getVariant(index)
        return isActiveRow(row) && !!row.space_addressUserCanBeKicked
    }
    // The member actions a row offers; the arguments are the row's values
    // they depend on.
    function memberActions(index, type, canInvite, isLocalUser, rightsChangeable, canBeKicked) {
        var active = type === 0
        return [
            { name: "reinvite", text: qsTr("Re-invite"),
              enabled: active && (!!canInvite || isLocalUser),
              action: function() { spaceModel.reinviteMember(rowAt(index)) } },
            { name: "permissions", text: qsTr("Set Permissions"),
              enabled: active && !!rightsChangeable,
              action: function() { spaceModel.changeMemberRights(rowAt(index)) } },
            { name: "remove", text: qsTr("Remove"),
              enabled: active && !!canBeKicked,
              action: function() { spaceModel.removeUser(rowAt(index)) } }
        ]
    }
    function activate(index) {
        if (!spaceModel || index < 0)
            return
        if (selecting) {
            if (canSelect(index))
                spaceModel.setData(spaceModel.index(index, 0), !spaceModel.getVariant(index).selected,
                                   spaceModel.roleNumber("selected"))
            return
        }
        var item = list.itemAtIndex(index)
        if (item)
            item.toggleOpenUnder()
    }
    function selectionDone() {
        spaceModel.userSpaceSelectionDone(spaceModel.getModelDataSelection())
        selecting = false
    }

    MenuBar {
        id: bar
        objectName: "userSpaceListMenuBar"
        text: qsTr("Spaces")
        hasBackButton: true
        listView: list
        onBackClicked: screen.handleBackKey()
    }
    // The contact: picture or initials, and name.
    Row {
        id: contact
        objectName: "userSpaceListContact"
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: theme.margins
        spacing: theme.margins
        height: 48 * theme.px
        Badge {
            objectName: "userSpaceListContactBadge"
            size: parent.height
            text: screen.contactPicture === "" ? screen.contactInitials : ""
            picture: screen.contactPicture
        }
        KxLabel {
            objectName: "userSpaceListContactName"
            anchors.verticalCenter: parent.verticalCenter
            width: screen.width - 3 * theme.margins - parent.height
            text: screen.contactName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            bold: true
        }
    }
    Row {
        id: contextRow
        objectName: "userSpaceListContextMenu"
        anchors.top: contact.bottom
        x: theme.margins
        spacing: theme.margins
        height: theme.contextMenuHeight
        KxButton {
            objectName: "userSpaceSelectButton"
            width: 110 * theme.px
            text: screen.selecting ? qsTr("Done") : qsTr("Select")
            onClicked: screen.selecting ? screen.selectionDone() : (screen.selecting = true)
        }
        KxButton {
            objectName: "userSpaceSortButton"
            width: 110 * theme.px
            text: qsTr("Sort")
            onClicked: screen.spaceModel.sort((screen.spaceModel.sortType + 1) % 4, true)
        }
        KxButton {
            objectName: "userSpaceSearchButton"
            width: 110 * theme.px
            text: qsTr("Search")
            onClicked: {
                screen.searching = true
                searchField.field.forceActiveFocus()
            }
        }
    }
    KxLineEdit {
        id: searchField
        objectName: "userSpaceSearchField"
        anchors.top: contextRow.bottom
        x: theme.margins
        width: parent.width - 2 * theme.margins
        visible: screen.searching
        placeholderText: qsTr("Search")
        onTextChanged: if (screen.spaceModel && screen.searching) screen.spaceModel.search(text)
        Keys.onEscapePressed: screen.endSearchAndSelection()
    }
    ListView {
        id: list
        objectName: "userSpaceList"
        anchors.top: searchField.visible ? searchField.bottom : contextRow.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: screen.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: screen.spaceModel
        currentIndex: count > 0 ? 0 : -1
        delegate: KxSwipable {
            id: swipable
            objectName: "userSpaceRow"
            normalHeight: 64 * theme.px
            leftActions: screen.memberActions(index, space_type, space_canInvite,
                                              space_addressUserID !== 0 && space_addressUserID === space_localUserID,
                                              space_addressUserRightsChangeable, space_addressUserCanBeKicked)
            onClicked: {
                list.currentIndex = index
                screen.activate(index)
            }
            SpaceDelegate {
                width: swipable.width
                height: swipable.normalHeight
                space: ({ name: space_name, subTitle: space_addressSubTitle, shared: space_shared,
                          deletePhase: space_deletePhase, hasNewActivities: space_hasNewActivities })
                selected: model.selected === true
                current: swipable.ListView.isCurrentItem && list.activeFocus
            }
        }
        Keys.onReturnPressed: screen.activate(currentIndex)
        Keys.onEnterPressed: screen.activate(currentIndex)
        Keys.onEscapePressed: screen.handleBackKey()
    }
    KxLabel {
        objectName: "userSpaceListEmptyText"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        visible: list.count === 0
        color: theme.lightTextColor
        text: qsTr("No Spaces found.", "SPACEFOLDER")
    }
}
