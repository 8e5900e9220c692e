// The Spaces a copy may go to: a click or Return on a Space opens its root
// folder; a Space the user may not change says so. Names are plain text.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit

ListView {
    id: spaces

    property var spaceListModel: null

    signal spaceChosen(int spaceID)
    signal readOnlyChosen()

    function choose(index) {
        if (!spaceListModel || index < 0)
            return
        var row = spaceListModel.getVariant(index)
        if (row.space_isReadOnly === true)
            readOnlyChosen()
        else
            spaceChosen(row.space_iD)
    }

    clip: true
    // Not under the new-folder page that lies over the move.
    activeFocusOnTab: Kit.pageOf(spaces) === _screenManager.topQuickItem
    keyNavigationEnabled: true
    spacing: theme.listItemSpacing
    model: spaceListModel
    currentIndex: count > 0 ? 0 : -1
    delegate: Rectangle {
        objectName: "targetSpace"
        width: ListView.view.width
        height: theme.controlItemHeight
        color: ListView.isCurrentItem && spaces.activeFocus ? theme.selectionColor : theme.listItemBackgroundColor
        KxRowMarker { shown: parent.ListView.isCurrentItem && spaces.activeFocus }
        KxLabel {
            anchors.fill: parent
            anchors.leftMargin: theme.margins
            anchors.rightMargin: theme.margins
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            bold: true
            text: model.space_name || ""
        }
        MouseArea {
            anchors.fill: parent
            onClicked: {
                spaces.currentIndex = index
                spaces.choose(index)
            }
        }
    }
    Keys.onReturnPressed: choose(currentIndex)
    Keys.onEnterPressed: choose(currentIndex)
}
