// A round badge with a text, an image or a person's picture.
import QtQuick 2.15

Rectangle {
    id: root
    property real scale: 1
    property real size: 76 * theme.px * scale
    property alias text: label.text
    property alias image: image.source
    property string picture: ""
    property bool active: true
    property bool pressedState: false

    width: size
    height: size
    radius: size / 2
    color: pressedState ? "transparent" : (enabled ? theme.badgeColor : theme.baseColor3)

    Image {
        id: image
        objectName: "badgeImage"
        anchors.centerIn: parent
        visible: source != ""
        asynchronous: true
        sourceSize: Qt.size(root.size, root.size)
        smooth: true
        mipmap: !_isDevice
    }
    Text {
        id: label
        objectName: "badgeText"
        anchors.centerIn: parent
        visible: text !== "" && root.picture === ""
        font.pixelSize: root.size / 3
        color: theme.badgeTextColor
        renderType: theme.renderType
        textFormat: Text.PlainText
    }
    Image {
        objectName: "badgePicture"
        anchors.fill: ring
        anchors.margins: ring.border.width
        visible: root.picture !== ""
        asynchronous: true
        sourceSize: Qt.size(root.size, root.size)
        source: root.picture === "" ? "" : "image://effect/RoundMask?source=" + encodeURI(root.picture)
    }
    Rectangle {
        id: ring
        objectName: "badgeRing"
        anchors.centerIn: parent
        width: root.size * 65 / 76
        height: width
        radius: width / 2
        color: "transparent"
        border.width: root.size * 4 / 76
        border.color: root.active && !root.pressedState ? theme.tint : theme.baseColor0
    }
}
