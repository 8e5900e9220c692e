import QtQuick 2.15
import QtTest 1.2
import com.quillmere.nativealertdialog 1.0
import com.quillmere.nativechoice 1.0

KitHarness {
    id: root

    // Standard buttons and roles as the controls number them.
    readonly property int open: 0x8
    readonly property int decline: 0x4000
    readonly property int cancel: 0x1000000
    readonly property int ok: 0x1

    NativeAlertDialog { id: alert }
    NativeChoice { id: choice }

    SignalSpy { id: acceptedSpy; target: alert; signalName: "accepted" }
    SignalSpy { id: destructiveSpy; target: alert; signalName: "finishedDestructive" }
    SignalSpy { id: rejectedSpy; target: alert; signalName: "rejected" }
    SignalSpy { id: finishedSpy; target: alert; signalName: "finished" }
    SignalSpy { id: choiceRejectedSpy; target: choice; signalName: "rejected" }
    SignalSpy { id: choiceFinishedSpy; target: choice; signalName: "finished" }
    SignalSpy { id: choiceClickedSpy; target: choice; signalName: "clicked" }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function init() {
            alert.clear()
            choice.clear()
            alert.style = 0
            alert.title = "Question"
            alert.text = "<b>Plain</b> text"
            var spies = [acceptedSpy, destructiveSpy, rejectedSpy, finishedSpy, choiceRejectedSpy,
                         choiceFinishedSpy, choiceClickedSpy]
            for (var i = 0; i < spies.length; ++i)
                spies[i].clear()
        }

        function shownAlert() {
            var window = null
            tryVerify(function() { window = findChild(alert, "alertDialog"); return window !== null && window.visible })
            return window
        }

        function buttonTexts(window) {
            var row = findChild(window, "buttonBox").children[0]
            var texts = []
            for (var i = 0; i < row.children.length; ++i)
                if (row.children[i].text !== undefined)
                    texts.push(row.children[i].text)
            return texts
        }

        function test_buttonsInDesktopOrder_data() {
            return [
                { tag: "open", button: 0, spy: acceptedSpy },
                { tag: "decline", button: 1, spy: destructiveSpy },
                { tag: "cancel", button: 2, spy: rejectedSpy },
            ]
        }

        function test_buttonsInDesktopOrder(data) {
            alert.setStandardButtons(root.open | root.cancel | root.decline)
            alert.show()
            var window = shownAlert()
            compare(buttonTexts(window), ["Open", "Decline", "Cancel"])
            var row = findChild(window, "buttonBox").children[0]
            mouseClick(row.children[data.button])
            tryCompare(data.spy, "count", 1)
            compare(finishedSpy.count, 1)
            compare(acceptedSpy.count + destructiveSpy.count + rejectedSpy.count, 1)
            tryVerify(function() { return findChild(alert, "alertDialog") === null })
        }

        function test_textsArePlain() {
            alert.setStandardButtons(root.ok)
            alert.show()
            var window = shownAlert()
            var label = findChild(window, "alertText")
            compare(label.textFormat, Text.PlainText)
            compare(label.text, "<b>Plain</b> text")
            compare(window.title, "Question")
            alert.onDialogClosed()
        }

        function test_passwordInput_data() {
            return [
                { tag: "edited and confirmed", edit: true, confirm: true, result: "preset42" },
                { tag: "closed", edit: true, confirm: false, result: "preset" },
            ]
        }

        function test_passwordInput(data) {
            alert.style = 2
            alert.setTextField(2, "preset")
            alert.setStandardButtons(root.ok | root.cancel)
            alert.show()
            var window = shownAlert()
            var lower = findChild(window, "lowerTextField")
            verify(lower.visible)
            verify(!findChild(window, "upperTextField").visible)
            compare(lower.text, "preset")
            compare(lower.echoMode, TextInput.Password)
            if (data.edit)
                lower.text = lower.text + "42"
            // The accepting button comes first.
            if (data.confirm)
                mouseClick(findChild(window, "buttonBox").children[0].children[0])
            else
                window.close()
            tryCompare(finishedSpy, "count", 1)
            compare(alert.textField(2), data.result)
            compare(data.confirm ? acceptedSpy.count : rejectedSpy.count, 1)
        }

        function test_answeredByKeyboardAlone_data() {
            return [ { tag: "return accepts", key: Qt.Key_Return, spy: acceptedSpy },
                     { tag: "escape rejects", key: Qt.Key_Escape, spy: rejectedSpy } ]
        }

        function test_answeredByKeyboardAlone(data) {
            alert.setStandardButtons(root.ok | root.cancel)
            alert.show()
            var window = shownAlert()
            window.requestActivate()
            tryVerify(function() { return window.active && window.activeFocusItem !== null })
            keyClick(data.key)
            tryCompare(data.spy, "count", 1)
            compare(finishedSpy.count, 1)
        }

        function test_choiceBackdropRejects() {
            choice.title = "Pick one"
            choice.addButton("First", 0)
            choice.addButton("Second", 0)
            choice.setStandardButtons(root.cancel)
            choice.show()
            var panel = null
            tryVerify(function() { panel = findChild(choice, "choicePanel"); return panel !== null && panel.shown })
            compare(_screenManager.topQuickItem, panel)
            var texts = []
            var title = findChild(panel, "choiceTitle")
            var column = title.parent
            for (var i = 0; i < column.children.length; ++i)
                if (column.children[i] !== title && column.children[i].text !== undefined)
                    texts.push(column.children[i].text)
            compare(texts, ["First", "Second", "Cancel"])
            mouseClick(findChild(panel, "choiceBackdrop"), 10, 10, Qt.RightButton)
            tryCompare(choiceRejectedSpy, "count", 1)
            compare(choiceFinishedSpy.count, 1)
            compare(choiceClickedSpy.count, 0)
            tryVerify(function() { return findChild(choice, "choicePanel") === null })
            compare(_screenManager.topQuickItem, null)
        }
    }
}
