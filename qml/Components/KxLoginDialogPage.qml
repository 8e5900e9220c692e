// The base of the login pages: shown when the screen manager makes its name
// the current screen, hidden at once when another login page becomes it (one
// login page is visible at a time), and left by its back button or the
// Back/Escape key.
import QtQuick 2.15

KxPage {
    id: loginPage

    property string screenName: ""
    // A clickable item that leads back (a title bar's left button).
    property Item backButton: null
    readonly property bool quitOnAndroidBack: !backButton || !backButton.visible

    signal showing()

    // Another login page became the screen: this one goes without a transition.
    function hideAtOnce() {
        var animated = hideAnimated
        hideAnimated = false
        shown = false
        hideAnimated = animated
    }
    function hideScreen() { shown = false }
    function handleAndroidBack() {
        if (backButton && backButton.visible && backButton.enabled)
            backButton.clicked()
    }
    function handleBackKey() { handleAndroidBack() }

    objectName: screenName
    quitOnBackKey: quitOnAndroidBack

    Connections {
        target: _screenManager
        function onCurrentScreenChanged() {
            var current = _screenManager.currentScreen
            if (current === loginPage.screenName) {
                loginPage.clearFocus()
                loginPage.shown = true
                loginPage.focus = true
                loginPage.showing()
            } else if (loginPage.shown && String(current).indexOf("kx_") === 0) {
                loginPage.hideAtOnce()
            }
        }
    }
    Component.onCompleted: {
        if (backButton)
            backButton.clicked.connect(hideScreen)
    }
}
