// The multi-line text input.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Kit.js" as Kit

TextArea {
    id: root
    property alias placeholderText: placeholder.text
    readonly property bool isEmpty: length === 0
    signal cursorChanged()

    activeFocusOnTab: Kit.pageOf(root) === _screenManager.topQuickItem
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    background: Rectangle {
        // A frame reaching beyond the area, in the tint while it has the focus.
        x: -theme.margins
        y: -theme.margins
        width: root.width + 2 * theme.margins
        height: root.height + 2 * theme.margins
        color: "transparent"
        border.width: root.activeFocus ? 1 : 0
        border.color: theme.tint
    }
    color: theme.textColor
    font: placeholder.font
    selectByMouse: true
    selectionColor: theme.tint
    selectedTextColor: theme.tintTextColor

    KxLabel {
        id: placeholder
        anchors.fill: parent
        anchors.margins: 10
        visible: !root.activeFocus && root.length === 0
        color: theme.lightTextColor
        verticalAlignment: Text.AlignTop
        wrapMode: Text.Wrap
    }
}
