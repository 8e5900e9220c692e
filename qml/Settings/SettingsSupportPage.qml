// A support request: contact data, a description and, when wanted, the log
// files. The request says what it contains before it goes.
import QtQuick 2.15
import com.quillmere.nativealertdialog 1.0
import com.quillmere.supportPage 1.0
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Support")

    readonly property bool sending: support.state === CSupportPage.S_Preparing
        || support.state === CSupportPage.S_Prepared || support.state === CSupportPage.S_Sending

    function send() {
        page.clearFocus()
        support.contactName = userEdit.text
        support.contactEmail = emailEdit.text
        support.contactTel = phoneEdit.text
        support.description = description.text
        if (support.attachLogFiles)
            privacyAlert.show()
        else
            support.send()
    }

    CSupportPage {
        id: support
        attachLogFiles: attachToggle.checked
        onStateChanged: {
            if (s === CSupportPage.S_Sent) {
                description.text = ""
                sentAlert.show()
            } else if (s === CSupportPage.S_Aborted) {
                failedAlert.text = qsTr("Failed to send support request: %1").arg(support.errorMessage)
                failedAlert.show()
            }
        }
    }

    KxToggleButtonField {
        id: attachToggle
        objectName: "supportAttachLogs"
        text: qsTr("Attach Log Files")
        checked: true
    }
    KxLineEdit {
        id: userEdit
        objectName: "supportUser"
        width: parent.width
        icon: "ic_flaeche_user"
        placeholderText: qsTr("Username/ Email address")
        text: _user.name
    }
    KxLineEdit {
        id: emailEdit
        objectName: "supportEmail"
        width: parent.width
        icon: "ic_flaeche_mail"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        placeholderText: qsTr("Email address")
        text: _user.email
    }
    KxLineEdit {
        id: phoneEdit
        objectName: "supportPhone"
        width: parent.width
        icon: "ic_flaeche_phone"
        placeholderText: qsTr("Phone")
    }
    KxTextArea {
        id: description
        objectName: "supportDescription"
        width: parent.width
        height: 2.5 * theme.controlItemHeight
        placeholderText: qsTr("Please describe your problem in detail")
    }
    KxButton {
        objectName: "supportSend"
        width: parent.width
        text: qsTr("Send")
        enabled: userEdit.text !== "" && description.text !== "" && !page.sending
        onClicked: page.send()
    }

    NativeAlertDialog {
        id: privacyAlert
        title: qsTr("Privacy")
        text: qsTr("This support request contains folder names, file names and Server URLs. No passwords or file data will be sent or enclosed.")
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok | NativeAlertDialog.Cancel)
        onAccepted: support.send()
    }
    NativeAlertDialog {
        id: sentAlert
        title: qsTr("Confirmation")
        text: qsTr("Support request sent successfully")
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok)
        onAccepted: {
            if (page.hasBackButton)
                page.shown = false
        }
    }
    NativeAlertDialog {
        id: failedAlert
        title: qsTr("Error")
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok)
    }
}
