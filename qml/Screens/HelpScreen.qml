// The registration server's help pages in a web view.
import QtQuick 2.15
import com.quillmere.nativewebview 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen
    objectName: "helpScreen"

    // What the back key does; the screen loader sets it.
    property var backAction: null
    readonly property url helpUrl: _settings.webHelpEnabled === true ? _settings.webHelpUrl : ""
    // "loaded" once the view shows its page, "failed" when it could not.
    property string page: ""

    function handleBackKey() {
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }
    // Back at the start of the help: the view may have followed links.
    function showTopLevel() {
        if (view.item)
            view.item.url = helpUrl
    }
    // A new address (another language, another registration) shows at once.
    onHelpUrlChanged: showTopLevel()

    MenuBar {
        id: bar
        text: qsTr("Help")
    }
    Rectangle {
        anchors { top: bar.bottom; bottom: parent.bottom; left: parent.left; right: parent.right }
        color: theme.backgroundColor
        Loader {
            id: view
            objectName: "helpView"
            anchors.centerIn: parent
            width: parent.width - 2
            height: parent.height - 2
            sourceComponent: _quick2DRendererEnabled ? standIn : webView
            onLoaded: screen.showTopLevel()
        }
        Connections {
            target: view.item
            ignoreUnknownSignals: true
            function onLoadFinished(ok) { screen.page = ok ? "loaded" : "failed" }
            function onUrlChanged() { screen.page = "" }
        }
        Component {
            id: webView
            NativeWebView { }
        }
        Component {
            id: standIn
            KxWebViewStandIn { }
        }
    }
}
