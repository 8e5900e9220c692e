import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root

    property bool _isDevice: false
    property QtObject proxyPage: QtObject { property bool shown: false }

    ForgotPasswordPage {
        id: page
        displayAnimated: false
        hideAnimated: false
    }
    SignalSpy { id: requestSpy; signalName: "clicked" }
    SignalSpy { id: stageSpy; signalName: "shownChanged" }

    TestCase {
        name: "ForgotPasswordPage"
        when: windowShown

        function find(name) { return findChild(page, name) }
        function stage() { return find("kx_set_pwd_second_stage") }
        function stageTimer() { return find("kx_set_pwd_stage_timer") }

        // The page as the logic opens it: current screen, first stage, the
        // temporary password not asked for yet.
        function open() {
            _screenManager.currentScreen = "kx_set_pwd_panel"
            tryCompare(page, "shown", true)
            find("kx_set_pwd_temp_pwd").enabled = false
            stage().shown = false
            stageTimer().stop()
            // The second stage slides away over the first.
            tryCompare(stage(), "visible", false)
            verify(!page.sendTempBtnClicked)
            requestSpy.target = find("kx_set_pwd_resend_temp")
            requestSpy.clear()
            stageSpy.target = stage()
            stageSpy.clear()
        }

        function cleanup() {
            stageTimer().stop()
            stage().shown = false
            page.shown = false
            _screenManager.currentScreen = ""
            tryCompare(page, "visible", false)
        }

        // The first click only moves on (the logic may have sent a temporary
        // password by itself); from the second on each click asks the logic.
        function test_theRequestNeedsTwoClicks() {
            open()
            var button = find("kx_set_pwd_resend_temp")
            tryVerify(function() { return button.visible && button.width > 0 })
            mouseClick(button)
            verify(page.sendTempBtnClicked)
            compare(requestSpy.count, 0)
            mouseClick(button)
            compare(requestSpy.count, 1)
            mouseClick(button)
            compare(requestSpy.count, 2)

            // Opened again, the page starts over.
            _screenManager.currentScreen = "kx_login_panel"
            _screenManager.currentScreen = "kx_set_pwd_panel"
            verify(!page.sendTempBtnClicked)
            mouseClick(button)
            compare(requestSpy.count, 2)
        }

        // Before the first click the second stage never shows, whatever the
        // logic does with the temporary-password field.
        function test_theSecondStageWaitsForTheFirstClick() {
            open()
            var temporary = find("kx_set_pwd_temp_pwd")
            temporary.enabled = true
            verify(!stageTimer().running)
            temporary.enabled = false
            page.showPasswordPage(true)
            verify(!stageTimer().running)
            compare(stageSpy.count, 0)
        }

        // A burst of changes shows the page once, with the last value; a
        // change undone within the burst changes nothing.
        function test_aBurstOfChangesShowsTheStageOnce_data() {
            return [
                { tag: "on", burst: [true, true, true], shown: true },
                { tag: "flicker", burst: [true, false, true, false, true], shown: true },
                { tag: "undone", burst: [true, false], shown: false },
            ]
        }
        function test_aBurstOfChangesShowsTheStageOnce(data) {
            open()
            page.sendTempBtnClicked = true
            for (var i = 0; i < data.burst.length; ++i)
                page.showPasswordPage(data.burst[i])
            // Nothing changes within the burst.
            compare(stageSpy.count, 0)
            if (data.shown) {
                tryCompare(stage(), "shown", true)
            } else {
                verify(!stageTimer().running)
                // A change asked afterwards is the first the page makes.
                page.showPasswordPage(true)
                tryCompare(stage(), "shown", true)
            }
            verify(!stageTimer().running)
            compare(stageSpy.count, 1)

            // Back to the first stage: once again, however often asked.
            page.showPasswordPage(false)
            page.showPasswordPage(false)
            tryCompare(stage(), "shown", false)
            compare(stageSpy.count, 2)
        }
    }
}
