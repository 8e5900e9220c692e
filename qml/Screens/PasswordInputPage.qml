// One password field and a submit button: the password of the screen lock,
// for unlocking and for setting an application password.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property alias title: bar.text
    property alias text: label.text
    property alias password: field.text
    property bool hasBackButton: true
    property bool quitOnAndroidBack: screenLockManager.locked
    property var backAction: null

    signal submitPressed()

    function handleBackKey() {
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
        objectName: "passwordPageText"
        y: page.height / 6
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    KxLineEdit {
        id: field
        objectName: "passwordField"
        y: page.height / 3
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 4 * theme.margins, 400 * theme.px)
        icon: "ic_flaeche_key"
        echoMode: TextInput.Password
        // The page's keyboard starts here, not on the button below.
        focus: true
        onEnter: {
            closeInputMethod()
            submit.clicked()
            // Return submits; the line edit's own move to the next item
            // would leave the keyboard on the button, and the next entry
            // (the repeated password, another try) would go nowhere.
            if (page.shown)
                field.field.forceActiveFocus()
        }
    }
    KxButton {
        id: submit
        objectName: "passwordSubmit"
        anchors.top: field.bottom
        anchors.topMargin: 2 * theme.margins
        anchors.horizontalCenter: parent.horizontalCenter
        width: field.width
        text: qsTr("Submit")
        onClicked: page.submitPressed()
    }

    Timer {
        id: focusTimer
        interval: 500
        onTriggered: {
            if (!page.shown)
                return
            field.field.forceActiveFocus()
            _keyboardHelper.tapItem(field.field)
        }
    }
    onShownChanged: {
        if (!shown)
            return
        field.text = ""
        focusTimer.restart()
    }
}
