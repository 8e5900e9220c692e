// One Space row: its badge, name and sub-title with the status icons. Peer
// texts are plain text.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: row

    property var space: ({})
    property bool trashScreen: false
    property bool activeList: false
    property bool selectable: false
    property bool selected: false
    property bool current: false
    signal activated()
    signal informationRequested()

    function badgeName() {
        if (space.deletePhase)
            return "ic_space_delete"
        if (trashScreen)
            return "ic_space_trash"
        return space.shared ? "ic_space_group" : "ic_space_user"
    }
    function statusIcons() {
        var icons = []
        if (!activeList)
            return icons
        if (space.offlineAvailable)
            icons.push("ic_offline")
        if (space.isReadOnly)
            icons.push("ic_read_only")
        if (space.isDeletedOnServer)
            icons.push("ic_alert")
        else if (space.isOffline)
            icons.push("ic_wifi_alert")
        else if (!space.activePhase && !space.isReadOnly)
            icons.push("ic_read_only")
        if (space.hasComments)
            icons.push("ic_kontext_comment")
        return icons
    }

    width: ListView.view ? ListView.view.width : 0
    height: 64 * theme.px
    color: current || selected ? theme.selectionColor : theme.listItemBackgroundColor
    KxRowMarker { shown: current || selected }

    KxColoredImage {
        id: badge
        objectName: "spaceBadge"
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        width: 40 * theme.px
        height: width
        sourceSize: Qt.size(width, height)
        source: theme.svg(row.badgeName())
        // Lit by new activities: the badge in the tint, and a dot on its
        // corner that shows on every tint.
        readonly property bool lit: row.space.hasNewActivities === true && !row.trashScreen
        color: lit ? String(theme.tint) : String(theme.baseColor4)
        Rectangle {
            objectName: "spaceNewsDot"
            visible: badge.lit
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: -2 * theme.px
            width: 12 * theme.px
            height: width
            radius: width / 2
            color: theme.tint
            border.width: Math.max(1, 2 * theme.px)
            border.color: row.color
        }
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: theme.margins
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        Row {
            spacing: 4 * theme.px
            width: parent.width
            KxColoredImage {
                objectName: "spaceErrorIcon"
                visible: !!row.space.hasSpaceError
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * theme.px
                height: width
                sourceSize: Qt.size(width, height)
                source: theme.svg("ic_alert")
                color: String(theme.alertColor)
            }
            KxColoredImage {
                objectName: "spaceNewCommentsIcon"
                visible: (row.space.newComments || 0) > 0
                anchors.verticalCenter: parent.verticalCenter
                width: 16 * theme.px
                height: width
                sourceSize: Qt.size(width, height)
                source: theme.svg("ic_kontext_comment")
                color: String(theme.tint)
            }
            KxLabel {
                objectName: "spaceNewComments"
                visible: (row.space.newComments || 0) > 0
                text: String(row.space.newComments || 0)
                textFormat: Text.PlainText
                color: theme.tint
                bold: true
            }
            KxLabel {
                objectName: "spaceName"
                width: parent.width - x
                text: row.space.name || ""
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                bold: true
            }
        }
        Row {
            spacing: 4 * theme.px
            width: parent.width
            Repeater {
                model: row.statusIcons()
                KxColoredImage {
                    objectName: "spaceStatusIcon_" + modelData
                    width: 14 * theme.px
                    height: width
                    sourceSize: Qt.size(width, height)
                    source: theme.svg(modelData)
                    color: String(theme.lightTextColor)
                }
            }
            KxLabel {
                objectName: "spaceSubTitle"
                width: parent.width - x
                text: row.space.subTitle || ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: theme.lightTextColor
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            if (mouse.button === Qt.RightButton)
                row.informationRequested()
            else
                row.activated()
        }
    }
}
