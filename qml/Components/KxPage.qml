// The base of every screen, settings page and panel: slides in and out, takes
// part in the screen manager's item stack while shown and answers the back key.
import QtQuick 2.15
import QtQuick.Window 2.15
import "Kit.js" as Kit

FocusScope {
    id: thePage
    readonly property bool kxIsPage: true
    // The Loader that holds the page, if any.
    property var loader: null
    property bool darkTheme: false
    property bool shown: false
    // Set by the loader of a top-level screen: it stays under the pages
    // shown over the screens.
    property bool isTopLevelScreen: false
    property bool isFunctionScreen: false
    property bool isPanel: false
    property bool displayAnimated: true
    property bool hideAnimated: true
    property bool isFullyDisplayed: false
    property real yWhenHidden: isFunctionScreen && parent ? parent.height : 0
    property real xWhenHidden: !isFunctionScreen && parent ? parent.width : 0
    // The back key hides the application instead of the page.
    property bool quitOnBackKey: false
    readonly property bool showsAsPanel: isPanel && landscapeMode
    // Whether this page is the one on top: only its controls take Tab.
    readonly property bool onTop: _screenManager.topQuickItem === thePage

    signal backKey()

    function getPage() { return thePage }
    function clearFocus() { background.forceActiveFocus() }
    function emptySpacePressed() {
        closeOpenedItem()
        clearFocus()
    }
    // A page may define its own.
    function handleBackKey() { shown = false }
    // Called by the screen manager for the Back and Escape keys.
    function backKeyPressed() {
        if (!quitOnBackKey)
            backKey()
        else
            _screenManager.onHideApplication()
        return true
    }
    // The width of the enclosing panel container.
    function sidePanelWidth() {
        for (var p = parent; p; p = p.parent)
            if (typeof p.panelWidth === "function")
                return p.panelWidth()
        return parent ? parent.width : 0
    }

    onBackKey: handleBackKey()
    onShownChanged: {
        // The focus moves first: a control keeps no active focus while it
        // leaves the tab chain.
        focus = shown
        // A page coming over another one that holds the keyboard takes it
        // first (a control cannot leave the tab chain while it has the
        // active focus); not a page inside that one, nor a top-level screen.
        if (shown && !isTopLevelScreen) {
            var held = Window.activeFocusItem
            var heldPage = held ? Kit.pageOf(held) : null
            if (heldPage && heldPage !== thePage && !Kit.isInside(thePage, heldPage))
                forceActiveFocus()
        }
        if (!shown)
            isFullyDisplayed = false
        if (shown)
            _screenManager.pushQuickItem(thePage)
        else
            _screenManager.popQuickItem(thePage)
        // Without animation the state applies at once (no transition runs).
        if (shown && !displayAnimated) {
            if (loader)
                loader.visible = true
            closeOpenedItem()
            isFullyDisplayed = true
        } else if (!shown && !hideAnimated) {
            if (loader)
                loader.visible = false
            closeOpenedItem()
        }
    }

    width: !visible || !parent ? 0 : showsAsPanel ? sidePanelWidth() : parent.width
    height: parent ? parent.height : 0
    clip: true
    visible: false
    x: 0
    y: 0

    Rectangle {
        id: background
        objectName: "pageBackground"
        anchors.fill: parent
        z: -100
        color: thePage.darkTheme ? theme.menuColor : theme.backgroundColor
    }
    // No press reaches a screen below.
    MouseArea {
        anchors.fill: parent
        z: -99
        onPressed: thePage.emptySpacePressed()
        onClicked: mouse.accepted = true
        onDoubleClicked: mouse.accepted = true
    }

    // One binding: two "when" conditions would pass through the base state.
    state: shown ? "visible" : "hidden"
    states: [
        State {
            name: "hidden"
            PropertyChanges { target: thePage; visible: false; x: thePage.xWhenHidden; y: thePage.yWhenHidden }
        },
        State {
            name: "visible"
            PropertyChanges {
                target: thePage
                visible: true
                x: thePage.showsAsPanel && thePage.parent ? thePage.parent.width - thePage.sidePanelWidth() : 0
                y: 0
            }
        }
    ]
    transitions: [
        Transition {
            from: "hidden"; to: "visible"; enabled: thePage.displayAnimated
            SequentialAnimation {
                ScriptAction {
                    script: {
                        if (thePage.loader)
                            thePage.loader.visible = true
                        closeInputMethod()
                    }
                }
                PropertyAction { target: thePage; property: "visible" }
                NumberAnimation { target: thePage; properties: "x,y"; duration: 500; easing.type: Easing.OutQuint }
                ScriptAction {
                    script: {
                        if (currentlySwipedItem)
                            closeOpenedItem()
                        thePage.isFullyDisplayed = true
                    }
                }
            }
        },
        Transition {
            from: "visible"; to: "hidden"; enabled: thePage.hideAnimated
            SequentialAnimation {
                ScriptAction {
                    script: {
                        thePage.isFullyDisplayed = false
                        closeInputMethod()
                    }
                }
                // The software keyboard closes first.
                PauseAnimation { duration: _keyboardHelper.visible ? 250 : 0 }
                NumberAnimation { target: thePage; properties: "y,x"; duration: 500; easing.type: Easing.OutQuint }
                PropertyAction { target: thePage; property: "visible" }
                ScriptAction {
                    script: {
                        if (thePage.loader)
                            thePage.loader.visible = false
                        // An item opened on the other side of a panel layout stays open.
                        if (currentlySwipedItem && Kit.isInside(currentlySwipedItem, thePage))
                            closeOpenedItem()
                    }
                }
            }
        }
    ]
}
