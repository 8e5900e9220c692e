// Tabs side by side with a bar under the selected one.
import QtQuick 2.15

Item {
    id: root
    // Entries {name, notification, tooltip (optional)}.
    property var model: []
    property int selectedItem: 0
    readonly property real tabWidth: model.length > 0 ? width / model.length : 0
    readonly property real markHeight: 4 * theme.px
    signal selectedItemClicked()

    function entryClicked(index) {
        if (index === selectedItem)
            selectedItemClicked()
        else
            selectedItem = index
    }

    height: tabs.implicitHeight + 2 * markHeight

    Row {
        id: tabs
        anchors.fill: parent
        Repeater {
            model: root.model
            Item {
                width: root.tabWidth
                height: root.height
                implicitHeight: label.implicitHeight
                KxLabel {
                    id: label
                    anchors.fill: parent
                    anchors.rightMargin: badge.visible ? badge.width + theme.margins : 0
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.name
                    size: 17
                    color: theme.menuActiveTextColor
                }
                Rectangle {
                    id: badge
                    x: Math.min(label.width, (label.width + label.implicitWidth) / 2) + theme.margins
                    anchors.verticalCenter: parent.verticalCenter
                    visible: modelData.notification > 0
                    height: parent.height
                    width: height
                    radius: height / 2
                    color: theme.tint
                    KxLabel {
                        anchors.centerIn: parent
                        text: modelData.notification !== undefined ? modelData.notification : ""
                        bold: true
                        size: 12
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
        x: root.selectedItem * root.tabWidth
        anchors.bottom: parent.bottom
        width: root.tabWidth
        height: root.markHeight
        color: theme.tint
        visible: root.selectedItem >= 0
        Behavior on x { SmoothedAnimation { duration: 300; easing.type: Easing.OutQuint } }
    }
}
