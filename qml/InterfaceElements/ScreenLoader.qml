// The loader of one top-level screen: right of the menu and below the top
// bar (or the whole window), visible while its screen is current and loaded.
// Its page is shown only while the loader is visible and lies inside the
// window; the screen manager's showTopLevel() reaches it while visible.
import QtQuick 2.15

Loader {
    id: loader

    property string screen: ""
    property bool wholeWindow: false
    property bool forwardsShowTopLevel: true
    readonly property bool current: _screenManager.currentScreen === screen

    x: wholeWindow ? 0 : screenLeft
    y: wholeWindow ? 0 : screenTop
    width: parent.width - x
    height: parent.height - y
    asynchronous: true
    visible: current && status === Loader.Ready

    readonly property bool itemShown: visible && x < applicationWindow.width
    onItemShownChanged: if (item) item.shown = itemShown
    // Before the item is first shown: the screen stack keeps it under pages.
    onItemChanged: if (item && typeof item.isTopLevelScreen === "boolean") item.isTopLevelScreen = true

    // Back on a screen returns to the one before, unless the screen says
    // otherwise.
    onLoaded: {
        if (!item)
            return
        // A top-level screen replaces the last one at once, without sliding.
        item.displayAnimated = false
        item.hideAnimated = false
        if (item.backAction === null)
            item.backAction = function() { _screenManager.showLastScreen() }
        item.shown = itemShown
    }
    Connections {
        target: _screenManager
        enabled: loader.forwardsShowTopLevel && loader.visible
        function onShowTopLevel() {
            if (loader.item && typeof loader.item.showTopLevel === "function")
                loader.item.showTopLevel()
        }
    }
}
