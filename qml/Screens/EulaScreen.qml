// The licence agreement: its text, Decline and Accept.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: eula
    screenName: "kx_eula_panel"

    MenuBar {
        id: bar
        text: qsTr("License Agreement")
    }
    Flickable {
        id: licence
        anchors { top: bar.bottom; bottom: decline.top; left: parent.left; right: parent.right; margins: theme.margins }
        clip: true
        contentHeight: licenceText.height
        KxLabel {
            id: licenceText
            width: licence.width
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            size: 13
            text: _qrchelper.getResourceAsString(":/eulas/EULA.txt")
        }
    }
    KxButton {
        id: decline
        objectName: "kx_eula_decline"
        text: qsTr("Decline")
        anchors { left: parent.left; bottom: parent.bottom }
        width: parent.width / 2
    }
    KxButton {
        objectName: "kx_eula_accept"
        text: qsTr("Accept")
        anchors { right: parent.right; bottom: parent.bottom }
        width: parent.width / 2
    }
}
