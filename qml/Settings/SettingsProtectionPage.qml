// Application protection: PIN, password or none, the lock's time-out, and
// changing the PIN or password. The current secret is asked before the page
// opens.
import QtQuick 2.15
import com.quillmere.nativechoice 1.0
import "../Components"
import "../InterfaceElements"
import "../Screens"

SettingsSubPage {
    id: page
    title: qsTr("Protection")

    property bool verified: false
    readonly property bool protectionOn: screenLockManager.protectionModeSet
    readonly property bool authService: screenLockManager.usingAuthService
    property string firstPin: ""
    property string firstPassword: ""

    function modeText() {
        if (!protectionOn)
            return qsTr("None")
        return screenLockManager.usingPassword ? qsTr("Password") : qsTr("PIN")
    }
    function timeoutText() {
        if (!protectionOn)
            return qsTr("Never")
        if (screenLockManager.timeout === 0)
            return qsTr("Immediately")
        return qsTr("%n minute(s)", "", Math.floor(screenLockManager.timeout / 60))
    }
    function stateText() {
        if (!protectionOn)
            return qsTr("Application protection is currently not enabled.")
        return screenLockManager.usingPassword ? qsTr("A password has been set. Application protection is currently enabled.")
                                               : qsTr("A PIN has been set. Application protection is currently enabled.")
    }
    function askCurrentSecret() {
        verified = false
        if (!protectionOn && authService) {
            verified = true
            return
        }
        if (protectionOn && !screenLockManager.usingPassword) {
            checkPinPage.shown = true
            return
        }
        checkPasswordPage.text = authService && protectionOn ? qsTr("Enter your application password.")
                                                              : qsTr("Please enter your account password.")
        checkPasswordPage.shown = true
    }
    function startNewPin() {
        firstPin = ""
        newPinPage.text = qsTr("Please enter the new 4-digit PIN.")
        newPinPage.pin = ""
        newPinPage.shown = true
    }
    function startNewPassword() {
        firstPassword = ""
        newPasswordPage.text = qsTr("Enter the new application password")
        newPasswordPage.shown = true
    }

    onShownChanged: {
        if (shown) {
            askCurrentSecret()
            return
        }
        checkPinPage.shown = false
        checkPasswordPage.shown = false
        newPinPage.shown = false
        newPasswordPage.shown = false
        verified = false
    }

    KxSubMenuButton {
        objectName: "protectionModeButton"
        textLeft: qsTr("Protection Mode")
        textRight: page.modeText()
        onClicked: modeChoice.show()
    }
    KxSubMenuButton {
        objectName: "protectionTimeoutButton"
        textLeft: qsTr("Lock Screen After Timeout")
        textRight: page.timeoutText()
        enabled: page.protectionOn
        onClicked: timeoutChoice.show()
    }
    Item { width: 1; height: theme.margins }
    KxLabel {
        objectName: "protectionStateText"
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: page.stateText()
    }
    KxButton {
        objectName: "protectionChangeButton"
        width: parent.width
        visible: page.protectionOn
        text: screenLockManager.usingPassword ? qsTr("Change Password") : qsTr("Change PIN")
        onClicked: {
            if (!screenLockManager.usingPassword)
                page.startNewPin()
            else if (page.authService)
                page.startNewPassword()
            else if (typeof showProfile === "function")
                showProfile()
        }
    }

    NativeChoice {
        id: modeChoice
        objectName: "protectionModeChoice"
        title: qsTr("Protection Mode:")
        Component.onCompleted: {
            addButton(qsTr("Use PIN"), NativeChoice.NonDestructiveRole, 1)
            addButton(page.authService ? qsTr("Use Application Password") : qsTr("Use Account Password"),
                      NativeChoice.NonDestructiveRole, 2)
            addButton(qsTr("None"), NativeChoice.DestructiveRole, 3)
            addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0)
        }
    }
    Connections {
        target: modeChoice
        function onClicked(buttonId) {
            if (buttonId === 1)
                page.startNewPin()
            else if (buttonId === 2 && page.authService)
                page.startNewPassword()
            else if (buttonId === 2)
                screenLockManager.usePassword("")
            else if (buttonId === 3)
                screenLockManager.disableLocking()
        }
    }
    NativeChoice {
        id: timeoutChoice
        objectName: "protectionTimeoutChoice"
        title: qsTr("Screen Lock Timeout:")
        readonly property var seconds: [0, 60, 300, 600, 900]
        Component.onCompleted: {
            addButton(qsTr("Immediately"), NativeChoice.NonDestructiveRole, 0)
            addButton(qsTr("1 Minute"), NativeChoice.NonDestructiveRole, 1)
            addButton(qsTr("5 Minutes"), NativeChoice.NonDestructiveRole, 2)
            addButton(qsTr("10 Minutes"), NativeChoice.NonDestructiveRole, 3)
            addButton(qsTr("15 Minutes"), NativeChoice.NonDestructiveRole, 4)
            addButton(qsTr("Cancel"), NativeChoice.RejectRole, 5)
        }
    }
    Connections {
        target: timeoutChoice
        function onClicked(buttonId) {
            if (buttonId >= 0 && buttonId < timeoutChoice.seconds.length)
                screenLockManager.setTimeout(timeoutChoice.seconds[buttonId])
        }
    }

    // The current secret, asked before the page may be used; leaving it
    // unchecked leaves the settings page too.
    PinInputPage {
        id: checkPinPage
        parent: page
        z: 10
        objectName: "protectionCheckPin"
        title: qsTr("Enter PIN")
        text: qsTr("Please enter your 4-digit PIN.")
        backAction: function() {
            shown = false
            if (!page.verified)
                page.shown = false
        }
        onPinChanged: {
            if (pin.length < 4)
                return
            var entered = pin
            pin = ""
            clearInput()
            if (screenLockManager.validatePIN(entered)) {
                page.verified = true
                shown = false
            }
        }
    }
    PasswordInputPage {
        id: checkPasswordPage
        parent: page
        z: 10
        objectName: "protectionCheckPassword"
        title: qsTr("Enter Password")
        backAction: function() {
            shown = false
            if (!page.verified)
                page.shown = false
        }
        onSubmitPressed: {
            var entered = password
            password = ""
            if (screenLockManager.validatePassword(entered)) {
                page.verified = true
                shown = false
            }
        }
    }
    // A new PIN, asked twice.
    PinInputPage {
        id: newPinPage
        parent: page
        z: 10
        objectName: "protectionNewPin"
        title: qsTr("Enter PIN")
        Timer {
            id: pinStep
            interval: 100
            onTriggered: {
                // Digits typed on meanwhile belong to the next entry: a PIN
                // is four digits, never more.
                var entered = newPinPage.pin.substring(0, 4)
                var next = newPinPage.pin.substring(4, 8)
                newPinPage.pin = ""
                newPinPage.clearInput()
                if (page.firstPin === "") {
                    page.firstPin = entered
                    newPinPage.text = qsTr("Please confirm the 4-digit PIN.")
                } else if (entered === page.firstPin) {
                    screenLockManager.setPIN(entered)
                    page.firstPin = ""
                    newPinPage.shown = false
                    return
                } else {
                    page.firstPin = ""
                    newPinPage.text = qsTr("The two PINs did not match\n") + qsTr("Please enter the new 4-digit PIN.")
                }
                newPinPage.pin = next
            }
        }
        onPinChanged: if (pin.length === 4) pinStep.restart()
    }
    // A new application password, asked twice.
    PasswordInputPage {
        id: newPasswordPage
        parent: page
        z: 10
        objectName: "protectionNewPassword"
        title: qsTr("Enter Password")
        onSubmitPressed: {
            var entered = password
            password = ""
            if (page.firstPassword === "") {
                page.firstPassword = entered
                text = qsTr("Repeat the application password")
            } else if (entered === page.firstPassword) {
                screenLockManager.usePassword(entered)
                page.firstPassword = ""
                shown = false
            } else {
                page.firstPassword = ""
                text = qsTr("The two passwords did not match\n") + qsTr("Enter the new application password")
            }
        }
    }
}
