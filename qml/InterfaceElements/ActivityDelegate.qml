// One row of the activity feed: icon, title, Space name, time or the
// "more"/"less" link, and the row's details while it is open. Titles are
// translated with the number of shown details; peer names and texts are
// plain text. A click (or Return) opens the row or, without details, goes to
// what it concerns; a click on a detail goes to that detail.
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
    readonly property bool hasDetails: modelData.activity_hasDetails === true && !!subListModelData
    readonly property real headerHeight: 56 * theme.px

    function titleText() {
        var n = hasDetails ? subListModelData.length : 0
        var text = qsTranslate("SPACEFOLDER", String(modelData.activity_message || ""), "", n)
        var name = String(modelData.activity_messageUserName || "")
        return name !== "" ? text.replace("%1", name) : text
    }
    function activate() {
        if (hasDetails) {
            isOpen = !isOpen
            return
        }
        if (activityModel)
            activityModel.activityClicked(activityModel.getModelData(activityIndex), {})
    }
    function openDetail(detail) {
        if (activityModel)
            activityModel.activityClicked(activityModel.getModelData(activityIndex), detail)
    }
    function flat(text) { return String(text || "").replace(/[\r\n]+/g, " ") }

    width: parent ? parent.width : 0
    height: headerHeight + (isOpen && hasDetails ? details.height : 0)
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
            objectName: "activityIcon"
            anchors.centerIn: parent
            width: 26 * theme.px
            height: width
            sourceSize: Qt.size(width, height)
            source: row.modelData.activity_iconUrl ? theme.svg(row.modelData.activity_iconUrl) : ""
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
            objectName: "activityTitle"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: (_isDevice ? 12 : 15) * theme.pt
            text: row.titleText()
        }
        Item {
            width: parent.width
            height: spaceName.implicitHeight
            KxLabel {
                id: spaceName
                objectName: "activitySpaceName"
                width: parent.width - right.width - theme.margins
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                color: theme.lightTextColor
                text: row.modelData.activity_spaceName || ""
            }
            KxLabel {
                id: right
                objectName: "activityMoreOrTime"
                anchors.right: parent.right
                textFormat: Text.PlainText
                font.underline: row.hasDetails
                color: row.hasDetails ? theme.textColor : theme.lightTextColor
                text: row.hasDetails ? (row.isOpen ? qsTr("less") : qsTr("more")) : (row.modelData.activity_timeString || "")
            }
        }
    }
    MouseArea {
        width: parent.width
        height: row.headerHeight
        onClicked: row.activate()
    }
    Column {
        id: details
        objectName: "activityDetails"
        y: row.headerHeight
        width: parent.width
        visible: row.isOpen && row.hasDetails
        Repeater {
            model: row.isOpen && row.hasDetails ? row.subListModelData : []
            Item {
                objectName: "activityDetail"
                width: details.width
                height: 44 * theme.px
                Column {
                    x: 2 * theme.margins + 32 * theme.px
                    width: parent.width - x - time.width - 2 * theme.margins
                    anchors.verticalCenter: parent.verticalCenter
                    KxLabel {
                        objectName: "activityDetailMessage"
                        width: parent.width
                        textFormat: Text.PlainText
                        elide: modelData.DetailMessageElideMode === 2 ? Text.ElideMiddle : Text.ElideRight
                        text: row.flat(modelData.DetailMessage)
                    }
                    KxLabel {
                        width: parent.width
                        visible: modelData.HasSubDetail === true
                        textFormat: Text.PlainText
                        color: theme.lightTextColor
                        elide: modelData.DetailSubMessageElideMode === 2 ? Text.ElideMiddle : Text.ElideRight
                        text: row.flat(modelData.DetailSubMessage)
                    }
                }
                KxLabel {
                    id: time
                    anchors.right: parent.right
                    anchors.rightMargin: theme.margins
                    anchors.verticalCenter: parent.verticalCenter
                    textFormat: Text.PlainText
                    color: theme.lightTextColor
                    text: modelData.TimeString || ""
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: row.openDetail(modelData)
                }
            }
        }
    }
}
