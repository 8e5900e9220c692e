// The web view's page: the platform's web engine view, reporting its load
// states and the script results to the native view that made it.
import QtQuick 2.15
import QtWebEngine 1.10

WebEngineView {
    id: page
    objectName: "webViewContent"

    property var nativeView: null

    anchors.fill: parent
    onLoadingChanged: if (nativeView) nativeView.onLoadingChanged(loadRequest.status)

    function collectValues(script) {
        runJavaScript(script, function(result) {
            if (nativeView)
                nativeView.onJavaScriptResultReceived(result)
        })
    }
}
