// An icon with an optional caption: context menus, the action rows of list
// items, the error panel.
import QtQuick 2.15

Rectangle {
    id: root
    property string image: ""
    property string text: ""
    property bool highlighted: false
    // Progress 0 to 1 of the appearing animation.
    property real animationStep: 1
    property color textColor: theme.buttonTextColor
    property string tooltip: ""
    readonly property bool pressed: mouseArea.pressed
    // No picture to show: none given, or it cannot be read.
    readonly property bool imageMissing: image === "" || upper.status === Image.Error
    readonly property color captionColor: !enabled ? theme.baseColor4
        : pressed ? theme.tintTextColor : highlighted ? theme.tint : textColor
    signal clicked()

    color: pressed ? theme.tint : "transparent"

    Column {
        anchors.centerIn: parent
        spacing: 5
        Item {
            id: iconBox
            anchors.horizontalCenter: parent.horizontalCenter
            width: 26 * theme.px
            height: width
            scale: Math.sin(root.animationStep * Math.PI / 2)
            opacity: 0.75 * root.animationStep + 0.25
            // The icon passes from grey to its colour as it appears.
            KxColoredImage {
                anchors.centerIn: parent
                source: root.image
                sourceSize: Qt.size(iconBox.width, iconBox.height)
                color: theme.baseColor4
                opacity: 1 - upper.opacity
            }
            KxColoredImage {
                id: upper
                anchors.centerIn: parent
                source: root.image
                sourceSize: Qt.size(iconBox.width, iconBox.height)
                color: root.captionColor
                opacity: root.animationStep > 0.40 ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 300 } }
            }
        }
        KxLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: text !== ""
            width: Math.min(implicitWidth, root.width - 4)
            wrapMode: Text.WordWrap
            text: root.text
            bold: true
            size: 10
            horizontalAlignment: Text.AlignHCenter
            color: root.captionColor
            opacity: root.animationStep > 0.5 ? (root.animationStep - 0.5) * 2 : 0
        }
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        onClicked: root.clicked()
    }
    KxTooltipArea {
        anchors.fill: parent
        text: root.tooltip
    }
}
