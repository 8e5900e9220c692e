// The folder screen over a folder list with every role of the program's:
// its texts, modes and keyboard paths, and the model calls its actions make.
import QtQuick 2.15
import QtQuick.Window 2.15
import QtTest 1.2
import QuillmereTest 1.0
import "qrc:/qml/quillmere_qml/Screens"

KitHarness {
    id: root
    // Room for the whole information page.
    height: 1000

    // What the main window offers the screens besides the kit.
    property var shownInFileSystem: []
    property QtObject _fileBrowser: QtObject {
        function showInFileSystem(path) { root.shownInFileSystem.push(path) }
    }

    Component {
        id: screenComponent
        Item {
            id: area
            property alias fixture: fixture
            property alias screen: screen
            property bool trash: false
            property bool canEdit: true
            property bool inactive: false
            anchors.fill: parent

            FolderFixture {
                id: fixture
                trash: area.trash
                canEdit: area.canEdit
            }
            FolderScreen {
                id: screen
                folderModel: fixture.model
                isTrashScreen: area.trash
                isInactiveScreen: area.inactive
                displayAnimated: false
                hideAnimated: false
            }
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }

    TestCase {
        name: "FolderScreen"
        when: windowShown

        property var area: null
        property var screen: null
        property var model: null

        function make(options) {
            area = createTemporaryObject(screenComponent, root, options || {})
            verify(area)
            screen = area.screen
            model = area.fixture.model
            verify(model)
        }
        function show() {
            screen.shown = true
            model.init()
            tryVerify(function() { return model.busy === false && (model.rowCount() > 0 || model.fetchResultEmpty) },
                      10000)
        }
        function find(name, item) { return findChild(item || screen, name) }
        function calls(name, target) {
            var found = []
            var all = (target || model).calls
            for (var i = 0; i < all.length; ++i)
                if (all[i].name === name)
                    found.push(all[i].args)
            return found
        }
        function viewNames() {
            var names = []
            for (var i = 0; i < screen.listView.count; ++i)
                names.push(model.getVariant(i).file_fileName)
            return names
        }
        function rowItem(index) {
            var item = screen.listView.itemAtIndex(index)
            verify(item, "row " + index)
            return item
        }
        // A page slides in: clicks reach it once it is all there.
        function waitShown(page) {
            verify(page.shown)
            tryCompare(page, "isFullyDisplayed", true)
        }
        // Return on a control, as a keyboard user works it.
        function pressOn(item) {
            item.forceActiveFocus()
            keyClick(Qt.Key_Return)
        }
        function isSelected(index) { return model.data(model.index(index, 0), model.roleNumber("selected")) === true }
        function topPage() {
            var page = screen
            while (page.subPage && page.subPage.shown)
                page = page.subPage
            return page
        }

        function cleanup() {
            root.shownInFileSystem = []
        }

        // The text of an empty folder, first rule that matches; links only
        // where the Space may be changed.
        function test_emptyFolderText_data() {
            return [
                { tag: "editable", options: {}, searching: false,
                  text: "There are currently no files or folders.<br/><br/>Drop files or folders here<br/>or<br/>create a <a href='new_folder'>new folder</a>.",
                  newFolder: true },
                { tag: "read only", options: { canEdit: false }, searching: false,
                  text: "There are currently no files or folders.", newFolder: false },
                { tag: "inactive", options: { inactive: true }, searching: false,
                  text: "There are currently no files or folders.", newFolder: null },
                { tag: "trash", options: { trash: true }, searching: false,
                  text: "There are currently no trashed files or folders.", newFolder: null },
                { tag: "search", options: {}, searching: true, text: "No search results found.", newFolder: true },
            ]
        }
        function test_emptyFolderText(data) {
            make(data.options)
            show()
            if (data.searching)
                mouseClick(find("searchButton"))
            var placeHolder = find("placeHolder", screen.listView)
            tryCompare(placeHolder, "visible", true)
            compare(placeHolder.text, data.text)
            var newFolder = find("newFolderButton")
            compare(newFolder.visible, data.newFolder !== null)
            if (data.newFolder !== null)
                compare(newFolder.enabled, data.newFolder)
            // The same text in the grid.
            mouseClick(find("viewModeButton"))
            var gridText = find("gridPlaceHolder", screen.grid)
            tryCompare(gridText, "visible", true)
            compare(gridText.text, data.text)
        }

        function test_placeHolderLinkOpensTheCreateFolderPage() {
            make()
            show()
            screen.onPlaceHolderLink("new_folder")
            verify(screen.createFolderPage.shown)
            var field = find("singleLineField", screen.createFolderPage)
            compare(find("menuBarTitle", screen.createFolderPage).text, "Create Folder")
            compare(field.placeholderText, "Name")
            compare(find("singleLineConfirmButton", screen.createFolderPage).text, "Create")
            field.text = "Invoices"
            field.field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(calls("createFolder"), [["Invoices"]])
            verify(!screen.createFolderPage.shown)
        }

        // Each state of a row shows without reading: a synced file's icon is
        // filled, a file not here is an outlined sheet, a file going up is a
        // dark row with its progress, a conflict carries the alert mark; a
        // selected row is washed and marked, under the default tint too.
        function test_rowStatesShowAtAGlance() {
            make()
            area.fixture.addFile("/", "a-synced.txt", {})
            area.fixture.addFile("/", "b-pending.txt", { CurrentVersionIDInFS: 0, RecentVersionArchived: false })
            area.fixture.addFile("/", "c-up.txt", { Uploading: true, RecentVersionProgress: 0.4 })
            area.fixture.addFile("/", "d-down.txt", { CurrentVersionIDInFS: 0, RecentVersionProgress: 0.3 })
            area.fixture.addFile("/", "e-clash.txt", { HasVersionConflict: true, OfflineAvailable: true,
                                                       Commented: true, Published: true })
            show()
            tryCompare(screen.listView, "count", 5)
            var rows = []
            for (var i = 0; i < 5; ++i) {
                var icon = find("fileIcon", rowItem(i))
                rows.push({ row: icon.parent, sheet: find("fileSign", icon), name: find("fileName", rowItem(i)),
                            alert: find("alertMark", rowItem(i)), bar: find("progressTrack", rowItem(i)) })
            }
            var synced = rows[0], pending = rows[1], up = rows[2], down = rows[3], clash = rows[4]
            verify(!Qt.colorEqual(synced.sheet.color, pending.sheet.color), "here and not here differ")
            verify(theme.contrast(synced.sheet.color, synced.row.color) >= 3, "the filled icon stands out")
            verify(theme.contrast(up.row.color, synced.row.color) >= 4.5, "a row going up is dark")
            verify(theme.contrast(up.name.color, up.row.color) >= 4.5, "and its name reads")
            verify(up.bar.visible && down.bar.visible && !synced.bar.visible)
            fuzzyCompare(find("progressBar", up.bar).width, up.bar.width * 0.4, 0.5)
            verify(clash.alert.visible && !synced.alert.visible && !up.alert.visible)
            var marks = find("statusIcons", rowItem(4))
            var shown = []
            for (var j = 0; j < marks.children.length; ++j) {
                var mark = marks.children[j]
                if (mark.objectName.indexOf("status_") !== 0)
                    continue
                shown.push(mark.objectName)
                tryCompare(mark, "status", Image.Ready)
            }
            compare(shown, ["status_offline", "status_commented", "status_published"])
            // Selected in select mode: washed, marked, still readable.
            mouseClick(find("selectButton"))
            mouseClick(rowItem(0))
            tryVerify(function() { return isSelected(0) })
            var marker = find("rowMarker", rowItem(0))
            tryVerify(function() { return marker.visible })
            verify(!Qt.colorEqual(synced.row.color, pending.row.color))
            verify(theme.contrast(marker.color, synced.row.color) >= 3)
            verify(theme.contrast(synced.name.color, synced.row.color) >= 4.5)
        }

        // A folder's sign stands out from its row whatever the tint, the
        // default white one too.
        function test_folderRowsShowTheirSign_data() {
            return [ { tag: "white", tint: "#ffffff" }, { tag: "pale", tint: "#f0f4ff" },
                     { tag: "blue", tint: "#1e88e5" } ]
        }
        function test_folderRowsShowTheirSign(data) {
            var tint = theme.tintSetting
            make()
            area.fixture.addFolder("/", "Invoices")
            show()
            tryCompare(screen.listView, "count", 1)
            theme.tintSetting = data.tint
            var sign = find("folderSign", rowItem(0))
            var row = find("fileIcon", rowItem(0)).parent
            verify(sign.visible)
            verify(!Qt.colorEqual(sign.color, row.color), String(sign.color) + " on " + String(row.color))
            verify(!find("fileSign", rowItem(0)).visible)
            theme.tintSetting = tint
        }

        function test_foldersComeFirstAndNamesArePlainText() {
            make()
            area.fixture.addFile("/", "a.txt")
            area.fixture.addFolder("/", "Zeta")
            area.fixture.addFile("/", "<b>Reports</b>")
            area.fixture.addFolder("/", "Alpha")
            show()
            tryCompare(screen.listView, "count", 4)
            compare(viewNames(), ["Alpha", "Zeta", "<b>Reports</b>", "a.txt"])
            var name = find("fileName", rowItem(2))
            compare(name.text, "<b>Reports</b>")
            compare(name.textFormat, Text.PlainText)
            compare(find("menuBarTitle").text, "Reports")
        }

        // A folder opens as a page of its own; Escape closes it again and the
        // list below keeps the keyboard.
        function test_subFolderByClickAndKeys() {
            make()
            var folderID = area.fixture.addFolder("/", "Invoices")
            area.fixture.addFile("/Invoices", "march.pdf")
            show()
            tryCompare(screen.listView, "count", 1)
            mouseClick(rowItem(0))
            tryVerify(function() { return screen.subPage && screen.subPage.shown })
            var sub = screen.subPage
            compare(calls("createChildModel"), [[model.spaceID(), folderID, "/", "Invoices"]])
            compare(find("menuBarTitle", sub).text, "Invoices")
            compare(sub.folderModel.path, "/Invoices")
            tryCompare(sub.listView, "count", 1)
            compare(sub.folderModel.getVariant(0).file_fileName, "march.pdf")
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !screen.subPage })
            // Return opens it too.
            screen.listView.forceActiveFocus()
            keyClick(Qt.Key_Return)
            tryVerify(function() { return screen.subPage && screen.subPage.shown })
            tryVerify(function() { return screen.subPage.listView.activeFocus })
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !screen.subPage })
        }

        // Return and a double click open a file; a double click shows a local
        // folder in the file manager.
        function test_openingRows() {
            make()
            var fileID = area.fixture.addFile("/", "b.txt")
            area.fixture.addFolder("/", "Local", { CurrentVersionIDInFS: 7 })
            show()
            tryCompare(screen.listView, "count", 2)
            screen.listView.forceActiveFocus()
            screen.listView.currentIndex = 1
            keyClick(Qt.Key_Return)
            compare(calls("openFile"), [[fileID]])
            mouseDoubleClickSequence(rowItem(1))
            compare(calls("openFile").length, 2)
            mouseDoubleClickSequence(rowItem(0))
            compare(root.shownInFileSystem, ["/tmp/space/Local"])
            verify(!screen.subPage)
        }

        // The information of a folder says "loading..." until its size came.
        function test_folderInformation() {
            make()
            var folderID = area.fixture.addFolder("/", "Big")
            show()
            tryCompare(screen.listView, "count", 1)
            screen.listView.forceActiveFocus()
            keyClick(Qt.Key_I, Qt.ControlModifier)
            var page = screen.informationPage
            verify(page.shown)
            compare(find("menuBarTitle", page).text, "Information")
            compare(calls("updateFolderInfo"), [[folderID]])
            compare(find("sizeField", page).textRight, "loading...")
            compare(find("filesField", page).textRight, "loading...")
            verify(!find("versionsEntry", page).visible)
            tryCompare(find("filesField", page), "textRight", "3", 5000)
            compare(find("sizeField", page).textRight, "1.5 MB")
            keyClick(Qt.Key_Escape)
            verify(!page.shown)
        }

        // Ctrl+K shows a file's comments; a folder has none.
        function test_commentsByKey() {
            make()
            area.fixture.addFolder("/", "Drafts")
            var fileID = area.fixture.addFile("/", "plan.odp", {})
            show()
            tryCompare(screen.listView, "count", 2)
            var asked = createTemporaryObject(signalSpyComponent, root, { target: screen, signalName: "commentsRequested" })
            screen.listView.forceActiveFocus()
            screen.listView.currentIndex = 0
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(asked.count, 0)
            screen.listView.currentIndex = 1
            keyClick(Qt.Key_K, Qt.ControlModifier)
            compare(asked.count, 1)
            compare(asked.signalArguments[0][0], fileID)
        }

        function test_fileInformation() {
            make()
            var fileID = area.fixture.addFile("/", "plan.odp", { VersionCount: 4, PublishedVersionCount: 2,
                                                                Published: true, HasNameConflict: true })
            show()
            tryCompare(screen.listView, "count", 1)
            screen.showInformation(fileID)
            var page = screen.informationPage
            compare(find("renameButton", page).text, "plan.odp")
            compare(find("spaceField", page).textRight, "Reports")
            compare(find("sizeField", page).textRight, "2.0 KB")
            var versions = find("versionsEntry", page)
            verify(versions.visible)
            compare(versions.textLeft, "Versions  4")
            compare(versions.textRight, "2 Version(s) published")
            compare(find("statusMarkButton", page).text, "\u26a0 Name conflict")
            verify(find("unpublishButton", page).visible)
            compare(find("publishButton", page).text, "Publish")
            waitShown(page)
            mouseClick(find("publishButton", page))
            compare(calls("publishVersion"), [[fileID * 10]])
            pressOn(find("offlineSwitch", page))
            compare(calls("setFileOfflineAvailable"), [[fileID, true, false]])
            pressOn(find("deleteButton", page))
            compare(calls("trashItem"), [[fileID]])
            verify(!page.shown)
        }

        // Renaming: the same name sends nothing, a new one writes the row's
        // name, which shows once the model has it.
        function test_rename() {
            make()
            var fileID = area.fixture.addFile("/", "draft.txt")
            show()
            tryCompare(screen.listView, "count", 1)
            screen.showInformation(fileID)
            var page = screen.informationPage
            waitShown(page)
            mouseClick(find("renameButton", page))
            var rename = page.renamePage
            waitShown(rename)
            compare(find("menuBarTitle", rename).text, "File Name")
            var field = find("singleLineField", rename)
            compare(field.text, "draft.txt")
            compare(field.placeholderText, "New Name")
            mouseClick(find("singleLineConfirmButton", rename))
            compare(calls("setData"), [])
            verify(!rename.shown)
            pressOn(find("renameButton", page))
            waitShown(rename)
            field.text = "final.txt"
            field.field.forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(calls("setData"), [[fileID, model.roleNumber("file_fileName"), "final.txt"]])
            tryCompare(find("renameButton", page), "text", "final.txt", 5000)
            compare(viewNames(), ["final.txt"])
        }

        function test_renameIsOffForReadOnlyRows() {
            make()
            var fileID = area.fixture.addFile("/", "fixed.txt", { CanEdit: false })
            show()
            tryCompare(screen.listView, "count", 1)
            screen.showInformation(fileID)
            var page = screen.informationPage
            waitShown(page)
            verify(!find("renameButton", page).enabled)
            compare(find("statusMarkButton", page).text, "\u26a0 Read-only")
            verify(!find("deleteButton", page).enabled)
            mouseClick(find("renameButton", page))
            verify(!page.renamePage.shown)
        }

        // Files dropped on the screen go into the folder, not in the trash.
        function test_drop_data() {
            return [
                { tag: "folder", options: {}, imported: true },
                { tag: "trash", options: { trash: true }, imported: false },
                { tag: "inactive", options: { inactive: true }, imported: false },
            ]
        }
        function test_drop(data) {
            make(data.options)
            show()
            var urls = ["file:///tmp/a.txt", "file:///tmp/b b.txt"]
            compare(screen.dropUrls(urls), data.imported)
            compare(calls("importFiles").length, data.imported ? 1 : 0)
            if (data.imported) {
                var args = calls("importFiles")[0]
                compare(args[0], model.fileID())
                compare(args[1].length, 2)
                compare(String(args[1][1]), "file:///tmp/b b.txt")
                compare(args[2], false)
            }
        }

        function test_gridShowsTheRows() {
            make()
            var folderID = area.fixture.addFolder("/", "Photos")
            area.fixture.addFile("/", "one.png")
            area.fixture.addFile("/", "two.png")
            show()
            mouseClick(find("viewModeButton"))
            verify(screen.gridMode)
            tryCompare(screen.grid, "count", 3)
            verify(screen.grid.columns >= 2)
            var cell = screen.grid.itemAtIndex(0)
            compare(find("gridName", cell).text, "Photos")
            verify(find("gridIcon", cell).visible)
            // The keyboard works the grid as the list.
            tryVerify(function() { return screen.grid.activeFocus })
            keyClick(Qt.Key_Return)
            tryVerify(function() { return screen.subPage && screen.subPage.shown })
            compare(calls("createChildModel")[0][1], folderID)
            verify(screen.subPage.gridMode)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !screen.subPage })
            mouseClick(find("viewModeButton"))
            verify(!screen.gridMode)
            tryCompare(screen.listView, "count", 3)
        }

        // In the trash of an active Space "Done" hands the selection to the
        // trashed-selection choice.
        function test_trashSelection() {
            make({ trash: true })
            var first = area.fixture.addFile("/", "old1.txt")
            area.fixture.addFile("/", "old2.txt")
            var third = area.fixture.addFile("/", "old3.txt")
            show()
            tryCompare(screen.listView, "count", 3)
            verify(!find("newFolderButton").visible)
            var select = find("selectButton")
            verify(select.visible)
            mouseClick(select)
            verify(screen.selectionMode)
            compare(select.text, "Done")
            mouseClick(rowItem(0))
            tryVerify(function() { return isSelected(0) })
            screen.listView.forceActiveFocus()
            screen.listView.currentIndex = 2
            keyClick(Qt.Key_Space)
            verify(isSelected(2))
            verify(!isSelected(1))
            // A second press takes the row out again, a third puts it back.
            keyClick(Qt.Key_Space)
            verify(!isSelected(2))
            keyClick(Qt.Key_Space)
            mouseClick(select)
            var done = calls("trashedFilesSelectionDone")
            compare(done.length, 1)
            compare(done[0][0].sort(), [first, third].sort())
            verify(!screen.selectionMode)
        }

        function test_searchAndEscape() {
            make()
            area.fixture.addFile("/", "apple.txt")
            area.fixture.addFile("/", "banana.txt")
            show()
            tryCompare(screen.listView, "count", 2)
            mouseClick(find("searchButton"))
            var field = find("folderSearchField")
            tryVerify(function() { return field.field.activeFocus })
            keyClick(Qt.Key_B)
            tryCompare(screen.listView, "count", 1)
            compare(viewNames(), ["banana.txt"])
            verify(find("folderSortBar").visible)
            keyClick(Qt.Key_Escape)
            verify(!screen.searching)
            tryCompare(screen.listView, "count", 2)
            verify(screen.shown)
        }

        // A request from elsewhere opens the folders on the way and the
        // information of the file in the last.
        // The information page by keys alone: Tab walks its controls from
        // top to bottom and round again without reaching the list or the
        // bar below it, Return on Versions asks for them, Escape goes back
        // to the list.
        function test_informationByTab() {
            make()
            var fileID = area.fixture.addFile("/", "plan.odp", { VersionCount: 4 })
            show()
            tryCompare(screen.listView, "count", 1)
            screen.showInformation(fileID)
            var page = screen.informationPage
            waitShown(page)
            var rename = find("renameButton", page)
            tryVerify(function() { return rename.activeFocusOnTab })
            rename.forceActiveFocus()
            var seen = []
            for (var i = 0; i < 12; ++i) {
                keyClick(Qt.Key_Tab)
                var item = root.Window.activeFocusItem
                verify(item !== screen.listView, "Tab reached the list below the page")
                while (item && item !== page && !item.objectName)
                    item = item.parent
                seen.push(item ? item.objectName : "")
            }
            var round = seen.slice(0, seen.indexOf("renameButton") + 1)
            compare(round.join(","), "versionsEntry,offlineSwitch,deleteButton,publishButton,menuBarLeftButton,renameButton")
            // The second round goes the same way.
            compare(seen.slice(round.length, 2 * round.length).join(","), round.join(","))
            var asked = createTemporaryObject(signalSpyComponent, root,
                                              { target: page, signalName: "versionsRequested" })
            find("versionsEntry", page).forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(asked.count, 1)
            compare(asked.signalArguments[0][0], fileID)
            keyClick(Qt.Key_Escape)
            tryVerify(function() { return !page.shown })
            tryVerify(function() { return screen.listView.activeFocus })
        }

        function test_navigation() {
            make()
            area.fixture.addFolder("/", "2024")
            area.fixture.addFolder("/2024", "Q1")
            var fileID = area.fixture.addFile("/2024/Q1", "sales.ods")
            show()
            screen.navigateTo(["2024", "Q1"], fileID, "information")
            tryVerify(function() { return topPage() !== screen && topPage().folderModel.path === "/2024/Q1" }, 5000)
            var last = topPage()
            tryVerify(function() { return last.informationPage.shown }, 5000)
            compare(find("renameButton", last.informationPage).text, "sales.ods")
        }
    }
}
