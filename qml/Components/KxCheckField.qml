// A label with a round check dot, for lists of options.
import QtQuick 2.15
import "Kit.js" as Kit

Item {
    id: root
    property alias text: label.text
    property bool checked: false
    signal toggled(bool value)

    function activate() {
        checked = !checked
        toggled(checked)
    }

    activeFocusOnTab: Kit.pageOf(root) === _screenManager.topQuickItem
    width: parent ? parent.width : 0
    height: theme.fileItemHeight

    Rectangle {
        id: dot
        objectName: "checkDot"
        anchors.left: parent.left
        anchors.leftMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        width: 20 * theme.pt
        height: width
        radius: width / 2
        color: root.checked ? theme.tint : "transparent"
        border.width: 2
        border.color: root.checked ? "transparent" : theme.baseColor3
    }
    KxLabel {
        id: label
        anchors.left: dot.right
        anchors.leftMargin: theme.margins
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        color: root.activeFocus ? theme.tint : !root.enabled ? theme.baseColor3 : theme.textColor
    }
    MouseArea {
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: label.x + label.width
        onClicked: root.activate()
    }
    Keys.onPressed: {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.activate()
        }
    }
}
