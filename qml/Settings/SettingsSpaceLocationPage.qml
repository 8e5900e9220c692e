// The standard folder for new Spaces.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Space Location", "SPACEFOLDER")

    KxLabel {
        width: parent.width
        textFormat: Text.PlainText
        text: qsTr("Default Space Location", "SPACEFOLDER")
    }
    KxInformationField {
        objectName: "spaceLocationPath"
        textLeft: _settings.defaultSpacesPath
        elideLeft: Text.ElideMiddle
    }
    KxButton {
        objectName: "spaceLocationSelect"
        width: parent.width
        text: qsTr("Select New Location")
        onClicked: {
            folderDialog.folder = _urlhelper.localFileUrlFromString(_settings.defaultSpacesPath)
            folderDialog.open()
        }
    }
    FileDialog {
        id: folderDialog
        title: qsTr("Select New Location")
        selectFolder: true
        onAccepted: _settings.defaultSpacesPath = _urlhelper.localFileUrlToString(fileUrl)
    }
}
