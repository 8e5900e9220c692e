// An icon button of the bars and the menu, drawn as a glyph until the named
// pictures are among the assets; clicked by mouse, Return or Space.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit

Item {
    id: button

    property string iconName: ""
    property string glyph: ""
    property string toolTip: ""
    property color color: theme.textColor

    signal clicked()

    implicitWidth: theme.buttonHeight
    implicitHeight: theme.buttonHeight
    // Like the kit's buttons: only on the top page (or outside every page).
    activeFocusOnTab: enabled && visible
                      && (Kit.pageOf(button) === null || Kit.pageOf(button) === _screenManager.topQuickItem)
    opacity: enabled ? 1 : 0.4

    Keys.onReturnPressed: button.clicked()
    Keys.onSpacePressed: button.clicked()

    KxLabel {
        id: label
        anchors.centerIn: parent
        text: button.glyph
        textFormat: Text.PlainText
        color: button.color
        font.pixelSize: Math.max(10, button.height * 0.55)
    }
    Rectangle {
        anchors.fill: parent
        radius: 3
        color: "transparent"
        border.color: theme.tint
        visible: button.activeFocus
    }
    MouseArea {
        anchors.fill: parent
        enabled: button.enabled
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
    KxTooltipArea {
        anchors.fill: parent
        text: button.toolTip
    }
}
