import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root

    property QtObject screenLockManager: QtObject { property bool locked: false }

    PasswordInputPage {
        id: page
        title: "Enter Password"
        text: "Please enter your account password."
        displayAnimated: false
        hideAnimated: false
        property var submitted: []
        // As the protection page does: a wrong password is taken and the
        // page stays for the next attempt.
        onSubmitPressed: {
            submitted.push(password)
            password = ""
        }
    }

    TestCase {
        name: "PasswordInputPage"
        when: windowShown

        function field() { return findChild(page, "passwordField").field }
        function submit() { return findChild(page, "passwordSubmit") }

        function cleanup() {
            page.shown = false
            page.submitted = []
        }

        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }

        // The keyboard starts in the field, not on the button below it.
        function test_fieldHasTheKeyboardWhenShown() {
            page.shown = true
            tryVerify(function() { return field().activeFocus }, 5000)
            verify(!submit().activeFocus)
        }

        // Return submits; the field keeps the keyboard for the next attempt
        // (a second password, or the same one again after a wrong one).
        function test_returnSubmitsAndTheFieldKeepsTheKeyboard() {
            page.shown = true
            tryVerify(function() { return field().activeFocus }, 5000)
            typeText("first")
            keyClick(Qt.Key_Return)
            compare(page.submitted, ["first"])
            verify(field().activeFocus)
            verify(!submit().activeFocus)
            typeText("second")
            keyClick(Qt.Key_Return)
            compare(page.submitted, ["first", "second"])
        }
    }
}
