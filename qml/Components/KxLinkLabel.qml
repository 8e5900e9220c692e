// An underlined label that is clicked like a button (mouse, Enter or Space).
import QtQuick 2.15
import "Kit.js" as Kit

KxLabel {
    id: link
    signal clicked()
    function click() { clicked() }

    size: 14
    font.underline: true
    color: enabled ? theme.tint : theme.baseColor3
    activeFocusOnTab: Kit.pageOf(link) === _screenManager.topQuickItem
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Keys.onSpacePressed: clicked()
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: link.activeFocus ? 1 : 0
        border.color: theme.tint
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: link.clicked()
    }
}
