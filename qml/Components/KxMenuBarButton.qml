// An icon button of the menu and title bars.
import QtQuick 2.15

Item {
    id: root
    property alias icon: image.source
    property alias pressed: mouseArea.pressed
    property bool active: pressed
    property color color: theme.titleColor
    property string tooltip: ""
    signal clicked()

    width: theme.menuIconSize
    height: theme.menuIconSize

    KxColoredImage {
        id: image
        anchors.centerIn: parent
        sourceSize: Qt.size(root.width, root.height)
        color: root.active ? theme.tint : root.color
    }
    // Easier to hit than the icon itself.
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        anchors.leftMargin: -7 * theme.px
        anchors.rightMargin: -7 * theme.px
        anchors.topMargin: -10 * theme.px
        anchors.bottomMargin: -10 * theme.px
        onClicked: root.clicked()
    }
    KxTooltipArea {
        anchors.fill: parent
        text: root.tooltip
    }
}
