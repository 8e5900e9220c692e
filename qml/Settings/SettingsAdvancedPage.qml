// Advanced settings: tutorial, landscape mode, the scan at start, autostart
// with its delay, and the zoom factor.
import QtQuick 2.15
import com.quillmere.nativechoice 1.0
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Advanced Settings")

    readonly property var delays: [1, 3, 5, 10, 15, 30, 60]

    KxToggleButtonField {
        objectName: "advancedTutorial"
        text: qsTr("Show Tutorial on next Startup")
        checked: _settings.showTutorial
        onToggled: {
            _settings.showTutorial = value
            checked = Qt.binding(function() { return _settings.showTutorial })
        }
    }
    KxToggleButtonField {
        objectName: "advancedLandscape"
        text: qsTr("Landscape Mode")
        checked: _settings.landscapeMode
        onToggled: {
            _settings.landscapeMode = value
            checked = Qt.binding(function() { return _settings.landscapeMode })
        }
    }
    KxToggleButtonField {
        objectName: "advancedNoScan"
        text: qsTr("Disable Scan of Spaces in File System on Startup", "SPACEFOLDER")
        checked: !_settings.scanOnStartup
        onToggled: {
            _settings.scanOnStartup = !value
            checked = Qt.binding(function() { return !_settings.scanOnStartup })
        }
    }
    KxToggleButtonField {
        objectName: "advancedAutoStart"
        text: qsTr("Auto Start")
        checked: _settings.autoStart
        onToggled: {
            _settings.autoStart = value
            checked = Qt.binding(function() { return _settings.autoStart })
        }
    }
    KxSubMenuButton {
        objectName: "advancedDelay"
        textLeft: qsTr("Delay after Auto Start")
        textRight: qsTr("%n minute(s)", "", _settings.autoStartDelay)
        enabled: _settings.autoStart
        onClicked: delayChoice.show()
    }
    KxLabel {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.StyledText
        size: 12
        text: qsTr("Quillmere will start all background processes after the selected time.").replace(/&/g, "&amp;")
    }
    Item { width: 1; height: theme.margins }
    KxLabel {
        objectName: "advancedZoomTitle"
        width: parent.width
        textFormat: Text.PlainText
        text: qsTr("Zoom Factor:")
    }
    Repeater {
        model: _settings.zoomFactors()
        KxCheckField {
            objectName: "advancedZoom" + index
            readonly property real factor: parseFloat(modelData)
            text: index === 0 ? qsTr("%1 % (default)").arg(Math.floor(factor * 100))
                              : qsTr("%1 %").arg(Math.floor(factor * 100))
            checked: _settings.zoomFactor === factor
            onToggled: {
                if (value)
                    _settings.zoomFactor = factor
                checked = Qt.binding(function() { return _settings.zoomFactor === factor })
            }
        }
    }
    KxLabel {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        size: 12
        text: qsTr("Increase the zoom factor to make Quillmere appear larger on the screen.")
    }

    NativeChoice {
        id: delayChoice
        title: qsTr("Delay after Auto Start")
        Component.onCompleted: {
            for (var i = 0; i < page.delays.length; ++i)
                addButton(qsTr("%n minute(s)", "", page.delays[i]), NativeChoice.NonDestructiveRole, i)
            addButton(qsTr("Cancel"), NativeChoice.RejectRole, -1)
        }
    }
    Connections {
        target: delayChoice
        function onClicked(buttonId) {
            if (buttonId >= 0 && buttonId < page.delays.length)
                _settings.autoStartDelay = page.delays[buttonId]
        }
    }
}
