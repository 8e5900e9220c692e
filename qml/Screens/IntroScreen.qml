// The introduction shown once to a new user: four slides that follow each
// other by themselves, ending with "Start now". A click anywhere, or the back
// key, ends it.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: intro

    readonly property var slideTexts: [
        qsTr("Share access to\nyour documents"),
        qsTr("Certified secure\ndata transfer"),
        qsTr("Automatic backup\nof your data"),
        qsTr("Welcome to")
    ]
    readonly property int step: slide === "init" ? 0 : Number(slide.substring(4))
    property bool ended: false

    clip: true
    // The slide on show; the page's own state is its shown or hidden state.
    property string slide: "init"

    function finish() {
        if (ended)
            return
        ended = true
        _screenManager.onIntroFinished()
    }
    function handleBackKey() { finish() }

    Timer {
        objectName: "introStartTimer"
        interval: 200
        running: intro.visible && intro.slide === "init"
        onTriggered: intro.slide = "text1"
    }
    Timer {
        id: slideTimer
        interval: 4000
        repeat: true
        running: intro.visible && intro.step >= 1 && intro.step < 4
        onTriggered: intro.slide = "text" + (intro.step + 1)
    }

    Rectangle {
        id: band
        width: parent.width
        height: intro.height * (intro.step === 0 ? 5 : 6) / 11
        color: theme.baseColor7
        Behavior on height { NumberAnimation { duration: 500 } }
    }
    KxLabel {
        id: firstTitle
        anchors.horizontalCenter: parent.horizontalCenter
        y: intro.step === 0 ? intro.height * 3 / 11 - height / 2 : theme.margins * 4
        opacity: intro.step < 4 ? 1 : 0
        text: "Quillmere"
        textFormat: Text.PlainText
        color: theme.baseColor0
        font.pointSize: 24
        Behavior on y { NumberAnimation { duration: 500 } }
        Behavior on opacity { NumberAnimation { duration: 400 } }
    }

    // The pictures of the first three slides, one at a time.
    Repeater {
        model: 3
        Rectangle {
            readonly property bool current: intro.step === index + 1
            anchors.horizontalCenter: parent.horizontalCenter
            y: band.height / 2 - height / 2 + firstTitle.height / 2
            width: 125 * theme.px
            height: width
            radius: width / 2
            color: theme.baseColor5
            scale: current ? 1 : 0
            Behavior on scale { NumberAnimation { duration: 500 } }
            // Plays once when the disc has grown to its full size, then
            // keeps its last picture.
            AnimatedImage {
                objectName: "introPicture" + index
                anchors.fill: parent
                source: theme.assetRoot + ["intro_user.mng", "intro_schloss.mng", "intro_tresor.mng"][index]
                fillMode: Image.PreserveAspectFit
                smooth: true
                playing: false
                readonly property bool grown: parent.current && parent.scale === 1
                onGrownChanged: if (grown) { currentFrame = 0; playing = true }
                onCurrentFrameChanged: if (frameCount > 0 && currentFrame === frameCount - 1) playing = false
            }
        }
    }

    SyncBadge {
        id: badge
        anchors.horizontalCenter: parent.horizontalCenter
        y: band.height - height / 2
        size: (intro.step === 0 ? 76 : 125) * theme.px
        pictureScale: intro.step === 0 || intro.step === 4 ? 1 : 0
        Behavior on size { NumberAnimation { duration: 600 } }
        Behavior on pictureScale { NumberAnimation { duration: 700 } }
        Behavior on pictureRotation { NumberAnimation { duration: 1000 } }
        pictureRotation: intro.step === 0 ? 0 : (intro.step === 4 ? 720 : 360)
    }

    // The slide texts side by side; each step moves the row by one width.
    Row {
        id: slides
        objectName: "introSlides"
        y: badge.y + badge.height + 3 * theme.margins
        x: -Math.max(0, intro.step - 1) * intro.width
        Behavior on x { NumberAnimation { duration: 1000; easing.type: Easing.OutBack; easing.overshoot: 1.3 } }
        Repeater {
            model: intro.slideTexts
            KxLabel {
                width: intro.width
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                color: theme.textColor
                font.pointSize: 18
            }
        }
    }
    KxLabel {
        objectName: "introSecondTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: slides.bottom
        opacity: intro.step === 4 ? 1 : 0
        text: "Quillmere"
        textFormat: Text.PlainText
        color: theme.textColor
        font.pointSize: 24
        Behavior on opacity { NumberAnimation { duration: 800 } }
    }

    Row {
        objectName: "introDots"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: theme.buttonHeight
        spacing: 16 * theme.px
        visible: intro.step > 0
        opacity: intro.step < 4 ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 400 } }
        Repeater {
            model: 4
            Rectangle {
                width: 16 * theme.px
                height: width
                radius: width / 2
                color: index + 1 === intro.step ? theme.tint : theme.baseColor3
            }
        }
    }

    // Any click ends the introduction; the button says so at the end.
    KxButton {
        id: startButton
        objectName: "introStartNow"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: theme.buttonHeight
        width: 200 * theme.px
        darkTheme: true
        opacity: intro.step === 4 ? 1 : 0
        text: opacity > 0.95 ? qsTr("Start now") : ""
        Behavior on opacity { NumberAnimation { duration: 800 } }
    }

    KxLabel {
        objectName: "introClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 2 * theme.margins
        text: "\u2715"
        color: theme.baseColor0
        font.pixelSize: 20
        opacity: intro.step > 0 ? 1 : 0
        Behavior on opacity { SequentialAnimation { PauseAnimation { duration: 400 } NumberAnimation { duration: 600 } } }
    }

    // A click anywhere ends the introduction.
    MouseArea {
        objectName: "introClickArea"
        anchors.fill: parent
        z: 100
        onClicked: intro.finish()
    }
}
