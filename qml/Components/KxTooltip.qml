// The window's one tooltip, declared once on top of everything (id globalTooltip).
import QtQuick 2.15

Rectangle {
    id: root
    property alias text: label.text
    // The area that showed the tooltip; it takes the tooltip away again.
    property var owner: null

    // The room the mouse pointer takes.
    readonly property real pointerOffset: 5 * theme.px

    // One axis of the placement: right of (below) the pointer, else left of
    // (above) it, else against the window edge away from the pointer.
    function place(p, size, room) {
        if (p + size + pointerOffset <= room)
            return p + pointerOffset
        if (p - size - pointerOffset > 0)
            return p - size - pointerOffset
        return p > room / 2 ? 0 : room - size
    }

    function showTooltip(text, item, posx, posy) {
        owner = item
        label.text = text
        var p = parent ? item.mapToItem(parent, posx, posy) : Qt.point(posx, posy)
        var roomX = parent ? parent.width : width
        var roomY = parent ? parent.height : height
        x = place(p.x, width, roomX)
        y = place(p.y, height, roomY)
        if (state === "shown")
            hideTimer.restart()
        state = "shown"
    }

    function hideTooltip() {
        hideTimer.stop()
        owner = null
        state = "hidden"
    }
    // Hides the tooltip if item showed it.
    function hideTooltipOf(item) {
        if (owner === item && state === "shown")
            hideTooltip()
    }

    color: theme.tint
    radius: 15 * theme.px
    width: label.implicitWidth + 2 * theme.margins
    height: label.implicitHeight + 2 * theme.margins
    visible: opacity > 0.01
    state: "hidden"

    KxLabel {
        id: label
        anchors.centerIn: parent
        size: 15
        color: theme.tintTextColor
    }
    Timer {
        id: hideTimer
        interval: 5000
        onTriggered: root.hideTooltip()
    }
    states: [
        State { name: "shown"; PropertyChanges { target: root; opacity: 1 } },
        State { name: "hidden"; PropertyChanges { target: root; opacity: 0 } }
    ]
    transitions: [
        Transition {
            to: "shown"
            SequentialAnimation {
                NumberAnimation { property: "opacity"; duration: 300; easing.type: Easing.OutQuint }
                ScriptAction { script: hideTimer.restart() }
            }
        },
        Transition {
            to: "hidden"
            NumberAnimation { property: "opacity"; duration: 300; easing.type: Easing.OutQuint }
        }
    ]
}
