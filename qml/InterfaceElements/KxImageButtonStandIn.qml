// The image button until the component kit brings its own: a glyph in place
// of the named picture; clicked by mouse, Return or Space.
import QtQuick 2.15

Item {
    id: button

    property string iconName: ""
    property string glyph: ""
    property string text: ""
    property string toolTip: ""
    property color color: theme.textColor

    signal clicked()

    implicitWidth: Math.max(label.implicitWidth + 2 * theme.margins, theme.buttonHeight)
    implicitHeight: theme.buttonHeight
    activeFocusOnTab: enabled && visible
    opacity: enabled ? 1 : 0.4

    Keys.onReturnPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()

    Text {
        id: label
        anchors.centerIn: parent
        text: button.text !== "" ? button.text : button.glyph
        textFormat: Text.PlainText
        color: button.color
        font.pixelSize: button.text !== "" ? 15 * theme.pt : Math.max(10, button.height * 0.55)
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
}
