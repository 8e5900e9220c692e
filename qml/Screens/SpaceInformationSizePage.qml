// Sizes and file counts of a Space, "loading..." until they are known.
import QtQuick 2.15
import "../Components"

Column {
    id: page
    objectName: "spaceSizePage"
    property var row: ({})
    property bool trashList: false

    function valueOf(known, value) { return row[known] ? String(value) : qsTr("loading...") }

    spacing: theme.margins
    padding: 2 * theme.margins
    KxInformationField {
        width: page.width - 4 * theme.margins
        visible: !page.trashList
        textLeft: qsTr("Size Total")
        textRight: page.valueOf("space_hasTotalCountAndSizeInfo", page.row.space_totalSize)
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        visible: !page.trashList
        textLeft: qsTr("Size Local")
        textRight: page.valueOf("space_hasLocalCountAndSizeInfo", page.row.space_localSize)
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        textLeft: qsTr("Size in Trash")
        textRight: page.valueOf("space_hasTrashedCountAndSizeInfo", page.row.space_trashedSize)
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        visible: !page.trashList
        textLeft: qsTr("Files Total")
        textRight: page.valueOf("space_hasTotalCountAndSizeInfo", page.row.space_totalFileCount)
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        visible: !page.trashList
        textLeft: qsTr("Files Local")
        textRight: page.valueOf("space_hasLocalCountAndSizeInfo", page.row.space_localFileCount)
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        textLeft: qsTr("Files in Trash")
        textRight: page.valueOf("space_hasTrashedCountAndSizeInfo", page.row.space_trashedFileCount)
    }
}
