// The account activation: where the e-mail went, resend it, check now.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: activation
    screenName: "kx_act_panel"
    backButton: bar.leftButton

    onShowing: bar.forceActiveFocus()

    MenuBar {
        id: bar
        text: qsTr("Account Activation")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: leftButton.objectName = "kx_act_login"
    }
    KxLabel {
        // The program's own text: the address in it is escaped.
        objectName: "kx_act_info"
        anchors { top: bar.bottom; left: parent.left; right: parent.right; margins: theme.margins * 3 }
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideNone
        textFormat: Text.AutoText
        size: 16
    }
    KxButton {
        objectName: "kx_act_resend_act_email"
        anchors { left: parent.left; right: parent.right; bottom: check.top; margins: theme.margins * 2 }
        text: qsTr("Resend email")
    }
    KxButton {
        id: check
        objectName: "kx_act_check"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; leftMargin: theme.margins * 2;
                  rightMargin: theme.margins * 2; bottomMargin: 40 * theme.px }
        text: qsTr("Check Activation")
    }
}
