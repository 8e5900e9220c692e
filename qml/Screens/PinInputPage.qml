// Four dots and an invisible digit input: the PIN of the screen lock, for
// unlocking and for setting a new PIN. The user of the page reacts to pin.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property alias title: bar.text
    property alias text: label.text
    property alias currentInputText: input.text
    property string lastEnteredText: ""
    property string pin: ""
    property bool hasBackButton: true
    property bool quitOnAndroidBack: screenLockManager.locked
    // What the back key does; hides by default.
    property var backAction: null

    function clearInput() {
        lastEnteredText = ""
        input.text = ""
    }
    function handleBackKey() {
        // A lock page cannot be left.
        if (screenLockManager.locked)
            return
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }

    MenuBar {
        id: bar
        hasBackButton: !page.isFunctionScreen
        hasCloseButton: page.isFunctionScreen
        onBackClicked: page.handleBackKey()
        Component.onCompleted: leftButton.visible = Qt.binding(function() {
            return page.hasBackButton && !screenLockManager.locked
        })
    }

    KxLabel {
        id: label
        objectName: "pinPageText"
        y: page.height / 6
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    Row {
        id: dots
        objectName: "pinDots"
        spacing: 26 * theme.px
        anchors.horizontalCenter: parent.horizontalCenter
        y: page.height / 3 - height / 2
        Repeater {
            model: 4
            Rectangle {
                objectName: "pinDot" + index
                width: 26 * theme.px
                height: width
                radius: width / 2
                border.color: theme.tint
                border.width: 2 * theme.px
                color: index < page.pin.length ? theme.tint : "transparent"
            }
        }
    }

    TextInput {
        id: input
        objectName: "pinInput"
        x: dots.x - 100
        y: dots.y - 100
        width: dots.width + 200
        height: dots.height + 200
        opacity: 0
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
        validator: RegExpValidator { regExp: /[0-9]*/ }
        onTextChanged: {
            if (text.length > page.lastEnteredText.length) {
                var c = text.charAt(text.length - 1)
                if (c >= "0" && c <= "9")
                    page.pin += c
            } else if (text.length < page.lastEnteredText.length) {
                page.pin = page.pin.substring(0, Math.max(0, page.pin.length - 1))
            }
            page.lastEnteredText = text
        }
        Keys.onPressed: {
            // The input may be empty while dots are shown: Backspace still
            // takes the last one away.
            if (event.key === Qt.Key_Backspace && text.length === 0 && page.pin.length > 0) {
                page.pin = page.pin.substring(0, page.pin.length - 1)
                event.accepted = true
            }
        }
    }

    Timer {
        id: focusTimer
        interval: 510
        onTriggered: {
            if (!page.shown)
                return
            page.clearInput()
            input.forceActiveFocus()
            _keyboardHelper.tapItem(input)
        }
    }
    onShownChanged: if (shown) focusTimer.restart()
}
