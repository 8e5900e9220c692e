// The kit's one text element: plain text in the theme's font and colours.
import QtQuick 2.15

Text {
    property bool bold: false
    property real size: 16
    property bool darkTheme: false

    font.family: theme.font
    // The normal weight: the light one drew the strokes of small text too
    // thin to reach their colour (a grey of 4.5:1 came out near 2.5:1).
    font.weight: bold ? theme.fontWeightBold : theme.fontWeightNormal
    font.bold: bold
    font.pixelSize: size * theme.pt
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    textFormat: Text.PlainText
    renderType: theme.renderType
    color: enabled ? (darkTheme ? theme.baseColor0 : theme.textColor) : theme.baseColor3
    // The software renderer draws an extra line under underlined text.
    clip: _quick2DRendererEnabled && font.underline
}
