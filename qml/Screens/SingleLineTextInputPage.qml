// A page that asks for one line of text: a name, a password, a code. The
// button and Return confirm; an empty field confirms only when allowed.
import QtQuick 2.15
import QtQuick.Layouts 1.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property alias title: bar.text
    property alias topLabelText: topLabel.text
    property alias bottomLabelText: bottomLabel.text
    property alias icon: field.icon
    property alias placeholderText: field.placeholderText
    property alias text: field.text
    property alias validator: field.validator
    property alias echoMode: field.echoMode
    property alias confirmText: button.text
    property bool clearWhenShown: true
    property bool canBeEmpty: false
    readonly property bool canConfirm: canBeEmpty || field.text.length > 0

    signal confirmed()

    isFunctionScreen: true

    function confirm() {
        if (canConfirm)
            confirmed()
    }

    onShownChanged: {
        if (!shown)
            return
        if (clearWhenShown)
            field.text = ""
        focusTimer.restart()
    }

    Timer {
        id: focusTimer
        interval: 500
        onTriggered: _keyboardHelper.tapItem(field.field)
    }

    MenuBar {
        id: bar
        hasCloseButton: true
        onBackClicked: page.shown = false
    }

    ColumnLayout {
        anchors.top: bar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: theme.margins
        spacing: theme.listItemSpacing

        KxLabel {
            id: topLabel
            objectName: "singleLineTopLabel"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { implicitHeight: theme.margins; visible: topLabel.visible }
        KxLineEdit {
            id: field
            objectName: "singleLineField"
            Layout.fillWidth: true
            onEnter: page.confirm()
        }
        Item { implicitHeight: theme.margins; visible: bottomLabel.visible }
        KxLabel {
            id: bottomLabel
            objectName: "singleLineBottomLabel"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Item { implicitHeight: 60 }
        KxButton {
            id: button
            objectName: "singleLineConfirmButton"
            Layout.fillWidth: true
            Layout.leftMargin: theme.buttonSideMargin
            Layout.rightMargin: theme.buttonSideMargin
            enabled: page.canConfirm
            onClicked: page.confirm()
        }
    }
}
