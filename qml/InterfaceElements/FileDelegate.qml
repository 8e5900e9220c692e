// One file or folder row: icon, alert mark, name, status icons, second line
// and the transfer progress of its recent version. `row` holds the row's
// roles by name ("file_fileName"): a list delegate's model object or a row
// map. Names and sub-titles are peer text: plain text only.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: item

    property var row: ({})
    property bool current: false
    property bool selected: false
    property bool inactiveSpace: false

    readonly property bool activePhase: row.file_spacePhase === 5 || row.file_spacePhase === 23
    readonly property bool contentLocal: isDevice() ? (row.file_recentVersionArchived === true
                                                        || row.file_recentVersionOfflineArchived === true)
                                                    : Number(row.file_currentVersionIDInFS || 0) !== 0
    readonly property bool hasAlert: row.file_hasVersionConflict === true || row.file_hasNameConflict === true
                                     || row.file_hasInvalidPathName === true
    readonly property real progress: Number(row.file_recentVersionProgress || 0)

    function statusIcons() {
        var icons = []
        if (row.file_offlineAvailable === true)
            icons.push({ name: "offline", glyph: "\u2913" })
        if (!activePhase || row.file_canEdit !== true)
            icons.push({ name: "readOnly", glyph: "\u26bf" })
        if (row.file_commented === true)
            icons.push({ name: "commented", glyph: "\u2709" })
        if (row.file_published === true)
            icons.push({ name: "published", glyph: "\u21e7" })
        return icons
    }

    width: parent ? parent.width : 0
    height: theme.fileItemHeight
    color: row.file_uploading === true ? theme.baseColor2
         : current || selected ? Qt.lighter(theme.tint, 1.6) : theme.listItemBackgroundColor

    FileTypeIcon {
        id: icon
        objectName: "fileIcon"
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        iconName: item.row.file_iconUrl || ""
        fileName: item.row.file_fileName || ""
        local: item.row.file_directory === true || item.contentLocal
    }
    KxLabel {
        objectName: "alertMark"
        visible: item.hasAlert
        anchors.right: icon.right
        anchors.bottom: icon.bottom
        text: "\u26a0"
        color: "#c62828"
        bold: true
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: theme.margins
        anchors.right: parent.right
        anchors.rightMargin: 3 * theme.margins
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2 * theme.px
        Row {
            width: parent.width
            spacing: 4 * theme.px
            KxLabel {
                objectName: "fileName"
                width: Math.min(implicitWidth, parent.width - statusRow.width - parent.spacing)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                bold: true
                text: item.row.file_fileName || ""
            }
            Row {
                id: statusRow
                objectName: "statusIcons"
                spacing: 2 * theme.px
                Repeater {
                    model: item.statusIcons()
                    KxLabel {
                        objectName: "status_" + modelData.name
                        text: modelData.glyph
                        color: theme.tint
                        size: 13
                    }
                }
            }
        }
        KxLabel {
            objectName: "fileSubTitle"
            width: parent.width
            size: 13
            textFormat: Text.PlainText
            color: theme.lightTextColor
            text: item.row.file_subTitle || ""
        }
    }
    Rectangle {
        objectName: "progressBar"
        visible: item.progress > 0
        anchors.bottom: parent.bottom
        height: theme.scrollBarWidth
        width: parent.width * Math.min(1, item.progress)
        color: theme.tint
    }
}
