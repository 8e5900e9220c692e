// The standard push button.
import QtQuick 2.15
import "Kit.js" as Kit

Rectangle {
    id: root
    property bool darkTheme: false
    property alias text: label.text
    property string tooltip: ""
    // In a context menu: the width the button asks for (a row short of room
    // gives it less). 0 elsewhere.
    property real wantedWidth: 0
    readonly property bool pressed: mouseArea.pressed
    signal clicked()

    function click() { clicked() }

    activeFocusOnTab: Kit.pageOf(root) === _screenManager.topQuickItem
    height: theme.buttonHeight
    color: !enabled ? theme.disabledButtonColor
         : (pressed || (activeFocus && !_isDevice) || darkTheme) ? theme.tint : theme.buttonColor
    opacity: pressed && darkTheme ? 0.8 : 1

    KxLabel {
        id: label
        anchors.centerIn: parent
        // A caption wider than the button gets smaller, then shortened.
        width: Math.min(implicitWidth, Math.max(0, root.width - 8 * theme.px))
        horizontalAlignment: Text.AlignHCenter
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 10 * theme.pt
        size: 15
        darkTheme: root.darkTheme
        color: root.enabled && (root.darkTheme || root.pressed) ? theme.tintTextColor : theme.buttonTextColor
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        onClicked: root.clicked()
    }
    KxTooltipArea {
        anchors.fill: parent
        text: root.tooltip
    }
    Keys.onPressed: {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.clicked()
        }
    }
}
