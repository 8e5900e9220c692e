// The splash while the kernel boots: the program's name over a dark band, a
// badge on its lower edge and a progress figure that runs up to 100 %, at
// which the page calls its finishedCallback.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: splash

    property real splashPercent: 0
    property string infoText: ""
    property int durationSeconds: 2
    property var finishedCallback: null
    property bool finished: false

    onSplashPercentChanged: {
        if (splashPercent < 100 || finished)
            return
        finished = true
        if (typeof finishedCallback === "function")
            finishedCallback()
    }

    NumberAnimation on splashPercent {
        id: progress
        from: 0
        to: 100
        duration: splash.durationSeconds * 1000
        easing.type: Easing.InOutCirc
        running: splash.visible && !splash.finished
    }

    Rectangle {
        id: band
        width: parent.width
        height: parent.height * 5 / 11
        color: theme.baseColor7
    }
    KxLabel {
        objectName: "splashTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height * 3 / 11 - height / 2
        text: "Quillmere"
        textFormat: Text.PlainText
        color: theme.baseColor0
        font.pointSize: 24
    }
    SyncBadge {
        id: badge
        anchors.horizontalCenter: parent.horizontalCenter
        y: band.height - height / 2
        size: 96 * theme.px
    }
    KxLabel {
        objectName: "splashProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: badge.bottom
        anchors.topMargin: 40 * theme.px
        text: splash.infoText + " " + Math.round(splash.splashPercent) + "%"
        textFormat: Text.PlainText
        color: theme.textColor
        font.pointSize: 14
    }
}
