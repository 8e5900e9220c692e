// A picture recoloured by the effect image provider.
import QtQuick 2.15

Item {
    id: root
    property string source: ""
    // A string, not a colour: a colour's text form drops the alpha channel.
    property string color: "transparent"
    property bool grayscale: false
    property alias sourceSize: image.sourceSize
    property alias fillMode: image.fillMode
    property alias status: image.status
    readonly property string effectSource: source === "" ? ""
        : "image://effect/ColorOverlay?source=" + encodeURI(source) + "&color=" + encodeURIComponent(color)
          + (grayscale ? "&grayscale=true" : "")

    implicitWidth: image.implicitWidth
    implicitHeight: image.implicitHeight
    width: implicitWidth
    height: implicitHeight

    Image {
        id: image
        anchors.centerIn: parent
        asynchronous: true
        smooth: true
        mipmap: !_isDevice
        source: root.effectSource
    }
}
