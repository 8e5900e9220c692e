// The icon of a file or folder row, drawn from the row's icon name: a folder,
// or a sheet with the file's extension. The sheet is filled with the tint
// while the content is on this computer, else it is a white sheet outlined.
import QtQuick 2.15
import "../Components"

Item {
    id: icon

    property string iconName: ""
    readonly property bool folder: iconName === "ic_folder"
    property string fileName: ""
    property bool local: true
    // The drawn tint always reads on a white row; a tint written over for a
    // test or a preview may not.
    readonly property color folderColor: theme.contrast(theme.tint, theme.listItemBackgroundColor) < 3
                                         ? theme.baseColor4 : theme.tint

    readonly property string extension: {
        var dot = fileName.lastIndexOf(".")
        return dot > 0 && fileName.length - dot <= 5 ? fileName.substring(dot + 1).toUpperCase() : ""
    }

    width: 40 * theme.px
    height: width

    Rectangle {
        objectName: "folderSign"
        visible: icon.folder
        anchors.fill: parent
        anchors.topMargin: parent.height * 0.2
        anchors.bottomMargin: parent.height * 0.1
        radius: 3
        color: icon.folderColor
        Rectangle {
            y: -height + 1
            width: parent.width * 0.45
            height: icon.height * 0.12
            radius: 2
            color: icon.folderColor
        }
    }
    Rectangle {
        objectName: "fileSign"
        visible: !icon.folder
        anchors.fill: parent
        anchors.leftMargin: parent.width * 0.12
        anchors.rightMargin: parent.width * 0.12
        radius: 3
        color: icon.local ? icon.folderColor : theme.baseColor0
        border.width: Math.max(1, 1.5 * theme.px)
        border.color: icon.local ? theme.baseColor0 : theme.controlBorderColor
        KxLabel {
            anchors.centerIn: parent
            width: parent.width - 2
            horizontalAlignment: Text.AlignHCenter
            size: 9
            bold: true
            color: icon.local ? theme.textColorOn(icon.folderColor) : theme.lightTextColor
            text: icon.extension
        }
    }
}
