// The title bar on top of each screen: a menu, back or close button at the
// left, the title in the middle, the screen's own buttons and its context
// menu button at the right, and the summary of an active search below.
import QtQuick 2.15
import "../Components"

Rectangle {
    id: bar

    property string text: ""
    property string searchTitle: ""
    property string icon: ""
    property bool hasBackButton: false
    property bool hasCloseButton: false
    property Item contextMenu: null
    property var additionalButtonModel: []
    property Item listView: null
    property bool displayListViewCountInHeader: false
    // The search the screen runs: its text, the filter's info text, the
    // number of matches and whether the search bar shows it already.
    property bool searchActive: false
    property bool searchBarShown: false
    property string searchText: ""
    property string searchInfoText: ""
    property int searchMatchCount: 0
    property alias leftButton: leftButton

    signal backClicked()
    signal contextMenuButtonClicked()
    signal searchCanceled()

    readonly property int listCount: listView && listView.count !== undefined ? listView.count : 0
    readonly property bool searchRowShown: searchActive && !searchBarShown

    width: parent ? parent.width : 0
    height: theme.menuBarHeight + (searchRowShown ? searchRow.height : 0)
    color: theme.backgroundColor
    z: 5

    function titleText() {
        if (searchActive)
            return searchTitle !== "" ? searchTitle : text
        if (displayListViewCountInHeader && listCount > 0)
            return text + " (" + listCount + ")"
        return text
    }
    function searchSummary() {
        var info = searchInfoText
        var search = searchText === "" ? "" : "<b><font color=\"" + theme.tint + "\">"
            + searchText.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") + "</font></b>"
        if (info !== "" && search !== "")
            return qsTr("Search results for %1 containing '%2':").arg(info).arg(search)
        if (search !== "")
            return qsTr("Search results containing '%2':").replace("%2", search)
        if (info !== "")
            return qsTr("Search results for %1:").arg(info)
        return qsTr("Search results:")
    }

    GlyphButton {
        id: leftButton
        objectName: "menuBarLeftButton"
        x: theme.margins
        width: theme.menuBarHeight - 2 * theme.margins
        height: width
        y: (theme.menuBarHeight - height) / 2
        glyph: bar.hasCloseButton ? "\u2715" : (bar.hasBackButton ? "\u2039" : "\u2630")
        iconName: bar.hasCloseButton ? "ic_bar_cancel" : (bar.hasBackButton ? "ic_btn_back" : "ic_bar_menu")
        visible: bar.hasBackButton || bar.hasCloseButton || landscapeMode
        onClicked: {
            if (bar.hasBackButton || bar.hasCloseButton)
                bar.backClicked()
            else
                menuShown = !menuShown
        }
    }

    KxLabel {
        id: title
        objectName: "menuBarTitle"
        readonly property real sideSpace: Math.max(leftButton.visible ? leftButton.x + leftButton.width : 0,
                                                   bar.width - rightButtons.x)
        x: sideSpace + theme.margins
        width: bar.width - 2 * x
        height: theme.menuBarHeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideMiddle
        textFormat: Text.PlainText
        bold: true
        font.pixelSize: 17 * theme.pt
        color: theme.titleColor
        text: bar.titleText()
    }

    Row {
        id: rightButtons
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        y: (theme.menuBarHeight - height) / 2
        spacing: theme.margins
        Repeater {
            model: bar.additionalButtonModel
            GlyphButton {
                width: theme.menuBarHeight - 2 * theme.margins
                height: width
                iconName: modelData.icon || ""
                glyph: modelData.glyph || ""
                enabled: modelData.enabled === undefined || modelData.enabled
                toolTip: modelData.tooltip || ""
                onClicked: if (typeof modelData.action === "function") modelData.action()
            }
        }
        GlyphButton {
            objectName: "menuBarContextButton"
            width: theme.menuBarHeight - 2 * theme.margins
            height: width
            visible: bar.contextMenu !== null
            iconName: "ic_bar_context"
            glyph: "\u22ee"
            onClicked: bar.contextMenuButtonClicked()
        }
    }

    Item {
        id: searchRow
        objectName: "menuBarSearchRow"
        y: theme.menuBarHeight
        width: bar.width
        height: visible ? Math.max(summary.implicitHeight, cancelSearch.height) + 2 * theme.margins : 0
        visible: bar.searchRowShown
        KxLabel {
            id: summary
            x: theme.margins
            width: parent.width - cancelSearch.width - 3 * theme.margins
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            color: theme.textColor
            text: bar.searchSummary() + " " + qsTr("%n match(es)", "", bar.searchMatchCount)
        }
        GlyphButton {
            id: cancelSearch
            objectName: "menuBarCancelSearch"
            anchors.right: parent.right
            anchors.rightMargin: theme.margins
            anchors.verticalCenter: parent.verticalCenter
            width: theme.buttonHeight * 0.6
            height: width
            glyph: "\u2715"
            iconName: "ic_bar_cancel"
            onClicked: bar.searchCanceled()
        }
    }
}
