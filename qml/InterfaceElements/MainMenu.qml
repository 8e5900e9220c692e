// The side menu: the user, the settings and "Create Space" on top, the list
// of screens below and the quota of the user's own server at the bottom. In
// landscape mode it stands beside the screens; otherwise it covers the window
// and, on a change of screen, first widens to the whole window.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: menu
    objectName: "mainMenu"

    readonly property real contentWidth: landscapeMode ? theme.landscapeMenuWidth : applicationWindow.width
    readonly property real openedFraction: contentWidth > 0 ? Math.min(1, width / contentWidth) : 0
    // The screen chosen in portrait mode, shown once the menu has widened.
    property string pendingScreen: ""
    readonly property var entries: screenEntries()
    readonly property int currentIndex: indexOfScreen(_screenManager.currentScreen)
    readonly property real usedQuota: Number(_user.usedQuota || 0)
    readonly property real totalQuota: Number(_user.totalQuota || 0)
    readonly property real quotaFraction: totalQuota > 0 ? Math.min(1, usedQuota / totalQuota) : 0
    readonly property bool quotaAlmostFull: totalQuota > 0 && usedQuota / totalQuota > 0.9

    color: theme.menuColor
    height: parent ? parent.height : 0
    width: 0
    clip: true
    visible: width > 0 && !overlayPageFullyDisplayed() && !isStartScreen(_screenManager.currentScreen)

    // The rows stay the same while counts change: a new array would make
    // the rows anew, and a click or the keyboard's focus on a row be lost.
    function screenEntries() {
        var list = [
            { name: qsTr("Active Spaces", "SPACEFOLDER"), screen: "spaces" },
            { name: qsTr("Inactive Spaces", "SPACEFOLDER"), screen: "inactivespaces" },
            { name: qsTr("Invitations"), screen: "invitationlist" },
            { name: qsTr("Activities"), screen: "activities" },
            { name: qsTr("Address Book"), screen: "addressbook" },
            { name: qsTr("Trash"), screen: "trash" }
        ]
        if (_settings.webHelpEnabled)
            list.push({ name: qsTr("Help"), screen: "help" })
        return list
    }
    // The unread or new items a row's screen has.
    function countOf(screen) {
        if (screen === "inactivespaces")
            return Number(_archivedspacemodel.unreadArchivedSpacesCount || 0)
        if (screen === "invitationlist")
            return Number(_invitationslistmodel.unreadInvitationsCount || 0)
        if (screen === "activities")
            return Number(_activitymodel.newActivitiesCount || 0)
        return 0
    }
    function indexOfScreen(screen) {
        for (var i = 0; i < entries.length; ++i)
            if (entries[i].screen === screen)
                return i
        return -1
    }
    function selectScreen(screen) {
        if (screen === _screenManager.currentScreen) {
            _screenManager.onShowTopLevel()
            if (!landscapeMode)
                menuShown = false
            return
        }
        // Nothing while the window is locked, as for every navigation.
        if (locked)
            return
        // The chosen screen shows on its own: the pages over the screen it
        // replaces (a Space's folders, its information) close first, or the
        // new screen would go in under them.
        _screenManager.closePagesOverScreens()
        if (landscapeMode)
            _screenManager.currentScreen = screen
        else
            pendingScreen = screen
    }
    function backKeyPressed() {
        menuShown = false
        return true
    }

    states: [
        State {
            name: "changeScreen"
            when: menu.pendingScreen !== ""
            PropertyChanges { target: menu; width: applicationWindow.width }
        },
        State {
            name: "visible"
            when: menuShown
            // The mode itself, not contentWidth: a switch to landscape mode
            // shows the menu before contentWidth has followed, and the menu
            // would first widen over the whole window, hiding the screens
            // (which, shown again, came back over the pages covering them).
            PropertyChanges { target: menu; width: landscapeMode ? theme.landscapeMenuWidth : applicationWindow.width }
        },
        State {
            name: "hidden"
            when: !menuShown
            PropertyChanges { target: menu; width: 0 }
        }
    ]
    transitions: Transition {
        NumberAnimation {
            id: widthAnimation
            property: "width"
            duration: 400
            easing.type: Easing.OutQuint
        }
    }
    // Once widened to the whole window, the menu closes and the chosen screen
    // shows.
    function finishScreenChange() {
        if (state !== "changeScreen" || width < applicationWindow.width)
            return
        var screen = pendingScreen
        menuShown = false
        pendingScreen = ""
        _screenManager.currentScreen = screen
    }
    onWidthChanged: if (state === "changeScreen") Qt.callLater(finishScreenChange)
    onStateChanged: {
        if (state === "changeScreen")
            Qt.callLater(finishScreenChange)
        if (state === "visible")
            closeOpenedItem()
        // In landscape mode it stands beside the screens and the pages and
        // lies over none of them: shown by a switch of the mode under the
        // settings, it would take the keys from them.
        if (state === "hidden")
            _screenManager.popQuickItem(menu)
        else if (!landscapeMode && _screenManager.topQuickItem !== menu)
            _screenManager.pushQuickItem(menu)
    }

    Item {
        id: content
        width: menu.contentWidth
        height: menu.height
        scale: 0.8 + 0.2 * menu.openedFraction
        transformOrigin: Item.Left

        Column {
            id: top
            x: theme.margins
            y: theme.margins
            width: parent.width - 2 * theme.margins
            spacing: theme.margins

            Item {
                width: parent.width
                height: theme.menuBarHeight
                GlyphButton {
                    objectName: "mainMenuSettingsButton"
                    anchors.left: parent.left
                    width: theme.menuBarHeight; height: width
                    glyph: "\u2699"
                    iconName: "ic_settings"
                    color: theme.settingsGearColor
                    onClicked: showSettings()
                }
                GlyphButton {
                    objectName: "mainMenuCloseButton"
                    anchors.right: parent.right
                    width: theme.menuBarHeight; height: width
                    visible: !landscapeMode
                    glyph: "\u2715"
                    iconName: "ic_bar_cancel"
                    color: theme.menuTextColor
                    onClicked: menuShown = false
                }
            }
            Item {
                objectName: "mainMenuUser"
                width: parent.width
                height: badge.height + userName.height + userEmail.height + 2 * theme.margins
                UserBadge {
                    id: badge
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 72 * theme.px
                }
                KxLabel {
                    id: userName
                    anchors.top: badge.bottom
                    anchors.topMargin: theme.margins
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: theme.menuActiveTextColor
                    bold: true
                    text: _user.name || ""
                }
                KxLabel {
                    id: userEmail
                    anchors.top: userName.bottom
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    color: theme.menuTextColor
                    text: _user.email || ""
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: showProfile()
                }
            }
            KxButton {
                objectName: "mainMenuCreateSpace"
                width: parent.width
                darkTheme: true
                visible: _userRights.canCreateSpace
                text: qsTr("Create Space", "SPACEFOLDER")
                onClicked: createSpace("")
            }
        }

        Column {
            id: screenList
            objectName: "mainMenuScreens"
            anchors.bottom: quota.top
            anchors.bottomMargin: theme.margins
            width: parent.width
            height: parent.height * 5 / 11
            Repeater {
                model: menu.entries
                Rectangle {
                    id: screenRow
                    readonly property bool selected: index === menu.currentIndex
                    readonly property int count: menu.countOf(modelData.screen)
                    objectName: "mainMenuRow_" + modelData.screen
                    width: screenList.width
                    height: theme.controlItemHeight * 0.8
                    color: selected ? theme.menuSelectionColor : "transparent"
                    activeFocusOnTab: true
                    Keys.onReturnPressed: menu.selectScreen(modelData.screen)
                    Keys.onSpacePressed: menu.selectScreen(modelData.screen)
                    Rectangle {
                        objectName: "mainMenuMarker_" + modelData.screen
                        visible: screenRow.selected || screenRow.activeFocus
                        width: theme.selectionMarkerWidth
                        height: parent.height
                        color: theme.menuTint
                    }
                    KxLabel {
                        x: 2 * theme.margins
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.name
                        color: parent.selected || parent.activeFocus ? theme.menuActiveTextColor : theme.menuTextColor
                        font.pixelSize: 16 * theme.pt
                        bold: parent.selected
                    }
                    Rectangle {
                        objectName: "mainMenuCount_" + modelData.screen
                        anchors.right: parent.right
                        anchors.rightMargin: 2 * theme.margins
                        anchors.verticalCenter: parent.verticalCenter
                        visible: screenRow.count > 0
                        height: theme.buttonHeight * 0.45
                        width: Math.max(height, countText.implicitWidth + theme.margins)
                        radius: height / 2
                        color: theme.tint
                        KxLabel {
                            id: countText
                            anchors.centerIn: parent
                            text: screenRow.count
                            color: theme.tintTextColor
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: menu.selectScreen(modelData.screen)
                    }
                }
            }
        }

        Item {
            id: quota
            objectName: "mainMenuQuota"
            anchors.bottom: parent.bottom
            anchors.bottomMargin: theme.margins
            x: 2 * theme.margins
            width: parent.width - 4 * theme.margins
            height: quotaBar.height + usedText.height + theme.margins
            Rectangle {
                id: quotaBar
                width: parent.width
                height: 4
                color: theme.baseColor5
                Rectangle {
                    objectName: "mainMenuQuotaFill"
                    width: parent.width * menu.quotaFraction
                    height: parent.height
                    color: menu.quotaAlmostFull ? theme.tint : theme.baseColor3
                }
            }
            KxLabel {
                id: usedText
                objectName: "mainMenuQuotaUsed"
                anchors.top: quotaBar.bottom
                anchors.topMargin: theme.margins / 2
                color: theme.menuTextColor
                text: _stringhelper.bytesToTextRepresentation(menu.usedQuota)
            }
            KxLabel {
                objectName: "mainMenuQuotaTotal"
                anchors.top: quotaBar.bottom
                anchors.topMargin: theme.margins / 2
                anchors.right: parent.right
                color: menu.quotaAlmostFull ? theme.tint : theme.menuTextColor
                text: (menu.quotaAlmostFull ? "! " : "")
                      + _stringhelper.bytesToTextRepresentation(menu.totalQuota)
            }
        }
    }
}
