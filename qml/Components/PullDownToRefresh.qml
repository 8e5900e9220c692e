// The pull-down refresher at the top of a list view: pulled far enough while
// dragged, it asks for a refresh.
import QtQuick 2.15

Rectangle {
    id: root
    property Flickable view: parent
    property string pullDownLabelText: qsTr("Pull down to refresh")
    property string refreshingLabelText: qsTr("Refreshing...")
    readonly property real contentY: view ? view.contentY : 0
    readonly property bool dragging: view ? view.dragging : false
    readonly property bool isRefreshing: dragging && enabled && contentY < -(height + y)
    readonly property bool isPullDownToRefresh: dragging && enabled && contentY < -(height * 0.5 + y) && !isRefreshing
    property real previousContentY: 0.0
    signal requestedRefresh()

    color: "transparent"
    anchors.top: parent ? parent.top : undefined
    width: parent ? parent.width : 0
    z: -1
    visible: enabled
    opacity: contentY < -(height * 3 / 4) ? 1 : 0

    onIsRefreshingChanged: {
        if (isRefreshing && enabled)
            requestedRefresh()
    }
    onContentYChanged: {
        // Shown only while the user pulls down.
        label.visible = contentY < previousContentY
        previousContentY = contentY
    }

    KxLabel {
        id: label
        objectName: "pullDownLabel"
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        bold: true
        horizontalAlignment: Text.AlignHCenter
        text: root.isPullDownToRefresh ? root.pullDownLabelText : root.isRefreshing ? root.refreshingLabelText : ""
    }
}
