// The forgotten password in two stages: the user asks for a temporary
// password, then enters it with the new password.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: forgotPassword
    objectName: "kx_set_pwd_panel"

    // The first click on the request button only moves on (the logic may
    // have sent the first temporary password by itself).
    property bool sendTempBtnClicked: false

    function initialize() {
        backItem.forceActiveFocus()
        shown = true
        focus = true
        userName.ignoreNextFocus = true
        sendTempBtnClicked = false
    }
    // The logic enables and disables the fields in quick succession: a change
    // of stage waits 100 ms, and a change undone meanwhile changes nothing.
    function showPasswordPage(show) {
        if (!sendTempBtnClicked)
            show = false
        if (show === secondStage.shown) {
            stageTimer.stop()
            return
        }
        if (stageTimer.running && stageTimer.showing === show)
            return
        stageTimer.showing = show
        stageTimer.restart()
    }
    // Another login page became the screen: this one goes without a transition.
    function hideAtOnce() {
        var animated = hideAnimated
        hideAnimated = false
        shown = false
        hideAnimated = animated
    }
    function handleBackKey() {
        if (secondStage.shown) {
            secondStage.shown = false
            initialize()
        } else {
            backItem.doClick()
        }
    }

    Timer {
        id: stageTimer
        objectName: "kx_set_pwd_stage_timer"
        property bool showing: false
        interval: 100
        onTriggered: secondStage.shown = showing
    }
    Connections {
        target: _screenManager
        function onCurrentScreenChanged() {
            var current = _screenManager.currentScreen
            if (current === "kx_set_pwd_panel")
                forgotPassword.initialize()
            else if (forgotPassword.shown && String(current).indexOf("kx_") === 0)
                forgotPassword.hideAtOnce()
        }
    }
    Item {
        id: backItem
        objectName: "kx_set_pwd_login"
        height: 0
        signal clicked()
        function doClick() { clicked() }
        onClicked: if (enabled && visible) forgotPassword.shown = false
    }
    MenuBar {
        id: bar
        text: qsTr("Forgot Password")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: backClicked.connect(backItem.doClick)
    }
    FlickableColumn {
        anchors { top: bar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right;
                  margins: theme.margins * 2 }
        spacing: theme.margins
        KxLabel {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: qsTr("A temporary password will be sent to your registered email address.")
        }
        Item { width: parent.width; height: theme.margins * 2 }
        KxLineEdit {
            id: userName
            objectName: "kx_set_pwd_user_name"
            width: parent.width
            placeholderText: qsTr("Username")
        }
        KxChoiceButton {
            objectName: "kx_set_pwd_pick_user"
            width: parent.width
        }
        KxChoiceButton {
            objectName: "kx_set_pwd_user_list"
            width: parent.width
        }
        KxButton {
            id: requestButton
            objectName: "kx_set_pwd_resend_temp"
            width: parent.width
            text: qsTr("Request temporary password")
            MouseArea {
                anchors.fill: parent
                enabled: requestButton.enabled
                onClicked: {
                    if (!forgotPassword.sendTempBtnClicked)
                        forgotPassword.sendTempBtnClicked = true
                    else
                        requestButton.clicked()
                    if (temporary.enabled)
                        forgotPassword.showPasswordPage(true)
                }
            }
        }
        KxButton {
            objectName: "kx_set_pwd_switch"
            width: parent.width
            text: qsTr("Use web form")
        }
    }
    KxPage {
        id: secondStage
        objectName: "kx_set_pwd_second_stage"
        MenuBar {
            id: stageBar
            text: qsTr("Password")
            hasBackButton: true
            onBackClicked: {
                secondStage.shown = false
                forgotPassword.initialize()
            }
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
                objectName: "kx_set_pwd_temp_pwd"
                width: parent.width
                placeholderText: qsTr("Temporary Password")
                onEnabledChanged: forgotPassword.showPasswordPage(enabled)
            }
            KxLineEdit {
                objectName: "kx_set_pwd_new_password"
                width: parent.width
                placeholderText: qsTr("New Password")
                echoMode: TextInput.Password
            }
            KxLineEdit {
                objectName: "kx_set_pwd_repeat_password"
                width: parent.width
                placeholderText: qsTr("Repeat Password")
                echoMode: TextInput.Password
                onEnter: if (saveButton.enabled) saveButton.clicked()
            }
            Item { width: parent.width; height: theme.margins }
            KxButton {
                id: saveButton
                objectName: "kx_set_pwd_set_and_login"
                width: parent.width
                text: qsTr("Save")
            }
        }
    }
}
