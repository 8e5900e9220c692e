// The frame of a list item with actions: swiped aside (on a device) or opened
// in a second row below the item (on the desktop) to show them.
import QtQuick 2.15
import "Kit.js" as Kit

Item {
    id: root
    // Entries {icon, action, enabled (default true), tooltip (optional),
    // text (optional caption), name (optional: the button's objectName is
    // "swipeAction_" and it)}.
    property var leftActions: []
    property var rightActions: []
    readonly property bool pressed: !_isDevice && (clickTimer.running || dragArea.pressed) && !dragArea.clickCanceled
    property bool swipeEnabled: true
    property bool doubleClickEnabled: false
    property alias dragItemColor: dragItem.color
    default property alias content: contentItem.data
    property bool shouldClosePanel: true
    property bool shouldOpenUnder: !_isDevice
    property bool isOpenUnder: false
    property real normalHeight: theme.fileItemHeight
    readonly property int actionCount: leftActions.length + rightActions.length
    readonly property bool hasActions: actionCount > 0
    readonly property alias dragItem: dragItem
    readonly property alias xAnimating: xAnimation.running

    signal clicked()
    signal doubleClicked()

    // In a list view the view's width: its content takes its width from the items.
    width: ListView.view ? ListView.view.width : parent ? parent.width : 0
    height: isOpenUnder ? 2 * normalHeight : normalHeight
    Behavior on height { NumberAnimation { id: heightAnimation; duration: 200; easing.type: Easing.OutQuad } }

    function closeOpenPanel() {
        if (shouldClosePanel && currentPanel && currentPanel.shown) {
            currentPanel.shown = false
            return true
        }
        return false
    }

    // Scrolls the enclosing list view so that this item is fully visible.
    function showWholly() {
        var delegate = root
        for (var p = root.parent; p; p = p.parent) {
            if (typeof p.positionViewAtIndex === "function" && typeof p.indexAt === "function") {
                var index = p.indexAt(delegate.x + 1, delegate.y + 1)
                if (index >= 0)
                    p.positionViewAtIndex(index, ListView.Contain)
                return
            }
            delegate = p
        }
    }

    function toggleOpenUnder() {
        closeOpenPanel()
        var wasOpen = isOpenUnder
        closeOpenedItem()
        if (wasOpen)
            return
        isOpenUnder = true
        currentlySwipedItem = dragItem
        scrollTimer.restart()
    }

    Timer {
        id: scrollTimer
        // The height animation's duration.
        interval: 200
        onTriggered: root.showWholly()
    }

    Rectangle {
        id: underLayer
        objectName: "underLayer"
        anchors.fill: parent
        color: theme.menuColor
        visible: dragItem.x !== 0 || root.isOpenUnder || heightAnimation.running
        readonly property real rowHeight: root.shouldOpenUnder ? root.normalHeight : root.height
        readonly property bool rowsShownAnyway: root.isOpenUnder || heightAnimation.running

        Row {
            id: rowL
            objectName: "leftActionRow"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: underLayer.rowHeight
            visible: dragItem.x <= 0 || underLayer.rowsShownAnyway
            Repeater {
                model: root.leftActions
                ActionButton {
                    entry: modelData
                    entries: root.leftActions
                    position: index
                    count: root.leftActions.length
                    step: !rowL.visible ? 0
                        : Kit.clamp01((-dragItem.x + x + width - rowL.width) / width)
                }
            }
        }
        Row {
            id: rowR
            objectName: "rightActionRow"
            anchors.right: root.shouldOpenUnder ? rowL.left : undefined
            anchors.left: root.shouldOpenUnder ? undefined : parent.left
            anchors.bottom: parent.bottom
            height: underLayer.rowHeight
            visible: dragItem.x >= 0 || underLayer.rowsShownAnyway
            Repeater {
                model: root.rightActions
                ActionButton {
                    entry: modelData
                    entries: root.rightActions
                    position: index
                    count: root.rightActions.length
                    step: !rowR.visible ? 0 : Kit.clamp01((dragItem.x - x) / width)
                }
            }
        }
    }

    component ActionButton: KxImageButton {
        property var entry: ({})
        property int count: 1
        property real step: 0
        objectName: entry.name !== undefined ? "swipeAction_" + entry.name : ""
        // Captions take more room, as far as the row has it for every button.
        width: root.shouldOpenUnder ? (text === "" ? underLayer.rowHeight
                                                   : Math.min(2 * underLayer.rowHeight, root.width / root.actionCount))
                                    : Math.min(underLayer.rowHeight, 7 / 8 * dragItem.width / Math.max(1, count))
        height: underLayer.rowHeight
        image: entry.icon !== undefined ? entry.icon : ""
        // A button never stands empty: without its picture it shows its tooltip.
        text: entry.text !== undefined ? entry.text : imageMissing ? tooltip : ""
        enabled: entry.enabled !== false
        tooltip: entry.tooltip !== undefined ? entry.tooltip : ""
        animationStep: root.shouldOpenUnder ? 1 : step
        Behavior on animationStep { SmoothedAnimation { velocity: 4 } }
        // The model's copy of an entry has lost its functions: the action
        // is taken from the list itself.
        property var entries: []
        property int position: -1
        onClicked: {
            var original = entries[position]
            if (original && typeof original.action === "function")
                original.action()
        }
    }

    // The moving part.
    Rectangle {
        id: dragItem
        objectName: "dragItem"
        property bool isOpen: false
        property real startX: 0
        property bool cancelled: false

        function close() {
            x = 0
            root.isOpenUnder = false
            currentlySwipedItem = null
        }
        // Cancels a running movement where it stands.
        function cancelMovement() {
            if (!xAnimation.running)
                return
            cancelled = true
            xAnimation.stop()
        }

        width: root.width
        height: root.shouldOpenUnder ? root.normalHeight : root.height
        color: theme.listItemBackgroundColor
        clip: true

        Behavior on x {
            enabled: !dragArea.drag.active
            SmoothedAnimation {
                id: xAnimation
                duration: 300
                velocity: 400
                maximumEasingTime: 20
                easing.type: Easing.InQuint
                onRunningChanged: {
                    if (running) {
                        dragItem.startX = dragItem.x
                        dragItem.cancelled = false
                        return
                    }
                    if (!dragItem.cancelled)
                        overshoot.overshootFrom(dragItem.startX)
                    if (dragItem.x === 0)
                        dragItem.isOpen = false
                }
            }
        }

        Item {
            id: contentItem
            width: parent.width
            height: parent.height
        }

        SequentialAnimation {
            id: overshoot
            property real target: 0
            function overshootFrom(startX) {
                var max = 400 * 150 / 1000 / 4
                target = Math.max(-max, Math.min(max, (dragItem.x - startX) * 0.1))
                restart()
            }
            NumberAnimation { target: contentItem; property: "x"; to: overshoot.target; duration: 150; easing.type: Easing.OutQuad }
            NumberAnimation { target: contentItem; property: "x"; to: 0; duration: 150; easing.type: Easing.InOutQuad }
        }

        // The right-edge fade; an upload progress bar at the bottom stays visible.
        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            width: 40 * theme.px
            height: parent.height - theme.scrollBarWidth
            z: 100
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#00000000" }
                GradientStop { position: 0.6; color: dragItem.color }
                GradientStop { position: 1.0; color: dragItem.color }
            }
        }

        KxColoredImage {
            objectName: "dragHandle"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            z: 101
            visible: !root.shouldOpenUnder && root.hasActions && root.swipeEnabled
            source: theme.svg("ic_flaeche_grib")
            sourceSize: Qt.size(16 * theme.px, 16 * theme.px)
            color: theme.baseColor2
        }
        KxColoredImage {
            id: openUnderArrow
            objectName: "openUnderArrow"
            anchors.right: parent.right
            anchors.rightMargin: theme.margins
            anchors.verticalCenter: parent.verticalCenter
            z: 101
            rotation: 90
            visible: root.shouldOpenUnder && root.hasActions && root.swipeEnabled
            source: theme.svg(root.isOpenUnder ? "ic_btn_back" : "ic_btn_forward")
            sourceSize: Qt.size(24 * theme.px, 24 * theme.px)
            // Grey on a light row, light grey on a dark one.
            color: theme.contrast(theme.baseColor4, dragItem.color) < 3 ? theme.baseColor2 : theme.baseColor4
            KxTooltipArea {
                anchors.fill: parent
                text: root.isOpenUnder ? "" : qsTr("Click Here for Additional Options")
            }
        }
        MouseArea {
            objectName: "openUnderArea"
            anchors.left: openUnderArrow.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            z: 101
            enabled: openUnderArrow.visible
            onClicked: root.toggleOpenUnder()
        }

        MouseArea {
            id: dragArea
            objectName: "swipeArea"
            property bool clickCanceled: false
            property bool swipePossible: false
            property bool wasOpen: false
            property bool dragged: false

            anchors.fill: parent
            drag.target: dragItem
            drag.axis: Drag.XAxis
            drag.maximumX: swipePossible ? rowR.width : 0
            drag.minimumX: swipePossible ? rowL.x - root.width : 0
            drag.threshold: 10

            onPressed: {
                swipePossible = root.swipeEnabled && !root.shouldOpenUnder
                wasOpen = dragItem.isOpen
                dragged = false
                clickCanceled = closeOpenedItem()
                if (root.closeOpenPanel())
                    clickCanceled = true
                currentlyDraggedItem = dragArea
            }
            onClicked: {
                if (clickCanceled || closeOpenedItem())
                    return
                if (!root.doubleClickEnabled)
                    root.clicked()
                else
                    clickTimer.restart()
            }
            onDoubleClicked: {
                if (!root.doubleClickEnabled || clickCanceled || closeOpenedItem())
                    return
                if (clickTimer.running) {
                    clickTimer.stop()
                    root.doubleClicked()
                }
            }
            onReleased: {
                if (dragged)
                    settle()
                currentlyDraggedItem = null
            }
            onCanceled: currentlyDraggedItem = null
            drag.onActiveChanged: {
                if (drag.active) {
                    dragged = true
                    dragItem.cancelMovement()
                }
            }

            // Snaps a dragged item open beyond half its height, else back.
            function settle() {
                var half = root.height / 2
                var x = dragItem.x
                if (x <= (wasOpen ? drag.minimumX + half : -half)) {
                    currentlySwipedItem = dragItem
                    dragItem.x = drag.minimumX
                    dragItem.isOpen = true
                } else if (x > (wasOpen ? drag.maximumX - half : half)) {
                    currentlySwipedItem = dragItem
                    dragItem.x = drag.maximumX
                    dragItem.isOpen = true
                } else {
                    dragItem.close()
                }
            }
        }
    }

    Timer {
        id: clickTimer
        interval: _isDevice ? 0 : _doubleClickInterval
        onTriggered: root.clicked()
    }
}
