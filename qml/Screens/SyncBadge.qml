// The round badge with the program's sync picture, turnable by the screens.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: badge

    property real size: 76 * theme.px
    property alias pictureRotation: picture.rotation
    property alias pictureScale: picture.scale

    width: size
    height: size
    radius: size / 2
    color: theme.tint
    border.color: theme.baseColor0
    border.width: Math.max(2, size / 24)

    KxLabel {
        id: picture
        anchors.centerIn: parent
        text: "\u21bb"
        color: theme.tintTextColor
        font.pixelSize: badge.size * 0.55
    }
}
