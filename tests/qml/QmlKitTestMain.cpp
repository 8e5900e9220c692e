// Runs the kit's Qt Quick tests (tst_*.qml beside this file) with the real
// theme and the context objects the kit reads: the screen manager, the
// settings and the keyboard helper, and the QML dialog host, offscreen with
// software rendering. The list tests make real list models over a test
// database (FileListFixture); the folder screens' tests use a Space's
// folders with every role of the program's folder lists (FolderFixture).
// Settings go to a folder of the run.
#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "CSwitchBoard.h"
#include "QmFileListFixture.h"
#include "QmFolderFixture.h"
#include "gui/CGuiContext.h"
#include "gui/CKeyboardHelper.h"
#include "gui/CQmlDialogHost.h"
#include "gui/CScreenManager.h"
#include "gui/CSettingsContext.h"

class QmKitTestSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        QCoreApplication::setApplicationName(QStringLiteral("QuillmereQmlTests"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_SettingsDir.path());
        qmlRegisterType<QmFileListFixture>("QuillmereTest", 1, 0, "FileListFixture");
        qmlRegisterType<QmFolderFixture>("QuillmereTest", 1, 0, "FolderFixture");
        // The hub lives on the GUI thread, as in the program.
        CSwitchBoard::instance();
        CGuiContext::registerTypes();
        CQmlDialogHost::registerHook();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        CGuiContext::setUpEngine(engine, CGuiContext::rendererFlags(QCoreApplication::arguments()));
        QQmlContext* root = engine->rootContext();
        root->setContextProperty(QStringLiteral("_screenManager"), CScreenManager::instance());
        root->setContextProperty(QStringLiteral("_settings"), &m_Settings);
        root->setContextProperty(QStringLiteral("_keyboardHelper"), &m_KeyboardHelper);
        root->setContextProperty(QStringLiteral("_doubleClickInterval"), 400);
    }

private:
    QTemporaryDir m_SettingsDir;
    CSettingsContext m_Settings;
    CKeyboardHelper m_KeyboardHelper;
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QmKitTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "qml", QM_QML_TEST_DIR, &setup);
}

#include "QmlKitTestMain.moc"
