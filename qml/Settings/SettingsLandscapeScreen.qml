// The settings side by side: the menu in a side bar, the chosen page beside
// it, without back button and without sliding. Up and Down choose a page.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"
import "../Screens"

KxPage {
    id: screen
    objectName: "settingsLandscapeScreen"
    isFunctionScreen: true

    readonly property var entries: [
        { name: qsTr("Cache"), page: cachePage },
        { name: qsTr("Space Location", "SPACEFOLDER"), page: spaceLocationPage },
        { name: qsTr("Backup"), page: backupPage },
        { name: qsTr("Server"), page: serverPage },
        { name: qsTr("Proxy"), page: proxyPage },
        { name: qsTr("Language"), page: languagePage },
        { name: qsTr("Protection"), page: protectionPage },
        { name: qsTr("Advanced Settings"), page: advancedPage },
        { name: qsTr("Support"), page: null }
    ]
    readonly property int supportIndex: 8
    property int selected: 0

    function pageAt(index) {
        if (index === supportIndex)
            return supportLoader.item
        return index >= 0 && index < entries.length ? entries[index].page : null
    }
    function select(index) {
        if (index === supportIndex)
            loadSupportPage()
        selected = index
        showSelected()
    }
    function showSelected() {
        for (var i = 0; i < entries.length; ++i) {
            var page = pageAt(i)
            if (page)
                page.shown = visible && i === selected
        }
    }
    // The chosen page closed by itself (its back key): the settings close.
    function pageShownChanged(page) {
        if (page && !page.shown && visible && pageAt(selected) === page)
            leaveSettings()
    }
    // Leaving selects the first page again: the protection page asks anew.
    function leaveSettings() {
        shown = false
        selected = 0
    }
    function loadSupportPage() { supportLoader.active = true }
    function showSupportPage() { select(supportIndex) }
    function handleBackKey() { leaveSettings() }
    // The menu stands beside the chosen page, so it takes part while that
    // page is on top; not under a page that covers both.
    function menuOnTop() {
        var top = _screenManager.topQuickItem
        return top !== null && (top === screen || top === pageAt(selected))
    }

    onVisibleChanged: {
        if (!visible)
            selected = 0
        showSelected()
    }

    Rectangle {
        id: sideBar
        objectName: "settingsSideBar"
        width: theme.landscapeMenuWidth
        height: parent.height
        color: theme.menuColor

        MenuBar {
            id: bar
            text: qsTr("Settings")
            hasBackButton: true
            onBackClicked: screen.leaveSettings()
        }
        ListView {
            id: menu
            objectName: "settingsLandscapeMenu"
            anchors { top: bar.bottom; bottom: versionInfo.top; left: parent.left; right: parent.right }
            clip: true
            focus: true
            activeFocusOnTab: screen.menuOnTop()
            keyNavigationEnabled: true
            model: screen.entries.length
            currentIndex: screen.selected
            onCurrentIndexChanged: if (currentIndex >= 0 && currentIndex !== screen.selected) screen.select(currentIndex)
            delegate: Rectangle {
                objectName: "settingsLandscapeEntry" + index
                width: menu.width
                height: theme.controlItemHeight
                color: index === screen.selected ? theme.baseColor6 : "transparent"
                border.width: menu.activeFocus && ListView.isCurrentItem ? 1 : 0
                border.color: theme.tint
                Rectangle {
                    width: 4 * theme.px
                    height: parent.height
                    color: theme.tint
                    visible: index === screen.selected
                }
                KxLabel {
                    anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                              leftMargin: theme.margins * 2 }
                    text: screen.entries[index].name
                    color: theme.menuActiveTextColor
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: screen.select(index)
                }
            }
        }
        SettingsVersionInfo {
            id: versionInfo
            anchors { bottom: parent.bottom; left: parent.left; right: parent.right; margins: theme.margins }
        }
    }
    Item {
        id: pageArea
        objectName: "settingsPageArea"
        anchors { left: sideBar.right; right: parent.right; top: parent.top; bottom: parent.bottom }

        SettingsWorkingDirectoryPage {
            id: cachePage
            objectName: "cachePage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(cachePage)
        }
        SettingsSpaceLocationPage {
            id: spaceLocationPage
            objectName: "spaceLocationPage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(spaceLocationPage)
        }
        SettingsBackupPage {
            id: backupPage
            objectName: "backupPage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(backupPage)
        }
        SettingsServerPage {
            id: serverPage
            objectName: "serverPage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(serverPage)
        }
        SettingsProxyPage {
            id: proxyPage
            objectName: "landscapeProxyPage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(proxyPage)
        }
        SettingsLanguagePage {
            id: languagePage
            objectName: "languagePage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(languagePage)
        }
        SettingsProtectionPage {
            id: protectionPage
            objectName: "protectionPage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(protectionPage)
        }
        SettingsAdvancedPage {
            id: advancedPage
            objectName: "advancedPage"
            hasBackButton: false
            displayAnimated: false
            hideAnimated: false
            onShownChanged: screen.pageShownChanged(advancedPage)
        }
        Loader {
            id: supportLoader
            objectName: "supportLoader"
            anchors.fill: parent
            active: false
            asynchronous: true
            sourceComponent: SettingsSupportPage {
                id: supportPage
                objectName: "supportPage"
                hasBackButton: false
                displayAnimated: false
                hideAnimated: false
                onShownChanged: screen.pageShownChanged(supportPage)
            }
            onLoaded: {
                _screenManager.checkCrashReport()
                screen.showSelected()
            }
        }
    }
}
