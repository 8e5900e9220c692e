// The activity feed's list: a pull down past its top asks for a refresh,
// only while pulling is enabled and only once pulled far enough.
import QtQuick 2.15
import QtTest 1.2
import "qrc:/qml/quillmere_qml/InterfaceElements"

KitHarness {
    id: root

    // What the main window offers the rows besides the kit.
    property bool _isDevice: false

    Component {
        id: feedComponent
        ActivityFeedList {
            width: root.width
            height: 400
            pullDownToRefreshEnabled: true
            feedModel: ListModel {
                ListElement {
                    section: "Today"; activity_message: "bob joined Space."; activity_iconUrl: "ic_activ_user"
                    activity_spaceName: "Team"; activity_timeString: "10:00"; activity_hasDetails: false
                }
                ListElement {
                    section: "Today"; activity_message: "carol joined Space."; activity_iconUrl: "ic_activ_user"
                    activity_spaceName: "Team"; activity_timeString: "11:00"; activity_hasDetails: false
                }
            }
        }
    }
    SignalSpy { id: refreshSpy; signalName: "requestedRefresh" }

    TestCase {
        name: "ActivityFeedList"
        when: windowShown

        // Drags the list down from its top by steps of 4 px until done() or limit px.
        function pull(list, done, limit) {
            var x = list.width / 2
            var y = 20
            mousePress(list, x, y)
            var moved = 0
            while (moved < limit && !done()) {
                moved += 4
                mouseMove(list, x, y + moved, 10, Qt.LeftButton)
            }
            var dragged = list.dragging
            mouseRelease(list, x, y + moved)
            tryCompare(list, "moving", false, 5000)
            return dragged
        }

        function test_pullDown_data() {
            return [
                { tag: "pulled far enough", enabled: true, far: true, refreshes: 1 },
                { tag: "let go before the threshold", enabled: true, far: false, refreshes: 0 },
                { tag: "pulling switched off", enabled: false, far: true, refreshes: 0 },
            ]
        }

        function test_pullDown(data) {
            var list = createTemporaryObject(feedComponent, root, { pullDownToRefreshEnabled: data.enabled })
            verify(list)
            tryCompare(list, "count", 2)
            var refresher = findChild(list, "activityPullDownToRefresh")
            verify(refresher)
            compare(refresher.enabled, data.enabled)
            refreshSpy.target = list
            refreshSpy.clear()
            verify(pull(list, function() {
                return data.far ? list.contentY < -(refresher.height + 8) : list.contentY < -8
            }, 400))
            compare(refreshSpy.count, data.refreshes)
        }
    }
}
