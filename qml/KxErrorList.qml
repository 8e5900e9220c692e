// The error the user should see now: a panel at the bottom of the window over
// a dimmed backdrop, with a switcher when several errors wait. A click on the
// backdrop hides it; the entries stay. Error texts may come from servers and
// are shown as plain text.
import QtQuick 2.15
import "Components"

Item {
    id: errorList
    objectName: "errorList"
    anchors.fill: parent
    z: 16777213
    visible: opacity > 0
    opacity: shown ? 1 : 0

    property bool shown: false

    Behavior on opacity { NumberAnimation { duration: 400; easing.type: Easing.OutQuad } }

    onShownChanged: {
        if (shown)
            _screenManager.pushQuickItem(errorList)
        else
            _screenManager.popQuickItem(errorList)
    }

    Connections {
        target: _errorList
        function onErrorChanged() { errorList.shown = _errorList.count > 0 }
    }

    Rectangle {
        objectName: "errorListBackdrop"
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: panel.top }
        color: theme.backgroundColor
        opacity: 0.7
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onClicked: errorList.shown = false
        }
    }

    Rectangle {
        id: panel
        objectName: "errorListPanel"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: content.implicitHeight + 2 * content.anchors.margins
        color: theme.backgroundColor

        // Clicks on the panel stay on it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        Column {
            id: content
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 5 * theme.px }
            spacing: 5 * theme.px

            Row {
                objectName: "errorListSwitcher"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: _errorList.count > 1
                spacing: 10 * theme.px

                KxImageButton {
                    objectName: "errorListBack"
                    width: 34 * theme.px
                    height: 34 * theme.px
                    image: theme.svg("ic_btn_back")
                    enabled: _errorList.index > 0
                    onClicked: _errorList.prev()
                }
                KxLabel {
                    objectName: "errorListPosition"
                    anchors.verticalCenter: parent.verticalCenter
                    text: (_errorList.index + 1) + " / " + _errorList.count
                    bold: true
                    size: 17
                    color: theme.titleColor
                }
                KxImageButton {
                    objectName: "errorListForward"
                    width: 34 * theme.px
                    height: 34 * theme.px
                    image: theme.svg("ic_btn_forward")
                    enabled: _errorList.index < _errorList.count - 1
                    onClicked: _errorList.next()
                }
            }

            Row {
                width: parent.width
                spacing: 5 * theme.px

                KxColoredImage {
                    objectName: "errorListIcon"
                    visible: _errorList.icon !== ""
                    source: _errorList.icon !== "" ? theme.svg(_errorList.icon) : ""
                    sourceSize: Qt.size(34 * theme.px, 34 * theme.px)
                    color: theme.tint
                }
                Rectangle {
                    width: 2
                    height: texts.height
                    color: theme.tint
                }
                Column {
                    id: texts
                    width: parent.width - x
                    spacing: 3 * theme.px

                    KxLabel {
                        objectName: "errorListError"
                        width: parent.width
                        text: _errorList.error
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        bold: true
                        size: 17
                    }
                    KxLabel {
                        objectName: "errorListCode"
                        visible: _errorList.code !== 0
                        text: qsTr("Error code: %1").arg(_errorList.code)
                        size: 12
                        color: theme.lightTextColor
                    }
                    KxLabel {
                        objectName: "errorListInfo"
                        width: parent.width
                        visible: _errorList.info !== ""
                        text: _errorList.info
                        wrapMode: Text.Wrap
                        elide: Text.ElideNone
                        size: 15
                    }
                }
            }
        }
    }
}
