// The cache: its size limit, what it and the offline copies use, and the
// data location (moved at the next start).
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import com.quillmere.nativealertdialog 1.0
import com.quillmere.nativechoice 1.0
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Cache")

    readonly property string shownDataPath: _settings.newDataPath !== "" ? _settings.newDataPath : _settings.dataPath
    property var limits: []

    leaveAction: function() {
        if (_settings.newDataPath !== "" && _settings.newDataPath !== _settings.dataPath)
            restartAlert.show()
        else
            page.shown = false
    }

    KxSubMenuButton {
        objectName: "cacheSetSize"
        textLeft: qsTr("Set Size")
        textRight: _cache.displayBytes(_settings.workingSetSize)
        onClicked: {
            page.limits = _settings.getDefaultWorkingSetSizeLimits()
            sizeChoice.clear()
            for (var i = 0; i < page.limits.length; ++i)
                sizeChoice.addButton(page.limits[i].limitStr, NativeChoice.NonDestructiveRole, i)
            sizeChoice.addButton(qsTr("Cancel"), NativeChoice.RejectRole, -1)
            sizeChoice.show()
        }
    }
    KxInformationField {
        objectName: "cacheUsed"
        textLeft: qsTr("Cache Used")
        textRight: _cache.displayBytes(_cache.cacheUsed)
    }
    KxInformationField {
        objectName: "cacheOffline"
        textLeft: qsTr("Data available offline")
        textRight: _cache.displayBytes(_cache.offlineCacheUsed)
    }
    Item { width: 1; height: theme.margins }
    KxLabel {
        width: parent.width
        textFormat: Text.PlainText
        text: qsTr("Default Temporary Data and Cache Location")
    }
    KxInformationField {
        objectName: "cacheDataPath"
        textLeft: page.shownDataPath
        elideLeft: Text.ElideMiddle
        enabled: _settings.newDataPath === ""
    }
    KxButton {
        objectName: "cacheSelectLocation"
        width: parent.width
        text: qsTr("Select New Location")
        onClicked: {
            folderDialog.folder = _urlhelper.localFileUrlFromString(page.shownDataPath)
            folderDialog.open()
        }
    }

    NativeChoice {
        id: sizeChoice
        title: qsTr("Set Size")
    }
    Connections {
        target: sizeChoice
        function onClicked(buttonId) {
            if (buttonId >= 0 && buttonId < page.limits.length)
                _settings.workingSetSize = page.limits[buttonId].limit
        }
    }
    FileDialog {
        id: folderDialog
        title: qsTr("Select New Location")
        selectFolder: true
        onAccepted: _settings.newDataPath = _urlhelper.localFileUrlToString(fileUrl)
    }
    NativeAlertDialog {
        id: restartAlert
        title: qsTr("Restart required")
        text: qsTr("Data location will be moved on restart.")
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok)
        onAccepted: page.shown = false
    }
}
