// The path of the shown folder on one line, its middle elided. The path is
// peer text: plain text only.
import QtQuick 2.15
import "../Components"

KxLabel {
    property string path: ""

    objectName: "breadCrumb"
    width: parent ? parent.width : 0
    height: visible ? implicitHeight + theme.margins : 0
    size: 13
    color: theme.lightTextColor
    textFormat: Text.PlainText
    elide: Text.ElideMiddle
    text: path
}
