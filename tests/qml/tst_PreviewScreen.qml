// The preview screen over a folder list with every role of the program's:
// waiting with name and progress, the prepared copy shown by its kind or
// handed to its application, the context entries and going back.
import QtQuick 2.15
import QtTest 1.2
import QuillmereTest 1.0
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root
    width: 600

    // What the main window offers the screens besides the kit.
    property var exported: []
    property QtObject nativeFileExport: QtObject {
        function clearFiles() { root.exported = root.exported.concat([["clearFiles"]]) }
        function addFile(fileID, versionID) { root.exported = root.exported.concat([["addFile", fileID, versionID]]) }
        function openInApplication() { root.exported = root.exported.concat([["openInApplication"]]) }
    }

    Component {
        id: screenComponent
        Item {
            id: area
            property alias fixture: fixture
            property alias screen: screen
            property bool inactive: false
            property int fileID: 0
            anchors.fill: parent

            FolderFixture { id: fixture }
            PreviewScreen {
                id: screen
                fileModel: fixture.model
                fileData: fixture.model && area.fileID ? fixture.model.getVariantByIDRole(area.fileID) : ({})
                isInactiveScreen: area.inactive
                displayAnimated: false
                hideAnimated: false
            }
        }
    }

    TestCase {
        name: "PreviewScreen"
        when: windowShown

        property var area: null
        property var screen: null
        property var model: null

        // A screen showing a new file of the given name and roles.
        function make(name, roles, options) {
            area = createTemporaryObject(screenComponent, root, options || {})
            verify(area)
            screen = area.screen
            model = area.fixture.model
            var id = area.fixture.addFile("/", name, roles || {})
            model.init()
            tryVerify(function() { return model.busy === false && model.rowCount() > 0 }, 10000)
            area.fileID = id
            screen.shown = true
            return id
        }
        function find(name, item) { return findChild(item || screen, name) }
        function calls(name) {
            var found = []
            for (var i = 0; i < model.calls.length; ++i)
                if (model.calls[i].name === name)
                    found.push(model.calls[i].args)
            return found
        }
        function shownEntries() {
            var names = ["previewDeleteButton", "previewInformationButton", "previewMoveButton", "previewPublishButton",
                         "previewOfflineButton"]
            var shown = []
            for (var i = 0; i < names.length; ++i)
                if (find(names[i]).visible)
                    shown.push(names[i].replace("preview", "").replace("Button", ""))
            return shown
        }

        function cleanup() { root.exported = [] }

        // Until the copy is there: the name as plain text, busy, and the
        // progress while the content is in no cache.
        function test_waitingShowsNameBusyAndProgress_data() {
            return [
                { tag: "in the version cache", roles: {}, progress: false },
                { tag: "to be downloaded", roles: { RecentVersionArchived: false, RecentVersionProgress: 40 },
                  progress: true },
                { tag: "uploading", roles: { Uploading: true }, progress: true },
            ]
        }
        function test_waitingShowsNameBusyAndProgress(data) {
            make("<b>plan</b>.txt", data.roles)
            var name = find("previewFileName")
            compare(name.text, "<b>plan</b>.txt")
            compare(name.textFormat, Text.PlainText)
            verify(find("previewWaiting").visible)
            verify(find("previewBusy").running)
            compare(find("previewProgress").visible, data.progress)
            verify(!find("previewImage").visible)
            compare(find("previewPageLoader").active, false)
        }

        // The prepared copy by its kind: a picture, a page, or handed to the
        // application once.
        function test_theCopyIsShownByItsKind_data() {
            return [
                { tag: "picture", name: "photo.svg", image: true, page: false, handedOn: false },
                { tag: "page", name: "notes.txt", image: false, page: true, handedOn: false },
                { tag: "other", name: "model.blend", image: false, page: false, handedOn: true },
            ]
        }
        function test_theCopyIsShownByItsKind(data) {
            var id = make(data.name)
            model.filePreviewUrl = theme.svg("ic_folder")
            compare(find("previewImage").visible, data.image)
            compare(find("previewPageLoader").active, data.page)
            if (data.page)
                tryVerify(function() { return find("previewWebView") !== null })
            compare(find("previewWaiting").visible, data.handedOn)
            compare(find("previewHandedOn").visible, data.handedOn)
            compare(root.exported, data.handedOn ? [["clearFiles"], ["addFile", id, id * 10], ["openInApplication"]] : [])
            verify(!find("previewBusy").running)
            // The same URL again opens nothing more.
            model.filePreviewUrl = theme.svg("ic_folder")
            compare(root.exported.length, data.handedOn ? 3 : 0)
        }

        function test_contextEntriesByState_data() {
            return [
                { tag: "active", roles: {}, options: {},
                  entries: ["Delete", "Information", "Move", "Publish", "Offline"] },
                { tag: "inactive", roles: {}, options: { inactive: true }, entries: ["Information"] },
            ]
        }
        function test_contextEntriesByState(data) {
            make("a.txt", data.roles, data.options)
            compare(shownEntries(), data.entries)
        }

        // Each entry calls the model with the shown row; Delete closes.
        function test_entriesCallTheModel() {
            var id = make("a.txt", { Published: true, OfflineAvailable: true })
            var publish = find("previewPublishButton")
            compare(publish.text, "Unpublish")
            mouseClick(publish)
            compare(calls("unpublishAllFileVersions"), [[id]])
            var offline = find("previewOfflineButton")
            verify(offline.text.indexOf("\u2713") === 0)
            mouseClick(offline)
            compare(calls("setFileOfflineAvailable"), [[id, false, false]])
            var informationSpy = createTemporaryObject(spyComponent, screen, { target: screen, signalName: "informationRequested" })
            mouseClick(find("previewInformationButton"))
            compare(informationSpy.count, 1)
            compare(informationSpy.signalArguments[0][0], id)
            model.filePreviewUrl = theme.svg("ic_folder")
            mouseClick(find("previewDeleteButton"))
            compare(calls("trashItem"), [[id]])
            verify(!screen.shown)
            compare(String(model.filePreviewUrl), "")
        }

        function test_publishTakesTheRecentVersion() {
            var id = make("a.txt")
            mouseClick(find("previewPublishButton"))
            compare(calls("publishVersion"), [[id * 10]])
        }

        // Escape goes back and drops the URL, ready for the next preview.
        function test_escapeGoesBackAndDropsTheUrl() {
            make("photo.png")
            model.filePreviewUrl = theme.svg("ic_folder")
            verify(find("previewImage").visible)
            screen.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(!screen.shown)
            compare(String(model.filePreviewUrl), "")
        }
    }

    Component {
        id: spyComponent
        SignalSpy { target: null }
    }
}
