// The loader of a page over the screens (settings, profile, create Space):
// loaded on first use, shown through its page's shown property.
import QtQuick 2.15

Loader {
    id: loader

    // A request to show the page that came before it had loaded.
    property bool shownWhenLoaded: false

    anchors.fill: parent
    active: false
    asynchronous: false

    function ensureLoaded() {
        active = true
    }
    onShownWhenLoadedChanged: if (shownWhenLoaded) ensureLoaded()
    onLoaded: {
        if (item)
            item.loader = loader
        if (shownWhenLoaded && item) {
            shownWhenLoaded = false
            item.shown = true
        }
    }
}
