import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/Components"

KitHarness {
    id: root

    KxPage {
        id: lowerPage
        displayAnimated: false
        hideAnimated: false
        Column {
            width: parent.width
            KxButton { id: lowerButton; objectName: "lowerButton"; width: 100; text: "Lower" }
        }
    }
    KxPage {
        id: upperPage
        displayAnimated: false
        hideAnimated: false
        Column {
            width: parent.width
            KxButton { id: firstButton; width: 100; text: "First" }
            KxLineEdit { id: numberField; validator: RegExpValidator { regExp: /[0-9]{3}/ } }
            KxToggleButtonField { id: toggleField; text: "Toggle" }
            KxCheckField { id: checkField; text: "Check" }
            KxButton { id: lastButton; width: 100; text: "Last" }
            KxSubMenuButton { id: subMenuButton; activeFocusOnTab: true; textLeft: "More" }
        }
    }
    KxTextArea { id: textArea; y: 400; width: 200; height: 80; placeholderText: "Your message" }

    SignalSpy { id: clickSpy; signalName: "clicked" }
    SignalSpy { id: enterSpy; target: numberField; signalName: "enter" }
    SignalSpy { id: toggleSpy; signalName: "toggled" }

    TestCase {
        name: "Controls"
        when: windowShown

        function init() {
            clickSpy.clear()
            enterSpy.clear()
            toggleSpy.clear()
            lowerPage.shown = true
            upperPage.shown = true
            tryCompare(_screenManager, "topQuickItem", upperPage)
        }

        // The multi-line field loads (with the text area's own content
        // height) and tells whether it is empty.
        function test_textAreaPlaceholder() {
            textArea.text = ""
            verify(textArea.isEmpty)
            textArea.text = "first line\nsecond line"
            verify(!textArea.isEmpty)
            verify(textArea.contentHeight > 0)
            textArea.text = ""
        }

        function cleanup() {
            upperPage.shown = false
            lowerPage.shown = false
            globalTooltip.hideTooltip()
            numberField.text = ""
        }

        function test_tabSkipsPagesNotOnTop() {
            verify(firstButton.activeFocusOnTab)
            verify(!lowerButton.activeFocusOnTab)
            firstButton.forceActiveFocus()
            var seen = []
            for (var i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Tab)
                verify(!lowerButton.activeFocus, "Tab reached a page below the top")
                seen.push(root.Window.activeFocusItem)
            }
            verify(seen.indexOf(lastButton) >= 0)
            // Once the upper page goes, the lower one takes part again.
            upperPage.shown = false
            tryVerify(function() { return lowerButton.activeFocusOnTab })
        }

        // A sub-page row reached by Tab shows the kit's focus mark, and
        // drops it when the focus moves on.
        function test_subMenuButtonShowsTheFocusMark() {
            var mark = findChild(subMenuButton, "focusMark")
            verify(mark)
            verify(!mark.visible)
            lastButton.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(subMenuButton.activeFocus)
            verify(mark.visible)
            compare(String(mark.border.color), String(theme.tint))
            verify(mark.border.width > 0)
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            verify(lastButton.activeFocus)
            verify(!mark.visible)
        }

        function test_keysActivateControls_data() {
            return [ { tag: "space", key: Qt.Key_Space }, { tag: "return", key: Qt.Key_Return },
                     { tag: "enter", key: Qt.Key_Enter } ]
        }

        function test_keysActivateControls(data) {
            clickSpy.target = firstButton
            firstButton.forceActiveFocus()
            keyClick(data.key)
            compare(clickSpy.count, 1)
            toggleSpy.target = toggleField
            var before = toggleField.checked
            toggleField.forceActiveFocus()
            keyClick(data.key)
            compare(toggleSpy.count, 1)
            compare(toggleField.checked, !before)
            compare(toggleSpy.signalArguments[0][0], !before)
            toggleSpy.clear()
            toggleSpy.target = checkField
            checkField.forceActiveFocus()
            keyClick(data.key)
            compare(toggleSpy.count, 1)
        }

        function test_validatorBlocksEnter() {
            numberField.field.forceActiveFocus()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_2)
            compare(numberField.text, "12")
            verify(!numberField.acceptableInput)
            keyClick(Qt.Key_Return)
            compare(enterSpy.count, 0)
            keyClick(Qt.Key_3)
            verify(numberField.acceptableInput)
            keyClick(Qt.Key_Return)
            compare(enterSpy.count, 1)
            // The next control of the chain takes the focus.
            verify(!numberField.field.activeFocus)
        }

        function test_ignoreNextFocus() {
            numberField.text = "123"
            firstButton.forceActiveFocus()
            numberField.ignoreNextFocus = true
            numberField.selectAllAndSetFocus()
            verify(!numberField.ignoreNextFocus)
            verify(!numberField.field.activeFocus)
            compare(numberField.field.selectedText, "")
            numberField.selectAllAndSetFocus()
            verify(numberField.field.activeFocus)
            compare(numberField.field.selectedText, "123")
        }

        function test_tooltipPlacement_data() {
            // The tooltip is measured first; p is where the pointer stands.
            return [
                { tag: "room right and below", px: 10, py: 10, where: "after" },
                { tag: "near the right edge", px: 390, py: 10, where: "leftOf" },
                { tag: "near the bottom edge", px: 10, py: 595, where: "above" },
                { tag: "too wide, pointer right", px: 300, py: 10, wide: true, where: "stickLeft" },
                { tag: "too wide, pointer left", px: 100, py: 10, wide: true, where: "stickRight" },
            ]
        }

        function test_tooltipPlacement(data) {
            var text = data.wide ? "A tooltip whose text is far wider than the window it is shown in, surely"
                                 : "Tip"
            globalTooltip.showTooltip(text, root, data.px, data.py)
            var w = globalTooltip.width
            var h = globalTooltip.height
            var m = 5 * theme.px
            if (data.wide)
                verify(w > 300, w)
            switch (data.where) {
            case "after":
                compare(globalTooltip.x, data.px + m)
                compare(globalTooltip.y, data.py + m)
                break
            case "leftOf":
                compare(globalTooltip.x, data.px - w - m)
                compare(globalTooltip.y, data.py + m)
                break
            case "above":
                compare(globalTooltip.x, data.px + m)
                compare(globalTooltip.y, data.py - h - m)
                break
            case "stickLeft":
                compare(globalTooltip.x, 0)
                break
            case "stickRight":
                compare(globalTooltip.x, root.width - w)
                break
            }
            compare(globalTooltip.state, "shown")
            tryVerify(function() { return globalTooltip.visible })
            globalTooltip.hideTooltip()
            tryVerify(function() { return !globalTooltip.visible })
        }

        function tooltipAreas(item) {
            var areas = []
            for (var i = 0; i < item.children.length; ++i)
                if (item.children[i].realPressed !== undefined)
                    areas.push(item.children[i])
            return areas
        }

        function test_tooltipAreaFollowsTheTopPage() {
            firstButton.tooltip = "Help"
            var areas = tooltipAreas(firstButton)
            compare(areas.length, 1)
            verify(areas[0].enabled)
            firstButton.tooltip = ""
            verify(!areas[0].enabled && !areas[0].visible)
            lowerButton.tooltip = "Below"
            var lowerAreas = tooltipAreas(lowerButton)
            verify(!lowerAreas[0].enabled)
            lowerButton.tooltip = ""
        }

        // A tooltip goes with its area: when the pointer leaves, when the area
        // is hidden (its page left the top) and when it is destroyed with its
        // row; another area's tooltip stays.
        function test_tooltipGoesWithItsArea() {
            firstButton.tooltip = "Help"
            var area = tooltipAreas(firstButton)[0]
            mouseMove(firstButton, 10, 10)
            tryVerify(function() { return globalTooltip.state === "shown" }, 5000)
            compare(globalTooltip.owner, area)
            mouseMove(root, 390, 590)
            tryCompare(globalTooltip, "state", "hidden")

            globalTooltip.showTooltip("Help", area, 5, 5)
            firstButton.tooltip = ""
            compare(globalTooltip.state, "hidden", "hidden with its area")

            var made = Qt.createQmlObject('import QtQuick 2.15; import "qrc:/qml/quillmere_qml/Components"; '
                                          + 'KxTooltipArea { width: 20; height: 20; text: "Row" }', root)
            globalTooltip.showTooltip("Row", made, 5, 5)
            made.destroy()
            tryCompare(globalTooltip, "state", "hidden")

            globalTooltip.showTooltip("Other", root, 5, 5)
            firstButton.tooltip = "Help"
            firstButton.tooltip = ""
            compare(globalTooltip.state, "shown", "another area's tooltip stays")
            globalTooltip.hideTooltip()
        }
    }
}
