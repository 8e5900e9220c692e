// A read-only row that looks like a sub-menu button, with a left and a right
// text that the user can select.
import QtQuick 2.15

Rectangle {
    id: root
    property bool darkTheme: false
    property alias textLeft: leftLabel.text
    property alias elideLeft: leftLabel.elide
    property alias textRight: rightLabel.text
    property alias elideRight: rightLabel.elide
    property string icon: ""

    color: darkTheme ? theme.baseColor6 : theme.baseColor0
    width: parent ? parent.width : 0
    height: theme.controlItemHeight

    KxColoredImage {
        id: iconImage
        anchors.left: parent.left
        anchors.leftMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        visible: root.icon !== ""
        source: root.icon === "" ? "" : theme.svg(root.icon)
        sourceSize: Qt.size(24 * theme.px, 24 * theme.px)
        color: theme.lightTextColor
    }
    KxSelectableLabel {
        id: leftLabel
        anchors.left: iconImage.visible ? iconImage.right : parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: theme.margins
        enabled: root.enabled && !root.darkTheme
        darkTheme: root.darkTheme
        width: Math.min(implicitWidth, Math.max(root.width / 2, root.width - rightLabel.implicitWidth - theme.margins)
                        - 2 * theme.margins)
    }
    KxSelectableLabel {
        id: rightLabel
        anchors.left: leftLabel.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: theme.margins
        horizontalAlignment: Text.AlignRight
        darkTheme: root.darkTheme
    }
}
