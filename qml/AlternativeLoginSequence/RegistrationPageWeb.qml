// The registration as a web page of the registration service.
import QtQuick 2.15
import com.quillmere.nativewebview 1.0
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: webRegistration
    screenName: "kx_web_reg_panel"
    backButton: bar.leftButton
    // "loaded" once the view shows its page, "failed" when it could not.
    property string page: ""

    MenuBar {
        id: bar
        text: qsTr("Registration")
        hasBackButton: true
        additionalButtonModel: _isDevice ? [] : [{ glyph: "\u2699", icon: "ic_settings", tooltip: qsTr("Proxy settings"),
                                                   action: function() { proxyPage.shown = true } }]
        Component.onCompleted: leftButton.objectName = "kx_web_reg_login"
    }
    Rectangle {
        anchors { top: bar.bottom; bottom: lower.top; left: parent.left; right: parent.right; margins: theme.margins }
        color: theme.backgroundColor
        border.width: 1
        border.color: theme.baseColor6
        visible: !_quick2DRendererEnabled
        Loader {
            id: view
            anchors.centerIn: parent
            width: parent.width - 2
            height: parent.height - 2
            sourceComponent: _quick2DRendererEnabled ? standIn : webView
        }
        Connections {
            target: view.item
            ignoreUnknownSignals: true
            function onLoadFinished(ok) { webRegistration.page = ok ? "loaded" : "failed" }
            function onUrlChanged() { webRegistration.page = "" }
        }
        Component {
            id: webView
            NativeWebView { objectName: "kx_web_reg_browser" }
        }
        Component {
            id: standIn
            KxWebViewStandIn { objectName: "kx_web_reg_browser" }
        }
    }
    Column {
        id: lower
        anchors { bottom: parent.bottom; left: parent.left; right: parent.right; margins: theme.margins * 2 }
        spacing: 20 * theme.px
        KxLinkLabel {
            objectName: "kx_web_reg_switch"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Standard registration")
        }
        KxButton {
            objectName: "kx_web_reg_retry"
            width: parent.width
            text: qsTr("Retry")
        }
    }
}
