// A row of small status icons; an entry with an action takes clicks.
import QtQuick 2.15

Row {
    id: root
    // Icon sources, or objects with image, action and an optional name.
    property var model: []

    Repeater {
        // By index into the array itself: a Repeater's copy of the entries
        // would lose their actions.
        model: root.model ? root.model.length : 0
        KxColoredImage {
            readonly property var entry: root.model[index]
            readonly property bool isObject: typeof entry === "object" && entry !== null
            readonly property bool hasAction: isObject && typeof entry.action === "function"
            objectName: isObject && entry.name ? entry.name : ""
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            source: isObject ? entry.image : entry
            color: theme.tint
            sourceSize: Qt.size(root.height, root.height)
            MouseArea {
                anchors.fill: parent
                enabled: parent.hasAction
                visible: enabled
                onClicked: parent.entry.action()
            }
        }
    }
}
