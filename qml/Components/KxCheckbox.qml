// An on/off switch.
import QtQuick 2.15

Item {
    id: root
    property bool checked: false
    signal toggled(bool value)

    width: 51 * theme.px
    height: 31 * theme.px
    state: checked ? "on" : "off"

    KxColoredImage {
        id: background
        anchors.fill: parent
        source: theme.svg("ic_switch")
        sourceSize: Qt.size(root.width, root.height)
    }
    Rectangle {
        id: knob
        objectName: "knob"
        width: root.height - 2
        height: width
        radius: width / 2
        anchors.verticalCenter: parent.verticalCenter
        color: theme.baseColor0
        Behavior on x { SmoothedAnimation { duration: 300 } }
        Behavior on border.color { ColorAnimation { } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: {
            root.checked = !root.checked
            root.toggled(root.checked)
        }
    }
    states: [
        State {
            name: "on"
            PropertyChanges { target: knob; x: root.width - knob.width - 1; border.color: theme.tint }
            PropertyChanges { target: background; color: theme.tint }
        },
        State {
            name: "off"
            PropertyChanges { target: knob; x: 1; border.color: theme.baseColor4 }
            PropertyChanges { target: background; color: theme.baseColor0 }
        }
    ]
}
