#include "CHeadlessStartUp.h"

#include <cstdio>

#include <QCoreApplication>
#include <QThread>

#include "CGlobal.h"
#include "KXPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/ILoginStatusListener.h"
#include "api/CApiLogin.h"
#include "api/CHttpApi.h"

namespace {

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

    void loginStatusChanged() override
    {
        if (CStartUp::applicationState() != CStartUp::eRunning)
            return;
        if (QThread::currentThread() == m_StartUp->thread())
            m_StartUp->loginStatusChanged();
        else
            QMetaObject::invokeMethod(m_StartUp, "loginStatusChanged", Qt::BlockingQueuedConnection);
    }

private:
    CStartUp* m_StartUp;
};

// A login through the API is followed up like any other change of the login
// status: the registration client reports only changes of its flags.
class CHeadlessApiLogin final : public CApiLogin
{
public:
    int loginUser(const QString& userName, const QString& password, KXPhrase* phrase) override
    {
        const int result = CApiLogin::loginUser(userName, password, phrase);
        if (result == 0 || result == -7)
            regServer()->notifyLoginStatusChanged();
        return result;
    }
    int checkIfRegistrationActivated(KXPhrase* phrase) override
    {
        const int result = CApiLogin::checkIfRegistrationActivated(phrase);
        if (regServer()->hasValidLogin())
            regServer()->notifyLoginStatusChanged();
        return result;
    }
};

CHeadlessApiLogin& headlessApiLogin()
{
    static CHeadlessApiLogin s_Login;
    return s_Login;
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
        return helpPrinted ? 0 : 1;
    const bool autostart = QCoreApplication::arguments().mid(1).contains(QStringLiteral("autostart"));
    if (!bootApplication(autostart) || !checkRegistration(autostart)) {
        if (dataDirLockRefused())
            std::fprintf(stderr, "Data dir is locked. Exit.\n");
        stopKernel();
        return 1;
    }

    m_Serving = true;
    static CHeadlessLoginListener* const s_Listener = new CHeadlessLoginListener(this);
    ILoginStatusListener::setHook(s_Listener);
    CApiLogin::setInstance(&headlessApiLogin());
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, &CHeadlessStartUp::onAboutToQuit);
    if (!CHttpApi::startPipeInstance())
        LOG_WARNING << "the local API does not listen on its pipe";

    // A stored login goes on at once; otherwise the API's login starts it.
    loginStatusChanged();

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
