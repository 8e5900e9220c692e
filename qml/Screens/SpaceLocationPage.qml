// Where a Space's folder is. A chosen folder goes to the list: it reconnects
// a Space whose folder is missing, otherwise it is the parent the Space
// moves to; the list asks what needs asking.
import QtQuick 2.15
import QtQuick.Dialogs 1.3
import "../Components"

Column {
    id: page
    objectName: "spaceLocationPage"
    property var row: ({})
    signal folderChosen(string folder)

    spacing: theme.margins
    padding: 2 * theme.margins
    KxInformationField {
        objectName: "spaceLocationPath"
        width: page.width - 4 * theme.margins
        textLeft: page.row.space_spaceRoot || ""
        elideLeft: Text.ElideMiddle
        icon: page.row.space_spaceRootMissing === true ? "ic_alert" : ""
    }
    KxButton {
        objectName: "spaceLocationSelectButton"
        width: page.width - 4 * theme.margins
        text: qsTr("Select New Location")
        onClicked: {
            var parentFolder = page.row.space_spaceRootParent || ""
            var start = parentFolder !== "" ? _urlhelper.localFileUrlFromString(parentFolder) : ""
            if (start !== "")
                folderDialog.folder = start
            folderDialog.open()
            // A dialog of the platform's widgets is made on opening and
            // takes the start folder only once it exists.
            if (start !== "")
                folderDialog.folder = start
        }
    }
    FileDialog {
        id: folderDialog
        title: qsTr("Select location")
        selectFolder: true
        selectExisting: true
        modality: Qt.NonModal
        onAccepted: {
            var folder = _urlhelper.localFileUrlToString(fileUrl)
            if (folder !== "")
                page.folderChosen(folder)
        }
    }
}
