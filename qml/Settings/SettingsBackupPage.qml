// Where the Space keys are kept: in the key repository on the registration
// server and in local backup files; importing keys and writing a backup.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import com.quillmere.nativechoice 1.0
import com.quillmere.nativeactivityindicator 1.0
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Backup")

    readonly property bool busy: _settings.importRunning
    readonly property url startFolder: _settings.backupPath !== "" ? _urlhelper.localFileUrlFromString(_settings.backupPath)
                                                                    : _urlhelper.getDocumentsFolder()

    onShownChanged: if (!shown) _settings.writeLocalBackupFileIfRequired(false)

    KxToggleButtonField {
        objectName: "backupOnServer"
        text: qsTr("Backup Keys on the Server")
        enabled: !page.busy
        checked: _settings.regRepoEnabled
        onToggled: {
            _settings.regRepoEnabled = value
            checked = Qt.binding(function() { return _settings.regRepoEnabled })
        }
    }
    KxLabel {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        size: 12
        text: qsTr("When enabled, the Registration Server Key Repository stores the keys to all your Spaces. The Key Repository is encrypted with your password, and can only by accessed by you, after a valid login.\n\nWhen in use, the Key Repository serves as a backup for your Space keys, and it also ensures that you have access to your Spaces when you login to Quillmere on a different device.\n\nThe Key Repository can be accessed as long as you remember your password, or you have a valid login on one of your Quillmere devices.\n\nChanging your password automatically deletes all keys stored in your key repository at that time.", "SPACEFOLDER")
    }
    KxToggleButtonField {
        objectName: "backupLocally"
        text: qsTr("Backup Keys Locally")
        enabled: !page.busy
        checked: _settings.performBackup
        onToggled: {
            _settings.performBackup = value
            checked = Qt.binding(function() { return _settings.performBackup })
        }
    }
    KxInformationField {
        objectName: "backupPath"
        textLeft: _settings.backupPath
        elideLeft: Text.ElideMiddle
    }
    KxButton {
        objectName: "backupChangeLocation"
        width: parent.width
        enabled: !page.busy
        text: qsTr("Change Location")
        onClicked: {
            folderDialog.folder = page.startFolder
            folderDialog.open()
        }
    }
    KxButton {
        objectName: "backupImport"
        width: parent.width
        enabled: !page.busy
        text: qsTr("Import Keys")
        onClicked: {
            importChoice.clear()
            if (_settings.regRepoEnabled)
                importChoice.addButton(qsTr("Import from Server"), NativeChoice.NonDestructiveRole, 1)
            importChoice.addButton(qsTr("Import from Backup File"), NativeChoice.NonDestructiveRole, 2)
            importChoice.addButton(qsTr("Cancel"), NativeChoice.RejectRole, 0)
            importChoice.show()
        }
    }
    KxButton {
        objectName: "backupCreate"
        width: parent.width
        enabled: !page.busy
        text: qsTr("Create New Backup")
        onClicked: _settings.writeLocalBackupFileIfRequired(true)
    }

    NativeActivityIndicator {
        parent: page
        style: NativeActivityIndicator.Large
        running: page.busy
    }
    NativeChoice {
        id: importChoice
        title: qsTr("Import Keys")
    }
    Connections {
        target: importChoice
        function onClicked(buttonId) {
            if (buttonId === 1) {
                _settings.importFromKeyRepository()
            } else if (buttonId === 2) {
                fileDialog.folder = page.startFolder
                fileDialog.open()
            }
        }
    }
    FileDialog {
        id: folderDialog
        title: qsTr("Select New Location")
        selectFolder: true
        onAccepted: _settings.backupPath = _urlhelper.localFileUrlToString(fileUrl)
    }
    FileDialog {
        id: fileDialog
        title: qsTr("Select one or more Backup files to be imported")
        selectMultiple: true
        nameFilters: [qsTr("Quillmere Backup (*.kxbk)"), qsTr("All files (*)")]
        onAccepted: _settings.importFromBackupFiles(_urlhelper.localFileUrlsToString(fileUrls))
    }
}
