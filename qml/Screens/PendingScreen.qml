// A screen whose content comes later: its title bar and its name, so that
// the window can already show, stack and navigate it.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property string title: ""
    property string titleObjectName: ""
    property alias menuBar: bar
    property alias hasBackButton: bar.hasBackButton
    property alias hasCloseButton: bar.hasCloseButton
    // What the back key does while this is the top item; hides by default.
    property var backAction: null

    // Returns the screen to its top level: nothing is opened below it yet.
    function showTopLevel() { }
    function handleBackKey() {
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }

    MenuBar {
        id: bar
        text: screen.title
        onBackClicked: screen.handleBackKey()
    }
    KxLabel {
        objectName: screen.titleObjectName
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: theme.lightTextColor
        font.pointSize: 16
        text: screen.title
    }
}
