// The forgotten password as a web page of the registration service.
import QtQuick 2.15
import com.quillmere.nativewebview 1.0
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: webPassword
    screenName: "kx_web_set_pwd_panel"
    backButton: bar.leftButton

    MenuBar {
        id: bar
        text: qsTr("Set Password")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: leftButton.objectName = "kx_web_set_pwd_login"
    }
    Rectangle {
        anchors { top: bar.bottom; bottom: lower.top; left: parent.left; right: parent.right; margins: theme.margins }
        color: theme.backgroundColor
        border.width: 1
        border.color: theme.baseColor6
        Loader {
            anchors.centerIn: parent
            width: parent.width - 2
            height: parent.height - 2
            sourceComponent: _quick2DRendererEnabled ? standIn : webView
        }
        Component {
            id: webView
            NativeWebView { objectName: "kx_web_set_pwd_browser" }
        }
        Component {
            id: standIn
            KxWebViewStandIn { objectName: "kx_web_set_pwd_browser" }
        }
    }
    Column {
        id: lower
        anchors { bottom: parent.bottom; left: parent.left; right: parent.right; margins: theme.margins * 2 }
        spacing: 20 * theme.px
        KxLinkLabel {
            objectName: "kx_web_set_pwd_switch"
            text: qsTr("Regular set-password form")
        }
        KxLinkLabel {
            objectName: "kx_web_set_pwd_register"
            text: qsTr("Register Now")
        }
    }
}
