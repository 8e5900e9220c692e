// A row of small status icons; an entry with an action takes clicks.
import QtQuick 2.15

Row {
    id: root
    // Icon sources, or objects with image and action.
    property var model: []

    Repeater {
        model: root.model
        KxColoredImage {
            readonly property bool hasAction: typeof modelData === "object" && modelData !== null
                                              && typeof modelData.action === "function"
            objectName: typeof modelData === "object" && modelData !== null && modelData.name ? modelData.name : ""
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            source: typeof modelData === "object" && modelData !== null ? modelData.image : modelData
            color: theme.tint
            sourceSize: Qt.size(root.height, root.height)
            MouseArea {
                anchors.fill: parent
                enabled: parent.hasAction
                visible: enabled
                onClicked: modelData.action()
            }
        }
    }
}
