import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/Components"

KitHarness {
    id: root

    KxPage { id: slidingPage }
    KxPage { id: functionScreen; isFunctionScreen: true }
    KxPage { id: panel; isPanel: true }
    KxPage { id: quittingPage; quitOnBackKey: true; displayAnimated: false; hideAnimated: false }
    KxPage {
        id: listPage
        displayAnimated: false
        hideAnimated: false
        KxListView {
            id: listView
            height: parent.height
            listViewHiddenPart: 20
            model: rowModel
            placeHolderText: "Nothing here yet"
            delegate: KxSwipable {
                id: item
                objectName: "row" + index
                shouldOpenUnder: false
                rightActions: [ { icon: "ic_alert", action: function() { } } ]
                leftActions: [ { icon: "ic_alert", action: function() { }, enabled: false },
                               { icon: "ic_alert", action: function() { } } ]
                KxLabel { text: model.name }
            }
        }
    }

    ListModel {
        id: rowModel
        property bool fetchResultEmpty: false
        // One row as the list models give it: its fields and its row number,
        // or a copy with the row number -1.
        function getVariant(row, invalidateIndex) {
            var data = { index: invalidateIndex ? -1 : row, name: get(row).name }
            return data
        }
    }

    KxModelDataGuard { id: guard; model: rowModel }

    SignalSpy { id: backSpy; signalName: "backKey" }
    SignalSpy { id: copySpy; target: guard; signalName: "modelDataCopied" }

    function fillRows(count) {
        rowModel.clear()
        for (var i = 0; i < count; ++i)
            rowModel.append({ name: "Row " + i })
    }

    TestCase {
        name: "Pages"
        when: windowShown

        function cleanup() {
            var pages = [slidingPage, functionScreen, panel, quittingPage, listPage]
            for (var i = 0; i < pages.length; ++i)
                pages[i].shown = false
            for (i = 0; i < pages.length; ++i)
                tryCompare(pages[i], "visible", false)
            root.landscapeMode = false
            rowModel.fetchResultEmpty = false
            rowModel.clear()
            guard.modelData = undefined
            copySpy.clear()
            backSpy.clear()
            compare(_screenManager.topQuickItem, null)
        }

        function test_transitions_data() {
            return [
                { tag: "page from the right", page: slidingPage, landscape: false,
                  hiddenX: root.width, hiddenY: 0, shownX: 0, width: root.width },
                { tag: "function screen from the bottom", page: functionScreen, landscape: false,
                  hiddenX: 0, hiddenY: root.height, shownX: 0, width: root.width },
                { tag: "panel in landscape", page: panel, landscape: true,
                  hiddenX: root.width, hiddenY: 0, shownX: root.width - 150, width: 150 },
                { tag: "panel upright", page: panel, landscape: false,
                  hiddenX: root.width, hiddenY: 0, shownX: 0, width: root.width },
            ]
        }

        function test_transitions(data) {
            root.landscapeMode = data.landscape
            var page = data.page
            compare(page.visible, false)
            compare(page.x, data.hiddenX)
            compare(page.y, data.hiddenY)
            page.shown = true
            compare(_screenManager.topQuickItem, page)
            verify(page.visible)
            verify(!page.isFullyDisplayed)
            tryCompare(page, "isFullyDisplayed", true)
            compare(page.x, data.shownX)
            compare(page.y, 0)
            compare(page.width, data.width)
            page.shown = false
            verify(!page.isFullyDisplayed)
            compare(_screenManager.topQuickItem, null)
            tryCompare(page, "visible", false)
            compare(page.x, data.hiddenX)
            compare(page.y, data.hiddenY)
        }

        function test_shownWithoutAnimationAtOnce() {
            quittingPage.shown = true
            verify(quittingPage.isFullyDisplayed)
            compare(quittingPage.x, 0)
        }

        function test_backKey_data() {
            return [ { tag: "hides the page", page: slidingPage, hides: true },
                     { tag: "quits instead", page: quittingPage, hides: false } ]
        }

        function test_backKey(data) {
            data.page.shown = true
            backSpy.target = data.page
            compare(data.page.backKeyPressed(), true)
            compare(backSpy.count, data.hides ? 1 : 0)
            compare(data.page.shown, !data.hides)
        }

        function test_placeholder() {
            listPage.shown = true
            var placeholder = findChild(listView, "placeHolder")
            verify(placeholder)
            compare(listView.count, 0)
            // The model says whether its fetch found nothing, even while it has no rows.
            verify(!placeholder.visible)
            rowModel.fetchResultEmpty = true
            verify(placeholder.visible)
            compare(placeholder.text, "Nothing here yet")
        }

        function test_placeholderWithoutFetchState() {
            listPage.shown = true
            var plain = createTemporaryObject(plainListComponent, listPage)
            var placeholder = findChild(plain, "placeHolder")
            verify(placeholder.visible)
            plain.model = 2
            tryVerify(function() { return !placeholder.visible })
        }

        Component {
            id: plainListComponent
            KxListView {
                placeHolderText: "Empty"
                model: ListModel { }
                delegate: Item { height: 10 }
            }
        }

        function rowItem(row) {
            return findChild(listView, "row" + row)
        }

        function test_swipeRelease_data() {
            return [
                { tag: "short right swipe springs back", dx: 15, open: false, x: 0 },
                { tag: "long right swipe opens", dx: 50, open: true, side: "right" },
                { tag: "short left swipe springs back", dx: -15, open: false, x: 0 },
                { tag: "long left swipe opens", dx: -120, open: true, side: "left" },
            ]
        }

        function test_swipeRelease(data) {
            fillRows(3)
            listPage.shown = true
            var item = null
            tryVerify(function() { item = rowItem(1); return item !== null })
            var dragItem = item.dragItem
            var h = item.height
            var y = h / 2
            // Positions on the frame, which stays where it is.
            mousePress(item, 200, y)
            var steps = 10
            for (var i = 1; i <= steps; ++i)
                mouseMove(item, 200 + data.dx * i / steps, y)
            mouseRelease(item, 200 + data.dx, y)
            if (!data.open) {
                tryCompare(dragItem, "x", 0)
                compare(root.currentlySwipedItem, null)
                return
            }
            compare(root.currentlySwipedItem, dragItem)
            var limit = data.side === "right" ? findChild(item, "rightActionRow").width
                                              : -findChild(item, "leftActionRow").width
            tryCompare(dragItem, "x", limit)
            // A press elsewhere only closes it.
            var clicked = 0
            var other = rowItem(0)
            other.clicked.connect(function() { ++clicked })
            mouseClick(other, 50, other.height / 2)
            tryCompare(dragItem, "x", 0)
            compare(root.currentlySwipedItem, null)
            compare(clicked, 0)
        }

        function test_disabledAction() {
            fillRows(1)
            listPage.shown = true
            var item = null
            tryVerify(function() { item = rowItem(0); return item !== null })
            var row = findChild(item, "leftActionRow")
            var buttons = []
            for (var i = 0; i < row.children.length; ++i)
                if (row.children[i].animationStep !== undefined)
                    buttons.push(row.children[i])
            compare(buttons.length, 2)
            verify(!buttons[0].enabled)
            verify(buttons[1].enabled)
        }

        function test_doubleClick() {
            fillRows(1)
            listPage.shown = true
            var item = null
            tryVerify(function() { item = rowItem(0); return item !== null })
            item.doubleClickEnabled = true
            var clicks = 0
            var doubles = 0
            item.clicked.connect(function() { ++clicks })
            item.doubleClicked.connect(function() { ++doubles })
            mouseDoubleClickSequence(item, 30, item.height / 2)
            compare(doubles, 1)
            // Longer than the double-click interval: still no click.
            wait(_doubleClickInterval + 200)
            compare(clicks, 0)
            mouseClick(item, 30, item.height / 2)
            compare(clicks, 0)
            tryVerify(function() { return clicks === 1 }, 5000)
            compare(doubles, 1)
        }

        function test_guardCopiesRowsBeforeTheyGo_data() {
            return [
                { tag: "held row removed", first: 3, last: 5, copied: true },
                { tag: "other rows removed", first: 6, last: 8, copied: false },
            ]
        }

        function test_guardCopiesRowsBeforeTheyGo(data) {
            fillRows(10)
            guard.modelData = rowModel.getVariant(4, false)
            rowModel.remove(data.first, data.last - data.first + 1)
            compare(copySpy.count, data.copied ? 1 : 0)
            compare(guard.modelData.index, data.copied ? -1 : 4)
            compare(guard.modelData.name, "Row 4")
            // A copy is never copied again; the held row still is.
            rowModel.clear()
            compare(copySpy.count, 1)
            compare(guard.modelData.index, -1)
        }

        function test_guardCopiesHeldArrayRows() {
            fillRows(10)
            guard.modelData = [ rowModel.getVariant(2, false), rowModel.getVariant(4, false) ]
            rowModel.remove(3, 3)
            compare(copySpy.count, 1)
            compare(guard.modelData[0].index, 2)
            compare(guard.modelData[1].index, -1)
            compare(guard.modelData[1].name, "Row 4")
        }
    }
}
