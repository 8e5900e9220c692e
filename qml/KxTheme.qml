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
    function svg(name) { return assetRoot + name + ".svg" }

    // ---- Fonts: the desktop's default sans family.
    property string font: Qt.application.font.family
    readonly property int fontWeightLight: 25
    readonly property int fontWeightNormal: 50
    readonly property int fontWeightBold: 75
    readonly property int renderType: Text.QtRendering

    // ---- Colours.
    property color tint: _settings.tintColor
    // Text on a tint background: a white tint would swallow white text.
    readonly property color tintTextColor: Qt.colorEqual(tint, "#ffffff") ? "red" : "white"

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
    readonly property color menuTextColor: baseColor4
    readonly property color titleColor: baseColor4
    readonly property color inputLightTextColor: baseColor4
    readonly property color textColor: baseColor6
    readonly property color buttonColor: baseColor6
    readonly property color lightTextColor: baseColor3
    readonly property color settingsGearColor: baseColor3
    readonly property color scrollBarColor: baseColor5
    readonly property color disabledButtonColor: baseColor5
    readonly property color badgeColor: baseColor8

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
