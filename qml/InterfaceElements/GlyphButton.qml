// An icon button of the bars and the menu, drawn as its glyph: a sign that
// reads in every font size and that the screen records take as the button's
// text. iconName names the same picture among the assets. Clicked by mouse,
// Return or Space.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit

Item {
    id: button

    property string iconName: ""
    property string glyph: ""
    property string toolTip: ""
    property color color: theme.textColor

    signal clicked()

    implicitWidth: theme.buttonHeight
    implicitHeight: theme.buttonHeight
    // Bar buttons outside pages take Tab; those of a page only while it is on top.
    activeFocusOnTab: enabled && visible && (Kit.pageOf(button) === null || Kit.pageOf(button) === _screenManager.topQuickItem)
    opacity: enabled ? 1 : 0.4

    Keys.onReturnPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()

    KxLabel {
        id: label
        anchors.centerIn: parent
        text: button.glyph
        textFormat: Text.PlainText
        color: button.color
        font.pixelSize: Math.max(10, button.height * 0.55)
    }
    Rectangle {
        anchors.fill: parent
        radius: 3
        color: "transparent"
        border.color: theme.tint
        visible: button.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    KxTooltipArea {
        anchors.fill: parent
        text: button.toolTip
    }
}
