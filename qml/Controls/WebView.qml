// The web view's page: the platform's web engine view, reporting its load
// states and the script results to the native view that made it. A preview
// shows its one local file: scripts, plug-ins, pictures, other local files,
// navigation elsewhere and new windows are refused.
import QtQuick 2.15
import QtWebEngine 1.10

WebEngineView {
    id: page
    objectName: "webViewContent"

    property var nativeView: null
    readonly property bool previewOnly: !!nativeView && nativeView.previewOnly === true

    anchors.fill: parent
    settings.javascriptEnabled: !previewOnly
    settings.pluginsEnabled: false
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: !previewOnly
    settings.javascriptCanOpenWindows: !previewOnly
    // Pictures would be fetched from wherever the file points, telling that
    // server that and when the file was looked at.
    settings.autoLoadImages: !previewOnly
    onLoadingChanged: if (nativeView) nativeView.onLoadingChanged(loadRequest.status)
    onNavigationRequested: {
        if (previewOnly && String(request.url) !== String(nativeView.url))
            request.action = WebEngineNavigationRequest.IgnoreRequest
    }

    function collectValues(script) {
        runJavaScript(script, function(result) {
            if (nativeView)
                nativeView.onJavaScriptResultReceived(result)
        })
    }
}
