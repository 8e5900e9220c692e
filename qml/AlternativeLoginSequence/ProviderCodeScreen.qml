// The provider code: who provides the services (optional), then login or
// registration.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxLoginDialogPage {
    id: providerPage
    screenName: "kx_prov_panel"

    GlyphButton {
        anchors { top: parent.top; right: parent.right; margins: theme.margins }
        z: 2
        glyph: "\u2699"
        visible: !_isDevice
        toolTip: qsTr("Proxy settings")
        onClicked: proxyPage.shown = true
    }
    FlickableColumn {
        anchors { fill: parent; topMargin: 30 * theme.px; leftMargin: theme.margins * 2;
                  rightMargin: theme.margins * 2 }
        KxLabel {
            width: parent.width
            size: 24
            horizontalAlignment: Text.AlignHCenter
            color: theme.titleColor
            text: qsTr("Quillmere")
        }
        Item { width: parent.width; height: 30 * theme.px }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 76 * theme.px
            height: width
            radius: width / 2
            color: theme.tint
            KxLabel {
                anchors.centerIn: parent
                size: 30
                color: theme.tintTextColor
                text: "\u21bb"
            }
        }
        Item { width: parent.width; height: 20 * theme.px }
        Row {
            width: parent.width
            spacing: theme.margins
            KxLineEdit {
                id: code
                objectName: "kx_prov_provider_code"
                width: parent.width - info.width - parent.spacing
                placeholderText: qsTr("Provider Code (Optional)")
                inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                font.capitalization: Font.AllUppercase
            }
            GlyphButton {
                id: info
                width: code.height
                height: code.height
                glyph: "\u24d8"
                enabled: code.enabled
                toolTip: qsTr("What is a provider code?")
                onClicked: infoPage.shown = true
            }
        }
        Item { width: parent.width; height: 30 * theme.px }
        KxButton {
            objectName: "kx_prov_cont_login"
            width: parent.width
            text: qsTr("Login")
        }
        Item { width: parent.width; height: theme.margins }
        KxButton {
            objectName: "kx_prov_cont_register"
            width: parent.width
            text: qsTr("Register Now")
        }
    }
    KxPage {
        id: infoPage
        isFunctionScreen: true
        MenuBar {
            id: infoBar
            text: qsTr("Provider Code")
            hasCloseButton: true
            onBackClicked: infoPage.shown = false
        }
        Flickable {
            anchors { top: infoBar.bottom; bottom: moreInfo.top; left: parent.left; right: parent.right;
                      margins: theme.margins * 2 }
            clip: true
            contentHeight: explanation.height
            Text {
                id: explanation
                width: parent.width
                wrapMode: Text.WordWrap
                textFormat: Text.StyledText
                color: theme.textColor
                font.family: theme.font
                font.pixelSize: 14 * theme.pt
                text: qsTr("<b>Provider Code:</b><br>The provider code selects who provides your services: the "
                    + "registration service that keeps your user name, password and e-mail address, and the "
                    + "default cloud storage.<br><br>Enter it in two cases: when you use Quillmere for the first "
                    + "time with a particular service provider (the code is on the provider's web site), and when "
                    + "your services come from your company's IT department (ask your system administrator).")
            }
        }
        KxLinkLabel {
            id: moreInfo
            objectName: "kx_prov_info_link"
            anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: theme.margins * 2 }
            size: 20
            text: qsTr("More info")
        }
    }
}
