// The folders of a move or copy target: a click or Return on a folder other
// than those being moved goes one deeper. The empty folder offers a new
// folder or to move (copy) right here.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit
import "../InterfaceElements"

KxListView {
    id: folders

    property var folderModel: null
    // The file IDs being moved: these folders cannot be entered.
    property var movedIDs: []
    property bool isMove: true

    signal folderChosen(int fileID)
    signal linkActivated(string link)

    function choose(index) {
        if (!folderModel || index < 0)
            return
        var row = folderModel.getVariant(index)
        if (row.file_directory === true && movedIDs.indexOf(row.file_fileID) < 0)
            folderChosen(row.file_fileID)
    }

    // No bars above: only the gap of the folder section.
    listViewHiddenPart: theme.fileListFolderFileDivide
    anchors.topMargin: 0
    clip: true
    activeFocusOnTab: Kit.pageOf(folders) === _screenManager.topQuickItem
    keyNavigationEnabled: true
    model: folderModel
    currentIndex: count > 0 ? 0 : -1
    placeHolderText: isMove
        ? qsTr("The selected folder is empty, create a <a href='new_folder'>new folder</a> or <a href='done'>move here</a>.")
        : qsTr("The selected folder is empty, create a <a href='new_folder'>new folder</a> or <a href='done'>copy here</a>.")
    onPlaceHolderTextActivated: linkActivated(link)
    delegate: FileDelegate {
        objectName: "targetRow"
        width: ListView.view.width
        row: model
        current: ListView.isCurrentItem && folders.activeFocus
        opacity: model.file_directory === true && folders.movedIDs.indexOf(model.file_fileID) < 0 ? 1 : 0.5
        MouseArea {
            anchors.fill: parent
            onClicked: {
                folders.currentIndex = index
                folders.choose(index)
            }
        }
    }
    Keys.onReturnPressed: choose(currentIndex)
    Keys.onEnterPressed: choose(currentIndex)
}
