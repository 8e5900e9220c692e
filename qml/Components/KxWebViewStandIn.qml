// Where no web view is drawn (the 2D renderer was asked for): an empty view with
// the web view's interface, so a page that would show one still answers.
import QtQuick 2.15

Item {
    property url url
    signal loadFinished(bool ok)

    function getElementValue(id) { return "" }
    function clearCache() { }

    KxLabel {
        anchors.centerIn: parent
        width: parent.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: qsTr("Web pages cannot be shown with this display.")
    }
}
