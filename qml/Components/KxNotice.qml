// The window's one notice: a line at the bottom that says what an action did
// (an invitation sent, a version made current) and goes after a few seconds.
// Declared once on top of the screens (id globalNotice). Plain text only.
import QtQuick 2.15

Rectangle {
    id: root
    objectName: "globalNotice"
    property alias text: label.text
    readonly property bool shown: state === "shown"

    function showNotice(text) {
        label.text = text
        state = "shown"
        hideTimer.restart()
    }
    function hideNotice() {
        hideTimer.stop()
        state = "hidden"
    }

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    y: parent ? parent.height - height - 3 * theme.margins : 0
    width: Math.min(label.implicitWidth + 4 * theme.margins, parent ? parent.width - 4 * theme.margins : 400)
    height: label.implicitHeight + 2 * theme.margins
    radius: height / 2
    color: theme.buttonColor
    visible: opacity > 0.01
    opacity: 0
    state: "hidden"

    KxLabel {
        id: label
        objectName: "globalNoticeText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width - 4 * theme.margins)
        size: 15
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        color: theme.buttonTextColor
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.hideNotice()
    }
    Timer {
        id: hideTimer
        interval: 6000
        onTriggered: root.hideNotice()
    }
    states: [
        State { name: "shown"; PropertyChanges { target: root; opacity: 1 } },
        State { name: "hidden"; PropertyChanges { target: root; opacity: 0 } }
    ]
    transitions: Transition { NumberAnimation { property: "opacity"; duration: 250 } }
}
