// The signed-in user's round badge: the profile picture, else the initials.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: badge

    property real size: 56 * theme.px

    width: size
    height: size
    radius: size / 2
    color: theme.badgeColor
    border.color: theme.baseColor3
    border.width: 1

    KxLabel {
        anchors.centerIn: parent
        visible: picture.status !== Image.Ready
        text: _user.initials || ""
        textFormat: Text.PlainText
        color: theme.badgeTextColor
        font.pixelSize: badge.size * 0.4
    }
    Image {
        id: picture
        anchors.fill: parent
        anchors.margins: 2
        fillMode: Image.PreserveAspectCrop
        source: _user.image || ""
        visible: status === Image.Ready
    }
}
