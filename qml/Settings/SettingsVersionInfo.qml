// The program's version and, when there is one, the update message with its
// link; a newer version asks once in its own dialog.
import QtQuick 2.15
import com.quillmere.nativealertdialog 1.0
import com.quillmere.updateInfo 1.0
import "../Components"

Column {
    id: info
    spacing: theme.margins

    KxLabel {
        objectName: "settingsVersion"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        text: qsTr("Version %1").arg(_settings.getVersionString())
    }
    KxLabel {
        objectName: "settingsUpdateMessage"
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.RichText
        wrapMode: Text.Wrap
        text: updateInfo.message
        visible: text !== ""
        onLinkActivated: _urlhelper.openUrl(updateInfo.getUrl())
    }

    CUpdateInfo {
        id: updateInfo
        Component.onCompleted: initialize()
        onShowDialog: {
            updateDialog.text = html
            updateDialog.show()
        }
    }
    NativeAlertDialog {
        id: updateDialog
        objectName: "updateDialog"
        title: qsTr("Update available")
        Component.onCompleted: {
            addButton(qsTr("Open"), NativeAlertDialog.AcceptRole, 1)
            addButton(qsTr("Cancel"), NativeAlertDialog.RejectRole, 0)
            addButton(qsTr("Decline"), NativeAlertDialog.DestructiveRole, 2)
        }
    }
    Connections {
        target: updateDialog
        function onClicked(buttonId) {
            if (buttonId === 1 && updateInfo.getUrl().toString() !== "")
                _urlhelper.openUrl(updateInfo.getUrl())
            else if (buttonId === 2)
                updateInfo.onDontShowAgainClick(true)
        }
    }
}
