// The tools above a people or invitation list: selection (Select, then
// Done), the sort order and a search line. The screen owns the model; Escape
// in the search line ends search and selection.
import QtQuick 2.15
import "../Components"

Column {
    id: tools

    property var model: null
    property bool selecting: false
    property bool searching: false
    property bool selectable: true
    property bool sortable: true
    // A list that filters its own rows (the address book) takes the search
    // text through filterBySearchString rather than a search.
    property bool filtersBySearchString: false
    // The list that takes the focus back when search and selection end.
    property Item listView: null
    readonly property alias searchField: searchField

    signal selectionDone()

    function searchFor(text) {
        if (!model)
            return
        if (filtersBySearchString)
            model.filterBySearchString(text)
        else
            model.search(text, 0)
    }
    function endSearchAndSelection() {
        if (searching)
            searchFor("")
        searching = false
        searchField.text = ""
        selecting = false
        if (model)
            model.clearSelection()
        if (listView)
            listView.forceActiveFocus()
    }
    function startSearch() {
        searching = true
        searchField.field.forceActiveFocus()
    }

    width: parent ? parent.width : 0
    spacing: theme.margins

    ContextMenu {
        width: parent.width
        KxButton {
            objectName: "listSelectButton"
            wantedWidth: 100 * theme.px
            visible: tools.selectable
            text: tools.selecting ? qsTr("Done") : qsTr("Select")
            onClicked: {
                if (tools.selecting) {
                    tools.selectionDone()
                    tools.selecting = false
                    return
                }
                if (tools.model)
                    tools.model.clearSelection()
                tools.selecting = true
            }
        }
        KxButton {
            objectName: "listSortButton"
            wantedWidth: 100 * theme.px
            visible: tools.sortable
            text: qsTr("Sort")
            onClicked: if (tools.model) tools.model.sort((tools.model.sortType + 1) % 4, true)
        }
        KxButton {
            objectName: "listSearchButton"
            wantedWidth: 100 * theme.px
            text: qsTr("Search")
            onClicked: tools.startSearch()
        }
    }
    KxLineEdit {
        id: searchField
        objectName: "listSearchField"
        x: theme.margins
        width: parent.width - 2 * theme.margins
        visible: tools.searching
        placeholderText: qsTr("Search")
        onTextChanged: if (tools.searching) tools.searchFor(text)
        Keys.onEscapePressed: tools.endSearchAndSelection()
    }
}
