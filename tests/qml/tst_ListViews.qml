// The list components over a real list model: files of a Space in the test
// database, read by the model's fetcher on the model worker thread.
import QtQuick 2.15
import QtTest 1.2
import QuillmereTest 1.0
import com.quillmere.abstractlistmodel 1.0
import "qrc:/qml/quillmere_qml/Components"
import "qrc:/qml/quillmere_qml/InterfaceElements"

KitHarness {
    id: root

    // A list screen as the screens build one: the sort bar above the list,
    // pull-down refreshing the model, a guard for a row shown elsewhere.
    Component {
        id: screenComponent
        Item {
            id: screen
            property alias fixture: fixture
            property alias list: list
            property alias sortBar: sortBar
            property alias guard: guard
            property bool searchShown: false
            anchors.fill: parent

            FileListFixture {
                id: fixture
                sortSettingsID: AbstractListModel.SSID_Trash
            }
            SortBar {
                id: sortBar
                z: 1
                width: parent.width
                model: fixture.model
                searchActive: screen.searchShown
            }
            KxListView {
                id: list
                anchors.top: parent.top
                height: parent.height
                listViewHiddenPart: sortBar.height
                model: fixture.model
                placeHolderText: "No files"
                pullDownToRefreshEnabled: !screen.searchShown
                onRequestedRefresh: fixture.model.refresh()
                delegate: Item {
                    property string name: file_fileName
                    width: list.width
                    height: theme.fileItemHeight
                    KxLabel { text: parent.name }
                }
            }
            KxModelDataGuard {
                id: guard
                model: fixture.model
            }
        }
    }

    SignalSpy { id: copySpy; signalName: "modelDataCopied" }
    SignalSpy { id: refreshSpy; signalName: "requestedRefresh" }
    SignalSpy { id: fetchedSpy; signalName: "dataFetched" }

    TestCase {
        name: "ListViews"
        when: windowShown

        property var screen: null

        function init() {
            screen = createTemporaryObject(screenComponent, root)
            verify(screen)
            verify(screen.fixture.model)
            copySpy.target = screen.guard
            refreshSpy.target = screen.list
            fetchedSpy.target = screen.fixture.model
        }

        function cleanup() {
            screen.fixture.forgetSavedSortType()
            copySpy.clear()
            refreshSpy.clear()
            fetchedSpy.clear()
        }

        // Files of the screen's Space, with creation times in the given order.
        function addFiles(names) {
            var ids = []
            for (var i = 0; i < names.length; ++i) {
                var id = screen.fixture.addFile(names[i], 1.6e12 + 1000 * i)
                verify(id > 0)
                ids.push(id)
            }
            return ids
        }

        function showFiles(names) {
            var ids = addFiles(names)
            screen.fixture.model.init()
            tryCompare(screen.list, "count", names.length, 10000)
            return ids
        }

        function modelNames() {
            var names = []
            for (var i = 0; i < screen.list.count; ++i)
                names.push(screen.fixture.model.getVariant(i).file_fileName)
            return names
        }

        function viewNames() {
            var names = []
            for (var i = 0; i < screen.list.count; ++i) {
                var item = screen.list.itemAtIndex(i)
                names.push(item ? item.name : "")
            }
            return names
        }

        function compareOrder(expected, message) {
            tryVerify(function() { return JSON.stringify(viewNames()) === JSON.stringify(expected) }, 5000, message)
            compare(modelNames(), expected, message)
        }

        function test_sortButtons() {
            // Created in this order: x2 oldest, b, x10 newest.
            showFiles(["x2", "b", "x10"])
            var byName = findChild(screen.sortBar, "sortByName")
            var byDate = findChild(screen.sortBar, "sortByDate")
            compare(screen.fixture.model.sortType, AbstractListModel.AlphabeticalAsc)
            verify(byName.checked)
            compareOrder(["b", "x2", "x10"], "names, digits by value")

            var steps = [
                { button: byDate, type: AbstractListModel.NumericalDesc, order: ["x10", "b", "x2"],
                  what: "the date button starts newest first" },
                { button: byDate, type: AbstractListModel.NumericalAsc, order: ["x2", "b", "x10"],
                  what: "a click on the chosen button turns it round" },
                { button: byName, type: AbstractListModel.AlphabeticalAsc, order: ["b", "x2", "x10"],
                  what: "the name button starts ascending" },
                { button: byName, type: AbstractListModel.AlphabeticalDesc, order: ["x10", "x2", "b"],
                  what: "names turned round" },
                { button: byDate, type: AbstractListModel.NumericalAsc, order: ["x2", "b", "x10"],
                  what: "the date button takes the direction it had last" },
            ]
            for (var i = 0; i < steps.length; ++i) {
                mouseClick(steps[i].button)
                compare(screen.fixture.model.sortType, steps[i].type, steps[i].what)
                verify(steps[i].button.checked, steps[i].what)
                compareOrder(steps[i].order, steps[i].what)
                compare(screen.fixture.savedSortType(), steps[i].type, steps[i].what)
            }

            // By keyboard too.
            byName.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(screen.fixture.model.sortType, AbstractListModel.AlphabeticalDesc)
            compareOrder(["x10", "x2", "b"], "by keyboard")

            // An order chosen for search results is shown, not saved.
            screen.searchShown = true
            screen.fixture.model.search("x")
            screen.fixture.model.startSearch()
            tryCompare(screen.list, "count", 2)
            mouseClick(byDate)
            compare(screen.fixture.model.sortType, AbstractListModel.NumericalAsc)
            compareOrder(["x2", "x10"], "search results by date")
            compare(screen.fixture.savedSortType(), AbstractListModel.AlphabeticalDesc)
        }

        function test_sortButtonColours() {
            showFiles(["a"])
            var byName = findChild(screen.sortBar, "sortByName")
            var byDate = findChild(screen.sortBar, "sortByDate")
            var oldTint = theme.tintSetting
            var tints = ["#2a7fd4", "#ffffff"]
            for (var i = 0; i < tints.length; ++i) {
                theme.tintSetting = tints[i]
                verify(Qt.colorEqual(byName.color, theme.tint), tints[i])
                verify(Qt.colorEqual(byDate.color, theme.baseColor8), tints[i])
                // The label stays readable on the tint, even a white one.
                var checkedLabel = findChild(byName, "sortButtonLabel")
                verify(!Qt.colorEqual(checkedLabel.color, byName.color), tints[i])
                verify(Qt.colorEqual(findChild(byDate, "sortButtonLabel").color, theme.buttonTextColor), tints[i])
            }
            theme.tintSetting = oldTint
        }

        // Drags the list down by steps of 4 px until done(list) or limit px.
        function dragDown(done, limit) {
            var list = screen.list
            var x = list.width / 2
            // On a row below the bars (the list begins under them).
            var y = list.listViewHiddenPart + 2 * theme.fileItemHeight
            mousePress(list, x, y)
            var moved = 0
            while (moved < limit && !done(list)) {
                moved += 4
                mouseMove(list, x, y + moved, 10, Qt.LeftButton)
            }
            return { x: x, y: y + moved }
        }

        function test_pullDownRefreshesTheModel_data() {
            return [
                { tag: "pulled far enough", far: true },
                { tag: "let go before the threshold", far: false },
            ]
        }

        function test_pullDownRefreshesTheModel(data) {
            showFiles(["a", "c", "d"])
            // Written without a word to the model: only a refresh shows it.
            addFiles(["b"])
            var refresher = findChild(screen.list, "pullDownToRefresh")
            var label = findChild(refresher, "pullDownLabel")
            var texts = []
            label.textChanged.connect(function() {
                if (label.text !== "" && texts.indexOf(label.text) < 0)
                    texts.push(label.text)
            })
            fetchedSpy.clear()
            var fetchesBefore = screen.fixture.fetchCount()
            var startY = screen.list.contentY
            var end = dragDown(function(list) {
                return data.far ? refresher.isRefreshing : list.contentY < startY - 8 && list.dragging
            }, 600)
            verify(screen.list.dragging)
            verify(data.far === refresher.isRefreshing)
            mouseRelease(screen.list, end.x, end.y)
            if (!data.far) {
                tryCompare(screen.list, "moving", false, 5000)
                compare(refreshSpy.count, 0)
                compare(screen.list.count, 3)
                compare(screen.fixture.fetchCount(), fetchesBefore)
                return
            }
            compare(texts, ["Pull down to refresh", "Refreshing..."])
            compare(refreshSpy.count, 1)
            tryCompare(screen.list, "count", 4, 10000)
            compare(modelNames(), ["a", "b", "c", "d"])
            tryCompare(screen.list, "moving", false, 5000)
            compare(refreshSpy.count, 1)
            compare(fetchedSpy.count, 1)
            compare(screen.fixture.fetchCount(), fetchesBefore + 1)
        }

        function test_guardKeepsARowThatLeaves_data() {
            return [
                { tag: "row removed", clear: false },
                { tag: "list cleared", clear: true },
            ]
        }

        function test_guardKeepsARowThatLeaves(data) {
            var ids = showFiles(["a", "b", "c"])
            var held = screen.fixture.model.getVariant(1, false)
            compare(held.index, 1)
            compare(held.file_fileName, "b")
            screen.guard.modelData = held
            if (data.clear) {
                screen.fixture.model.clear()
                compare(screen.list.count, 0)
            } else {
                verify(screen.fixture.removeFile(ids[1]))
                screen.fixture.model.refresh()
                tryCompare(screen.list, "count", 2, 10000)
                compare(modelNames(), ["a", "c"])
            }
            compare(copySpy.count, 1)
            compare(screen.guard.modelData.index, -1)
            compare(screen.guard.modelData.file_fileName, "b")
            compare(screen.guard.modelData.file_fileID, ids[1])
        }

        function test_placeholderAndBusyFollowTheFetch() {
            var placeholder = findChild(screen.list, "placeHolder")
            var busy = findChild(screen.list, "busyIndicator")
            screen.fixture.fetchDelay = 1500
            var started = Date.now()
            screen.fixture.model.init()
            // The first fetch is under way: no placeholder, and no busy
            // indicator for its first half second.
            verify(!placeholder.visible)
            verify(!busy.running)
            tryVerify(function() { return busy.running }, 10000)
            // A timer may fire a little early; never a lot.
            verify(Date.now() - started >= 450, "busy after " + (Date.now() - started) + " ms")
            verify(!placeholder.visible)
            tryVerify(function() { return placeholder.visible }, 10000)
            verify(!busy.running)
            compare(placeholder.text, "No files")

            // A file written and fetched: the placeholder goes.
            screen.fixture.fetchDelay = 0
            addFiles(["a"])
            screen.fixture.model.refresh()
            tryCompare(screen.list, "count", 1, 10000)
            verify(!placeholder.visible)
        }
    }
}
