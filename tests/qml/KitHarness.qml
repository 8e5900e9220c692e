// What the main window offers the kit's components, for the tests: the theme,
// the tooltip and the window-level names of the swiped item and the panel.
import QtQuick 2.15
import "qrc:/qml/quillmere_qml"
import "qrc:/qml/quillmere_qml/Components"

Item {
    id: harness
    width: 400
    height: 600

    property alias theme: themeItem
    property alias globalTooltip: tooltip
    property alias globalNotice: notice
    property var currentlySwipedItem: null
    property var currentlyDraggedItem: null
    property var currentPanel: null
    property bool landscapeMode: false
    property real sidePanelWidth: 150

    function isDevice() { return false }
    function closeInputMethod() { }
    function closeOpenedItem() {
        if (!currentlySwipedItem)
            return false
        currentlySwipedItem.close()
        return true
    }
    function getPage() { return null }
    function panelWidth() { return sidePanelWidth }

    KxTheme { id: themeItem }
    KxTooltip {
        id: tooltip
        z: 1000
    }
    KxNotice {
        id: notice
        z: 999
    }
}
