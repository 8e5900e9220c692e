// The hosting servers the user can use, as a server list over the whole
// page: add or import one, make one the default, export or remove one, open
// one's information. Escape goes back.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: page

    property var serverModel: _serverModel
    readonly property alias listView: servers.listView
    readonly property alias informationPage: information
    property alias hasBackButton: bar.hasBackButton

    function handleBackKey() {
        if (information.shown)
            information.handleBackKey()
        else
            shown = false
    }
    function addServer(type) { servers.addServer(type) }

    onShownChanged: {
        information.shown = false
        if (shown)
            serverModel.refresh()
    }
    Keys.onEscapePressed: page.handleBackKey()

    MenuBar {
        id: bar
        objectName: "serverPageMenuBar"
        text: qsTr("Host Server")
        hasBackButton: true
        onBackClicked: page.handleBackKey()
    }
    ServerList {
        id: servers
        objectName: "serverListElement"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        focus: true
        serverModel: page.serverModel
        serverInfoPage: information
    }
    SettingsServerInformationPage {
        id: information
        objectName: "serverInformationPage"
        z: 10
        serverModel: page.serverModel
    }
}
