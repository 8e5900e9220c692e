// A back or forward button of the error list's switcher.
import QtQuick 2.15

Rectangle {
    id: arrow
    property string glyph
    signal clicked()

    width: 34 * theme.px
    height: 34 * theme.px
    radius: 4 * theme.px
    color: area.pressed ? Qt.darker(theme.backgroundColor, 1.1) : "transparent"
    opacity: enabled ? 1 : 0.3

    Text {
        anchors.centerIn: parent
        text: arrow.glyph
        font.pixelSize: 24 * theme.pt
        color: theme.tint
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: arrow.clicked()
    }
}
