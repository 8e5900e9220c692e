// A button of the sort bar: its label in the middle, its icon at the right
// edge; the tint fills it while it is the chosen order. Clicked by mouse,
// Return or Space.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit

Rectangle {
    id: root
    property alias text: label.text
    property bool checked: false
    // The icon's source; empty shows none.
    property string image: ""
    // Turns the icon, e.g. an arrow that shows the direction.
    property real imageRotation: 0
    signal clicked()

    function click() { clicked() }

    implicitWidth: label.implicitWidth + 2 * icon.width + 4 * theme.margins
    implicitHeight: theme.contextMenuSortButtonHeight
    color: checked ? theme.tint : theme.baseColor8
    activeFocusOnTab: enabled && visible && Kit.pageOf(root) === _screenManager.topQuickItem

    KxLabel {
        id: label
        objectName: "sortButtonLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * icon.width - 2 * theme.margins)
        horizontalAlignment: Text.AlignHCenter
        size: 15
        // The text colour of the tint on the tint, the button's on the base.
        color: root.checked ? theme.tintTextColor : theme.buttonTextColor
    }
    KxColoredImage {
        id: icon
        objectName: "sortButtonIcon"
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        width: root.image === "" ? 0 : Math.round(16 * theme.px)
        height: width
        sourceSize.width: width
        sourceSize.height: height
        visible: root.image !== ""
        source: root.image
        color: label.color.toString()
        rotation: root.imageRotation
    }
    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.color: root.checked ? theme.tintTextColor : theme.tint
        border.width: 2
        visible: root.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
    Keys.onPressed: {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.clicked()
        }
    }
}
