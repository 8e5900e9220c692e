// The activity feed of all Spaces: the running transfers first, then a day
// section per date with the activity rows. The calendar button opens the
// date bar; closing it starts the feed at the picked day. Return opens the
// current row (or goes to what it concerns), Escape ends the search, closes
// the date bar and then goes back. Pulling the list down refreshes it;
// leaving the screen marks everything seen.
import QtQuick 2.15
import com.quillmere.nativedatetimepicker 1.0
import "../Components"
import "../InterfaceElements"

KxPage {
    id: screen

    property var activityModel: _activitymodel
    property var backAction: null
    property bool searching: false
    property bool dateBarShown: false
    readonly property alias listView: list
    readonly property alias datePicker: picker

    function showTopLevel() {
        endSearch()
        dateBarShown = false
    }
    function endSearch() {
        if (searching)
            activityModel.search("", 0)
        searching = false
        list.forceActiveFocus()
    }
    function toggleDateBar() {
        if (dateBarShown)
            applyPickedDate()
        dateBarShown = !dateBarShown
    }
    // The feed starts at the picked day; a day in the future is refused by the model.
    function applyPickedDate() {
        activityModel.minActivityViewDateTime = picker.selectedDateTime
        activityModel.refreshGlobal(true)
    }
    function handleBackKey() {
        if (dateBarShown) {
            toggleDateBar()
            return
        }
        if (searching) {
            endSearch()
            return
        }
        if (typeof backAction === "function")
            backAction()
        else
            shown = false
    }

    onShownChanged: {
        if (shown)
            activityModel.refreshThrottledGlobal(false)
        else
            activityModel.updateLastViewTime()
    }

    Timer {
        objectName: "activityRefreshTimer"
        interval: 30000
        repeat: true
        running: screen.activityModel.timerRunning
        onTriggered: {
            console.log("timer triggered")
            screen.activityModel.refreshThrottledGlobal(false)
        }
    }
    MenuBar {
        id: bar
        objectName: "activitiesMenuBar"
        text: qsTr("Activities")
        listView: list
        additionalButtonModel: [{ glyph: "\u25A6", icon: "ic_bar_calendar", tooltip: qsTr("Start date"),
                                  action: function() { screen.toggleDateBar() } }]
        onBackClicked: screen.handleBackKey()
    }
    Row {
        id: contextRow
        objectName: "activitiesContextMenu"
        anchors.top: bar.bottom
        x: theme.margins
        spacing: theme.margins
        height: theme.contextMenuHeight
        KxButton {
            objectName: "activitiesSortButton"
            width: 110 * theme.px
            text: qsTr("Sort")
            onClicked: {
                if (screen.dateBarShown)
                    screen.toggleDateBar()
                screen.activityModel.sort((screen.activityModel.sortType + 1) % 4, true)
            }
        }
        KxButton {
            objectName: "activitiesSearchButton"
            width: 110 * theme.px
            text: qsTr("Search")
            onClicked: {
                if (screen.dateBarShown)
                    screen.toggleDateBar()
                screen.searching = true
                searchField.field.forceActiveFocus()
            }
        }
    }
    KxLineEdit {
        id: searchField
        objectName: "activitiesSearchField"
        anchors.top: contextRow.bottom
        x: theme.margins
        width: parent.width - 2 * theme.margins
        visible: screen.searching
        placeholderText: qsTr("Search")
        onTextChanged: if (screen.searching) screen.activityModel.search(text, 0)
        Keys.onEscapePressed: screen.endSearch()
    }
    Rectangle {
        id: dateBar
        objectName: "activitiesDateBar"
        anchors.top: searchField.visible ? searchField.bottom : contextRow.bottom
        width: parent.width
        height: screen.dateBarShown ? 300 * theme.px : 0
        visible: height > 0
        clip: true
        color: theme.backgroundColor
        NativeDateTimePicker {
            id: picker
            objectName: "activitiesDatePicker"
            anchors.fill: parent
            mode: NativeDateTimePicker.Date
            visible: screen.dateBarShown && screen.shown
            maximumDateTime: screen.activityModel.maxActivityViewDateTime()
            Component.onCompleted: selectedDateTime = screen.activityModel.minActivityViewDateTime
        }
    }
    ActivityFeedList {
        id: list
        objectName: "activityList"
        anchors.top: dateBar.bottom
        anchors.topMargin: theme.margins
        anchors.bottom: parent.bottom
        width: parent.width
        focus: true
        feedModel: screen.shown ? screen.activityModel : null
        pullDownToRefreshEnabled: !screen.searching
        onRequestedRefresh: screen.activityModel.refresh()
        Keys.onEscapePressed: screen.handleBackKey()
    }
    KxLabel {
        objectName: "activitiesEmptyText"
        anchors.centerIn: parent
        width: parent.width - 4 * theme.margins
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        visible: list.count === 0
        color: theme.lightTextColor
        text: screen.searching ? qsTr("No search results found.", "SPACEFOLDER")
                               : qsTr("There is currently no activity.")
    }
}
