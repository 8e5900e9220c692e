// The login as a web page of the registration service, or, where no web
// view can be shown (the software renderer), a plain form whose entries the
// program posts to that page.
import QtQuick 2.15
import com.quillmere.nativewebview 1.0
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: webLogin
    screenName: "kx_web_login_panel"
    backButton: bar.leftButton

    MenuBar {
        id: bar
        text: qsTr("Login")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: leftButton.objectName = "kx_web_login_back"
    }
    Rectangle {
        id: viewArea
        anchors { top: bar.bottom; bottom: lower.top; left: parent.left; right: parent.right; margins: theme.margins }
        color: theme.backgroundColor
        border.width: _quick2DRendererEnabled ? 0 : 1
        border.color: theme.baseColor6

        // Without a web view the form below takes the view's name.
        Loader {
            anchors.centerIn: parent
            width: parent.width - 2
            height: parent.height - 2
            active: !_quick2DRendererEnabled
            sourceComponent: NativeWebView {
                objectName: "kx_web_login_browser"
                visible: false
            }
        }
        Item {
            id: loginForm
            objectName: _quick2DRendererEnabled ? "kx_web_login_browser" : ""
            property alias username: formUser.text
            property alias password: formPassword.text
            signal sendAuthentication()
            anchors.centerIn: parent
            width: parent.width - 2
            height: parent.height - 2
            visible: false

            Column {
                anchors { fill: parent; margins: theme.margins * 2 }
                spacing: theme.margins
                KxLineEdit {
                    id: formUser
                    objectName: "kx_web_login_form_user"
                    width: parent.width
                    placeholderText: qsTr("Username")
                    onEnter: {
                        closeInputMethod()
                        formPassword.selectAllAndSetFocus()
                    }
                }
                KxLineEdit {
                    id: formPassword
                    objectName: "kx_web_login_form_password"
                    width: parent.width
                    placeholderText: qsTr("Password")
                    echoMode: TextInput.Password
                    onEnter: {
                        closeInputMethod()
                        if (formButton.enabled)
                            formButton.clicked()
                    }
                }
                Item { width: parent.width; height: 30 * theme.px - theme.margins }
                KxButton {
                    id: formButton
                    objectName: "kx_web_login_form_login"
                    width: parent.width
                    text: qsTr("Login")
                    enabled: formUser.text !== "" && formPassword.text !== ""
                    onClicked: loginForm.sendAuthentication()
                }
            }
        }
    }
    Column {
        id: lower
        anchors { bottom: parent.bottom; left: parent.left; right: parent.right; margins: theme.margins * 2 }
        spacing: 20 * theme.px
        KxLinkLabel {
            objectName: "kx_web_login_switch"
            text: qsTr("Standard login")
        }
        KxLinkLabel {
            objectName: "kx_web_login_register"
            text: qsTr("Register Now")
        }
        KxButton {
            objectName: "kx_web_login_retry"
            width: parent.width
            text: qsTr("Retry")
        }
    }
}
