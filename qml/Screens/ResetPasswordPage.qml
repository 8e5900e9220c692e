// Changing the logged-in user's password with a temporary password: the
// request, then the temporary and the new password twice.
import QtQuick 2.15
import com.quillmere.nativealertdialog 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: resetPassword
    objectName: "resetPasswordPage"

    // Asks for the change when the two new passwords agree, else says so.
    function save() {
        if (newPassword.text !== repeatPassword.text) {
            alert.title = qsTr("Unable to set password")
            alert.text = qsTr("Passwords don't match")
            alert.show()
            return false
        }
        if (typeof _user.setPassword === "function")
            _user.setPassword(temporary.text, newPassword.text, true)
        return true
    }

    NativeAlertDialog {
        id: alert
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok)
    }
    Connections {
        target: _user
        ignoreUnknownSignals: true
        function onTempPasswordSent() {
            if (resetPassword.shown && !secondStage.shown)
                secondStage.shown = true
        }
        function onPasswordChanged() {
            if (!resetPassword.shown || !secondStage.shown)
                return
            secondStage.shown = false
            resetPassword.shown = false
            alert.title = qsTr("Password changed")
            alert.text = qsTr("Password has been changed")
            alert.show()
        }
    }
    MenuBar {
        id: bar
        text: qsTr("Forgot Password")
        hasBackButton: true
        onBackClicked: resetPassword.shown = false
    }
    KxLabel {
        anchors { top: bar.bottom; left: parent.left; right: parent.right; margins: theme.margins * 3 }
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
        text: qsTr("A temporary password will be sent to your registered email address.")
    }
    KxButton {
        objectName: "resetRequestButton"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: theme.margins * 2 }
        text: qsTr("Reset Password")
        onClicked: if (typeof _user.getTempPassword === "function") _user.getTempPassword()
    }
    KxPage {
        id: secondStage
        objectName: "resetPasswordSecondStage"
        MenuBar {
            id: stageBar
            text: qsTr("Password")
            hasBackButton: true
            onBackClicked: secondStage.shown = false
        }
        FlickableColumn {
            anchors { top: stageBar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right;
                      margins: theme.margins * 2 }
            spacing: theme.margins
            KxLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                elide: Text.ElideNone
                text: qsTr("The temporary password was sent via email.")
            }
            KxLineEdit {
                id: temporary
                objectName: "resetTemporaryPassword"
                width: parent.width
                placeholderText: qsTr("Temporary Password")
            }
            KxLineEdit {
                id: newPassword
                objectName: "resetNewPassword"
                width: parent.width
                placeholderText: qsTr("New Password")
                echoMode: TextInput.Password
            }
            KxLineEdit {
                id: repeatPassword
                objectName: "resetRepeatPassword"
                width: parent.width
                placeholderText: qsTr("Repeat Password")
                echoMode: TextInput.Password
                onEnter: if (saveButton.enabled) saveButton.clicked()
            }
            KxButton {
                id: saveButton
                objectName: "resetSaveButton"
                width: parent.width
                text: qsTr("Save")
                enabled: temporary.text !== "" && newPassword.text !== "" && repeatPassword.text !== ""
                onClicked: resetPassword.save()
            }
        }
    }
}
