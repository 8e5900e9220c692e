// The desktop scroll bar beside a list or grid view: its handle shows the
// visible part and dragging it scrolls the view in proportion.
import QtQuick 2.15

Item {
    id: scrollBar

    property Flickable view: null
    readonly property real visibleFraction: view && view.contentHeight > 0
        ? Math.min(1, view.height / view.contentHeight) : 1
    readonly property real contentSpan: view ? Math.max(0, view.contentHeight - view.height) : 0

    width: theme.margins
    visible: view !== null && visibleFraction < 1
    anchors.right: view ? view.right : undefined
    anchors.top: view ? view.top : undefined
    anchors.bottom: view ? view.bottom : undefined

    // The handle follows the view except while it is dragged.
    function placeHandle() {
        if (dragArea.drag.active || !view || contentSpan <= 0)
            return
        handle.y = (view.contentY - view.originY) / contentSpan * (height - handle.height)
    }
    onHeightChanged: placeHandle()
    onContentSpanChanged: placeHandle()
    Connections {
        target: scrollBar.view
        function onContentYChanged() { scrollBar.placeHandle() }
    }

    Rectangle {
        id: handle
        objectName: "scrollBarHandle"
        x: (scrollBar.width - width) / 2
        width: theme.scrollBarWidth
        radius: width / 2
        color: theme.scrollBarColor
        height: Math.max(10, scrollBar.height * scrollBar.visibleFraction)
        onYChanged: {
            if (!dragArea.drag.active || !scrollBar.view || scrollBar.height <= height)
                return
            scrollBar.view.contentY = scrollBar.view.originY
                + y / (scrollBar.height - height) * scrollBar.contentSpan
        }
        MouseArea {
            id: dragArea
            anchors.fill: parent
            anchors.margins: -theme.margins / 2
            drag.target: handle
            drag.axis: Drag.YAxis
            drag.minimumY: 0
            drag.maximumY: scrollBar.height - handle.height
        }
    }
}
