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
    function marks() {
        var list = []
        if (modelData.version_offlineAvailable === true)
            list.push(qsTr("Offline"))
        if (modelData.version_current !== true || modelData.version_canEdit !== true)
            list.push(qsTr("Read-only"))
        if (modelData.version_commented === true)
            list.push(qsTr("Commented"))
        if (modelData.version_published === true)
            list.push(qsTr("Published"))
        return list.join(" \u00b7 ")
    }

    width: ListView.view ? ListView.view.width : 0
    height: 60 * theme.px
    color: modelData.version_uploading === true ? theme.baseColor3
         : current ? Qt.lighter(theme.tint, 1.6) : theme.listItemBackgroundColor

    Rectangle {
        id: icon
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        width: 32 * theme.px
        height: 40 * theme.px
        radius: 3
        color: row.local ? theme.tint : theme.baseColor2
        KxLabel {
            anchors.centerIn: parent
            visible: row.conflicted
            text: "\u26a0"
            color: theme.tintTextColor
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
                font.bold: true
            }
            KxLabel {
                objectName: "versionParent"
                visible: row.showsParent
                text: "\u2190 " + (row.modelData.version_parentVersionDisplayNumber || "")
                textFormat: Text.PlainText
                color: theme.lightTextColor
            }
            KxLabel {
                objectName: "versionDeleted"
                visible: row.modelData.version_isDeleted === true
                text: qsTr("(Deleted)")
                color: theme.lightTextColor
            }
            KxLabel {
                objectName: "versionMarks"
                text: row.marks()
                size: 13
                color: theme.lightTextColor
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
            color: theme.lightTextColor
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
