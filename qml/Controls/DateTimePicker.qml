// The date picker's look: a month calendar with month navigation limited to
// the allowed range.
import QtQuick 2.15
import QtQuick.Controls 2.15
import Qt.labs.calendar 1.0

Rectangle {
    id: picker
    objectName: "dateTimePickerContent"

    property date minimumDate: new Date(1900, 0, 1)
    property date maximumDate: new Date(2200, 11, 31)
    property date selectedDate: new Date()

    readonly property bool themed: typeof theme !== "undefined"
    readonly property real pt: themed && theme.pt ? theme.pt : 1
    property int shownMonth: selectedDate.getMonth()
    property int shownYear: selectedDate.getFullYear()

    anchors.fill: parent
    color: themed && theme.gridViewBackgroundColor !== undefined ? theme.gridViewBackgroundColor : "#e5e7eb"

    function monthIndex(year, month) { return year * 12 + month }
    function showMonth(year, month) {
        shownYear = year + Math.floor(month / 12)
        shownMonth = ((month % 12) + 12) % 12
    }
    function sameDay(a, b) {
        return a.getFullYear() === b.getFullYear() && a.getMonth() === b.getMonth() && a.getDate() === b.getDate()
    }
    function dayAllowed(day) {
        var start = new Date(minimumDate.getFullYear(), minimumDate.getMonth(), minimumDate.getDate())
        var end = new Date(maximumDate.getFullYear(), maximumDate.getMonth(), maximumDate.getDate())
        return day >= start && day <= end
    }

    onVisibleChanged: if (visible) showMonth(selectedDate.getFullYear(), selectedDate.getMonth())

    Rectangle {
        id: navigation
        objectName: "dateTimePickerNavigation"
        width: parent.width
        height: 41
        color: picker.themed ? theme.backgroundColor : "#f4f5f7"

        ToolButton {
            objectName: "previousMonth"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: "\u2039"
            enabled: picker.monthIndex(picker.shownYear, picker.shownMonth - 1)
                     >= picker.monthIndex(picker.minimumDate.getFullYear(), picker.minimumDate.getMonth())
            onClicked: picker.showMonth(picker.shownYear, picker.shownMonth - 1)
        }
        Text {
            objectName: "monthTitle"
            anchors.centerIn: parent
            text: grid.title
            color: picker.themed ? theme.titleColor : "#1d2330"
            font.pixelSize: 17 * picker.pt
        }
        ToolButton {
            objectName: "nextMonth"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "\u203a"
            enabled: picker.monthIndex(picker.shownYear, picker.shownMonth + 1)
                     <= picker.monthIndex(picker.maximumDate.getFullYear(), picker.maximumDate.getMonth())
            onClicked: picker.showMonth(picker.shownYear, picker.shownMonth + 1)
        }
    }

    DayOfWeekRow {
        id: weekdays
        anchors.top: navigation.bottom
        width: parent.width
        height: 40
    }

    MonthGrid {
        id: grid
        objectName: "monthGrid"
        anchors.top: weekdays.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        month: picker.shownMonth
        year: picker.shownYear
        delegate: Rectangle {
            readonly property bool allowed: picker.dayAllowed(model.date)
            readonly property bool selected: picker.sameDay(model.date, picker.selectedDate)
            color: selected ? (picker.themed ? theme.tint : "#2a6bd1")
                            : (allowed ? "transparent" : (picker.themed ? theme.backgroundColor : "#f4f5f7"))
            Text {
                anchors.centerIn: parent
                text: model.day
                color: parent.selected ? (picker.themed && theme.tintTextColor !== undefined ? theme.tintTextColor : "white")
                     : model.month === grid.month ? (picker.themed && theme.textColor !== undefined ? theme.textColor : "#1d2330")
                     : (picker.themed ? theme.lightTextColor : "#6b7280")
            }
        }
        onClicked: if (picker.dayAllowed(date)) picker.selectedDate = date
    }
}
