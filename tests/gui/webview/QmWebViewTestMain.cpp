// Entry of the web view tests: the web engine needs a display and must be set
// up before the application object, so these tests run in a binary of their
// own on a virtual X server.
#include <QApplication>
#include <QtWebEngine>
#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmVirtualDisplay.h"
#include "QmWebViewTestMain.h"
#include "app/CLayerHooks.h"
#include "gui/CNativeWebView.h"
#include "gui/CPreviewProfile.h"

namespace {
bool s_HasDisplay = false;
}

bool qmWebViewHasDisplay()
{
    return s_HasDisplay;
}

int main(int argc, char** argv)
{
    QmVirtualDisplay display;
    s_HasDisplay = !display.display().isEmpty();
    if (s_HasDisplay) {
        qputenv("DISPLAY", display.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program draws: in software, wherever there is a display.
    qputenv("QT_QUICK_BACKEND", "software");
    // The engine's sandbox refuses to run as the system administrator, as
    // test containers often do.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-dev-shm-usage");
    QtWebEngine::initialize();
    CNativeWebView::setPreviewProfileFactory(&CPreviewProfile::make);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmereWebViewTests"));
    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
