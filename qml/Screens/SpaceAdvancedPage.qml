// A Space's scanning, trash expiry and versions kept on the server; each
// entry opens its choice.
import QtQuick 2.15
import "../Components"

Column {
    id: page
    objectName: "spaceAdvancedPage"
    property var row: ({})
    property var spaceModel: null
    property var modelRow: null
    readonly property bool changeable: !!spaceModel && spaceModel.isActiveOrUnpurgingPhase(row.space_phase || 0)

    spacing: theme.margins
    padding: 2 * theme.margins
    KxButton {
        objectName: "scanOnStartupEntry"
        width: page.width - 4 * theme.margins
        enabled: page.changeable
        text: qsTr("Scan on Startup") + ": " + (page.row.space_scanOnStartup ? qsTr("On") : qsTr("Off"))
        onClicked: page.spaceModel.setScanOnStartup(page.modelRow(), !page.row.space_scanOnStartup)
    }
    KxButton {
        objectName: "scanTypeEntry"
        width: page.width - 4 * theme.margins
        text: qsTr("Scanning and Monitoring") + ": "
            + (page.row.space_scanMode === 1 ? qsTr("Periodic") : qsTr("Automatic"))
        onClicked: page.spaceModel.chooseScanType(page.modelRow())
    }
    KxButton {
        objectName: "scanIntervalEntry"
        width: page.width - 4 * theme.margins
        enabled: page.row.space_scanMode === 1
        text: qsTr("Scan Interval") + ": " + ((page.row.space_scanInterval || 0) > 0
            ? _stringhelper.msecToTextRepresentation(page.row.space_scanInterval, 0, "f", 0, " ") : qsTr("Automatic"))
        onClicked: page.spaceModel.chooseScanInterval(page.modelRow())
    }
    KxButton {
        objectName: "trashExpiryEntry"
        width: page.width - 4 * theme.margins
        enabled: !!page.row.space_canSetTrashExpiry
        text: qsTr("Delete Files in Trash After") + ": " + ((page.row.space_trashExpiry || 0) > 0
            ? _stringhelper.msecToTextRepresentation(page.row.space_trashExpiry, 0, "f", 0, " ") : qsTr("Never"))
        onClicked: page.spaceModel.chooseTrashExpiry(page.modelRow())
    }
    KxButton {
        objectName: "versionCountEntry"
        width: page.width - 4 * theme.margins
        enabled: !!page.row.space_canSetServerVersionCount
        text: qsTr("Max Versions Stored on Server") + ": " + ((page.row.space_serverVersionCount || 0) > 0
            ? String(page.row.space_serverVersionCount) : qsTr("Unlimited"))
        onClicked: page.spaceModel.chooseServerVersionCount(page.modelRow())
    }
}
