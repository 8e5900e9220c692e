// The busy indicator's look: a tinted spinner turning in the middle of the
// window while it runs.
import QtQuick 2.15
import QtQuick.Window 2.15

Item {
    id: indicator
    objectName: "activityIndicatorContent"

    property bool running: false
    property color color: "transparent"
    property int style: 0
    readonly property real unit: (typeof theme !== "undefined" && theme.px) ? theme.px : 1
    readonly property bool stepped: typeof _softwareRenderingEnabled !== "undefined" && _softwareRenderingEnabled
    readonly property point windowCentre: parent ? parent.mapFromItem(null, Window.width / 2, Window.height / 2)
                                                 : Qt.point(0, 0)

    visible: running
    width: (style === 1 ? 48 : 32) * unit
    height: width
    x: windowCentre.x - width / 2
    y: windowCentre.y - height / 2

    Image {
        id: spinner
        objectName: "activityIndicatorSpinner"
        anchors.fill: parent
        asynchronous: true
        sourceSize: Qt.size(width, height)
        source: "image://effect/ColorOverlay?source=" + encodeURI("qrc:/assets/assets/spinner.svg")
                + "&color=" + encodeURIComponent(String(indicator.color))
    }

    RotationAnimator {
        target: spinner
        from: 0
        to: 360
        duration: 1200
        loops: Animation.Infinite
        running: indicator.running && !indicator.stepped
    }

    // Without a hardware renderer the turn goes in quarter steps.
    SequentialAnimation {
        loops: Animation.Infinite
        running: indicator.running && indicator.stepped
        PauseAnimation { duration: 550 }
        ScriptAction { script: spinner.rotation = (spinner.rotation + 90) % 360 }
    }
}
