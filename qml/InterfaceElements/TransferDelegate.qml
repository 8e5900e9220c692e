// One transfer row: the direction's icon, "n file(s) uploading." and the
// Space, a progress bar along the bottom, and while open the file versions
// with their own progress. A click (or Return) opens and closes the row.
import QtQuick 2.15
import "../Components"

Item {
    id: row

    property var activityModel: null
    property int activityIndex: -1
    property var modelData: ({})
    property var subListModelData: []
    property bool isOpen: false
    property bool current: false
    readonly property real headerHeight: 56 * theme.px
    readonly property real progress: Number(modelData.transfer_transferProgress || 0)

    function activate() { isOpen = !isOpen }

    width: parent ? parent.width : 0
    height: headerHeight + (isOpen ? details.height : 0)
    clip: true
    Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

    Rectangle {
        anchors.fill: parent
        color: row.current ? theme.selectionColor : theme.listItemBackgroundColor
        KxRowMarker { shown: row.current }
    }
    Item {
        id: icon
        x: theme.margins
        width: 32 * theme.px
        height: row.headerHeight
        KxColoredImage {
            objectName: "transferIcon"
            anchors.centerIn: parent
            width: 26 * theme.px
            height: width
            sourceSize: Qt.size(width, height)
            source: row.modelData.transfer_iconUrl ? theme.svg(row.modelData.transfer_iconUrl) : ""
            color: String(theme.tint)
        }
    }
    Column {
        anchors.left: icon.right
        anchors.leftMargin: theme.margins
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        height: row.headerHeight
        topPadding: 8 * theme.px
        KxLabel {
            objectName: "transferMessage"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: (_isDevice ? 12 : 15) * theme.pt
            text: row.modelData.transfer_message || ""
        }
        Item {
            width: parent.width
            height: spaceName.implicitHeight
            KxLabel {
                id: spaceName
                objectName: "transferSpaceName"
                width: parent.width - more.width - theme.margins
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                color: theme.lightTextColor
                text: row.modelData.transfer_spaceName || ""
            }
            KxLabel {
                id: more
                anchors.right: parent.right
                textFormat: Text.PlainText
                font.underline: true
                color: theme.textColor
                text: row.isOpen ? qsTr("less") : qsTr("more")
            }
        }
    }
    Rectangle {
        objectName: "transferProgressBar"
        y: row.headerHeight - height
        height: 3 * theme.px
        width: row.width * Math.min(1, row.progress)
        visible: row.progress > 0
        color: theme.tint
    }
    MouseArea {
        width: parent.width
        height: row.headerHeight
        onClicked: row.activate()
    }
    Column {
        id: details
        y: row.headerHeight
        width: parent.width
        visible: row.isOpen
        Repeater {
            model: row.isOpen ? row.subListModelData : []
            Item {
                objectName: "transferDetail"
                width: details.width
                height: 36 * theme.px
                KxLabel {
                    x: 2 * theme.margins + 32 * theme.px
                    width: parent.width - x - theme.margins
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    text: String(modelData.DetailMessage || "").replace(/[\r\n]+/g, " ")
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    x: 2 * theme.margins + 32 * theme.px
                    height: 2 * theme.px
                    width: (parent.width - x) * Math.min(1, Number(modelData.TransferProgress || 0))
                    visible: Number(modelData.TransferProgress || 0) > 0
                    color: theme.tint
                }
            }
        }
    }
}
