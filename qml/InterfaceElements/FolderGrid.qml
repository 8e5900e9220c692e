// The folder in grid mode: at least two columns, one per 190 pixels of
// width; each cell shows the row's thumbnail when it has one that loads,
// else its icon, and its name. Clicks, double clicks and keys as in the list.
import QtQuick 2.15
import "../Components"

GridView {
    id: grid

    // The folder screen: its model, its modes and its actions.
    property var folderScreen: null
    property string placeHolderText: ""
    readonly property int columns: Math.max(2, Math.floor(width / (190 * theme.px)))
    readonly property bool placeHolderShown: placeHolderText !== "" && !!model && model.fetchResultEmpty === true

    signal placeHolderTextActivated(string link)

    clip: true
    cellWidth: Math.floor(width / columns)
    cellHeight: cellWidth + theme.gridBottomHeight
    keyNavigationEnabled: true
    activeFocusOnTab: true
    currentIndex: count > 0 ? 0 : -1

    delegate: Item {
        id: cell
        objectName: "gridCell"
        readonly property var row: model
        readonly property string thumbSource: row.file_thumb ? "image://thumbnail/" + row.file_thumb : ""
        width: grid.cellWidth
        height: grid.cellHeight

        Rectangle {
            anchors.fill: parent
            anchors.margins: theme.margins / 2
            color: (cell.GridView.isCurrentItem && grid.activeFocus) || cell.row.selected === true
                   ? theme.selectionColor : theme.listItemBackgroundColor
            KxRowMarker { shown: (cell.GridView.isCurrentItem && grid.activeFocus) || cell.row.selected === true }
        }
        Image {
            id: thumb
            objectName: "gridThumb"
            x: theme.margins
            y: theme.margins
            width: grid.cellWidth - 2 * theme.margins
            height: grid.cellWidth - 2 * theme.margins
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            source: cell.thumbSource
            sourceSize: Qt.size(width, height)
            visible: status === Image.Ready
        }
        FileTypeIcon {
            objectName: "gridIcon"
            visible: !thumb.visible
            anchors.horizontalCenter: thumb.horizontalCenter
            anchors.verticalCenter: thumb.verticalCenter
            width: thumb.width / 2
            iconName: cell.row.file_iconUrl || ""
            fileName: cell.row.file_fileName || ""
            local: cell.row.file_directory === true || Number(cell.row.file_currentVersionIDInFS || 0) !== 0
        }
        KxLabel {
            objectName: "gridName"
            anchors.bottom: parent.bottom
            x: theme.margins
            width: parent.width - 2 * theme.margins
            height: theme.gridBottomHeight
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            text: cell.row.file_fileName || ""
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                grid.currentIndex = index
                grid.forceActiveFocus()
                grid.folderScreen.activate(index)
            }
            onDoubleClicked: grid.folderScreen.open(index)
        }
        GlyphButton {
            objectName: "gridOfflineButton"
            anchors.right: parent.right
            anchors.top: parent.top
            width: 28 * theme.px
            height: width
            activeFocusOnTab: false
            visible: grid.folderScreen !== null && !grid.folderScreen.isTrashScreen && !grid.folderScreen.isInactiveScreen
            enabled: grid.folderScreen !== null && grid.folderScreen.phaseIsActiveOrUnpurging(cell.row.file_spacePhase)
            iconName: "ic_offline"
            glyph: "\u2913"
            color: cell.row.file_offlineAvailable === true ? theme.tint : theme.controlBorderColor
            toolTip: cell.row.file_offlineAvailable === true ? qsTr("Disable Offline Availability")
                                                            : qsTr("Enable Offline Availability")
            onClicked: grid.folderScreen.toggleOffline(cell.row.file_fileID, true)
        }
    }

    KxLabel {
        objectName: "gridPlaceHolder"
        parent: grid
        y: theme.fileItemHeight
        width: grid.width
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.StyledText
        linkColor: color
        text: grid.placeHolderText
        visible: grid.placeHolderShown
        onLinkActivated: grid.placeHolderTextActivated(link)
    }
}
