// The row of buttons under a list's title bar. Each visible button keeps the
// width it asks for while the row has room; in a narrow window they share
// the row's width equally, and their captions are shortened, so that none
// leaves the window.
import QtQuick 2.15

Item {
    id: menu

    default property alias buttons: row.data
    property real spacing: theme.margins

    function visibleButtons() {
        var shown = []
        for (var i = 0; i < row.children.length; ++i) {
            var child = row.children[i]
            if (child.visible && child.wantedWidth > 0)
                shown.push(child)
        }
        return shown
    }
    function layOut() {
        var shown = visibleButtons()
        if (shown.length === 0)
            return
        var wanted = 0
        for (var i = 0; i < shown.length; ++i)
            wanted += shown[i].wantedWidth
        var room = Math.max(0, width - 2 * theme.margins - spacing * (shown.length - 1))
        var share = room / shown.length
        for (var j = 0; j < shown.length; ++j)
            shown[j].width = wanted <= room ? shown[j].wantedWidth : Math.floor(share)
    }

    height: theme.contextMenuHeight
    onWidthChanged: layOut()
    Component.onCompleted: layOut()

    Row {
        id: row
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        spacing: menu.spacing
        onVisibleChildrenChanged: menu.layOut()
    }
}
