// Program entry: the desktop program where a window can be shown, the
// headless client otherwise or with "--headless". The headless client boots
// the kernel, serves the local API and, once a user is logged in, keeps the
// Spaces in step until it is asked to quit (SIGTERM, SIGINT or the API's
// quitApplication).
#include <QProcessEnvironment>
#include <QtWebEngine>

#include "CCommandLine.h"
#include "gui/CGuiMain.h"
#include "gui/CNativeWebView.h"
#include "gui/CPreviewProfile.h"

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    const bool headless = CGuiMain::wantsHeadless(arguments, QProcessEnvironment::systemEnvironment());
    // Help, the version and a refused option end here, before anything is
    // opened or written.
    const int answered = CCommandLine::answer(arguments, headless);
    if (answered >= 0)
        return answered;
    if (headless)
        return CGuiMain::runHeadless(argc, argv);
    // Ending the running program takes a connection to the display only:
    // loading the graphics driver for the web views' shared context cost
    // such a start more than its own work.
    if (CGuiMain::onlyEndsRunningProgram(arguments)) {
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
        return CGuiMain::runGui(argc, argv);
    }
    // The web views share the window's graphics context: set up before the
    // application object exists.
    QtWebEngine::initialize();
    CNativeWebView::setPreviewProfileFactory(&CPreviewProfile::make);
    return CGuiMain::runGui(argc, argv);
}
