// The top bar of the desktop window in portrait mode: the menu button, the
// user's badge and the settings, above the tabs of the three main screens.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: topBar
    objectName: "desktopTopBar"

    // Counts are read by the tabs themselves: a new array would make the
    // tabs anew, and a click or the keyboard's focus on a tab be lost.
    readonly property var tabs: [
        { name: qsTr("Spaces", "SPACEFOLDER"), screen: "spaces" },
        { name: qsTr("Invitations"), screen: "invitationlist" },
        { name: qsTr("Activities"), screen: "activities" }
    ]
    function countOf(screen) {
        if (screen === "invitationlist")
            return Number(_invitationslistmodel.unreadInvitationsCount || 0)
        if (screen === "activities")
            return Number(_activitymodel.newActivitiesCount || 0)
        return 0
    }
    readonly property int currentIndex: {
        if (!visible)
            return -1
        for (var i = 0; i < tabs.length; ++i)
            if (tabs[i].screen === _screenManager.currentScreen)
                return i
        return -1
    }

    color: theme.menuColor
    height: theme.menuBarHeight * 1.5 + tabBar.height

    function selectTab(screen) {
        if (screen === _screenManager.currentScreen)
            _screenManager.onShowTopLevel()
        else
            _screenManager.currentScreen = screen
    }

    Item {
        id: header
        width: parent.width
        height: theme.menuBarHeight * 1.5
        GlyphButton {
            objectName: "topBarMenuButton"
            x: theme.margins
            anchors.verticalCenter: parent.verticalCenter
            width: theme.menuBarHeight; height: width
            glyph: "\u2630"
            iconName: "ic_bar_menu"
            color: theme.menuActiveTextColor
            onClicked: menuShown = !menuShown
        }
        UserBadge {
            objectName: "topBarUser"
            anchors.centerIn: parent
            size: 56 * theme.px
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: showProfile()
            }
        }
        GlyphButton {
            objectName: "topBarSettingsButton"
            anchors.right: parent.right
            anchors.rightMargin: theme.margins
            anchors.verticalCenter: parent.verticalCenter
            width: theme.menuBarHeight; height: width
            glyph: "\u2699"
            iconName: "ic_settings"
            color: theme.settingsGearColor
            onClicked: showSettings()
        }
    }

    Row {
        id: tabBar
        anchors.top: header.bottom
        width: parent.width
        height: theme.buttonHeight
        Repeater {
            model: topBar.tabs
            Item {
                readonly property bool selected: index === topBar.currentIndex
                readonly property int count: topBar.countOf(modelData.screen)
                objectName: "topBarTab_" + modelData.screen
                width: tabBar.width / topBar.tabs.length
                height: tabBar.height
                activeFocusOnTab: true
                Keys.onReturnPressed: topBar.selectTab(modelData.screen)
                Keys.onSpacePressed: topBar.selectTab(modelData.screen)
                KxLabel {
                    anchors.centerIn: parent
                    text: modelData.name + (parent.count > 0 ? " (" + parent.count + ")" : "")
                    color: parent.selected || parent.activeFocus ? theme.menuActiveTextColor : theme.menuTextColor
                    bold: parent.selected
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 3
                    color: theme.tint
                    visible: parent.selected
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: topBar.selectTab(modelData.screen)
                }
            }
        }
    }
}
