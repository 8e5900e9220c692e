// The bar in the tint along the left edge of a current or selected row: the
// row's wash says which rows are picked, the bar says so on any background.
import QtQuick 2.15

Rectangle {
    property bool shown: false
    objectName: "rowMarker"
    visible: shown
    anchors.left: parent ? parent.left : undefined
    anchors.top: parent ? parent.top : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    width: theme.selectionMarkerWidth
    color: theme.tint
    z: 2
}
