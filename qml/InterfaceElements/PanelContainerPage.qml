// A page of a main part and, in landscape mode, a side panel beside it. The
// line between them can be dragged; both sides keep a minimum width and the
// panel keeps the width the user chose.
import QtQuick 2.15
import "../Components"

KxPage {
    id: container

    default property alias mainContent: mainPart.data
    property alias panelArea: panelArea
    property Item currentPanel: null
    property Item pressedDelegate: null
    readonly property real minimumWidth: 380 * theme.px
    readonly property real handleWidth: 1
    property real userPanelWidth: minimumWidth
    readonly property bool panelShown: landscapeMode && currentPanel !== null && currentPanel.shown

    function panelWidth() {
        return Math.min(width - handleWidth - minimumWidth, Math.max(userPanelWidth, minimumWidth))
    }
    function openPanel(panel, delegate) {
        if (currentPanel && currentPanel !== panel)
            currentPanel.shown = false
        if (landscapeMode)
            closeOpenedItem()
        pressedDelegate = delegate === undefined ? null : delegate
        currentPanel = panel
        if (panel)
            panel.shown = true
    }
    // The panel width for the handle dragged to x (in the page): clamped so
    // that the main part and the panel keep their minimum widths.
    function dragHandleTo(x) {
        var wanted = width - handleWidth - x
        userPanelWidth = Math.max(minimumWidth, Math.min(wanted, width - handleWidth - minimumWidth))
    }

    Item {
        id: mainPart
        objectName: "panelContainerMain"
        height: parent.height
        width: container.panelShown ? container.width - container.panelWidth() - container.handleWidth
                                    : container.width
        clip: true
        Behavior on width {
            enabled: !handleArea.pressed
            NumberAnimation { duration: 500; easing.type: Easing.OutQuint }
        }
    }

    Rectangle {
        id: handle
        objectName: "panelContainerHandle"
        x: mainPart.width
        width: container.handleWidth
        height: parent.height
        color: theme.baseColor3
        visible: container.panelShown
        MouseArea {
            id: handleArea
            anchors.fill: parent
            anchors.leftMargin: -theme.margins / 2
            anchors.rightMargin: -theme.margins / 2
            cursorShape: Qt.SplitHCursor
            preventStealing: true
            onPositionChanged: if (pressed) container.dragHandleTo(mapToItem(container, mouse.x, 0).x)
        }
    }

    Item {
        id: panelArea
        objectName: "panelContainerPanel"
        x: container.panelShown ? mainPart.width + container.handleWidth : 0
        width: container.panelShown ? container.panelWidth() : container.width
        height: parent.height
    }
}
