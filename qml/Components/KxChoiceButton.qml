// A field that shows the current pick and opens a selection when clicked.
import QtQuick 2.15
import "Kit.js" as Kit

Rectangle {
    id: root
    property alias text: label.text
    property string icon: ""
    property bool menuOpen: false
    signal clicked()

    readonly property var page: Kit.pageOf(root)
    width: parent ? parent.width : 0
    height: theme.controlItemHeight
    color: page && page.darkTheme ? theme.baseColor6 : theme.inputBackgroundColor

    KxColoredImage {
        id: leftIcon
        anchors.left: parent.left
        anchors.leftMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        visible: root.icon !== ""
        source: root.icon === "" ? "" : theme.svg(root.icon)
        sourceSize: Qt.size(28 * theme.px, 28 * theme.px)
        color: theme.lightTextColor
    }
    KxLabel {
        id: label
        anchors.left: leftIcon.visible ? leftIcon.right : parent.left
        anchors.right: rightIcon.left
        anchors.margins: 10
        anchors.verticalCenter: parent.verticalCenter
        color: theme.lightTextColor
    }
    KxColoredImage {
        id: rightIcon
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        source: theme.svg("ic_bar_context")
        sourceSize: Qt.size(28 * theme.px, 28 * theme.px)
        color: root.menuOpen ? theme.tint : theme.titleColor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
