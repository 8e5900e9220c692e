// The login form: user name (typed, or picked from the server's or this
// device's users) and password.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: loginScreen
    screenName: "kx_login_panel"
    backButton: bar.leftButton

    // The button can be used only while both fields hold text, whatever the
    // logic enabled.
    function updateSubmitButton() {
        loginButton.enabled = userName.text !== "" && password.text !== ""
    }

    onShowing: {
        userName.ignoreNextFocus = true
        updateSubmitButton()
    }

    MenuBar {
        id: bar
        text: qsTr("Login")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: leftButton.objectName = "kx_login_back"
    }
    FlickableColumn {
        anchors { top: bar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right;
                  margins: theme.margins * 2 }
        spacing: theme.margins
        KxLineEdit {
            id: userName
            objectName: "kx_login_user_name"
            width: parent.width
            placeholderText: qsTr("Username")
            onTextChanged: loginScreen.updateSubmitButton()
        }
        KxChoiceButton {
            objectName: "kx_login_user_list"
            width: parent.width
            onTextChanged: loginScreen.updateSubmitButton()
        }
        KxChoiceButton {
            objectName: "kx_login_pick_user"
            width: parent.width
            onTextChanged: loginScreen.updateSubmitButton()
        }
        KxLineEdit {
            id: password
            objectName: "kx_login_password"
            width: parent.width
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            onTextChanged: loginScreen.updateSubmitButton()
            onEnter: {
                closeInputMethod()
                if (loginButton.enabled)
                    loginButton.clicked()
            }
        }
        Item { width: parent.width; height: 30 * theme.px - theme.margins }
        KxButton {
            id: loginButton
            objectName: "kx_login_login"
            width: parent.width
            text: qsTr("Login")
            onEnabledChanged: if (enabled && (userName.text === "" || password.text === "")) enabled = false
        }
        KxButton {
            objectName: "kx_login_retry"
            width: parent.width
            clip: true
            visible: false
            height: activityIndicator.inProgress ? 0 : theme.buttonHeight
            text: qsTr("Retry")
        }
        KxLinkLabel {
            objectName: "kx_login_set_new_pwd"
            text: qsTr("Forgot Password?")
        }
        KxLinkLabel {
            objectName: "kx_login_register"
            text: qsTr("Register Now")
        }
        KxLinkLabel {
            objectName: "kx_login_switch"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Web login form")
        }
    }
}
