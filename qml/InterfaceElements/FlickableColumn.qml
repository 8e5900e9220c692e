// A vertically flickable column with the theme's margins and spacing, for
// settings-like pages; a flick closes the input method.
import QtQuick 2.15

Flickable {
    id: flickable

    default property alias content: column.data
    property alias spacing: column.spacing

    contentWidth: width
    contentHeight: column.height + 2 * theme.margins
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    onFlickStarted: closeInputMethod()

    Column {
        id: column
        x: theme.margins
        y: theme.margins
        width: flickable.width - 2 * theme.margins
        spacing: theme.margins
    }
}
