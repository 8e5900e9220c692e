// The icon of a file or folder row, drawn from the row's icon name until the
// assets hold its pictures: a folder, or a sheet with the file's extension.
// Faded while the content is not on this computer.
import QtQuick 2.15
import "../Components"

Item {
    id: icon

    property string iconName: ""
    readonly property bool folder: iconName === "ic_folder"
    property string fileName: ""
    property bool local: true
    // The tint, unless it is so light that the folder would vanish on the
    // white row (the default tint is white).
    readonly property color folderColor: theme.tint.hslLightness > 0.8 ? theme.baseColor3 : theme.tint

    readonly property string extension: {
        var dot = fileName.lastIndexOf(".")
        return dot > 0 && fileName.length - dot <= 5 ? fileName.substring(dot + 1).toUpperCase() : ""
    }

    width: 40 * theme.px
    height: width
    opacity: local ? 1.0 : 0.45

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
        color: theme.baseColor0
        border.color: theme.baseColor3
        KxLabel {
            anchors.centerIn: parent
            width: parent.width - 2
            horizontalAlignment: Text.AlignHCenter
            size: 9
            bold: true
            color: theme.baseColor4
            text: icon.extension
        }
    }
}
