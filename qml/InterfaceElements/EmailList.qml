// The people an invitation or a comment e-mail goes to: an input line with
// suggestions from the address book, then the entries. Return or the plus
// button adds acceptable input; Delete removes the current entry. In e-mail
// mode only an address that matches a suggestion is accepted.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit

FocusScope {
    id: root

    property var entryModel: _invitedMembersModel
    property bool inviteMode: true
    property string label: ""
    property string fileName: ""
    property string spaceName: ""
    // None where the window offers no address book (a page made alone).
    readonly property var suggestionModel: inviteMode ? (typeof _autoCompleteAddressListModel !== "undefined"
                                                         ? _autoCompleteAddressListModel : null)
                                                      : (typeof _autoCompleteSpaceAddressListModel !== "undefined"
                                                         ? _autoCompleteSpaceAddressListModel : null)
    readonly property alias input: input
    readonly property alias entries: list
    readonly property bool inputAcceptable: acceptable(input.text)

    // The input rule: any text when invitations go by user name, else an "@".
    function acceptable(text) {
        var pattern = _settings.inviteByUserNameEnabled === true ? /^.+$/ : /^.*@.*$/
        if (!pattern.test(text))
            return false
        if (inviteMode)
            return true
        if (suggestions.count !== 1)
            return false
        var row = suggestionModel.getVariant(0)
        var typed = text.toLowerCase()
        return typed === String(row.address_displayName || "").toLowerCase()
            || typed === String(row.address_email || "").toLowerCase()
    }
    function addInput() {
        if (!inputAcceptable)
            return false
        entryModel.add(input.text)
        input.text = ""
        return true
    }
    function choose(index) {
        var row = suggestionModel.getVariant(index)
        input.text = _settings.inviteByUserNameEnabled === true ? (row.address_displayName || "")
                                                                : (row.address_email || "")
        addInput()
    }
    function clearInput() { input.text = "" }

    Column {
        id: head
        width: parent.width
        spacing: theme.margins
        Row {
            x: theme.margins
            spacing: theme.margins
            Badge {
                size: 44 * theme.px
                text: list.count > 0 ? "\u2709" : "@"
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                KxLabel {
                    objectName: "emailListTitle"
                    text: root.fileName !== "" ? root.fileName : root.spaceName
                    textFormat: Text.PlainText
                    bold: true
                }
                KxLabel {
                    text: new Date().toLocaleDateString(Qt.locale(), Locale.ShortFormat)
                    color: theme.lightTextColor
                }
            }
        }
        Row {
            x: theme.margins
            width: parent.width - 2 * theme.margins
            spacing: theme.margins
            KxLineEdit {
                id: input
                objectName: "emailListInput"
                width: parent.width - addButton.width - theme.margins
                focus: true
                // The line takes what the setting allows: with invitations by
                // user name a name or an address, else an address only.
                placeholderText: root.inviteMode && _settings.inviteByUserNameEnabled
                                 ? qsTr("User name or email address") : qsTr("Email address")
                onTextChanged: if (text !== "" && root.suggestionModel) root.suggestionModel.filterBySearchString(text)
                Keys.onReturnPressed: root.addInput()
                Keys.onEnterPressed: root.addInput()
                Keys.onDownPressed: if (suggestions.visible) suggestions.forceActiveFocus()
                KeyNavigation.tab: list
            }
            KxButton {
                id: addButton
                objectName: "emailListAddButton"
                width: 44 * theme.px
                enabled: root.inputAcceptable
                text: "+"
                onClicked: root.addInput()
            }
        }
        KxLabel {
            objectName: "emailListLabel"
            x: theme.margins
            text: root.label + " (" + list.count + ")"
            color: theme.lightTextColor
        }
        // The actions of the current entry.
        Row {
            x: theme.margins
            spacing: theme.margins
            visible: list.currentIndex >= 0
            KxButton {
                objectName: "emailListRightsButton"
                width: 130 * theme.px
                visible: root.inviteMode
                text: qsTr("Set Permission")
                onClicked: root.entryModel.changeMemberRights(list.currentIndex)
            }
            KxButton {
                objectName: "emailListRemoveButton"
                width: 100 * theme.px
                text: qsTr("Remove")
                onClicked: root.entryModel.removeMember(list.currentIndex)
            }
        }
    }
    // Up to three address-book entries that match the input.
    ListView {
        id: suggestions
        objectName: "emailListSuggestions"
        anchors.top: head.bottom
        width: parent.width
        height: Math.min(count, 3) * 44 * theme.px
        z: 5
        clip: true
        interactive: false
        visible: (input.field.activeFocus || activeFocus) && input.text !== "" && count > 0
        model: visible || input.text !== "" ? root.suggestionModel : null
        currentIndex: 0
        delegate: Rectangle {
            width: ListView.view.width
            height: 44 * theme.px
            color: ListView.isCurrentItem && suggestions.activeFocus ? theme.selectionColor
                                                                      : theme.baseColor0
            KxRowMarker { shown: parent.ListView.isCurrentItem && suggestions.activeFocus }
            Column {
                x: theme.margins
                anchors.verticalCenter: parent.verticalCenter
                KxLabel { text: address_displayName || ""; textFormat: Text.PlainText; bold: true }
                KxLabel { text: address_email || ""; textFormat: Text.PlainText; color: theme.lightTextColor }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.choose(index)
            }
        }
        Keys.onReturnPressed: root.choose(currentIndex)
        Keys.onEscapePressed: input.field.forceActiveFocus()
    }
    ListView {
        id: list
        objectName: "emailListEntries"
        anchors.top: head.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        width: parent.width
        clip: true
        // Tab passes an empty list by, and a page below the one on top.
        activeFocusOnTab: count > 0 && Kit.pageOf(list) === _screenManager.topQuickItem
        keyNavigationEnabled: true
        spacing: 1
        model: root.entryModel
        currentIndex: count > 0 ? 0 : -1
        delegate: MemberDelegate {
            objectName: "emailListEntry"
            displayName: user_displayName || ""
            initials: user_initials || ""
            secondLine: user_email || ""
            dimmed: user_searchCompleted !== 1
            current: ListView.isCurrentItem && list.activeFocus
            onActivated: list.currentIndex = index
            onInformationRequested: {
                list.currentIndex = index
                if (root.inviteMode)
                    root.entryModel.changeMemberRights(index)
            }
        }
        Keys.onDeletePressed: if (currentIndex >= 0) root.entryModel.removeMember(currentIndex)
        Keys.onPressed: {
            if (root.inviteMode && currentIndex >= 0 && event.key === Qt.Key_P
                    && (event.modifiers & Qt.ControlModifier)) {
                event.accepted = true
                root.entryModel.changeMemberRights(currentIndex)
            }
        }
    }
}
