// The signed-in user's profile: picture, name, e-mail address and phone
// numbers, and the way to a new password.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen
    objectName: "profileScreen"
    darkTheme: true
    isFunctionScreen: true

    function handleBackKey() {
        if (resetPasswordPage.shown)
            resetPasswordPage.shown = false
        else
            shown = false
    }
    function pickPicture() {
        pickerPage.pickProfilePicture()
    }

    onShownChanged: {
        if (shown)
            column.contentY = 0
        else
            resetPasswordPage.shown = false
    }

    MenuBar {
        id: bar
        text: qsTr("Profile")
        hasCloseButton: true
        onBackClicked: screen.shown = false
    }
    FlickableColumn {
        id: column
        anchors { top: bar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right;
                  margins: theme.margins * 2 }
        spacing: theme.margins

        Badge {
            id: badge
            objectName: "profileBadge"
            anchors.horizontalCenter: parent.horizontalCenter
            text: _user.initials
            picture: _user.image.toString()
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: screen.pickPicture()
            }
        }
        KxLinkLabel {
            objectName: "profilePictureLink"
            anchors.horizontalCenter: parent.horizontalCenter
            text: _user.image.toString() === "" ? qsTr("Set profile picture") : qsTr("Change profile picture")
            onClicked: screen.pickPicture()
        }
        Item { width: parent.width; height: theme.margins }
        KxLineEdit {
            objectName: "profileName"
            width: parent.width
            icon: "ic_flaeche_user"
            darkTheme: true
            enabled: false
            text: _user.name
        }
        KxLineEdit {
            id: email
            objectName: "profileEmail"
            width: parent.width
            icon: "ic_flaeche_mail"
            darkTheme: true
            placeholderText: qsTr("Email address")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: _user.email
            // The address on its way to the server: the field loses the
            // keyboard to the answer's alert and finishes editing again then.
            property string sentEmail: ""
            onEditingFinished: {
                if (text === _user.email || text === sentEmail)
                    return
                sentEmail = text
                _user.email = text
            }
            // A refused address comes back as the one in effect.
            Connections {
                target: _user
                function onUserChanged() {
                    email.sentEmail = ""
                    email.text = _user.email
                }
            }
        }
        KxLineEdit {
            id: phone
            objectName: "profilePhone"
            width: parent.width
            icon: "ic_flaeche_phone"
            darkTheme: true
            placeholderText: qsTr("Phone")
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: _user.phone
            onEditingFinished: if (text !== _user.phone) _user.phone = text
        }
        KxLineEdit {
            id: mobile
            objectName: "profileMobile"
            width: parent.width
            icon: "ic_flaeche_mobil"
            darkTheme: true
            placeholderText: qsTr("Mobile")
            inputMethodHints: Qt.ImhDialableCharactersOnly
            text: _user.mobile
            onEditingFinished: if (text !== _user.mobile) _user.mobile = text
            onEnter: closeInputMethod()
        }
        Item { width: parent.width; height: theme.margins }
        KxLinkLabel {
            objectName: "profileResetPasswordLink"
            visible: _settings.setPasswordEnabled === true
            text: qsTr("Reset Password")
            onClicked: resetPasswordPage.shown = true
        }
        KxButton {
            objectName: "profileLogOut"
            width: parent.width
            visible: false
            text: qsTr("Log out")
        }
    }
    ResetPasswordPage {
        id: resetPasswordPage
    }
}
