// The proxy: none, the system's, a manual one or a configuration script.
// Apply tests the configuration; only one that passes is stored.
import QtQuick 2.15
import com.quillmere.inifilesettings 1.0
import com.quillmere.proxytest 1.0
import com.quillmere.nativeactivityindicator 1.0
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Proxy Settings")

    readonly property bool testing: _proxySettings.proxyTestStatus === ProxyTest.Running
    property int checkedType: _proxySettings.proxyType
    readonly property var options: [
        { type: IniFileSettings.ENoProxy, text: qsTr("No Proxy") },
        { type: IniFileSettings.EFindProxy, text: qsTr("System Proxy") },
        { type: IniFileSettings.EManualProxy, text: qsTr("Manual Proxy") },
        { type: IniFileSettings.EPacFile, text: qsTr("Automatic Proxy") }
    ]

    function choose(type) {
        checkedType = type
        _proxySettings.proxyType = type
    }
    function apply() {
        page.clearFocus()
        var text = function(edit, fallback) { return edit ? edit.text : fallback }
        _proxySettings.save(text(host, _proxySettings.hostname), parseInt(text(port, "0")) || 0,
                            text(user, _proxySettings.username), text(password, _proxySettings.password),
                            text(pac, _proxySettings.pacFile))
    }
    // Opening the page discards edits that were not applied.
    onShownChanged: if (shown) _proxySettings.init()

    Connections {
        target: _proxySettings
        function onProxyTypeChanged(type) { page.checkedType = type }
        function onHostnameChanged(value) { if (page.host) page.host.text = value }
        function onPortChanged(value) { if (page.port) page.port.text = String(value) }
        function onUsernameChanged(value) { if (page.user) page.user.text = value }
        function onPasswordChanged(value) { if (page.password) page.password.text = value }
        function onPacFileChanged(value) { if (page.pac) page.pac.text = value }
        function onSaved() {
            if (page.hasBackButton)
                page.shown = false
        }
    }

    Repeater {
        model: page.options
        Column {
            width: parent.width
            spacing: theme.margins
            KxCheckField {
                objectName: "proxyOption" + modelData.type
                text: modelData.text
                enabled: !page.testing
                checked: page.checkedType === modelData.type
                onToggled: {
                    // A checked option stays checked.
                    page.choose(modelData.type)
                    checked = Qt.binding(function() { return page.checkedType === modelData.type })
                }
            }
            Loader {
                width: parent.width
                active: modelData.type === IniFileSettings.EManualProxy
                visible: active
                sourceComponent: Column {
                    spacing: theme.margins
                    Row {
                        width: parent.width
                        spacing: theme.margins
                        KxLineEdit {
                            id: hostEdit
                            objectName: "proxyHost"
                            width: parent.width * 3 / 4 - theme.margins
                            placeholderText: qsTr("Proxy Hostname")
                            enabled: page.checkedType === IniFileSettings.EManualProxy && !page.testing
                            text: _proxySettings.hostname
                            onEditingFinished: _proxySettings.hostname = text
                            Component.onCompleted: host = hostEdit
                        }
                        KxLineEdit {
                            id: portEdit
                            objectName: "proxyPort"
                            width: parent.width / 4
                            placeholderText: qsTr("Port")
                            validator: IntValidator { bottom: 0; top: 65535 }
                            enabled: page.checkedType === IniFileSettings.EManualProxy && !page.testing
                            text: String(_proxySettings.port)
                            onEditingFinished: _proxySettings.port = parseInt(text) || 0
                            Component.onCompleted: port = portEdit
                        }
                    }
                    KxLineEdit {
                        id: userEdit
                        objectName: "proxyUser"
                        width: parent.width
                        placeholderText: qsTr("Username")
                        enabled: page.checkedType === IniFileSettings.EManualProxy && !page.testing
                        text: _proxySettings.username
                        onEditingFinished: _proxySettings.username = text
                        Component.onCompleted: user = userEdit
                    }
                    KxLineEdit {
                        id: passwordEdit
                        objectName: "proxyPassword"
                        width: parent.width
                        placeholderText: qsTr("Password")
                        echoMode: TextInput.Password
                        enabled: page.checkedType === IniFileSettings.EManualProxy && !page.testing
                        text: _proxySettings.password
                        onEditingFinished: _proxySettings.password = text
                        Component.onCompleted: password = passwordEdit
                    }
                }
            }
            Loader {
                width: parent.width
                active: modelData.type === IniFileSettings.EPacFile
                visible: active
                sourceComponent: KxLineEdit {
                    id: pacEdit
                    objectName: "proxyPac"
                    placeholderText: qsTr("Proxy Configuration URI")
                    enabled: page.checkedType === IniFileSettings.EPacFile && !page.testing
                    text: _proxySettings.pacFile
                    onEditingFinished: _proxySettings.pacFile = text
                    Component.onCompleted: pac = pacEdit
                }
            }
        }
    }
    KxButton {
        objectName: "proxyApply"
        width: parent.width
        enabled: !page.testing
        text: qsTr("Apply")
        onClicked: page.apply()
    }

    // The edits, once their rows exist.
    property Item host: null
    property Item port: null
    property Item user: null
    property Item password: null
    property Item pac: null

    NativeActivityIndicator {
        parent: page
        style: NativeActivityIndicator.Large
        running: page.testing
    }
}
