// One version of a file: its number (with the version it was made from when
// that is not simply the one before), "(Deleted)", status marks, when and by
// whom it was made, and the progress of its transfer along the bottom edge.
// Peer texts are plain text.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: row

    property var modelData: ({})
    property bool current: false
    signal activated()
    signal opened()

    readonly property bool conflicted: modelData.version_conflicted === true
    readonly property int number: Number(modelData.version_versionNumber || 0)
    readonly property int parentNumber: Number(modelData.version_parentVersionNumber || 0)
    readonly property bool showsParent: conflicted
        || (Number(modelData.version_parentVersionID || 0) !== 0 && parentNumber !== number - 1)
    readonly property real progress: {
        var value = modelData.version_transferProgress
        return value === undefined || value === null ? 0 : Number(value)
    }
    readonly property bool local: (isDevice() ? modelData.version_archived === true
                                              : modelData.version_currentInFS === true)
                                  || modelData.version_offlineArchived === true

    function isDevice() { return typeof _isDevice !== "undefined" && _isDevice === true }
    readonly property bool uploading: modelData.version_uploading === true
    function statusIcons() {
        var list = []
        if (modelData.version_offlineAvailable === true)
            list.push({ name: "offline", icon: "ic_offline" })
        if (modelData.version_current !== true || modelData.version_canEdit !== true)
            list.push({ name: "readOnly", icon: "ic_read_only" })
        if (modelData.version_commented === true)
            list.push({ name: "commented", icon: "ic_kontext_comment" })
        if (modelData.version_published === true)
            list.push({ name: "published", icon: "ic_kontext_link" })
        return list
    }

    width: ListView.view ? ListView.view.width : 0
    height: 60 * theme.px
    color: uploading ? theme.busyRowColor
         : current ? theme.selectionColor : theme.listItemBackgroundColor

    KxRowMarker { shown: row.current }
    Rectangle {
        id: icon
        objectName: "versionIcon"
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        width: 32 * theme.px
        height: 40 * theme.px
        radius: 3
        color: row.local ? theme.tint : theme.baseColor0
        border.width: Math.max(1, 1.5 * theme.px)
        border.color: row.local ? theme.baseColor0 : theme.controlBorderColor
        KxColoredImage {
            objectName: "versionAlert"
            anchors.centerIn: parent
            visible: row.conflicted
            width: 20 * theme.px
            height: width
            sourceSize: Qt.size(width, height)
            source: theme.svg("ic_alert")
            color: String(row.local ? theme.tintTextColor : theme.alertColor)
        }
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: theme.margins
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        Row {
            width: parent.width
            spacing: theme.margins
            KxLabel {
                objectName: "versionNumber"
                text: row.modelData.version_versionDisplayNumber || ""
                textFormat: Text.PlainText
                bold: true
                color: row.uploading ? theme.busyRowTextColor : theme.textColor
            }
            KxLabel {
                objectName: "versionParent"
                visible: row.showsParent
                text: "\u2190 " + (row.modelData.version_parentVersionDisplayNumber || "")
                textFormat: Text.PlainText
                color: row.uploading ? theme.busyRowLightTextColor : theme.lightTextColor
            }
            KxLabel {
                objectName: "versionDeleted"
                visible: row.modelData.version_isDeleted === true
                text: qsTr("(Deleted)")
                color: row.uploading ? theme.busyRowLightTextColor : theme.lightTextColor
            }
            Row {
                objectName: "versionMarks"
                anchors.verticalCenter: parent.verticalCenter
                spacing: 3 * theme.px
                Repeater {
                    model: row.statusIcons()
                    KxColoredImage {
                        objectName: "versionStatus_" + modelData.name
                        width: 15 * theme.px
                        height: width
                        sourceSize: Qt.size(width, height)
                        source: theme.svg(modelData.icon)
                        color: String(row.uploading ? theme.busyRowTextColor : theme.tint)
                    }
                }
            }
        }
        KxLabel {
            objectName: "versionSubTitle"
            width: parent.width
            size: 13
            text: (row.modelData.version_createDisplayTime || "") + " - "
                  + (row.modelData.version_creatorDisplayName || "")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: row.uploading ? theme.busyRowLightTextColor : theme.lightTextColor
        }
    }
    Rectangle {
        objectName: "versionProgress"
        anchors.bottom: parent.bottom
        height: 3 * theme.px
        width: parent.width * Math.max(0, Math.min(1, row.progress))
        visible: row.progress !== 0
        color: theme.tint
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.activated()
        onDoubleClicked: row.opened()
    }
}
