// A vertical menu with a mark at the selected row.
import QtQuick 2.15

Item {
    id: root
    // Entries {name, notification, tooltip (optional), hidden}.
    property var model: []
    property int selectedItem: 0
    readonly property real rowHeight: model.length > 0 ? height / model.length : 0
    signal selectedItemClicked()

    function entryClicked(index) {
        if (index === selectedItem)
            selectedItemClicked()
        else
            selectedItem = index
    }

    Column {
        anchors.fill: parent
        anchors.leftMargin: theme.margins + 4 * theme.px
        Repeater {
            model: root.model
            Item {
                width: parent.width
                height: root.rowHeight
                visible: !modelData.hidden
                KxLabel {
                    anchors.fill: parent
                    anchors.rightMargin: badge.visible ? badge.width + 20 * theme.px : 0
                    text: modelData.name
                    size: 17
                    color: theme.menuActiveTextColor
                }
                Rectangle {
                    id: badge
                    anchors.right: parent.right
                    anchors.rightMargin: 20 * theme.px
                    anchors.verticalCenter: parent.verticalCenter
                    visible: modelData.notification > 0
                    width: 30 * theme.px
                    height: width
                    radius: width / 2
                    color: theme.tint
                    KxLabel {
                        anchors.centerIn: parent
                        text: modelData.notification !== undefined ? modelData.notification : ""
                        bold: true
                        size: 15
                        color: theme.tintTextColor
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.entryClicked(index)
                }
                KxTooltipArea {
                    anchors.fill: parent
                    text: modelData.tooltip !== undefined ? modelData.tooltip : ""
                }
            }
        }
    }
    Rectangle {
        objectName: "selectionMark"
        x: 0
        y: root.selectedItem * root.rowHeight
        width: 4 * theme.px
        height: root.rowHeight
        color: theme.tint
        visible: root.selectedItem >= 0
        Behavior on y { SmoothedAnimation { duration: 300; easing.type: Easing.OutQuint } }
    }
}
