// The registration form: user name, e-mail address, password twice, the
// newsletter and the terms of use, which must be accepted before Register.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: registration
    screenName: "kx_reg_panel"
    backButton: bar.leftButton

    onShowing: userName.ignoreNextFocus = true

    MenuBar {
        id: bar
        text: qsTr("Registration")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: leftButton.objectName = "kx_reg_login"
    }
    FlickableColumn {
        id: fields
        // In landscape mode the buttons follow the fields directly; the fields
        // give up height (and scroll) so that the buttons stay on the page.
        anchors { top: bar.bottom; left: parent.left; right: parent.right; margins: theme.margins * 2 }
        height: landscapeMode ? Math.max(0, Math.min(contentHeight, registration.height - y - buttons.height
                                                                    - 4 * theme.margins))
                              : buttons.y - y - 2 * theme.margins
        spacing: theme.margins
        KxLineEdit {
            id: userName
            objectName: "kx_reg_user_name"
            width: parent.width
            placeholderText: qsTr("Username")
        }
        KxLineEdit {
            objectName: "kx_reg_email"
            width: parent.width
            placeholderText: qsTr("Email address")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
        }
        KxLineEdit {
            objectName: "kx_reg_password"
            width: parent.width
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
        }
        KxLineEdit {
            objectName: "kx_reg_confirm_password"
            width: parent.width
            placeholderText: qsTr("Repeat Password")
            echoMode: TextInput.Password
            onEnter: if (registerButton.enabled) registerButton.clicked()
        }
        KxToggleButtonField {
            objectName: "kx_reg_newsletter"
            width: parent.width
            text: qsTr("Accept newsletter")
        }
        Row {
            width: parent.width
            spacing: theme.margins
            Rectangle {
                id: termsDot
                objectName: "kx_reg_terms_dot"
                property bool checked: false
                width: 20 * theme.pt
                height: width
                radius: width / 2
                anchors.verticalCenter: parent.verticalCenter
                color: checked ? theme.tint : "transparent"
                border.width: activeFocus ? 2 : 1
                border.color: theme.tint
                activeFocusOnTab: true
                Keys.onSpacePressed: checked = !checked
                Keys.onReturnPressed: checked = !checked
                onCheckedChanged: registerButton.enabled = checked
                MouseArea {
                    anchors { fill: parent; margins: -15 * theme.px }
                    onClicked: termsDot.checked = !termsDot.checked
                }
            }
            KxLinkLabel {
                width: parent.width - termsDot.width - parent.spacing
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                size: 14
                text: qsTr("I accept the terms and conditions")
                onClicked: termsPage.shown = true
            }
        }
    }
    Column {
        id: buttons
        anchors { left: parent.left; right: parent.right; margins: theme.margins * 2 }
        y: landscapeMode ? fields.y + fields.height + 2 * theme.margins : parent.height - height - 40 * theme.px
        spacing: theme.margins
        KxButton {
            id: registerButton
            objectName: "kx_reg_register"
            width: parent.width
            text: qsTr("Register")
            enabled: false
            onEnabledChanged: if (enabled && !termsDot.checked) enabled = false
        }
        KxButton {
            objectName: "kx_reg_retry"
            width: parent.width
            clip: true
            visible: false
            text: qsTr("Retry")
        }
        KxButton {
            objectName: "kx_reg_switch"
            width: parent.width
            text: qsTr("Go to web registration")
        }
    }
    KxPage {
        id: termsPage
        objectName: "kx_reg_terms_page"
        isFunctionScreen: true
        MenuBar {
            id: termsBar
            text: qsTr("Terms of Use")
            hasCloseButton: true
            onBackClicked: termsPage.shown = false
        }
        Flickable {
            id: terms
            anchors { top: termsBar.bottom; bottom: termsDecline.top; left: parent.left; right: parent.right;
                      margins: theme.margins }
            clip: true
            contentHeight: termsText.height
            KxLabel {
                id: termsText
                width: terms.width
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                size: 13
                text: _qrchelper.getResourceAsString(":/eulas/EULA.txt")
            }
        }
        KxButton {
            id: termsDecline
            objectName: "kx_reg_terms_decline"
            anchors { left: parent.left; bottom: parent.bottom }
            width: parent.width / 2
            text: qsTr("Decline")
            onClicked: {
                termsDot.checked = false
                termsPage.shown = false
            }
        }
        KxButton {
            objectName: "kx_reg_terms_accept"
            anchors { right: parent.right; bottom: parent.bottom }
            width: parent.width / 2
            text: qsTr("Accept")
            onClicked: {
                termsDot.checked = true
                termsPage.shown = false
            }
        }
    }
}
