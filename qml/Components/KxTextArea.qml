// The multi-line text input.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Kit.js" as Kit

TextArea {
    id: root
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
    selectByMouse: true
    selectionColor: theme.tint
    selectedTextColor: theme.tintTextColor
    // The text area's own placeholder, in the light text colour.
    placeholderTextColor: theme.lightTextColor
}
