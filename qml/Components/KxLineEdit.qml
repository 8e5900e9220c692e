// The one-line text input.
import QtQuick 2.15
import QtQuick.Controls 2.15
import "Kit.js" as Kit

FocusScope {
    id: root
    property alias text: field.text
    property alias placeholderText: field.placeholderText
    property alias font: field.font
    property alias echoMode: field.echoMode
    property alias validator: field.validator
    property alias inputMethodHints: field.inputMethodHints
    property alias acceptableInput: field.acceptableInput
    property alias readonly: field.readOnly
    // An asset name without extension, shown at the left.
    property string icon: ""
    property bool darkTheme: false
    // Kept for a message bubble; not shown.
    property string highlight: ""
    // Skips the next selectAllAndSetFocus() (the first automatic focus of a
    // freshly shown page).
    property bool ignoreNextFocus: false
    readonly property alias field: field

    signal enter()
    signal editingFinished()

    function selectAllAndSetFocus() {
        if (ignoreNextFocus) {
            ignoreNextFocus = false
            return
        }
        field.selectAll()
        field.forceActiveFocus()
    }

    activeFocusOnTab: Kit.pageOf(root) === _screenManager.topQuickItem
    width: parent ? parent.width : 0
    height: theme.controlItemHeight

    onEnter: {
        var next = field.nextItemInFocusChain(true)
        if (next && next !== field) {
            console.log("KxLineEdit: next focus", next)
            next.forceActiveFocus()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: root.darkTheme ? theme.baseColor6 : theme.inputBackgroundColor
        border.width: field.activeFocus ? 1 : 0
        border.color: theme.tint
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            propagateComposedEvents: true
            onClicked: {
                field.forceActiveFocus()
                mouse.accepted = false
            }
        }
    }
    KxColoredImage {
        id: iconImage
        anchors.left: parent.left
        anchors.leftMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        visible: root.icon !== ""
        source: root.icon === "" ? "" : theme.svg(root.icon)
        sourceSize: Qt.size(28 * theme.px, 28 * theme.px)
        color: theme.lightTextColor
    }
    TextField {
        id: field
        objectName: "lineEditField"
        anchors.left: iconImage.visible ? iconImage.right : parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.margins: theme.margins
        focus: true
        activeFocusOnTab: root.activeFocusOnTab
        color: root.darkTheme ? theme.baseColor2 : theme.textColor
        font.pixelSize: 16 * theme.pt
        font.family: theme.font
        font.weight: theme.fontWeightNormal
        selectByMouse: true
        selectionColor: theme.tint
        selectedTextColor: theme.tintTextColor
        placeholderTextColor: theme.lightTextColor
        background: null
        onEditingFinished: {
            _keyboardHelper.hideEditMenu(field)
            root.editingFinished()
        }
        // Emitted only for acceptable input.
        onAccepted: root.enter()
    }
}
