// One file or folder row: icon, alert mark, name, status icons, second line
// and the transfer progress of its recent version. `row` holds the row's
// roles by name ("file_fileName"): a list delegate's model object or a row
// map. Names and sub-titles are peer text: plain text only.
// Its state shows at a glance: dark while the file goes up, the icon filled
// while the content is here, the alert mark on a conflict or a bad name.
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
    readonly property bool uploading: row.file_uploading === true
    readonly property color textColor: uploading ? theme.busyRowTextColor : theme.textColor
    readonly property color lightTextColor: uploading ? theme.busyRowLightTextColor : theme.lightTextColor

    function statusIcons() {
        var icons = []
        if (row.file_offlineAvailable === true)
            icons.push({ name: "offline", icon: "ic_offline", tooltip: qsTr("Offline") })
        if (!activePhase || row.file_canEdit !== true)
            icons.push({ name: "readOnly", icon: "ic_read_only", tooltip: qsTr("Read-only") })
        if (row.file_commented === true)
            icons.push({ name: "commented", icon: "ic_kontext_comment", tooltip: qsTr("Commented") })
        if (row.file_published === true)
            icons.push({ name: "published", icon: "ic_kontext_link", tooltip: qsTr("Published") })
        return icons
    }

    width: parent ? parent.width : 0
    height: theme.fileItemHeight
    color: uploading ? theme.busyRowColor
         : current || selected ? theme.selectionColor : theme.listItemBackgroundColor

    KxRowMarker { shown: item.current || item.selected }
    FileTypeIcon {
        id: icon
        objectName: "fileIcon"
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        iconName: item.row.file_iconUrl || ""
        fileName: item.row.file_fileName || ""
        local: item.row.file_directory === true || item.contentLocal
    }
    Rectangle {
        objectName: "alertMark"
        visible: item.hasAlert
        anchors.right: icon.right
        anchors.bottom: icon.bottom
        anchors.rightMargin: -4 * theme.px
        anchors.bottomMargin: -2 * theme.px
        width: 20 * theme.px
        height: width
        radius: width / 2
        color: theme.baseColor0
        border.width: 1
        border.color: theme.alertColor
        KxColoredImage {
            anchors.centerIn: parent
            width: 14 * theme.px
            height: width
            sourceSize: Qt.size(width, height)
            source: theme.svg("ic_alert")
            color: String(theme.alertColor)
        }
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
                color: item.textColor
                text: item.row.file_fileName || ""
            }
            Row {
                id: statusRow
                objectName: "statusIcons"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3 * theme.px
                Repeater {
                    model: item.statusIcons()
                    KxColoredImage {
                        objectName: "status_" + modelData.name
                        width: 15 * theme.px
                        height: width
                        sourceSize: Qt.size(width, height)
                        source: theme.svg(modelData.icon)
                        color: String(item.uploading ? theme.busyRowTextColor : theme.tint)
                    }
                }
            }
        }
        KxLabel {
            objectName: "fileSubTitle"
            width: parent.width
            size: 13
            textFormat: Text.PlainText
            color: item.lightTextColor
            text: item.row.file_subTitle || ""
        }
    }
    Rectangle {
        objectName: "progressTrack"
        visible: item.progress > 0
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: theme.scrollBarWidth
        color: item.uploading ? theme.baseColor5 : theme.baseColor1
        Rectangle {
            objectName: "progressBar"
            height: parent.height
            width: parent.width * Math.min(1, item.progress)
            color: item.uploading ? theme.busyRowTextColor : theme.tint
        }
    }
}
