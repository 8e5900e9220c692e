// The sort bar of a list: "By Name" and "By Date". A click on the chosen
// button turns its direction round; a click on the other one sorts by it in
// the direction it had last. The order is saved for the list only outside a
// search, so that an order chosen for search results is not kept.
import QtQuick 2.15
import com.quillmere.abstractlistmodel 1.0

Row {
    id: bar
    // The list model (an AbstractListModel).
    property var model: null
    // A search is shown: the chosen order is not saved.
    property bool searchActive: false
    property string nameText: qsTr("By Name")
    property string dateText: qsTr("By Date")
    readonly property int sortType: model ? model.sortType : AbstractListModel.AlphabeticalAsc
    readonly property bool byName: sortType === AbstractListModel.AlphabeticalAsc
                                   || sortType === AbstractListModel.AlphabeticalDesc
    // The direction each button applies when it is chosen again.
    property bool nameDescending: false
    property bool dateAscending: false

    function takeDirections() {
        nameDescending = sortType === AbstractListModel.AlphabeticalDesc
        dateAscending = sortType === AbstractListModel.NumericalAsc
    }
    function apply(type) {
        if (model)
            model.sort(type, !searchActive)
    }
    function clickName() {
        if (byName)
            nameDescending = !nameDescending
        apply(nameDescending ? AbstractListModel.AlphabeticalDesc : AbstractListModel.AlphabeticalAsc)
    }
    function clickDate() {
        if (!byName)
            dateAscending = !dateAscending
        apply(dateAscending ? AbstractListModel.NumericalAsc : AbstractListModel.NumericalDesc)
    }

    onModelChanged: takeDirections()
    // An order set elsewhere is the direction its button uses next.
    onSortTypeChanged: {
        if (sortType === AbstractListModel.AlphabeticalAsc || sortType === AbstractListModel.AlphabeticalDesc)
            nameDescending = sortType === AbstractListModel.AlphabeticalDesc
        else
            dateAscending = sortType === AbstractListModel.NumericalAsc
    }
    Component.onCompleted: takeDirections()

    SortButton {
        id: nameButton
        objectName: "sortByName"
        width: bar.width / 2
        text: bar.nameText
        checked: bar.byName
        image: checked ? theme.svg("ic_flaeche_arrow") : ""
        imageRotation: bar.nameDescending ? 90 : -90
        onClicked: bar.clickName()
    }
    SortButton {
        id: dateButton
        objectName: "sortByDate"
        width: bar.width / 2
        text: bar.dateText
        checked: !bar.byName
        image: checked ? theme.svg("ic_flaeche_arrow") : ""
        imageRotation: bar.dateAscending ? -90 : 90
        onClicked: bar.clickDate()
    }
}
