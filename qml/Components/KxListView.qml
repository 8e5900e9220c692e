// The list view of the screens: begins under the title bar and the context
// menu, with a pull-down refresher, a placeholder for an empty list, a busy
// indicator and a scroll bar.
import QtQuick 2.15
import QtQuick.Window 2.15
import QtQuick.Controls 2.15 as Controls
import "Kit.js" as Kit

ListView {
    id: lv
    // Wheel handling is the view's own here: never set.
    property bool wheelActive: false
    property bool pullDownToRefreshEnabled: false
    property string placeHolderText: ""
    property real listViewHiddenPart: theme.menuBarHeight + 2 * theme.contextMenuHeight
    readonly property bool modelEmpty: {
        if (!model)
            return false
        if (model.fetchResultEmpty !== undefined)
            return model.fetchResultEmpty
        return count === 0
    }
    readonly property bool placeHolderShown: placeHolderText !== "" && !!model && modelEmpty

    signal requestedRefresh()
    signal placeHolderTextActivated(string link)

    function pressEmptySpace() {
        var page = Kit.pageOf(lv)
        if (page)
            page.emptySpacePressed()
        else
            closeOpenedItem()
    }

    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: theme.margins
    anchors.rightMargin: theme.margins
    anchors.topMargin: -listViewHiddenPart + theme.margins
    z: -1
    cacheBuffer: Screen.height > 0 ? Screen.height : 0
    boundsBehavior: Flickable.DragAndOvershootBounds
    spacing: theme.listItemSpacing

    header: Item {
        width: 1
        height: lv.listViewHiddenPart - theme.fileListFolderFileDivide
    }
    section.property: "section"
    // The gap between folders and files.
    section.delegate: Item {
        width: 1
        height: theme.fileListFolderFileDivide
    }

    Controls.ScrollBar {
        objectName: "listScrollBar"
        parent: lv.clip ? lv.parent : lv
        orientation: Qt.Vertical
        x: (parent === lv ? 0 : lv.x) + lv.width - width
        y: (parent === lv ? 0 : lv.y) + lv.listViewHiddenPart
        height: Math.max(0, lv.height - lv.listViewHiddenPart)
        size: lv.visibleArea.heightRatio
        position: lv.visibleArea.yPosition
        active: lv.movingVertically || pressed
        onPositionChanged: {
            if (pressed)
                lv.contentY = position * lv.contentHeight + lv.originY
        }
    }

    PullDownToRefresh {
        id: refresher
        objectName: "pullDownToRefresh"
        view: lv
        height: theme.fileItemHeight * 3 / 4
        enabled: lv.pullDownToRefreshEnabled
        anchors.topMargin: lv.listViewHiddenPart
        onRequestedRefresh: lv.requestedRefresh()
    }

    // The list cannot be worked from under the bars.
    MouseArea {
        objectName: "hiddenPartArea"
        parent: lv
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: lv.listViewHiddenPart
        onPressed: lv.pressEmptySpace()
    }
    MouseArea {
        objectName: "emptySpaceArea"
        parent: lv
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: lv.height > lv.contentHeight
        height: Math.max(0, lv.height - lv.contentHeight)
        propagateComposedEvents: true
        onPressed: lv.pressEmptySpace()
    }

    KxLabel {
        objectName: "placeHolder"
        parent: lv
        y: lv.listViewHiddenPart + theme.fileItemHeight
        width: lv.width
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.StyledText
        linkColor: color
        text: lv.placeHolderText
        visible: lv.placeHolderShown
        onLinkActivated: lv.placeHolderTextActivated(link)
    }

    Controls.BusyIndicator {
        objectName: "busyIndicator"
        parent: lv
        anchors.centerIn: parent
        z: 2
        running: lv.visible && !!lv.model && lv.model.busy === true
        visible: running
    }
}
