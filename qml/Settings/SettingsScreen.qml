// The settings: a menu of entries with their current values; each opens its
// page over the menu. Below the entries the version and the update message.
import QtQuick 2.15
import com.quillmere.inifilesettings 1.0
import "../Components"
import "../InterfaceElements"
import "../Screens"

KxPage {
    id: screen
    objectName: "settingsScreen"
    isFunctionScreen: true

    readonly property var subPages: [protectionPage, cachePage, serverPage, languagePage, spaceLocationPage,
                                     backupPage, advancedPage]

    function backupText() {
        if (_settings.regRepoEnabled && _settings.performBackup)
            return qsTr("On Server and Locally")
        if (_settings.regRepoEnabled)
            return qsTr("On Server only")
        if (_settings.performBackup)
            return qsTr("Local Only")
        return qsTr("None")
    }
    function proxyText(type) {
        switch (type) {
        case IniFileSettings.EManualProxy: return qsTr("Manual Proxy")
        case IniFileSettings.EFindProxy: return qsTr("System Proxy")
        case IniFileSettings.EPacFile: return qsTr("Proxy Configuration URI")
        default: return qsTr("No Proxy")
        }
    }
    function protectionText() {
        return screenLockManager.protectionModeSet ? qsTr("On") : qsTr("Off")
    }
    // Created on demand; a crash report asks for it at once.
    function loadSupportPage() {
        supportLoader.active = true
    }
    function showSupportPage() {
        loadSupportPage()
        if (supportLoader.item)
            supportLoader.item.shown = true
        else
            supportLoader.showWhenLoaded = true
    }
    function closeSubPages() {
        for (var i = 0; i < subPages.length; ++i)
            subPages[i].shown = false
        proxyPage.shown = false
        if (supportLoader.item)
            supportLoader.item.shown = false
    }
    function handleBackKey() { shown = false }

    onVisibleChanged: {
        closeSubPages()
        if (visible)
            loadSupportPage()
    }

    MenuBar {
        id: bar
        text: qsTr("Settings")
        hasCloseButton: true
        onBackClicked: screen.shown = false
    }

    FlickableColumn {
        id: column
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 1

        KxSubMenuButton {
            objectName: "settingsCacheEntry"
            textLeft: qsTr("Cache")
            textRight: _cache.displayBytes(_settings.workingSetSize)
            onClicked: cachePage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsSpaceLocationEntry"
            textLeft: qsTr("Space Location", "SPACEFOLDER")
            textRight: _settings.defaultSpacesPath
            elideRight: Text.ElideMiddle
            onClicked: spaceLocationPage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsBackupEntry"
            textLeft: qsTr("Backup")
            textRight: screen.backupText()
            onClicked: backupPage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsServerEntry"
            textLeft: qsTr("Server")
            textRight: _settings.defaultServerName !== "" ? _settings.defaultServerName : qsTr("None")
            onClicked: serverPage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsProxyEntry"
            textLeft: qsTr("Proxy")
            textRight: screen.proxyText(_proxySettings.proxyType)
            onClicked: proxyPage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsLanguageEntry"
            textLeft: qsTr("Language")
            textRight: _translations.nativeLanguageName(_settings.language)
            onClicked: languagePage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsProtectionEntry"
            textLeft: qsTr("Application Protection")
            textRight: screen.protectionText()
            onClicked: protectionPage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsAdvancedEntry"
            textLeft: qsTr("Advanced Settings")
            onClicked: advancedPage.shown = true
        }
        KxSubMenuButton {
            objectName: "settingsSupportEntry"
            textLeft: qsTr("Support")
            enabled: supportLoader.status === Loader.Ready
            onClicked: screen.showSupportPage()
        }
        Item { width: 1; height: theme.margins }
        SettingsVersionInfo { width: parent.width }
    }

    // The pages open over the menu and its title bar: each shows its own.
    Item {
        id: pageLayer
        anchors.fill: parent
        z: bar.z + 1

        SettingsProtectionPage { id: protectionPage; objectName: "protectionPage" }
        SettingsWorkingDirectoryPage { id: cachePage; objectName: "cachePage" }
        SettingsSpaceLocationPage { id: spaceLocationPage; objectName: "spaceLocationPage" }
        SettingsBackupPage { id: backupPage; objectName: "backupPage" }
        SettingsLanguagePage { id: languagePage; objectName: "languagePage" }
        SettingsAdvancedPage { id: advancedPage; objectName: "advancedPage" }
        SettingsServerPage { id: serverPage; objectName: "serverPage" }
        Loader {
            id: supportLoader
            objectName: "supportLoader"
            property bool showWhenLoaded: false
            anchors.fill: parent
            active: false
            asynchronous: true
            sourceComponent: SettingsSupportPage { objectName: "supportPage" }
            onLoaded: {
                _screenManager.checkCrashReport()
                if (showWhenLoaded) {
                    showWhenLoaded = false
                    item.shown = true
                }
            }
        }
    }
}
