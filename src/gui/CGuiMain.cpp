#include "CGuiMain.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickWindow>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QThread>

#include "CCrashHandler.h"
#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "CTestPacing.h"
#include "CVersionNumber.h"
#include "app/CHeadlessStartUp.h"
#include "app/CLayerHooks.h"
#include "app/CMemoryPolicy.h"
#include "app/CTranslations.h"
#include "gui/CFrameLog.h"
#include "gui/CGuiContext.h"
#include "gui/CMobileGuiStartUp.h"
#include "gui/CQmlDialogHost.h"
#include "gui/CQmlManager.h"
#include "gui/CScreenManager.h"
#include "gui/CScreenRecorder.h"
#include "gui/CSettingsContext.h"
#include "gui/CSingleInstance.h"
#include "gui/CTrayWatcher.h"
#include "gui/CSingleQmlApplicationEngine.h"
#include "gui/CQuickFolderChooser.h"
#include "gui/CSystemTray.h"
#include "models/CInvitationListModel.h"
#include "gui/KXActions.h"
#include "models/CErrorList.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeChoiceManager.h"
#include "models/CReplacedRootQuestion.h"

// The catalogues are a resource of this static library, registered by hand
// (outside any namespace, as the resource's functions are global).
static void initTranslationsResource()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

// How long a second start waits for the running program's answer.
constexpr int kMessageTimeoutMs = 500;
// How long the end waits for the kernel thread before it gives up on it.
constexpr unsigned long kKernelStopTimeoutMs = 60000;

bool hasArgument(const QStringList& arguments, const char* word)
{
    for (const QString& argument : arguments.mid(1))
        if (argument.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList argumentList(int argc, char** argv)
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QString::fromLocal8Bit(argv[index]);
    return arguments;
}

QString timeStamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("[mm:ss zzz]"));
}

// The second start's part: hand the request on and end. -1: this start runs.
int handOverToRunningInstance(const QStringList& arguments)
{
    const bool running = CSingleInstance::isRunning();
    if (hasArgument(arguments, "shutdown") && !running)
        return 0;
    if (!running)
        return -1;
    return CSingleInstance::sendMessage(CGuiMain::secondStartMessage(arguments), kMessageTimeoutMs) ? 0 : 1;
}

// The window's geometry goes back to the settings, the kernel thread stops.
// A kernel thread that does not end within the bound is left behind: the
// process ends without running the destructors.
void stopKernelThread(QThread* kernelThread, CMobileGuiStartUp* startUp, int exitCode)
{
    CQmlManager::close();
    // After the aboutToQuit handling already posted to the start-up object.
    QMetaObject::invokeMethod(startUp, [kernelThread] { kernelThread->quit(); }, Qt::QueuedConnection);
    if (!kernelThread->wait(kKernelStopTimeoutMs)) {
        LOG_CRITICAL << "KernelMainThread did not end: the program ends without cleaning up";
        std::fflush(nullptr);
        ::_exit(exitCode);
    }
}

// This start runs as the one GUI program of the user, or hands its request
// over: the exit code then, -1 when this start goes on.
int claimOrHandOver(CSingleInstance& instance, const QStringList& arguments)
{
    if (arguments.mid(1).contains(QStringLiteral("--enable-multi-processes")))
        return -1;
    const int handedOver = handOverToRunningInstance(arguments);
    if (handedOver >= 0)
        return handedOver;
    if (instance.claim())
        return -1;
    // Another start claimed it a moment ago.
    return CSingleInstance::sendMessage(CGuiMain::secondStartMessage(arguments), kMessageTimeoutMs) ? 0 : 1;
}

// The catalogues of the language the user chose (else the settings' one,
// which defaults to the system's), installed on the application object so
// that QML texts and C++ texts alike are translated from the first screen on.
// The compiled-in catalogues are searched before the program's folder.
void installGuiTranslations()
{
    initTranslationsResource();
    CTranslations::instance()->addTranslationPath(CPath(QStringLiteral(":/translations/Translations")));
    CStartUp::installTranslations(QSettings().value(QStringLiteral("qml/language")).toString());
}

// A start of the former version's program wakes this one: this process also
// holds that identifier. A program already holding it is woken instead and
// this start ends (0 or 1 as the hand-over went); -1: this start runs. With
// several programs allowed, only the first holds it.
int claimFormerIdentifier(CSingleInstance& former, const QStringList& arguments)
{
    const QString& identifier = CSingleInstance::kFormerIdentifier;
    if (CSingleInstance::isRunning(identifier)) {
        if (arguments.mid(1).contains(QStringLiteral("--enable-multi-processes")))
            return -1;
        return CSingleInstance::sendMessage(QStringLiteral("WAKE_UP"), kMessageTimeoutMs, identifier) ? 0 : 1;
    }
    if (!former.claim())
        LOG_WARNING << "the former version's identifier is not held:" << CSingleInstance::socketPath(identifier);
    return -1;
}

// The main QML's window, or null (logged) when it made none.
// QM_GUI_MAIN_QML names another main QML file: the tests prove with it the
// end of a start whose QML made no window.
QQuickWindow* loadMainWindow(QQmlApplicationEngine* engine)
{
    const QString replacement = qEnvironmentVariable("QM_GUI_MAIN_QML");
    engine->load(replacement.isEmpty() ? QUrl(QStringLiteral("qrc:/qml/quillmere_qml/main.qml"))
                                       : QUrl::fromLocalFile(replacement));
    if (engine->rootObjects().isEmpty()) {
        KX_ASSERT(!engine->rootObjects().isEmpty());
        return nullptr;
    }
    auto* window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
    if (!window)
        LOG_CRITICAL << "Error: Your root item has to be a Window.";
    return window;
}

// Title, saved geometry, cross-thread access and, for the screenshot run,
// the recorder of every screen the program shows.
void setUpMainWindow(QQuickWindow* window, CScreenManager* screens, CSettingsContext* settingsContext)
{
    window->setTitle(QCoreApplication::translate("KXMobileMain", "Quillmere"));
    screens->setApplicationWindow(window);
    screens->setApplicationWindowGeometry(settingsContext->windowGeometry(), settingsContext->landscapeMode());
    QObject::connect(settingsContext, &CSettingsContext::landscapeModeChanged, screens,
                     &CScreenManager::onLandscapeModeChanged);
    CQmlManager::init(window, screens);
    const QString screenshots = qEnvironmentVariable("QM_GUI_SCREENSHOT_DIR");
    if (!screenshots.isEmpty()) {
        new CScreenRecorder(window, screens, screenshots, screens);
    }
    // The measurements' record of when each text first stood on screen.
    if (!qEnvironmentVariableIsEmpty("QM_GUI_FRAME_LOG"))
        new CFrameLog(window, window);
}

// The replaced-folder question comes by itself while the window is on screen.
void connectReplacedRootQuestion(QQuickWindow* window)
{
    CReplacedRootQuestion* question = CReplacedRootQuestion::instance();
    const QPointer<QQuickWindow> shown(window);
    question->setWindowShown(
        [shown] { return shown && shown->isVisible() && shown->visibility() != QWindow::Minimized; });
    QObject::connect(window, &QWindow::visibilityChanged, question, [question](QWindow::Visibility visibility) {
        if (visibility != QWindow::Hidden && visibility != QWindow::Minimized)
            question->onWindowShown();
    });
}

// The start's own measure: the main window's first frame, on the standard
// error (the start benchmark reads it).
void reportFirstFrame(QQuickWindow* window, qint64 startMs)
{
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [reported, startMs] {
        if (*reported)
            return;
        *reported = true;
        const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - startMs;
        std::fprintf(stderr, "first frame after %lld msec\n", static_cast<long long>(elapsed));
        std::fflush(stderr);
    });
}

// The shared actions lead to the screen manager; the tray icon shows them
// where the desktop has a notification area (null otherwise).
std::unique_ptr<CSystemTray> showTray(CScreenManager* screens, const CGuiContext* context)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return nullptr;
    auto tray = std::make_unique<CSystemTray>();
    QObject::connect(screens, &CScreenManager::quitApplication, tray.get(), &CSystemTray::hide);
    context->connectTray(tray.get());
    screens->setTrayShown(true);
    tray->show();
    return tray;
}

} // namespace

bool CGuiMain::wantsHeadless(const QStringList& arguments, const QProcessEnvironment& environment)
{
    if (hasArgument(arguments, "--headless"))
        return true;
    const QString platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        return platform.startsWith(QLatin1String("offscreen")) || platform.startsWith(QLatin1String("minimal"));
    return environment.value(QStringLiteral("DISPLAY")).isEmpty() &&
        environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

QString CGuiMain::secondStartMessage(const QStringList& arguments)
{
    const struct
    {
        const char* word;
        const char* message;
    } tbl_messages[] = {
        {"shutdown", "SHUT_DOWN"},
        {"showActivities", "SHOW_ACTIVITIES"},
        {"showAddressBook", "SHOW_ADDRESSBOOK"},
        {"showInvitations", "SHOW_INVITATIONS"},
        {"showSettings", "SHOW_SETTINGS"},
    };
    for (const auto& entry : tbl_messages)
        if (hasArgument(arguments, entry.word))
            return QLatin1String(entry.message);
    return QStringLiteral("WAKE_UP");
}

bool CGuiMain::onlyEndsRunningProgram(const QStringList& arguments)
{
    // With several programs allowed, "shutdown" starts one more.
    return hasArgument(arguments, "shutdown") && !arguments.mid(1).contains(QStringLiteral("--enable-multi-processes"));
}

bool CGuiMain::webEngineRuns(uint effectiveUserId, const QProcessEnvironment& environment)
{
    if (effectiveUserId != 0)
        return true;
    const QString disabled = environment.value(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    return (!disabled.isEmpty() && disabled != QLatin1String("0"))
        || environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).contains(QLatin1String("--no-sandbox"));
}

int CGuiMain::runHeadless(int argc, char** argv)
{
    CMemoryPolicy::applyAtStart();
    const CCrashHandler crashHooks;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setApplicationVersion(CVersionNumber().toString(false));
    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    // Memory freed after large work goes back to the system once it is quiet.
    const CMemoryPolicy memoryPolicy;

    CHeadlessStartUp startUp;
    return startUp.run();
}

int CGuiMain::runGui(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 startMs = QDateTime::currentMSecsSinceEpoch();
    LOG_WARNING << timeStamp() << "main()";
    CMemoryPolicy::applyAtStart();
    const CCrashHandler crashHooks;
    const QStringList arguments = argumentList(argc, argv);
    // Everything renders in software, so that the window shows wherever
    // there is a display; the web views composite into that backend too.
    // Only "--device=softwarecontext" or the environment ask for the 2D
    // renderer without web pages (see CGuiContext::rendererFlags).
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillmere"));
    QCoreApplication::setOrganizationName(QStringLiteral("quillmere"));
    QCoreApplication::setApplicationVersion(CVersionNumber().toString(false));

    // Only one GUI program per user; "--enable-multi-processes" lifts that.
    CSingleInstance instance;
    const int handedOver = claimOrHandOver(instance, arguments);
    if (handedOver >= 0)
        return handedOver;
    LOG_WARNING << "arguments:" << arguments;
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    CSingleInstance former(CSingleInstance::kFormerIdentifier);
    const int handedToFormer = claimFormerIdentifier(former, arguments);
    if (handedToFormer >= 0)
        return handedToFormer;

    CSwitchBoard::instance();
    CLayerHooks::registerAll();
    CQmlDialogHost::registerHook();
    CQuickFolderChooser::registerHook();
    const CMemoryPolicy memoryPolicy;

    CSingleQmlApplicationEngine* engine = CSingleQmlApplicationEngine::instance();
    CGuiContext::RendererFlags flags = CGuiContext::rendererFlags(arguments);
    if (!flags.quick2DRenderer && !webEngineRuns(geteuid(), QProcessEnvironment::systemEnvironment())) {
        LOG_WARNING << "the web engine does not run for the system administrator: web pages are not shown";
        flags.quick2DRenderer = true;
    }
    CGuiContext::setUpEngine(engine, flags);
    CNativeAlertManager::instance();
    CNativeChoiceManager::instance();
    CErrorList::instance();

    const bool autostart = hasArgument(arguments, "autostart");
    auto* startUp = new CMobileGuiStartUp(autostart, flags.quick2DRenderer);
    QThread kernelThread;
    kernelThread.setObjectName(QStringLiteral("KernelMainThread"));
    startUp->moveToThread(&kernelThread);
    kernelThread.start();
    installGuiTranslations();

    CScreenManager* screens = CScreenManager::instance();
    screens->setScreenLogEnabled(!qEnvironmentVariableIsEmpty("QM_GUI_SCREEN_LOG"));
    screens->createWinJumpList();
    CGuiContext context;
    context.setUp(engine, startUp);
    QObject::connect(&instance, &CSingleInstance::messageReceived, screens, &CScreenManager::onMessageReceived);
    QObject::connect(&former, &CSingleInstance::messageReceived, screens, &CScreenManager::onMessageReceived);

    QQuickWindow* window = loadMainWindow(engine);
    if (!window) {
        // Nothing started the kernel: its thread ends at once.
        kernelThread.quit();
        kernelThread.wait();
        CSingleQmlApplicationEngine::destroyInstance();
        delete startUp;
        return 42;
    }
    setUpMainWindow(window, screens, context.settingsContext());
    connectReplacedRootQuestion(window);
    QApplication::setQuitOnLastWindowClosed(true);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, startUp, &CMobileGuiStartUp::onAboutToQuit);
    reportFirstFrame(window, startMs);
    KXActions::instance()->connectToScreenManager(screens);
    context.connectCounts(screens);
    std::unique_ptr<CSystemTray> tray = showTray(screens, &context);
    // A session may start the program before its panel: the tray comes when
    // the panel does, and a start in the tray that finds none in time shows
    // its window, so the program is never left with neither.
    CTrayWatcher trayWatcher(CTestPacing::cap(CTrayWatcher::kDefaultLimitMs));
    if (!tray) {
        QObject::connect(&trayWatcher, &CTrayWatcher::trayAppeared, &app, [&tray, screens, &context] {
            LOG_WARNING << "the notification area appeared: the tray icon is shown";
            tray = showTray(screens, &context);
        });
        QObject::connect(&trayWatcher, &CTrayWatcher::gaveUp, &app, [window, autostart] {
            LOG_WARNING << "no notification area came" << (autostart ? ": the window is shown" : "");
            if (autostart)
                window->show();
        });
        LOG_WARNING << "no notification area yet: waiting for one";
        trayWatcher.start();
    }
    if (!autostart)
        window->show();
    QMetaObject::invokeMethod(startUp, "startUp");
    LOG_WARNING << timeStamp() << "calling app.exec() after" << clock.elapsed() << "msec";

    const int exitCode = QApplication::exec();
    tray.reset();
    context.settingsContext()->setWindowGeometry(window->geometry());
    stopKernelThread(&kernelThread, startUp, exitCode);
    CSingleQmlApplicationEngine::destroyInstance();
    delete startUp;
    return exitCode;
}
