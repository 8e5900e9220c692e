// A new name for a Space. "Save" hands it to the list, which asks before
// renaming; an empty name or the current one offers nothing to save.
import QtQuick 2.15
import "../Components"

Column {
    id: page
    objectName: "spaceNamePage"
    property var row: ({})
    readonly property string currentName: row.space_name || ""
    readonly property bool changed: nameField.text !== "" && nameField.text !== currentName
    signal save(string name)

    // Each opening starts from the Space's current name.
    function reset() { nameField.text = currentName }
    function trySave() {
        if (changed)
            save(nameField.text)
    }

    spacing: 2 * theme.margins
    padding: 2 * theme.margins
    onVisibleChanged: if (visible) reset()

    KxLineEdit {
        id: nameField
        objectName: "spaceNewNameField"
        width: page.width - 4 * theme.margins
        placeholderText: qsTr("New Name")
        onEnter: page.trySave()
    }
    KxButton {
        objectName: "spaceNameSaveButton"
        width: 140 * theme.px
        enabled: page.changed
        text: qsTr("Save")
        onClicked: page.trySave()
    }
}
