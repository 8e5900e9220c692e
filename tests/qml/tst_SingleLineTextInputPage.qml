import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root

    SingleLineTextInputPage {
        id: page
        title: "Rename"
        topLabelText: "New name:"
        confirmText: "Rename"
        displayAnimated: false
        hideAnimated: false
    }
    SignalSpy { id: confirmSpy; target: page; signalName: "confirmed" }

    TestCase {
        name: "SingleLineTextInputPage"
        when: windowShown

        function find(name) { return findChild(page, name) }

        function cleanup() {
            page.shown = false
            page.canBeEmpty = false
            page.clearWhenShown = true
            confirmSpy.clear()
        }

        // The button follows the field: disabled while empty unless allowed.
        function test_confirmation_data() {
            return [
                { tag: "empty", text: "", canBeEmpty: false, enabled: false, confirms: 0 },
                { tag: "empty allowed", text: "", canBeEmpty: true, enabled: true, confirms: 1 },
                { tag: "text", text: "Report", canBeEmpty: false, enabled: true, confirms: 1 },
            ]
        }
        function test_confirmation(data) {
            page.canBeEmpty = data.canBeEmpty
            page.shown = true
            page.text = data.text
            var button = find("singleLineConfirmButton")
            compare(button.enabled, data.enabled)
            mouseClick(button)
            compare(confirmSpy.count, data.confirms)
            // Return in the field confirms the same way.
            var field = find("singleLineField")
            field.field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(confirmSpy.count, 2 * data.confirms)
        }

        function test_shownPageClearsItsFieldAndTakesTheFocus() {
            page.text = "old"
            page.shown = true
            compare(page.text, "")
            tryVerify(function() { return find("singleLineField").field.activeFocus })
            page.shown = false
            page.clearWhenShown = false
            page.text = "kept"
            page.shown = true
            compare(page.text, "kept")
        }

        function test_closeButtonAndBackKeyHideThePage() {
            page.shown = true
            compare(find("singleLineBottomLabel").visible, false)
            compare(find("singleLineTopLabel").visible, true)
            mouseClick(find("menuBarLeftButton"))
            tryCompare(page, "shown", false)
            // The back key does the same.
            page.shown = true
            compare(page.backKeyPressed(), true)
            tryCompare(page, "shown", false)
        }
    }
}
