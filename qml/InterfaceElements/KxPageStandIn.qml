// The page base until the component kit brings its own: a focus scope that is
// pushed on the screen manager's item stack while shown, with a background
// that keeps presses from reaching the screen below.
import QtQuick 2.15

FocusScope {
    id: thePage

    property Item loader: null
    property bool darkTheme: false
    property bool shown: false
    property bool isFunctionScreen: false
    property bool isPanel: false
    property bool displayAnimated: true
    property bool hideAnimated: true
    property bool isFullyDisplayed: false
    property bool quitOnAndroidBack: false

    signal androidBackKey()

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    clip: true
    visible: shown

    function getPage() { return thePage }
    function handleAndroidBack() { shown = false }
    function clearFocus() { background.forceActiveFocus() }
    function emptySpacePressed() {
        closeOpenedItem()
        clearFocus()
    }
    function backKeyPressed() {
        if (quitOnAndroidBack)
            _screenManager.onHideApplication()
        else
            androidBackKey()
        return true
    }

    onAndroidBackKey: handleAndroidBack()
    onShownChanged: {
        if (loader)
            loader.visible = shown
        if (shown)
            _screenManager.pushQuickItem(thePage)
        else
            _screenManager.popQuickItem(thePage)
        focus = shown
        isFullyDisplayed = shown
    }
    Component.onCompleted: {
        if (shown) {
            _screenManager.pushQuickItem(thePage)
            isFullyDisplayed = true
        }
    }
    Component.onDestruction: if (shown) _screenManager.popQuickItem(thePage)

    Rectangle {
        id: background
        anchors.fill: parent
        z: -100
        color: thePage.darkTheme ? theme.menuColor : theme.backgroundColor
    }
    MouseArea {
        anchors.fill: parent
        z: -99
        onPressed: thePage.emptySpacePressed()
    }
}
