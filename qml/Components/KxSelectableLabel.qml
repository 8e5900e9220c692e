// A label whose text can be selected with the mouse and copied.
import QtQuick 2.15

Item {
    id: root
    property alias text: label.text
    property alias bold: label.bold
    property alias size: label.size
    property alias darkTheme: label.darkTheme
    property alias font: label.font
    property alias verticalAlignment: label.verticalAlignment
    property alias horizontalAlignment: label.horizontalAlignment
    property alias color: label.color
    property alias elide: label.elide
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    KxLabel {
        id: label
        anchors.fill: parent
        visible: input.opacity === 0
    }
    TextInput {
        id: input
        objectName: "selectableInput"
        anchors.fill: parent
        text: label.text
        font: label.font
        horizontalAlignment: label.horizontalAlignment
        verticalAlignment: label.verticalAlignment
        color: label.color
        readOnly: true
        selectByMouse: true
        selectionColor: theme.tint
        selectedTextColor: theme.tintTextColor
        clip: true
        opacity: activeFocus || selectedText.length > 0 ? 1 : 0
        // The start of a long text stays in view.
        onTextChanged: cursorPosition = 0
    }
}
