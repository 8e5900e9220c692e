// A list of a transfer-and-activity feed: a heading per section (the
// transfers, then each day), transfer rows and activity rows each drawn by
// their own delegate. Return opens the current row or goes to what it
// concerns. Pulled down past its top it asks for a refresh.
import QtQuick 2.15
import "../Components"
import "../Components/Kit.js" as Kit

ListView {
    id: list

    property var feedModel: null
    property bool pullDownToRefreshEnabled: false
    readonly property string transfersSection: qsTranslate("TransferDelegate", "Transfers")

    signal requestedRefresh()

    function activateCurrent() {
        if (currentIndex >= 0 && currentItem)
            currentItem.activate()
    }

    clip: true
    activeFocusOnTab: Kit.pageOf(list) === _screenManager.topQuickItem
    keyNavigationEnabled: true
    spacing: 1
    model: feedModel
    currentIndex: count > 0 ? 0 : -1
    section.property: "section"
    section.criteria: ViewSection.FullString
    section.delegate: KxLabel {
        objectName: "activitySection"
        width: list.width
        height: 32 * theme.px
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
        bold: true
        color: theme.lightTextColor
        text: section
    }
    // Transfer rows and activity rows look different; the section says which.
    delegate: Loader {
        id: rowLoader
        readonly property bool isCurrent: ListView.isCurrentItem && list.activeFocus
        function activate() { if (item) item.activate() }
        width: list.width
        sourceComponent: model.section === list.transfersSection ? transferRow : activityRow
        Component {
            id: activityRow
            ActivityDelegate {
                objectName: "activityRow"
                activityModel: list.feedModel
                activityIndex: index
                modelData: model
                subListModelData: model.activity_filteredDetails || []
                current: rowLoader.isCurrent
            }
        }
        Component {
            id: transferRow
            TransferDelegate {
                objectName: "transferRow"
                activityModel: list.feedModel
                activityIndex: index
                modelData: model
                subListModelData: model.transfer_details || []
                current: rowLoader.isCurrent
            }
        }
    }
    // In the gap a pull opens above the first row.
    PullDownToRefresh {
        objectName: "activityPullDownToRefresh"
        parent: list
        view: list
        height: theme.fileItemHeight * 3 / 4
        enabled: list.pullDownToRefreshEnabled
        onRequestedRefresh: list.requestedRefresh()
    }
    Keys.onReturnPressed: activateCurrent()
    Keys.onEnterPressed: activateCurrent()
}
