// A page of the settings: a title bar with a back button over a scrolling
// column of controls.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property alias title: bar.text
    property alias hasBackButton: bar.hasBackButton
    default property alias content: column.content
    // What leaving the page does; hides it by default.
    property var leaveAction: null

    function leave() {
        if (typeof leaveAction === "function")
            leaveAction()
        else
            shown = false
    }
    function handleBackKey() { leave() }

    MenuBar {
        id: bar
        objectName: "settingsSubPageBar"
        hasBackButton: true
        onBackClicked: page.leave()
    }
    FlickableColumn {
        id: column
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
    }
}
