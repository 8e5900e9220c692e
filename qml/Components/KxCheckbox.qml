// An on/off switch: on, a pill in the tint with the knob at the right; off, a
// white pill with a dark outline and the knob at the left.
import QtQuick 2.15

Item {
    id: root
    property bool checked: false
    signal toggled(bool value)

    width: 51 * theme.px
    height: 31 * theme.px
    state: checked ? "on" : "off"
    // The row it belongs to has the keyboard focus.
    property bool focusShown: false

    function flip() {
        root.checked = !root.checked
        root.toggled(root.checked)
    }

    Rectangle {
        id: background
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        border.width: Math.max(1.5, 2 * theme.px)
        border.color: theme.controlBorderColor
        Behavior on color { ColorAnimation { duration: 150 } }
    }
    Rectangle {
        objectName: "focusRing"
        visible: root.focusShown
        anchors.fill: parent
        anchors.margins: -3 * theme.px
        radius: height / 2
        color: "transparent"
        border.width: Math.max(1, 2 * theme.px)
        border.color: theme.tint
    }
    Rectangle {
        id: knob
        objectName: "knob"
        width: root.height - 2 * inset
        height: width
        radius: width / 2
        readonly property real inset: 4 * theme.px
        anchors.verticalCenter: parent.verticalCenter
        border.width: Math.max(1, 1.5 * theme.px)
        Behavior on x { SmoothedAnimation { duration: 300 } }
        Behavior on border.color { ColorAnimation { } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.flip()
    }
    states: [
        State {
            name: "on"
            PropertyChanges { target: knob; x: root.width - knob.width - knob.inset; border.color: theme.tint
                              color: theme.baseColor0 }
            PropertyChanges { target: background; color: theme.tint; border.color: theme.tint }
        },
        State {
            name: "off"
            PropertyChanges { target: knob; x: knob.inset; border.color: theme.controlBorderColor
                              color: theme.controlBorderColor }
            PropertyChanges { target: background; color: theme.baseColor0; border.color: theme.controlBorderColor }
        }
    ]
}
