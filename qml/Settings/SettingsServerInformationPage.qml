// One hosting server: shown, edited (personal and WebDAV servers) or made
// (an empty row). "Create" or "Save" tests the server first; the page closes
// when the server is made or changed. The password never shows.
import QtQuick 2.15
import com.quillmere.serverlistmodel 1.0
import com.quillmere.nativeactivityindicator 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property var serverModel: null
    // The server's row as role names to values.
    property var serverData: null
    property bool edited: false

    function value(role, fallback) {
        return serverData && serverData[role] !== undefined && serverData[role] !== null ? serverData[role] : fallback
    }
    readonly property int type: Number(value("server_type", 0))
    readonly property bool isNew: serverData !== null && value("server_serverGlobalID", "") === ""
    readonly property bool isUnknown: serverData !== null && !isNew && Number(value("server_serverID", 0)) === 0
    readonly property bool isPersonal: type === ServerListModel.PersonalServer
    readonly property bool isCloud: type === ServerListModel.CloudServer
    readonly property bool editable: isNew || isPersonal || type === ServerListModel.WebDAVServer
    readonly property bool testRunning: serverModel !== null && serverModel.serverTestRunning
    readonly property bool portAcceptable: port.acceptableInput && Number(port.text) >= 1
    readonly property bool complete: isPersonal
        ? ((name.text !== "" && password.text !== "") || isUnknown) && host.text !== "" && portAcceptable
        : (name.text !== "" || isUnknown) && url.text !== "" && path.text !== ""

    function handleBackKey() { shown = false }
    // The identification a create-or-update takes: the name of a new server,
    // else its ID, or its global ID when the ID is not known.
    function identifier() {
        if (isNew)
            return name.text
        var id = Number(value("server_serverID", 0))
        return id !== 0 ? id : value("server_serverGlobalID", "")
    }
    function submit() {
        if (!saveButton.enabled)
            return
        saveButton.forceActiveFocus()
        if (isPersonal)
            serverModel.createOrUpdatePersonalServer(identifier(), password.text, host.text, Number(port.text))
        else
            serverModel.createOrUpdateWebDAVServer(identifier(), user.text, password.text, url.text, path.text)
    }
    function load() {
        name.text = value("server_serverName", "")
        user.text = isCloud ? value("server_ownerDisplayName", "") : value("server_userName", "")
        password.text = isCloud ? value("server_contractNumber", "") : value("server_password", "")
        host.text = value("server_serverHost", "")
        port.text = String(value("server_port", ""))
        url.text = value("server_serverDisplayURL", "")
        path.text = isCloud ? String(value("server_repositoryID", "")) : value("server_serverPath", "")
        edited = false
    }

    isFunctionScreen: isNew
    onServerDataChanged: load()
    onShownChanged: {
        content.contentY = 0
        edited = false
        if (shown)
            name.field.forceActiveFocus()
    }
    Keys.onEscapePressed: page.handleBackKey()
    Connections {
        target: page.serverModel
        function onServerCreatedOrUpdated() { page.shown = false }
    }

    MenuBar {
        id: bar
        objectName: "serverInformationMenuBar"
        text: page.serverData === null ? qsTr("Host Server") : page.value("server_serverDisplayTypeName", "")
        hasBackButton: !page.isNew
        hasCloseButton: page.isNew
        onBackClicked: page.handleBackKey()
    }
    NativeActivityIndicator {
        objectName: "serverTestIndicator"
        running: page.testRunning
    }
    Flickable {
        id: content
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
            spacing: theme.margins / 2
            KxLabel { text: qsTr("Server Name"); visible: !page.isUnknown; color: theme.lightTextColor }
            KxLineEdit {
                id: name
                objectName: "serverNameEdit"
                width: parent.width
                visible: !page.isUnknown
                readonly: !page.isNew
                onTextChanged: if (field.activeFocus) page.edited = true
            }
            KxLabel {
                visible: !page.isPersonal
                text: page.isCloud ? qsTr("Owner") : qsTr("Username")
                color: theme.lightTextColor
            }
            KxLineEdit {
                id: user
                objectName: "serverUserEdit"
                width: parent.width
                visible: !page.isPersonal
                readonly: !page.editable || page.isCloud
                onTextChanged: if (field.activeFocus) page.edited = true
            }
            KxLabel {
                visible: !(page.isUnknown && page.isPersonal)
                text: page.isCloud ? qsTr("Contract Number") : qsTr("Password")
                color: theme.lightTextColor
            }
            KxLineEdit {
                id: password
                objectName: "serverPasswordEdit"
                width: parent.width
                visible: !(page.isUnknown && page.isPersonal)
                readonly: !page.editable || page.isCloud
                echoMode: page.isCloud ? TextInput.Normal : TextInput.Password
                onTextChanged: if (field.activeFocus) page.edited = true
            }
            KxLabel { text: qsTr("URL"); color: theme.lightTextColor }
            Row {
                visible: page.isPersonal
                width: parent.width
                spacing: theme.margins
                KxLineEdit {
                    id: host
                    objectName: "serverHostEdit"
                    width: parent.width * 0.65
                    placeholderText: qsTr("Hostname")
                    readonly: !page.editable
                    onTextChanged: if (field.activeFocus) page.edited = true
                }
                KxLineEdit {
                    id: port
                    objectName: "serverPortEdit"
                    width: parent.width * 0.35 - theme.margins
                    placeholderText: qsTr("Port")
                    readonly: !page.editable
                    validator: IntValidator { bottom: 0; top: 65535 }
                    onTextChanged: if (field.activeFocus) page.edited = true
                }
            }
            KxLineEdit {
                id: url
                objectName: "serverUrlEdit"
                width: parent.width
                visible: !page.isPersonal
                placeholderText: qsTr("http://")
                readonly: !page.editable || page.isCloud
                onTextChanged: if (field.activeFocus) page.edited = true
            }
            KxLabel {
                visible: !page.isPersonal
                text: page.isCloud ? qsTr("Repository ID") : qsTr("Root Path")
                color: theme.lightTextColor
            }
            KxLineEdit {
                id: path
                objectName: "serverPathEdit"
                width: parent.width
                visible: !page.isPersonal
                readonly: !page.editable || page.isCloud
                onTextChanged: if (field.activeFocus) page.edited = true
                onEnter: page.submit()
            }
            KxButton {
                id: saveButton
                objectName: "serverSaveButton"
                width: parent.width
                visible: page.editable && !page.isCloud
                enabled: !page.testRunning && (page.isNew || page.edited) && page.complete
                text: page.isNew ? qsTr("Create") : qsTr("Save")
                onClicked: page.submit()
            }
            Column {
                visible: !page.isNew && page.value("server_showDepotInfo", false) === true
                width: parent.width
                spacing: theme.margins / 2
                KxLabel { text: qsTr("Storage"); bold: true }
                KxInformationField {
                    textLeft: qsTr("Total Storage")
                    textRight: String(page.value("server_depotLimit", ""))
                }
                KxInformationField {
                    textLeft: qsTr("Used Storage")
                    textRight: String(page.value("server_depotUsed", ""))
                }
                KxButton {
                    objectName: "informOwnerButton"
                    width: parent.width
                    visible: page.value("server_canInformOwner", false) === true
                    text: qsTr("Inform Owner")
                    tooltip: qsTr("Inform the owner via email to increase the storage", "SPACEFOLDER")
                    onClicked: page.serverModel.informDepotOwner(
                        page.serverModel.getModelDataByIDRole(page.value("server_serverID", 0)))
                }
            }
        }
    }
}
