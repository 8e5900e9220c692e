// The language of the user interface; a change takes effect at the next start.
import QtQuick 2.15
import com.quillmere.nativealertdialog 1.0
import "../Components"

SettingsSubPage {
    id: page
    title: qsTr("Language Settings")

    property string openedWith: ""

    onShownChanged: {
        if (shown) {
            openedWith = _settings.language
            return
        }
        if (openedWith !== "" && openedWith !== _settings.language) {
            openedWith = ""
            restartAlert.show()
        }
    }

    KxLabel {
        width: parent.width
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: qsTr("Choose the language for Quillmere.\nPlease restart Quillmere for the changes to take effect.")
    }
    Repeater {
        model: _translations.availableAppTranslationCodes()
        KxCheckField {
            objectName: "language_" + modelData
            text: _translations.nativeLanguageName(modelData)
            checked: _settings.language === modelData
            onToggled: {
                if (value)
                    _settings.language = modelData
                checked = Qt.binding(function() { return _settings.language === modelData })
            }
        }
    }
    NativeAlertDialog {
        id: restartAlert
        title: qsTr("Restart required")
        text: qsTr("The language setting of the user interface has been updated and will take effect the next time that you start Quillmere.")
        Component.onCompleted: setStandardButtons(NativeAlertDialog.Ok)
    }
}
