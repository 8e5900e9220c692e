// The one source of colours, sizes, fonts and asset paths of the screens.
// The main window holds one instance with the id theme and the object name
// "theme"; the windows of the questions look it up by that name.
import QtQuick 2.15
import QtQuick.Window 2.15

Item {
    id: kxTheme
    objectName: "theme"
    visible: false

    // ---- Scale: every length is n * px, every font size n * pt.
    readonly property real zoomFactor: _settings.zoomFactor
    property real px: pixelScale(Screen.devicePixelRatio, zoomFactor)
    property real pt: px

    function pixelScale(devicePixelRatio, zoom) {
        return Math.max(1, devicePixelRatio) * 0.75 * zoom
    }

    // ---- Assets: the double-resolution file once a pixel is two or more.
    readonly property string assetRoot: "qrc:/assets/assets/"
    function assetName(name, extension) {
        if (px >= 2 && name.length >= extension.length
                && name.substr(name.length - extension.length) === extension)
            return name.substr(0, name.length - extension.length) + "@2x" + extension
        return name
    }
    function asset(name) { return assetRoot + assetName(name, ".png") }
    function mng(name) { return assetRoot + assetName(name, ".mng") }
    // Only a plain asset name makes a path: names reach here from models too.
    function svg(name) {
        return typeof name === "string" && /^[A-Za-z0-9_]+$/.test(name) ? assetRoot + name + ".svg" : ""
    }

    // ---- Fonts: the desktop's default sans family.
    property string font: Qt.application.font.family
    readonly property int fontWeightLight: 25
    readonly property int fontWeightNormal: 50
    readonly property int fontWeightBold: 75
    readonly property int renderType: Text.QtRendering

    // ---- Colours.
    // The tint the settings hold (any colour; the default is white).
    property color tintSetting: _settings.tintColor
    // The tint as the screens draw it. Marks, switches, selections and text in
    // the tint stand on white rows and light greys, so the drawn tint keeps
    // 4.5:1 against them: a pale tint is darkened along its own hue, and white
    // or a pale grey (no colour chosen) gives the default accent.
    property color tint: readableTint(tintSetting)
    readonly property color defaultAccent: "#1f5fbf"
    // Text on a tint background.
    readonly property color tintTextColor: textColorOn(tint)
    // The tint where it marks something on the dark side menu (its current
    // entry is the lighter of its backgrounds).
    readonly property color menuTint: readableOn(tint, menuSelectionColor)
    // The current entry of the side menu.
    readonly property color menuSelectionColor: "#454545"
    // Current and selected rows: a wash of the tint that every text colour of
    // a row still reads on, and a bar in the tint along the row's left edge.
    readonly property color selectionColor: washOf(tint)
    readonly property real selectionMarkerWidth: Math.max(3, 4 * px)
    // A row whose content is on its way up: drawn dark, its texts light.
    readonly property color busyRowColor: "#4a4a4a"
    readonly property color busyRowTextColor: baseColor0
    readonly property color busyRowLightTextColor: baseColor2
    // The mark of a conflict or an invalid name.
    readonly property color alertColor: "#c62828"
    // Outlines of controls (a switch that is off, an empty check dot).
    readonly property color controlBorderColor: "#6e6e6e"

    readonly property color baseColor0: "#ffffff"
    readonly property color baseColor1: "#e5e5e5"
    readonly property color baseColor2: "#d7d7d7"
    readonly property color baseColor3: "#828282"
    readonly property color baseColor4: "#666666"
    readonly property color baseColor5: "#555555"
    readonly property color baseColor6: "#333333"
    readonly property color baseColor7: "#2c2c2c"
    readonly property color baseColor8: "#232323"

    readonly property color backgroundColor: baseColor2
    readonly property color gridViewBackgroundColor: baseColor1
    readonly property color listItemBackgroundColor: baseColor0
    readonly property color inputBackgroundColor: baseColor0
    readonly property color menuColor: baseColor7
    readonly property color menuActiveTextColor: baseColor0
    readonly property color badgeTextColor: baseColor0
    readonly property color buttonTextColor: baseColor0
    // Grey text stays dark enough for 4.5:1 on the lightest and the grey
    // backgrounds alike; on the dark menu it is a light grey.
    readonly property color menuTextColor: "#b8b8b8"
    readonly property color titleColor: baseColor5
    readonly property color inputLightTextColor: baseColor4
    readonly property color textColor: baseColor6
    readonly property color buttonColor: baseColor6
    readonly property color lightTextColor: "#595959"
    readonly property color settingsGearColor: baseColor3
    readonly property color scrollBarColor: baseColor5
    readonly property color disabledButtonColor: baseColor5
    readonly property color badgeColor: baseColor8

    // ---- Contrast (the relative luminance and contrast ratio of WCAG 2).
    function channel(v) { return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4) }
    function luminance(c) {
        c = Qt.darker(c, 1)  // a colour object whatever was passed
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
    }
    function contrast(a, b) {
        var la = luminance(a), lb = luminance(b)
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
    }
    // a with the share f of b mixed in.
    function mix(a, b, f) {
        a = Qt.darker(a, 1); b = Qt.darker(b, 1)
        return Qt.rgba(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1)
    }
    readonly property real minimumContrast: 4.5
    // c itself when it reads on bg, else c moved towards black or white (the
    // one that reads on bg) in steps until it does.
    function readableOn(c, bg) {
        var target = luminance(bg) > 0.18 ? Qt.rgba(0, 0, 0, 1) : Qt.rgba(1, 1, 1, 1)
        for (var f = 0; f < 1; f += 0.04) {
            var shade = mix(c, target, f)
            if (contrast(shade, bg) >= minimumContrast + 0.05)
                return shade
        }
        return target
    }
    function readableTint(chosen) {
        var c = Qt.darker(chosen, 1)
        var chroma = Math.max(c.r, c.g, c.b) - Math.min(c.r, c.g, c.b)
        // Measured on the grid's light grey: then it reads on white, on the
        // grid and on a selected row's wash alike.
        if (contrast(c, gridViewBackgroundColor) >= minimumContrast + 0.05)
            return chosen
        return chroma < 0.08 ? defaultAccent : readableOn(c, gridViewBackgroundColor)
    }
    function textColorOn(bg) {
        return contrast(baseColor0, bg) >= contrast(baseColor6, bg) ? baseColor0 : baseColor8
    }
    function washOf(c) {
        for (var f = 0.2; f > 0.02; f -= 0.02) {
            var wash = mix(listItemBackgroundColor, c, f)
            if (contrast(lightTextColor, wash) >= minimumContrast + 0.05
                    && contrast(alertColor, wash) >= minimumContrast + 0.05
                    && contrast(c, wash) >= minimumContrast + 0.05)
                return wash
        }
        return mix(listItemBackgroundColor, c, 0.04)
    }
    // What the screens draw on what: each pair must keep minimumContrast.
    function contrastPairs() {
        return [
            ["text on a row", textColor, listItemBackgroundColor],
            ["light text on a row", lightTextColor, listItemBackgroundColor],
            ["text on a selected row", textColor, selectionColor],
            ["light text on a selected row", lightTextColor, selectionColor],
            ["tint on a row", tint, listItemBackgroundColor],
            ["tint on the grid", tint, gridViewBackgroundColor],
            ["tint marker beside a selected row", tint, selectionColor],
            ["text on the tint", tintTextColor, tint],
            ["text on a busy row", busyRowTextColor, busyRowColor],
            ["light text on a busy row", busyRowLightTextColor, busyRowColor],
            ["alert on a row", alertColor, listItemBackgroundColor],
            ["alert on a selected row", alertColor, selectionColor],
            ["text on the background", textColor, backgroundColor],
            ["title on the background", titleColor, backgroundColor],
            ["light text on the background", lightTextColor, backgroundColor],
            ["light text on the grid", lightTextColor, gridViewBackgroundColor],
            ["input hint on an input", inputLightTextColor, inputBackgroundColor],
            ["menu entry on the menu", menuTextColor, menuColor],
            ["active menu entry on the menu", menuActiveTextColor, menuColor],
            ["tint on the menu", menuTint, menuColor],
            ["tint beside the current menu entry", menuTint, menuSelectionColor],
            ["current menu entry", menuActiveTextColor, menuSelectionColor],
            ["button text on a button", buttonTextColor, buttonColor],
            ["button text on the tint", buttonTextColor, tint],
            ["button text on a disabled button", buttonTextColor, disabledButtonColor],
            ["badge text on a badge", badgeTextColor, badgeColor],
            ["switch outline on a row", controlBorderColor, listItemBackgroundColor],
        ]
    }

    // ---- Sizes.
    readonly property real menuIconSize: 28 * px
    readonly property real controlItemSubButtonWidth: 62 * px
    readonly property real controlItemHeight: 56 * px
    readonly property real buttonHeight: 48 * px
    readonly property real menuBarHeight: Math.ceil(58 * px)
    readonly property real contextMenuHeight: 80 * px
    readonly property real contextMenuSortButtonHeight: buttonHeight
    readonly property real margins: 8 * px
    readonly property real buttonSideMargin: 3 * margins
    readonly property real badgeFontSize: 55 * pt
    readonly property real floatingButtonSize: 48 * px
    readonly property real scrollBarWidth: 4 * px
    readonly property real listItemSpacing: Math.ceil(1 * px)
    readonly property real activityItemHeight: 60 * px
    readonly property real fileItemHeight: 60 * px
    readonly property real gridBottomHeight: 48 * px
    readonly property real fileListFolderFileDivide: Math.ceil(10 * px)
    readonly property real landscapeMenuWidth: 250 * px
}
