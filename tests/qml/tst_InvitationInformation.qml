import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root

    InvitationListInformationScreen {
        id: page
        displayAnimated: false
        hideAnimated: false
    }
    SpaceInviteMessageScreen {
        id: editableMessage
        displayAnimated: false
        hideAnimated: false
        editable: true
    }
    SignalSpy { id: acceptSpy; target: page; signalName: "acceptRequested" }

    TestCase {
        name: "InvitationInformation"
        when: windowShown

        function find(item, name) { return findChild(item, name) }
        function invitation(owner, serverMessageID, encrypted) {
            return { index: 4, invitation_spaceName: "<b>Reports</b>", invitation_subTitle: "Carol C - today",
                     invitation_ownerDisplayName: owner, invitation_totalSize: "12 MB",
                     invitation_totalFileCount: 31, invitation_serverMessageID: serverMessageID,
                     invitation_comment: "Please join <i>now</i>", invitation_encrypted: encrypted }
        }

        function cleanup() {
            page.shown = false
            page.invitationData = null
            editableMessage.shown = false
            acceptSpy.clear()
        }

        function test_withoutDataItSaysLoadingAndCannotAccept() {
            page.shown = true
            compare(find(page, "invitationAcceptButton").enabled, false)
            verify(find(page, "invitationInformationSpaceName").text === "")
        }

        // The owner only when known, the message entry only for a message
        // the server keeps; peer text stays text.
        function test_fields_data() {
            return [
                { tag: "owner and message", owner: "Dora", messageID: 7, ownerShown: true, messageShown: true },
                { tag: "no owner", owner: "", messageID: 7, ownerShown: false, messageShown: true },
                { tag: "no message", owner: "Dora", messageID: 0, ownerShown: true, messageShown: false },
            ]
        }
        function test_fields(data) {
            page.invitationData = invitation(data.owner, data.messageID, false)
            page.shown = true
            var name = find(page, "invitationInformationSpaceName")
            compare(name.text, "<b>Reports</b>")
            compare(name.textFormat, Text.PlainText)
            compare(find(page, "invitationOwnerField").visible, data.ownerShown)
            compare(find(page, "invitationSizeField").textRight, "12 MB")
            compare(find(page, "invitationMessageEntry").visible, data.messageShown)
        }

        function test_acceptAsksForItsOwnRowByKeyAndMouse() {
            page.invitationData = invitation("Dora", 0, false)
            page.shown = true
            var accept = find(page, "invitationAcceptButton")
            tryVerify(function() { return accept.activeFocus })
            keyClick(Qt.Key_Return)
            compare(acceptSpy.count, 1)
            compare(acceptSpy.signalArguments[0][0], 4)
            mouseClick(accept)
            compare(acceptSpy.count, 2)
        }

        function test_theReceivedMessageIsReadOnlyWithItsProtection() {
            page.invitationData = invitation("Dora", 7, true)
            page.shown = true
            mouseClick(find(page, "invitationMessageEntry"))
            var message = page.messageScreen
            tryCompare(message, "shown", true)
            compare(find(message, "inviteMessageText").text, "Please join <i>now</i>")
            compare(find(message, "inviteMessageText").readOnly, true)
            compare(find(message, "inviteMessageNote").visible, false)
            compare(find(message, "inviteMessageApplyButton").visible, false)
            compare(find(message, "passwordProtectionEntry").textRight, "On")
            // Escape closes the message first, then the information.
            keyClick(Qt.Key_Escape)
            tryCompare(message, "shown", false)
            compare(page.shown, true)
            page.handleBackKey()
            tryCompare(page, "shown", false)
        }

        function test_anEditableMessageWarnsAndIsOffWithoutPassword() {
            editableMessage.message = "From User: alice"
            editableMessage.shown = true
            compare(find(editableMessage, "inviteMessageText").readOnly, false)
            compare(find(editableMessage, "inviteMessageNote").visible, true)
            compare(find(editableMessage, "passwordProtectionEntry").textRight, "Off")
            mouseClick(find(editableMessage, "inviteMessageApplyButton"))
            tryCompare(editableMessage, "shown", false)
        }
    }
}
