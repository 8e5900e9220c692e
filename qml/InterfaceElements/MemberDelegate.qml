// One person in a list: the badge with initials or picture, the name and a
// second line (the e-mail or the member's status). Peer texts are plain text.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: row

    property string displayName: ""
    property string initials: ""
    property string picture: ""
    property string secondLine: ""
    property bool dimmed: false
    property bool selected: false
    property bool current: false
    signal activated()
    signal informationRequested()

    width: ListView.view ? ListView.view.width : 0
    height: 60 * theme.px
    color: current || selected ? theme.selectionColor : theme.listItemBackgroundColor
    KxRowMarker { shown: current || selected }
    opacity: dimmed ? 0.5 : 1.0

    Badge {
        id: badge
        x: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        size: 44 * theme.px
        text: row.initials
        picture: row.picture
    }
    Column {
        anchors.left: badge.right
        anchors.leftMargin: theme.margins
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        KxLabel {
            objectName: "memberName"
            width: parent.width
            text: row.displayName
            textFormat: Text.PlainText
            elide: Text.ElideRight
            bold: true
        }
        KxLabel {
            objectName: "memberSecondLine"
            width: parent.width
            text: row.secondLine
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: theme.lightTextColor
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
