// A row that opens a sub-page.
import QtQuick 2.15

Rectangle {
    id: root
    property bool darkTheme: false
    property alias textLeft: leftLabel.text
    property alias elideLeft: leftLabel.elide
    property alias textRight: rightLabel.text
    property alias elideRight: rightLabel.elide
    property alias rightArrowVisible: arrow.visible
    property alias leftLabelColor: leftLabel.color
    property color rightLabelColor: highlightRightLabel ? theme.tint : leftLabelColor
    property bool highlightRightLabel: false
    property bool stackLabels: false
    property int value: 0
    property bool showNullValue: false
    property string icon: ""
    property bool showError: false
    readonly property bool pressed: mouseArea.pressed
    signal clicked()

    color: darkTheme ? theme.baseColor6 : theme.baseColor0
    width: parent ? parent.width : 0
    height: theme.controlItemHeight

    KxColoredImage {
        id: iconImage
        anchors.left: parent.left
        anchors.leftMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        visible: root.icon !== ""
        source: root.icon === "" ? "" : theme.svg(root.icon)
        sourceSize: Qt.size(24 * theme.px, 24 * theme.px)
        color: theme.lightTextColor
    }
    KxLabel {
        id: leftLabel
        anchors.left: iconImage.visible ? iconImage.right : parent.left
        anchors.leftMargin: theme.margins
        anchors.top: parent.top
        anchors.bottom: root.stackLabels ? parent.verticalCenter : parent.bottom
        darkTheme: root.darkTheme
        opacity: root.pressed ? 0.85 : 1
        width: Math.min(implicitWidth, Math.max(root.width / 2, root.width
                        - (root.stackLabels ? 0 : rightLabel.implicitWidth) - 36 * theme.px) - 2 * theme.margins)
    }
    KxLabel {
        id: rightLabel
        anchors.top: root.stackLabels ? parent.verticalCenter : parent.top
        anchors.bottom: parent.bottom
        anchors.left: root.stackLabels ? parent.left : leftLabel.right
        anchors.leftMargin: root.stackLabels ? theme.margins : 0
        anchors.right: parent.right
        anchors.rightMargin: 36 * theme.px
        color: root.rightLabelColor
        bold: root.highlightRightLabel
        horizontalAlignment: root.stackLabels ? Text.AlignLeft : Text.AlignRight
        elide: root.stackLabels ? Text.ElideMiddle : Text.ElideNone
        opacity: root.pressed ? 0.85 : 1
    }
    KxColoredImage {
        objectName: "errorIcon"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: valueBadge.visible ? valueBadge.left : arrow.left
        anchors.rightMargin: Math.ceil(15 * theme.px)
        visible: root.showError
        source: theme.svg("ic_alert")
        sourceSize: Qt.size(38 * theme.px, 38 * theme.px)
        color: theme.tint
    }
    Rectangle {
        id: valueBadge
        objectName: "valueBadge"
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: arrow.left
        anchors.rightMargin: 20 * theme.px
        visible: root.value > 0 || root.showNullValue
        width: 28 * theme.px
        height: width
        radius: width / 2
        color: theme.tint
        KxLabel {
            objectName: "valueText"
            anchors.centerIn: parent
            text: root.value
            bold: true
            size: 16
            color: theme.tintTextColor
        }
    }
    KxColoredImage {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: theme.margins
        anchors.verticalCenter: parent.verticalCenter
        source: theme.svg("ic_flaeche_arrow")
        sourceSize: Qt.size(8 * theme.px, 13 * theme.px)
        color: leftLabel.color
        opacity: root.pressed ? 0.85 : 1
    }
    // The kit's focus mark, as on links and fields: a row reached by Tab shows it.
    Rectangle {
        objectName: "focusMark"
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: theme.tint
        visible: root.activeFocus
    }
    MouseArea {
        id: mouseArea
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
