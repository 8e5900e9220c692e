// The shell's main window. Until the component kit and the screens come, the
// splash and the Space list are placeholders that drive the start sequence:
// the splash reports its end, the Space list reports that it has loaded.
import QtQuick 2.15
import QtQuick.Window 2.15

Window {
    id: mainWindow
    objectName: "mainWindow"
    width: 289
    height: 555
    color: theme.backgroundColor

    Item {
        id: theme
        objectName: "theme"
        property color backgroundColor: "#f4f5f7"
        property color tint: "#2a6bd1"
        property color titleColor: "#1d2330"
        property color lightTextColor: "#6b7280"
        property real px: 1
        property real pt: 1
    }

    // The splash: the program's name until its animation ends.
    Rectangle {
        id: splash
        objectName: "splashScreen"
        anchors.fill: parent
        color: theme.tint
        visible: _screenManager.currentScreen === "splash"
        Text {
            objectName: "splashTitle"
            anchors.centerIn: parent
            text: "Quillmere"
            color: "white"
            font.pixelSize: 36
            font.bold: true
        }
        Timer {
            objectName: "splashTimer"
            interval: 800
            running: true
            onTriggered: _screenManager.onSplashScreenFinished()
        }
    }

    Rectangle {
        objectName: "introScreen"
        anchors.fill: parent
        color: theme.backgroundColor
        visible: _screenManager.currentScreen === "intro"
        Column {
            anchors.centerIn: parent
            spacing: 12
            Text { objectName: "introTitle"; text: qsTr("Welcome"); color: theme.titleColor; font.pixelSize: 22 }
            Rectangle {
                objectName: "introDone"
                width: 120; height: 36; radius: 4; color: theme.tint
                Text { anchors.centerIn: parent; text: qsTr("Continue"); color: "white" }
                MouseArea { anchors.fill: parent; onClicked: _screenManager.onIntroFinished() }
            }
        }
    }

    Rectangle {
        objectName: "tutorialScreen"
        anchors.fill: parent
        color: theme.backgroundColor
        visible: _screenManager.currentScreen === "tutorial"
        Column {
            anchors.centerIn: parent
            spacing: 12
            Text { objectName: "tutorialTitle"; text: qsTr("How Spaces work"); color: theme.titleColor; font.pixelSize: 22 }
            Rectangle {
                objectName: "tutorialDone"
                width: 120; height: 36; radius: 4; color: theme.tint
                Text { anchors.centerIn: parent; text: qsTr("Done"); color: "white" }
                MouseArea { anchors.fill: parent; onClicked: _screenManager.onTutorialFinished() }
            }
        }
    }

    // The Space list, loaded in the background from the start.
    Loader {
        id: spaceList
        objectName: "spaceListLoader"
        anchors.fill: parent
        asynchronous: true
        visible: _screenManager.currentScreen === "spaces"
        sourceComponent: Rectangle {
            objectName: "spacesScreen"
            color: theme.backgroundColor
            Text {
                objectName: "spacesTitle"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.topMargin: 24
                text: "spaces"
                color: theme.titleColor
                font.pixelSize: 24
            }
            Text {
                objectName: "spacesCount"
                anchors.centerIn: parent
                text: qsTr("%1 Spaces").arg(_spacemodel.count === undefined ? 0 : _spacemodel.rowCount())
                color: theme.lightTextColor
            }
        }
        onLoaded: _screenManager.onSpaceListScreenLoaded()
    }

    // The error the user should see now, over everything else.
    KxErrorList {}
}
