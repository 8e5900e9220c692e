// One member of a Space: picture, name, join date, permissions and contact
// data; the permissions and the removal where the user may change them.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    // The member's row as role names to values, with its "index".
    property var memberData: null
    property var memberModel: null

    function value(role, fallback) {
        return memberData && memberData[role] !== undefined ? memberData[role] : fallback
    }
    function handleBackKey() { shown = false }

    isPanel: true
    // The keys go to the page's first action, not to the list below it.
    onShownChanged: {
        if (!shown)
            return
        if (value("user_userRightsChangeable", false) === true)
            permissionsButton.forceActiveFocus()
        else if (value("user_canBeKicked", false) === true)
            removeButton.forceActiveFocus()
        else
            screen.forceActiveFocus()
    }
    Keys.onEscapePressed: screen.handleBackKey()

    MenuBar {
        id: bar
        objectName: "memberInformationMenuBar"
        text: qsTr("Information")
        hasCloseButton: true
        onBackClicked: screen.shown = false
    }
    Column {
        anchors.top: bar.bottom
        anchors.topMargin: theme.margins
        x: 2 * theme.margins
        width: parent.width - 4 * theme.margins
        spacing: theme.margins
        Badge {
            anchors.horizontalCenter: parent.horizontalCenter
            text: screen.value("user_initials", "")
            picture: screen.value("user_profilePicture", "")
        }
        KxLabel {
            objectName: "memberInformationName"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            bold: true
            text: screen.value("user_displayName", "")
        }
        KxLabel {
            objectName: "memberInformationJoinDate"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            color: theme.lightTextColor
            text: screen.value("user_displayJoinDate", "")
        }
        KxSubMenuButton {
            id: permissionsButton
            objectName: "memberPermissionsButton"
            width: parent.width
            visible: screen.value("user_userRightsChangeable", false) === true
            activeFocusOnTab: visible && screen.onTop
            textLeft: qsTr("Permissions")
            textRight: screen.value("user_flags", "")
            onClicked: screen.memberModel.changeMemberRights(screen.memberModel.getModelData(screen.value("index", -1)))
            Keys.onReturnPressed: clicked()
        }
        KxInformationField {
            objectName: "memberPermissionsField"
            visible: screen.value("user_userRightsChangeable", false) !== true
            textLeft: qsTr("Permissions")
            textRight: screen.value("user_flags", "")
        }
        KxInformationField {
            textLeft: qsTr("Email")
            textRight: screen.value("user_email", "")
        }
        KxInformationField {
            textLeft: qsTr("Phone")
            textRight: screen.value("user_telephoneNumber", "")
        }
        KxInformationField {
            textLeft: qsTr("Mobile")
            textRight: screen.value("user_mobileNumber", "")
        }
        KxButton {
            id: removeButton
            objectName: "memberInformationRemoveButton"
            width: parent.width
            visible: screen.value("user_canBeKicked", false) === true
            text: qsTr("Remove")
            onClicked: {
                screen.memberModel.removeUser(screen.memberModel.getModelData(screen.value("index", -1)))
                screen.shown = false
            }
        }
    }
}
