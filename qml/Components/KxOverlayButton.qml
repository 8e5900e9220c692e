// The round floating button at the bottom of a screen.
import QtQuick 2.15

Rectangle {
    id: root
    property bool active: true

    color: theme.buttonColor
    width: theme.floatingButtonSize
    height: width
    radius: width / 2
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: 3 * theme.margins
    scale: active ? 1 : 0.7
    opacity: active ? 1 : 0
    visible: active || scaleAnimation.running || opacityAnimation.running
    Behavior on scale { NumberAnimation { id: scaleAnimation; duration: 400; easing.type: Easing.OutQuad } }
    Behavior on opacity { NumberAnimation { id: opacityAnimation; duration: 400; easing.type: Easing.OutQuad } }
}
