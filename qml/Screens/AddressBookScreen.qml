// The address book: everyone the user shares Spaces with or has invited.
// Return or Ctrl+I opens the current contact, Delete removes a contact that
// shares no Space, Escape ends search or selection and then goes back.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var addressModel: _addressListModel
    property var backAction: null
    readonly property alias listView: list
    readonly property alias contactPage: contact

    function showTopLevel() {
        contact.shown = false
        tools.endSearchAndSelection()
    }
    function handleBackKey() {
        if (contact.shown) {
            contact.handleBackKey()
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
    function rowAt(index) { return index >= 0 && index < list.count ? addressModel.getVariant(index) : null }
    function showContact(index) {
        var row = rowAt(index)
        if (row === null || tools.selecting)
            return
        contact.addressData = row
        contact.shown = true
    }
    function hide(index) {
        var row = rowAt(index)
        if (!tools.selecting && row !== null && row.address_canBeHidden === true)
            addressModel.hideAddress(addressModel.getModelData(index))
    }
    function activate(index) {
        if (index < 0)
            return
        list.currentIndex = index
        var row = rowAt(index)
        if (tools.selecting) {
            if (row.address_canBeHidden === true)
                addressModel.setData(addressModel.index(index, 0), !row.selected, addressModel.roleNumber("selected"))
            return
        }
        showContact(index)
    }

    onShownChanged: {
        if (!shown)
            return
        showTopLevel()
        addressModel.refresh()
    }

    MenuBar {
        id: bar
        objectName: "addressBookMenuBar"
        text: qsTr("Address Book")
        listView: list
        displayListViewCountInHeader: true
        onBackClicked: screen.handleBackKey()
    }
    ListToolRow {
        id: tools
        anchors.top: bar.bottom
        model: screen.addressModel
        listView: list
        sortable: false
        filtersBySearchString: true
        onSelectionDone: screen.addressModel.selectionDone(screen.addressModel.getModelDataSelection())
    }
    ListView {
        id: list
        objectName: "addressList"
        anchors.top: tools.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        focus: true
        // Not while a page lies over the address book: its keys would act unseen.
        activeFocusOnTab: screen.onTop
        keyNavigationEnabled: true
        spacing: 1
        model: screen.addressModel
        currentIndex: count > 0 ? 0 : -1
        delegate: MemberDelegate {
            objectName: "addressRow"
            displayName: address_displayName || ""
            initials: address_initials || ""
            picture: address_profilePicture || ""
            secondLine: address_email || ""
            selected: model.selected === true
            current: ListView.isCurrentItem && list.activeFocus
            onActivated: screen.activate(index)
            onInformationRequested: {
                list.currentIndex = index
                screen.showContact(index)
            }
        }
        Keys.onReturnPressed: screen.activate(currentIndex)
        Keys.onEnterPressed: screen.activate(currentIndex)
        Keys.onDeletePressed: screen.hide(currentIndex)
        Keys.onEscapePressed: screen.handleBackKey()
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = true
                screen.showContact(currentIndex)
            }
        }
    }
    KxLabel {
        objectName: "addressBookEmptyText"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: list.count === 0
        color: theme.lightTextColor
        text: tools.searching ? qsTr("No search results found.", "SPACEFOLDER") : qsTr("There are currently no contacts.")
    }
    ContactInformationPage {
        id: contact
        objectName: "contactInformationPage"
        z: 10
    }
}
