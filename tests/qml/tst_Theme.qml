import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml"

KitHarness {
    id: root

    KxTheme { id: other }

    TestCase {
        name: "Theme"

        function test_scale_data() {
            return [
                { tag: "plain display", ratio: 1, zoom: 1, px: 0.75, png: "ic_x.png", mng: "busy.mng" },
                { tag: "double ratio", ratio: 2, zoom: 1, px: 1.5, png: "ic_x.png", mng: "busy.mng" },
                { tag: "ratio below one", ratio: 0.5, zoom: 1, px: 0.75, png: "ic_x.png", mng: "busy.mng" },
                { tag: "zoom three", ratio: 1, zoom: 3, px: 2.25, png: "ic_x@2x.png", mng: "busy@2x.mng" },
                { tag: "double ratio zoomed", ratio: 2, zoom: 1.5, px: 2.25, png: "ic_x@2x.png", mng: "busy@2x.mng" },
            ]
        }

        function test_scale(data) {
            var px = other.pixelScale(data.ratio, data.zoom)
            compare(px, data.px)
            other.px = px
            compare(other.pt, px)
            compare(other.asset("ic_x.png"), "qrc:/assets/assets/" + data.png)
            compare(other.mng("busy.mng"), "qrc:/assets/assets/" + data.mng)
            // Other names never change.
            compare(other.asset("ic_x.svg"), "qrc:/assets/assets/ic_x.svg")
            compare(other.svg("ic_switch"), "qrc:/assets/assets/ic_switch.svg")
            compare(other.margins, 8 * px)
            compare(other.buttonSideMargin, 24 * px)
            compare(other.menuBarHeight, Math.ceil(58 * px))
            compare(other.listItemSpacing, Math.ceil(px))
            compare(other.fileListFolderFileDivide, Math.ceil(10 * px))
        }

        function test_defaultScaleFollowsTheZoomSetting() {
            compare(theme.zoomFactor, _settings.zoomFactor)
            compare(theme.px, theme.pixelScale(Screen.devicePixelRatio, _settings.zoomFactor))
        }

        // The tints the settings can hold: the default white, pale and dark
        // ones, greys, and colours of every hue at several lightnesses.
        function tints() {
            var list = ["#ffffff", "#fffffe", "#f0f4ff", "#ffff00", "#00ff00", "#00ffff", "#e2037a",
                        "#1e88e5", "#2a7fd4", "#808080", "#c0c0c0", "#333333", "#000000", "#123456", "#ff0000"]
            for (var h = 0; h < 360; h += 30)
                for (var l = 0.1; l < 1; l += 0.2)
                    list.push(String(Qt.hsla(h / 360, 0.9, l, 1)))
            return list
        }

        function test_everyPairReadsUnderEveryTint() {
            var all = tints()
            for (var i = 0; i < all.length; ++i) {
                other.tintSetting = all[i]
                var pairs = other.contrastPairs()
                verify(pairs.length > 15)
                for (var j = 0; j < pairs.length; ++j) {
                    var ratio = other.contrast(pairs[j][1], pairs[j][2])
                    verify(ratio >= 4.5, all[i] + ": " + pairs[j][0] + " " + String(pairs[j][1]) + " on "
                           + String(pairs[j][2]) + " is " + ratio.toFixed(2) + ":1")
                }
                // A selected row stands apart from a plain one and from a busy one.
                verify(!Qt.colorEqual(other.selectionColor, other.listItemBackgroundColor), all[i])
                verify(!Qt.colorEqual(other.selectionColor, other.busyRowColor), all[i])
            }
        }

        function test_contrastFormula_data() {
            return [
                { tag: "black on white", a: "#000000", b: "#ffffff", ratio: 21 },
                { tag: "same colour", a: "#1e88e5", b: "#1e88e5", ratio: 1 },
                { tag: "grey on white", a: "#767676", b: "#ffffff", ratio: 4.54 },
                { tag: "white on grey", a: "#ffffff", b: "#767676", ratio: 4.54 },
            ]
        }
        function test_contrastFormula(data) {
            fuzzyCompare(other.contrast(data.a, data.b), data.ratio, 0.01)
        }

        function test_drawnTint_data() {
            return [
                // No colour chosen: the default accent, and white text on it.
                { tag: "white tint", tint: "#ffffff", shown: "#1f5fbf", text: "#ffffff" },
                { tag: "pale grey", tint: "#c0c0c0", shown: "#1f5fbf", text: "#ffffff" },
                // A colour that reads on white stays as chosen.
                { tag: "coloured tint", tint: "#c2185b", shown: "#c2185b", text: "#ffffff" },
                { tag: "black", tint: "#000000", shown: "#000000", text: "#ffffff" },
            ]
        }
        function test_drawnTint(data) {
            other.tintSetting = data.tint
            verify(Qt.colorEqual(other.tint, data.shown), String(other.tint) + " contrast " + other.contrast(data.tint, "#ffffff"))
            verify(Qt.colorEqual(other.tintTextColor, data.text), String(other.tintTextColor))
        }

        // A pale colour keeps its hue, darkened until it reads.
        function test_paleTintKeepsItsHue() {
            other.tintSetting = "#ffff00"
            verify(other.contrast(other.tint, "#ffffff") >= 4.5)
            verify(other.tint.r > 0.2 && Math.abs(other.tint.r - other.tint.g) < 0.02 && other.tint.b < 0.01,
                   String(other.tint))
        }

        function test_svgNamesOnlyAssets() {
            compare(other.svg("ic_alert"), "qrc:/assets/assets/ic_alert.svg")
            compare(other.svg("../../etc/passwd"), "")
            compare(other.svg(""), "")
            compare(other.svg(undefined), "")
        }

        function test_colours() {
            verify(Qt.colorEqual(theme.tintSetting, _settings.tintColor))
            verify(Qt.colorEqual(theme.tint, theme.readableTint(_settings.tintColor)))
            verify(Qt.colorEqual(theme.backgroundColor, "#d7d7d7"))
            verify(Qt.colorEqual(theme.menuColor, "#2c2c2c"))
            verify(Qt.colorEqual(theme.textColor, "#333333"))
            verify(Qt.colorEqual(theme.badgeColor, "#232323"))
            compare(theme.fontWeightLight, Font.Light)
            compare(theme.fontWeightBold, Font.Bold)
            compare(theme.font, Qt.application.font.family)
            compare(theme.objectName, "theme")
        }
    }
}
