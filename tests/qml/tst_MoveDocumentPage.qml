// The move and copy page over a folder list with every role of the
// program's: what it names, where it goes and the call it makes.
import QtQuick 2.15
import QtTest 1.2
import QuillmereTest 1.0
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root

    Component {
        id: pageComponent
        Item {
            id: area
            property alias fixture: fixture
            property alias page: page
            anchors.fill: parent

            FolderFixture { id: fixture }
            MoveDocumentPage {
                id: page
                displayAnimated: false
                hideAnimated: false
                // The Space list hands out the root folder of the one Space.
                spaceListModel: ({ createChildModel: function(id) {
                    fixture.model.init()
                    return id === fixture.model.spaceID() ? fixture.model : null
                } })
            }
        }
    }

    TestCase {
        name: "MoveDocumentPage"
        when: windowShown

        property var area: null
        property var page: null
        property var model: null

        function make() {
            area = createTemporaryObject(pageComponent, root)
            verify(area)
            page = area.page
            model = area.fixture.model
        }
        function find(name) { return findChild(page, name) }
        function calls(name, target) {
            var found = []
            var all = target.calls
            for (var i = 0; i < all.length; ++i)
                if (all[i].name === name)
                    found.push(all[i].args)
            return found
        }
        function row(id, name, folder) { return { FileID: id, FileName: name, Directory: folder, SpaceID: 1 } }

        // The label names what goes, by count and kind.
        function test_label_data() {
            return [
                { tag: "one file", rows: [row(1, "a", false)], move: true, text: "File to move", single: true },
                { tag: "one folder", rows: [row(1, "a", true)], move: true, text: "Folder to move", single: true },
                { tag: "one file copied", rows: [row(1, "a", false)], move: false, text: "File to copy", single: true },
                { tag: "files", rows: [row(1, "a", false), row(2, "b", false)], move: true, text: "2 Files to move",
                  single: false },
                { tag: "folders copied", rows: [row(1, "a", true), row(2, "b", true)], move: false,
                  text: "2 Folders to copy", single: false },
                { tag: "both", rows: [row(1, "a", true), row(2, "b", false), row(3, "c", false)], move: true,
                  text: "3 Objects to move", single: false },
            ]
        }
        function test_label(data) {
            make()
            page.isMove = data.move
            page.fileData = data.rows
            page.shown = true
            compare(find("movedLabel").text, data.text)
            compare(find("movedRow").visible, data.single)
            compare(find("menuBarTitle").text, data.move ? "Move" : "Copy")
            compare(find("toLabel").text, "To")
        }

        // A move starts in the Space's root folder, goes into a folder by
        // keys (never into one that moves) and moves there with "Done".
        function test_moveIntoASubFolder() {
            make()
            var moved = area.fixture.addFolder("/", "Moving")
            var target = area.fixture.addFolder("/", "Archive")
            area.fixture.addFolder("/Archive", "2023")
            page.fileData = [{ FileID: moved, FileName: "Moving", Directory: true }]
            page.spaceID = model.spaceID()
            page.shown = true
            compare(page.folderModel, model)
            var list = find("moveFolderList")
            tryCompare(list, "count", 2)
            compare(find("targetPath").text, "/")
            tryVerify(function() { return list.activeFocus })
            // "Archive" sorts first; "Moving" cannot be entered.
            list.currentIndex = 1
            keyClick(Qt.Key_Return)
            compare(page.folderModel, model)
            list.currentIndex = 0
            keyClick(Qt.Key_Return)
            tryCompare(find("targetPath"), "text", "/Archive")
            var archive = page.folderModel
            tryCompare(list, "count", 1)
            compare(calls("createChildModel", model)[0][1], target)
            // Escape goes back up, Return down again.
            keyClick(Qt.Key_Escape)
            compare(page.folderModel, model)
            verify(page.shown)
            keyClick(Qt.Key_Return)
            tryCompare(find("targetPath"), "text", "/Archive")
            mouseClick(find("moveDoneButton"))
            compare(calls("move", page.folderModel), [[[moved]]])
            verify(!page.shown)
        }

        // The new-folder page lies over the move: the lists below take no Tab
        // until it goes.
        function test_listsTakeNoTabUnderTheNewFolderPage() {
            make()
            area.fixture.addFolder("/", "Archive")
            page.fileData = [{ FileID: area.fixture.addFile("/", "a.txt"), FileName: "a.txt", Directory: false }]
            page.spaceID = model.spaceID()
            page.shown = true
            var list = find("moveFolderList")
            tryCompare(list, "count", 2)
            tryVerify(function() { return list.activeFocusOnTab })
            page.showCreateFolder()
            verify(page.createFolderPage.shown)
            tryVerify(function() { return !list.activeFocusOnTab })
            verify(!find("moveSpaceList").activeFocusOnTab)
            for (var i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Tab)
                verify(!list.activeFocus, "Tab reached the folders below the new-folder page")
            }
            page.createFolderPage.shown = false
            tryVerify(function() { return list.activeFocusOnTab })
        }

        // An empty target offers a new folder and copying right there.
        function test_copyIntoAnEmptyFolder() {
            make()
            var fileID = area.fixture.addFile("/", "a.txt")
            page.isMove = false
            page.fileData = [{ FileID: fileID, FileName: "a.txt", Directory: false }]
            page.shown = true
            verify(find("moveSpaceList").visible)
            page.chooseSpace(model.spaceID())
            area.fixture.addFolder("/", "Empty")
            model.refresh()
            var list = find("moveFolderList")
            tryCompare(list, "count", 2)
            list.currentIndex = 0
            list.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(function() { return page.folderModel !== model && page.folderModel.fetchResultEmpty })
            var placeHolder = findChild(list, "placeHolder")
            tryCompare(placeHolder, "visible", true)
            compare(placeHolder.text, "The selected folder is empty, create a <a href='new_folder'>new folder</a> or <a href='done'>copy here</a>.")
            page.onLink("new_folder")
            verify(page.createFolderPage.shown)
            page.createFolderPage.shown = false
            page.onLink("done")
            compare(calls("copy", page.folderModel), [[[fileID]]])
            verify(!page.shown)
            // Escape at the top of a copy goes back to the Spaces, then closes.
            page.shown = true
            page.chooseSpace(model.spaceID())
            keyClick(Qt.Key_Escape)
            verify(page.folderModel === null)
            verify(page.shown)
            keyClick(Qt.Key_Escape)
            verify(!page.shown)
        }
    }
}
