// One contact of the address book, read-only, and the Spaces shared with
// that person.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    // The address row as role names to values.
    property var addressData: null
    readonly property int spaceCount: Number(value("address_spaceCount", 0))

    function value(role, fallback) {
        return addressData && addressData[role] !== undefined ? addressData[role] : fallback
    }
    function handleBackKey() { shown = false }
    // The contact's Spaces on a screen of their own.
    function showSpaces() {
        if (spaceCount === 0)
            return
        applicationWindow.showUserSpaces(value("address_addressID", 0), value("address_displayName", ""),
                                         value("address_initials", ""), value("address_profilePicture", ""))
    }

    darkTheme: true
    isPanel: true
    onShownChanged: content.contentY = 0
    Keys.onEscapePressed: screen.handleBackKey()

    MenuBar {
        id: bar
        objectName: "contactMenuBar"
        text: screen.value("address_displayName", "")
        hasCloseButton: true
        onBackClicked: screen.shown = false
    }
    Flickable {
        id: content
        objectName: "contactContent"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentHeight: fields.height + 2 * theme.margins
        clip: true
        Column {
            id: fields
            y: theme.margins
            x: 2 * theme.margins
            width: parent.width - 4 * theme.margins
            spacing: theme.margins
            Badge {
                objectName: "contactBadge"
                anchors.horizontalCenter: parent.horizontalCenter
                text: screen.value("address_initials", "")
                picture: screen.value("address_profilePicture", "")
            }
            KxInformationField {
                objectName: "contactNameField"
                darkTheme: true
                icon: "ic_flaeche_user"
                textLeft: qsTr("Username")
                textRight: screen.value("address_displayName", "")
            }
            KxInformationField {
                objectName: "contactEmailField"
                darkTheme: true
                icon: "ic_flaeche_mail"
                textLeft: qsTr("Email")
                textRight: screen.value("address_email", "")
            }
            KxInformationField {
                objectName: "contactPhoneField"
                darkTheme: true
                icon: "ic_flaeche_phone"
                textLeft: qsTr("Phone")
                textRight: screen.value("address_telephoneNumber", "")
            }
            KxInformationField {
                objectName: "contactMobileField"
                darkTheme: true
                icon: "ic_flaeche_mobil"
                textLeft: qsTr("Mobile")
                textRight: screen.value("address_mobileNumber", "")
            }
            KxSubMenuButton {
                objectName: "contactSpacesEntry"
                width: parent.width
                darkTheme: true
                enabled: screen.spaceCount !== 0
                activeFocusOnTab: enabled && screen.onTop
                textLeft: qsTr("Spaces", "SPACEFOLDER")
                textRight: String(screen.spaceCount)
                onClicked: screen.showSpaces()
                Keys.onReturnPressed: screen.showSpaces()
            }
        }
    }
}
