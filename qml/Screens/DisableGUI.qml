// The cover over the whole window while the account is deactivated (with the
// hint) or the device wiped out (invisible): it catches every click.
import QtQuick 2.15
import "../Components"
import com.quillmere.screenmanager 1.0

Item {
    id: cover
    objectName: "disableGUI"

    readonly property int guiState: _screenManager.guiState
    readonly property bool active: guiState !== ScreenManager.GUIEnabled

    // While it covers the window it is the top item and has the keyboard:
    // Back and Escape stop here, and so does every other key.
    function backKeyPressed() { return true }

    onActiveChanged: console.log("GUI state changed: " + guiState)
    onVisibleChanged: {
        if (visible) {
            _screenManager.pushQuickItem(cover)
            cover.forceActiveFocus()
        } else {
            _screenManager.popQuickItem(cover)
        }
    }

    // Nothing below takes the keyboard back while the cover is up.
    Connections {
        target: applicationWindow
        enabled: cover.visible
        function onActiveFocusItemChanged() {
            if (applicationWindow.activeFocusItem !== cover)
                cover.forceActiveFocus()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: theme.backgroundColor
        opacity: cover.guiState === ScreenManager.GUIDisabledWithHint ? 1 : 0
    }
    KxLabel {
        objectName: "disableGUIHint"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        visible: cover.guiState === ScreenManager.GUIDisabledWithHint
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        bold: true
        color: theme.textColor
        text: qsTr("Your user account has been deactivated on the Registration Server.\n\n"
                   + "Please contact the administrator for further information.")
    }
    MouseArea {
        objectName: "disableGUICatcher"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onPressed: if (cover.guiState === ScreenManager.GUIDisabledWithoutHint) console.log("GUI disabled")
        onWheel: wheel.accepted = true
    }
    // Keys do not reach the window below either.
    Keys.onPressed: event.accepted = true
}
