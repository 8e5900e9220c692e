#include "CHeadlessStartUp.h"

#include <sys/un.h>

#include <atomic>
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include "CCrashHandler.h"
#include "CGlobal.h"
#include "CLockOrder.h"
#include "CPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/ILoginStatusListener.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"
#include "system/CShellExtensionFiles.h"

namespace {

// Set by the API's quitApplication before its quit is posted.
std::atomic<bool> s_HeadlessApiQuit{false};

// Whether a quit was asked for, by a signal or through the API.
bool headlessQuitRequested()
{
    return CCrashHandler::quitRequested() || s_HeadlessApiQuit.load();
}

// Every change of the login status reaches the start-up object in its own
// thread; the caller returns once it has been followed up. Nothing is
// forwarded once the program quits: the start-up thread may then be waiting
// for the caller's thread.
class CHeadlessLoginListener final : public ILoginStatusListener
{
public:
    explicit CHeadlessLoginListener(CStartUp* startUp)
        : m_StartUp(startUp)
    { }

    bool loginStatusChanged() override
    {
        if (CStartUp::applicationState() != CStartUp::eRunning)
            return true;
        if (QThread::currentThread() == m_StartUp->thread())
            m_StartUp->loginStatusChanged();
        else {
            QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
            QMetaObject::invokeMethod(m_StartUp, "loginStatusChanged", Qt::BlockingQueuedConnection);
        }
        return true;
    }

private:
    CStartUp* m_StartUp;
};

// A login through the API is followed up like any other change of the login
// status: the registration client reports only changes of its flags.
class CHeadlessApiLogin final : public CApiLogin
{
public:
    int loginUser(const QString& userName, const QString& password, CPhrase* phrase) override
    {
        const int result = CApiLogin::loginUser(userName, password, phrase);
        if (result == 0 || result == -7)
            regServer()->notifyLoginStatusChanged();
        return result;
    }
    int checkIfRegistrationActivated(CPhrase* phrase) override
    {
        const int result = CApiLogin::checkIfRegistrationActivated(phrase);
        if (regServer()->hasValidLogin())
            regServer()->notifyLoginStatusChanged();
        return result;
    }
    void quitApplication() override
    {
        s_HeadlessApiQuit = true;
        CApiLogin::quitApplication();
    }
};

CHeadlessApiLogin& headlessApiLogin()
{
    static CHeadlessApiLogin s_Login;
    return s_Login;
}

// Why the local API's socket could not be served, for the user.
QString headlessPipeFailure()
{
    const QString path = CShellExtensionFiles::pipePath();
    if (path.isEmpty())
        return QCoreApplication::translate("CStartUp", "The local API has no runtime folder (XDG_RUNTIME_DIR).");
    // A socket address holds the path with its terminating zero.
    constexpr int kMaxPathBytes = int(sizeof(sockaddr_un::sun_path)) - 1;
    if (QFile::encodeName(path).size() > kMaxPathBytes)
        return QCoreApplication::translate("CStartUp",
            "The local API cannot listen on %1: the path is longer than %2 bytes.")
            .arg(path)
            .arg(kMaxPathBytes);
    return QCoreApplication::translate("CStartUp", "The local API cannot listen on %1.").arg(path);
}

} // namespace

CHeadlessStartUp::CHeadlessStartUp() = default;

CHeadlessStartUp::~CHeadlessStartUp()
{
    stopServing();
}

void CHeadlessStartUp::showStartupMessage(const QString& text)
{
    CStartUp::showStartupMessage(text);
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

void CHeadlessStartUp::showErrorMessage(const QString& title, const QString& text)
{
    CStartUp::showErrorMessage(title, text);
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    std::fflush(stderr);
}

int CHeadlessStartUp::run()
{
    bool helpPrinted = false;
    if (!initKX(&helpPrinted))
        return helpPrinted || headlessQuitRequested() ? 0 : 1;
    const bool autostart = QCoreApplication::arguments().mid(1).contains(QStringLiteral("autostart"));
    if (headlessQuitRequested() || !bootApplication(autostart) || !checkRegistration(autostart)) {
        // A boot cut short by a quit is an orderly stop, not a failure.
        const bool quitting = headlessQuitRequested();
        if (dataDirLockRefused() && !quitting)
            std::fprintf(stderr, "Data dir is locked. Exit.\n");
        stopKernel();
        return quitting ? 0 : 1;
    }

    m_Serving = true;
    static CHeadlessLoginListener* const s_Listener = new CHeadlessLoginListener(this);
    ILoginStatusListener::setHook(s_Listener);
    CApiLogin::setInstance(&headlessApiLogin());
    createReadCaches();
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, &CHeadlessStartUp::onAboutToQuit);
    if (!CHttpApi::startPipeInstance()) {
        // Nothing but the pipe drives this program: without it, it ends.
        showErrorMessage(QCoreApplication::translate("CStartUp", "Startup Error"), headlessPipeFailure());
        onAboutToQuit();
        return 1;
    }

    // A stored login goes on at once; otherwise the API's login starts it.
    loginStatusChanged();

    // A quit handled before the loop runs (by an event round of the start-up
    // or the login's follow-up) ended no loop: the loop would clear it and
    // run on. The signal's record is set before its quit is posted, so one
    // that comes after this check reaches the running loop.
    if (!headlessQuitRequested())
        QCoreApplication::exec();
    if (applicationState() != eShutDown)
        onAboutToQuit();
    return 0;
}

void CHeadlessStartUp::loginStatusChanged()
{
    if (applicationState() != eRunning)
        return;
    if (!regServer()->hasValidLogin())
        return;
    if (!m_TcpStarted) {
        m_TcpStarted = true;
        if (!CHttpApi::httpApi()->startTcp())
            LOG_INFO << "no TCP API (http-api-port unset or unusable)";
    }
    CStartUp::loginStatusChanged();
    startBackgroundTasks();
}

void CHeadlessStartUp::onAboutToQuit()
{
    if (applicationState() == eShutDown)
        return;
    setApplicationState(eShuttingDown);
    // New requests are refused from now on; the pid file goes.
    CHttpApi::quit();
    stopServing();
    CStartUp::onAboutToQuit();
}

void CHeadlessStartUp::stopServing()
{
    if (!m_Serving)
        return;
    m_Serving = false;
    ILoginStatusListener::setHook(nullptr);
    CApiLogin::setInstance(nullptr);
    CHttpApi::stopPipeInstance();
}
