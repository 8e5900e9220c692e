// A list of Spaces (active, inactive or trashed) with sort, search and
// selection; Return opens or activates the current Space, the context key
// or "Information" opens its information, Escape ends search or selection.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var spaceModel: null
    property string title: ""
    property string titleObjectName: ""
    property bool inactiveList: false
    property bool trashList: false
    property bool selecting: false
    property bool searching: false
    property var backAction: null
    readonly property alias listView: list

    signal informationRequested(int spaceID, int index)
    signal createRequested()

    function showTopLevel() { selecting = false; searching = false }
    function handleBackKey() {
        if (selecting || searching) {
            endSearchAndSelection()
            return
        }
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }
    function endSearchAndSelection() {
        if (searching && spaceModel)
            spaceModel.search("", 0)
        searching = false
        selecting = false
        if (spaceModel)
            spaceModel.clearSelection()
        list.forceActiveFocus()
    }
    function rowAt(index) { return spaceModel ? spaceModel.getModelData(index) : null }
    function canSelect(index) {
        var row = spaceModel.getVariant(index)
        if (inactiveList)
            return true
        if (trashList)
            return !!row.space_canEmptyTrash
        return row.space_type === 0
    }
    function activate(index) {
        if (!spaceModel || index < 0)
            return
        if (selecting) {
            if (canSelect(index))
                spaceModel.setData(spaceModel.index(index, 0), !spaceModel.getVariant(index).selected, 2)
            return
        }
        var row = spaceModel.getVariant(index)
        if (row.space_archivedPhase) {
            spaceModel.activateOrRestore(rowAt(index))
            return
        }
        if (!trashList)
            spaceModel.updateLastViewTime(rowAt(index))
    }
    function showInformation(index) {
        if (!spaceModel || index < 0)
            return
        spaceModel.fetchSizeInfo(index)
        informationRequested(spaceModel.getVariant(index).space_iD, index)
    }
    function selectionDone() {
        spaceModel.selectionDone(spaceModel.getModelDataSelection())
        selecting = false
    }

    onShownChanged: {
        if (!spaceModel)
            return
        if (shown)
            spaceModel.refreshThrottled()
        else if (inactiveList)
            spaceModel.markAsRead()
    }

    // The title under its own name, for whoever looks for it.
    KxLabel {
        objectName: screen.titleObjectName
        visible: false
        text: screen.title
    }
    MenuBar {
        id: bar
        objectName: "spaceListMenuBar"
        text: screen.title
        listView: list
        onBackClicked: screen.handleBackKey()
    }
    Row {
        id: contextRow
        objectName: "spaceListContextMenu"
        anchors.top: bar.bottom
        x: theme.margins
        spacing: theme.margins
        height: theme.contextMenuHeight
        KxButton {
            objectName: "selectButton"
            width: 110 * theme.px
            text: screen.selecting ? qsTr("Done") : qsTr("Select")
            onClicked: screen.selecting ? screen.selectionDone() : (screen.selecting = true)
        }
        KxButton {
            objectName: "sortButton"
            width: 110 * theme.px
            text: qsTr("Sort")
            onClicked: {
                var next = (screen.spaceModel.sortType + 1) % 4
                screen.spaceModel.sort(next, true)
            }
        }
        KxButton {
            objectName: "searchButton"
            width: 110 * theme.px
            text: qsTr("Search")
            onClicked: {
                screen.searching = true
                searchField.field.forceActiveFocus()
            }
        }
        KxButton {
            objectName: "newSpaceButton"
            width: 140 * theme.px
            visible: !screen.inactiveList && !screen.trashList
            text: qsTr("Create Space")
            onClicked: screen.createRequested()
        }
    }
    KxLineEdit {
        id: searchField
        objectName: "spaceSearchField"
        anchors.top: contextRow.bottom
        x: theme.margins
        width: parent.width - 2 * theme.margins
        visible: screen.searching
        placeholderText: qsTr("Search")
        onTextChanged: if (screen.spaceModel) screen.spaceModel.search(text, 0)
        Keys.onEscapePressed: screen.endSearchAndSelection()
    }
    ListView {
        id: list
        objectName: "spaceList"
        anchors.top: searchField.visible ? searchField.bottom : contextRow.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        focus: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        spacing: 1
        model: screen.spaceModel
        currentIndex: count > 0 ? 0 : -1
        section.property: "section"
        delegate: SpaceDelegate {
            space: ({
                name: space_name, subTitle: space_subTitle, shared: space_shared, deletePhase: space_deletePhase,
                hasNewActivities: space_hasNewActivities, hasSpaceError: space_hasSpaceError,
                newComments: space_newComments, offlineAvailable: space_offlineAvailable,
                isReadOnly: space_isReadOnly, isDeletedOnServer: space_isDeletedOnServer,
                isOffline: space_isOffline, activePhase: space_activePhase, hasComments: space_hasComments
            })
            trashScreen: screen.trashList
            activeList: !screen.inactiveList && !screen.trashList
            selected: model.selected === true
            current: ListView.isCurrentItem && list.activeFocus
            onActivated: {
                list.currentIndex = index
                screen.activate(index)
            }
            onInformationRequested: screen.showInformation(index)
        }
        Keys.onReturnPressed: screen.activate(currentIndex)
        Keys.onEnterPressed: screen.activate(currentIndex)
        Keys.onEscapePressed: screen.endSearchAndSelection()
        Keys.onPressed: {
            if (event.key === Qt.Key_Menu || (event.key === Qt.Key_I && (event.modifiers & Qt.ControlModifier))) {
                event.accepted = true
                screen.showInformation(currentIndex)
            }
        }
    }
    KxLabel {
        objectName: "spaceListEmptyText"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        visible: list.count === 0
        color: theme.lightTextColor
        text: screen.searching ? qsTr("No search results found.", "SPACEFOLDER")
            : screen.trashList ? qsTr("There are currently no Spaces with trashed content.", "SPACEFOLDER")
            : screen.inactiveList ? qsTr("There are currently no inactive Spaces.", "SPACEFOLDER")
            : qsTr("There are currently no active Spaces.", "SPACEFOLDER")
    }
}
