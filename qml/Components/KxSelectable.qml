// The selection frame of a list item: a column with a round dot at the left
// while selection is on.
import QtQuick 2.15

Item {
    id: root
    property bool selected: false
    property bool selectionEnabled: true
    default property alias content: contentItem.data

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0

    Item {
        id: column
        objectName: "selectionColumn"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.selectionEnabled ? 3 * theme.margins + root.height / 3 : 0
        clip: true
        visible: root.selectionEnabled || widthAnimation.running
        Behavior on width {
            SequentialAnimation {
                id: widthAnimation
                // The context menu's height animation runs first.
                PauseAnimation { duration: 200 }
                NumberAnimation { duration: root.selectionEnabled ? 100 : 250; easing.type: Easing.InQuad }
            }
        }
        Rectangle {
            objectName: "selectionDot"
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: theme.margins
            width: Math.min(root.height / 3, column.width)
            height: width
            radius: width / 2
            color: root.selected ? theme.tint : "transparent"
            border.width: 2
            border.color: root.selected ? "transparent" : theme.baseColor3
        }
    }
    Item {
        id: contentItem
        anchors.left: column.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
    }
}
