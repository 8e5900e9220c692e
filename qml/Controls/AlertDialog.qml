// The alert's window: a title, a text, up to two input fields and a row of
// buttons. Return clicks the accepting button; Escape, like the close
// button, answers the alert as rejected.
import QtQuick 2.15
import QtQuick.Controls 2.15
import QtQuick.Window 2.15

Window {
    id: dialog
    objectName: "alertDialog"

    // 0 Default, 1 PlainTextInput, 2 PasswordInput, 3 UserNamePasswordInput.
    property int style: 0
    property string text: ""
    property alias upperTextFieldText: upperField.text
    property alias lowerTextFieldText: lowerField.text
    property alias upperTextFieldPlaceholderText: upperField.placeholderText
    property alias lowerTextFieldPlaceholderText: lowerField.placeholderText
    // Maps {btnText, btnID, btnRole} in the layout's order.
    property var buttonModel: []
    property Component buttonDelegate: pushButton
    readonly property int acceptRole: 2
    signal buttonClicked(int id)
    // Escape: the same answer as the close button.
    signal dismissed()

    function clickAcceptButton() {
        for (var i = 0; i < buttonModel.length; ++i)
            if (buttonModel[i].btnRole === acceptRole) {
                buttonClicked(buttonModel[i].btnID)
                return true
            }
        return false
    }

    modality: Qt.WindowModal
    flags: Qt.Dialog | Qt.CustomizeWindowHint | Qt.WindowCloseButtonHint | Qt.WindowTitleHint
           | Qt.WindowSystemMenuHint
    color: systemPalette.window

    // The window's size is its content's, grown and shrunk with it.
    readonly property real preferredWidth: content.implicitWidth + 2 * content.padding
    readonly property real preferredHeight: content.implicitHeight + 2 * content.padding
    function fitWidth() {
        maximumWidth = 16777215
        width = preferredWidth
        minimumWidth = preferredWidth
        maximumWidth = preferredWidth
    }
    function fitHeight() {
        maximumHeight = 16777215
        height = preferredHeight
        minimumHeight = preferredHeight
        maximumHeight = preferredHeight
    }
    onPreferredWidthChanged: fitWidth()
    onPreferredHeightChanged: fitHeight()
    Component.onCompleted: {
        fitWidth()
        fitHeight()
    }

    SystemPalette { id: systemPalette; colorGroup: SystemPalette.Active }

    Component {
        id: pushButton
        Button {
            objectName: "button_" + modelData.btnID
            text: modelData.btnText
            onClicked: dialog.buttonClicked(modelData.btnID)
        }
    }

    FocusScope {
        id: keys
        anchors.fill: parent
        focus: true
        Keys.onReturnPressed: event.accepted = dialog.clickAcceptButton()
        Keys.onEnterPressed: event.accepted = dialog.clickAcceptButton()
        Keys.onEscapePressed: dialog.dismissed()

        Column {
            id: content
            padding: 10
            spacing: 10
            width: implicitWidth

            Label {
                objectName: "alertText"
                width: Math.max(220, buttonBox.width)
                visible: dialog.text !== ""
                text: dialog.text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
            }
            TextField {
                id: upperField
                objectName: "upperTextField"
                width: Math.max(220, buttonBox.width)
                visible: dialog.style === 1 || dialog.style === 3
                focus: visible
            }
            TextField {
                id: lowerField
                objectName: "lowerTextField"
                width: Math.max(220, buttonBox.width)
                visible: dialog.style === 2 || dialog.style === 3
                echoMode: TextInput.Password
                focus: visible && !upperField.visible
            }
            Rectangle {
                id: buttonBox
                objectName: "buttonBox"
                color: systemPalette.window
                visible: dialog.buttonModel.length > 0
                width: Math.max(220, buttonRow.implicitWidth)
                height: buttonRow.implicitHeight
                focus: dialog.style === 0
                Row {
                    id: buttonRow
                    anchors.right: parent.right
                    spacing: 5
                    Repeater {
                        model: dialog.buttonModel
                        delegate: dialog.buttonDelegate
                    }
                }
            }
        }
    }
}
