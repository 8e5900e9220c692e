// The short tutorial after the first login: a few slides, then a last page
// that offers to create the first Space or wishes a good start. A click goes
// on, a swipe to the right goes back; the cross, the last page's buttons and
// the back key end it. The arrow keys step, Escape ends.
import QtQuick 2.15
import "../Components"
import "../InterfaceElements"

KxPage {
    id: tutorial

    readonly property bool canCreateSpace: _userRights.canCreateSpace === true
    readonly property var slides: {
        var list = [{ title: qsTr("Welcome"), text: qsTr("Spaces offer a safe environment for your documents.", "SPACEFOLDER"), picture: 1 }]
        if (canCreateSpace)
            list.push({ title: qsTr("Create a Space", "SPACEFOLDER"),
                        text: qsTr("You can create a new Space via the side menu.", "SPACEFOLDER"), picture: 2 })
        list.push({ title: qsTr("Fast navigation"), text: qsTr("Click on an item to access various functions."), picture: 3 })
        list.push({ title: qsTr("Everything at a glance"),
                    text: qsTr("Clicking the Space icon shows recent activity.", "SPACEFOLDER"), picture: 5 })
        return list
    }
    readonly property int pageCount: slides.length + 1
    property int currentPage: 0
    // Pages slide only while stepping, not while the window is resized.
    property bool stepping: false
    property bool ended: false

    function goTo(page) {
        page = Math.max(0, Math.min(pageCount - 1, page))
        if (page === currentPage)
            return
        stepping = true
        currentPage = page
    }
    function finish() {
        if (ended)
            return
        ended = true
        _screenManager.onTutorialFinished()
    }
    function handleBackKey() { finish() }

    // The keyboard: the arrows (and Page Up, Page Down) step through the
    // slides, Space and Return go on while a slide shows; Escape ends.
    focus: true
    onVisibleChanged: if (visible) forceActiveFocus()
    Component.onCompleted: if (visible) forceActiveFocus()
    Keys.onPressed: {
        if (event.key === Qt.Key_Right || event.key === Qt.Key_PageDown || event.key === Qt.Key_Down
                || ((event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                    && currentPage < pageCount - 1)) {
            goTo(currentPage + 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Left || event.key === Qt.Key_PageUp || event.key === Qt.Key_Up) {
            goTo(currentPage - 1)
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            finish()
            event.accepted = true
        }
    }

    Row {
        id: pages
        objectName: "tutorialPages"
        x: -tutorial.currentPage * tutorial.width
        height: parent.height
        Behavior on x {
            enabled: tutorial.stepping
            SequentialAnimation {
                NumberAnimation { duration: 1000; easing.type: Easing.OutBack; easing.overshoot: 1.3 }
                ScriptAction { script: tutorial.stepping = false }
            }
        }
        Repeater {
            model: tutorial.slides
            Item {
                width: tutorial.width
                height: tutorial.height
                KxLabel {
                    id: slideTitle
                    y: 3 * theme.margins
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: modelData.title
                    textFormat: Text.PlainText
                    color: theme.titleColor
                    font.pointSize: 20
                    bold: true
                }
                KxLabel {
                    id: slideText
                    anchors.top: slideTitle.bottom
                    anchors.topMargin: theme.margins
                    x: 2 * theme.margins
                    width: parent.width - 4 * theme.margins
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: modelData.text
                    textFormat: Text.PlainText
                    color: theme.textColor
                }
                // The slide's picture, framed with its shadow.
                Rectangle {
                    anchors.top: slideText.bottom
                    anchors.topMargin: 2 * theme.margins
                    anchors.horizontalCenter: parent.horizontalCenter
                    height: tutorial.height * 8 / 15
                    width: Math.min(parent.width - 4 * theme.margins, height * 0.75)
                    color: theme.listItemBackgroundColor
                    border.color: "#88888888"
                    border.width: 1.5
                    // A picture of the program's own window showing what the
                    // slide tells.
                    Image {
                        objectName: "tutorialPicture" + modelData.picture
                        anchors.fill: parent
                        anchors.margins: 1.5
                        source: theme.assetRoot + "tutorial_screenshot_desktop" + modelData.picture + ".png"
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                    }
                }
            }
        }
        Item {
            objectName: "tutorialLastPage"
            width: tutorial.width
            height: tutorial.height
            Column {
                anchors.centerIn: parent
                width: parent.width - 4 * theme.margins
                spacing: 2 * theme.margins
                SyncBadge {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 96 * theme.px
                }
                KxLabel {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: theme.textColor
                    font.pointSize: 16
                    text: _screenManager.showCreateSpaceTutorialScreen
                          ? qsTr("There are currently no Spaces", "SPACEFOLDER") : qsTr("Have fun with Quillmere!")
                }
                KxButton {
                    objectName: "tutorialMainButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, 220 * theme.px)
                    text: _screenManager.showCreateSpaceTutorialScreen ? qsTr("Create Space", "SPACEFOLDER")
                                                                        : qsTr("Let’s go!")
                    onClicked: {
                        if (_screenManager.showCreateSpaceTutorialScreen && tutorial.canCreateSpace)
                            createSpace("")
                        tutorial.finish()
                    }
                }
                KxLabel {
                    objectName: "tutorialSkip"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: _screenManager.showCreateSpaceTutorialScreen
                    text: qsTr("Skip")
                    font.underline: true
                    color: theme.lightTextColor
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -theme.margins
                        onClicked: tutorial.finish()
                    }
                }
            }
        }
    }

    // Clicks go on; a press and release more than 10 px to the right goes back.
    MouseArea {
        objectName: "tutorialClickArea"
        anchors.fill: parent
        z: -1
        property real pressX: 0
        property bool swiped: false
        onPressed: { pressX = mouse.x; swiped = false }
        onReleased: {
            if (mouse.x - pressX > 10) {
                swiped = true
                tutorial.goTo(tutorial.currentPage - 1)
            }
        }
        onClicked: if (!swiped) tutorial.goTo(tutorial.currentPage + 1)
    }

    Row {
        objectName: "tutorialDots"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 2 * theme.margins
        spacing: theme.margins
        Repeater {
            model: tutorial.pageCount
            Rectangle {
                width: 10 * theme.px
                height: width
                radius: width / 2
                color: index === tutorial.currentPage ? theme.tint : theme.baseColor3
            }
        }
    }

    GlyphButton {
        objectName: "tutorialClose"
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: theme.margins
        width: theme.menuBarHeight
        height: width
        glyph: "\u2715"
        iconName: "ic_bar_cancel"
        onClicked: tutorial.finish()
    }
}
