// Where a Space is kept: owner, its ID there, the address and the storage.
import QtQuick 2.15
import "../Components"

Column {
    id: page
    objectName: "spaceServerPage"
    property var row: ({})
    signal informOwner()
    signal editServer()

    spacing: theme.margins
    padding: 2 * theme.margins
    KxInformationField {
        width: page.width - 4 * theme.margins
        textLeft: qsTr("Owner")
        textRight: page.row.space_ownerDisplayName || ""
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        visible: (page.row.space_urlUserName || "") !== ""
        textLeft: qsTr("Space ID")
        textRight: page.row.space_urlUserName || ""
    }
    KxInformationField {
        width: page.width - 4 * theme.margins
        textLeft: qsTr("URL")
        textRight: page.row.space_url || ""
        elideRight: Text.ElideMiddle
    }
    KxButton {
        objectName: "spaceServerEditButton"
        width: 140 * theme.px
        visible: !!page.row.space_canEditServer
        text: qsTr("Edit")
        onClicked: page.editServer()
    }
    Column {
        visible: !!page.row.space_showDepotInfo
        width: page.width - 4 * theme.margins
        spacing: theme.margins
        KxLabel { text: qsTr("Storage"); bold: true }
        KxInformationField {
            width: parent.width
            textLeft: qsTr("Total Storage")
            textRight: page.row.space_depotLimit || ""
        }
        KxInformationField {
            width: parent.width
            textLeft: qsTr("Used Storage")
            textRight: page.row.space_depotUsed || ""
        }
        KxButton {
            objectName: "spaceInformOwnerButton"
            width: parent.width
            visible: !!page.row.space_canInformOwner
            text: qsTr("Inform Owner")
            tooltip: qsTr("Inform the owner via email to increase the storage", "SPACEFOLDER")
            onClicked: page.informOwner()
        }
    }
}
