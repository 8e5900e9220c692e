// The choice panel: slides in at the bottom of the main window over a dimmed
// backdrop, with an optional title and a column of answers. A click on the
// backdrop, or the back key, cancels it.
import QtQuick 2.15
import "../quillmere_qml/Components"

Item {
    id: choice
    objectName: "choicePanel"
    property string title: ""
    // Maps {btnText, btnID, btnRole} in the layout's order.
    property var buttonModel: []
    property Component buttonDelegate: choiceButton
    property bool shown: false
    signal buttonClicked(int id)
    signal canceled()

    function backKeyPressed() {
        if (!shown)
            return false
        canceled()
        return true
    }

    anchors.fill: parent
    z: 16777213
    onShownChanged: {
        if (shown)
            _screenManager.pushQuickItem(choice)
        else
            _screenManager.popQuickItem(choice)
    }

    Component {
        id: choiceButton
        KxButton {
            objectName: "button_" + modelData.btnID
            width: parent ? parent.width : 0
            text: modelData.btnText
            onClicked: choice.buttonClicked(modelData.btnID)
        }
    }

    Rectangle {
        objectName: "choiceBackdrop"
        anchors.fill: parent
        visible: choice.shown
        color: theme.backgroundColor
        opacity: 0.7
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: choice.canceled()
        }
    }
    Rectangle {
        id: panel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: column.implicitHeight
        color: theme.backgroundColor
        opacity: choice.shown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }
        // Clicks between the answers stay on the panel.
        MouseArea { anchors.fill: parent }
        Column {
            id: column
            width: parent.width
            spacing: theme.listItemSpacing
            KxLabel {
                objectName: "choiceTitle"
                width: parent.width
                visible: choice.title !== ""
                text: choice.title
                size: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Repeater {
                model: choice.buttonModel
                delegate: choice.buttonDelegate
            }
        }
    }
}
