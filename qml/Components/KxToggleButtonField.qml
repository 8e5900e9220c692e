// A labelled switch row.
import QtQuick 2.15
import "Kit.js" as Kit

Item {
    id: root
    property alias text: label.text
    property alias checked: checkbox.checked
    signal toggled(bool value)

    function activate() {
        checkbox.checked = !checkbox.checked
        toggled(checkbox.checked)
    }

    activeFocusOnTab: Kit.pageOf(root) === _screenManager.topQuickItem
    width: parent ? parent.width : 0
    height: theme.controlItemHeight + theme.margins

    KxLabel {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: theme.margins
        anchors.right: checkbox.left
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        size: 15
        color: root.activeFocus ? theme.tint : !root.enabled ? theme.baseColor3 : theme.textColor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.activate()
    }
    KxCheckbox {
        id: checkbox
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        focusShown: root.activeFocus
        onToggled: root.toggled(value)
    }
    Keys.onPressed: {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.activate()
        }
    }
}
