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

        function test_tintText_data() {
            return [
                { tag: "white tint", tint: "#ffffff", text: "#ff0000" },
                { tag: "coloured tint", tint: "#e2037a", text: "#ffffff" },
                { tag: "almost white", tint: "#fffffe", text: "#ffffff" },
            ]
        }

        function test_tintText(data) {
            other.tint = data.tint
            verify(Qt.colorEqual(other.tintTextColor, data.text), String(other.tintTextColor))
        }

        function test_colours() {
            verify(Qt.colorEqual(theme.tint, _settings.tintColor))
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
