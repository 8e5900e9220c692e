// Put over an item that should have a tooltip. Presses pass to the items below.
import QtQuick 2.15
import "Kit.js" as Kit

MouseArea {
    id: root
    property string text: ""
    property bool realPressed: false
    readonly property bool onTopPage: Kit.pageOf(root) === _screenManager.topQuickItem

    enabled: text !== "" && onTopPage
    visible: enabled
    hoverEnabled: true
    acceptedButtons: Qt.AllButtons

    onPressed: {
        realPressed = true
        mouse.accepted = false
    }
    onReleased: {
        realPressed = false
        mouse.accepted = false
    }
    onExited: {
        realPressed = false
        globalTooltip.hideTooltip()
    }
    onCanceled: globalTooltip.hideTooltip()
    // The pointer gone by any way (the area hidden, disabled, moved away
    // under a still pointer, or destroyed with its row) takes the tooltip.
    onContainsMouseChanged: if (!containsMouse) globalTooltip.hideTooltipOf(root)
    onVisibleChanged: if (!visible) globalTooltip.hideTooltipOf(root)
    onTextChanged: if (globalTooltip.owner === root) globalTooltip.text = text
    Component.onDestruction: globalTooltip.hideTooltipOf(root)

    Timer {
        id: showTimer
        interval: 1000
        running: root.containsMouse && root.pressedButtons === 0 && !root.realPressed && root.text !== ""
        onTriggered: {
            if (root.containsMouse && !root.realPressed && root.onTopPage)
                globalTooltip.showTooltip(root.text, root, root.mouseX, root.mouseY)
        }
    }
}
