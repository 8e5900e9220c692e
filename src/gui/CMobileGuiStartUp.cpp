/*
 * Runs the start in two halves: startUp() boots the kernel and emits booted(), then
 * onIntroFinished() checks the registration and reaches onLoginFinished() directly or through the
 * login dialog's signal. When either half returns false, failStart() stops the kernel and shows an
 * alert whose answer quits. onLoginFinished() handles a database error itself. m_ErrorText carries
 * the message from showErrorMessage() to the alert.
 */
#include "CMobileGuiStartUp.h"

#include <QCoreApplication>
#include <QNetworkReply>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "api/CHttpApi.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "gui/CLoginDialog.h"
#include "misc/CTransferUrl.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "system/CAutoStart.h"

CMobileGuiStartUp::CMobileGuiStartUp(bool autostart, bool softwareRendering)
    : m_Autostart(autostart)
    , m_SoftwareRendering(softwareRendering)
{
    // Queued signals can carry these types between threads only once they are registered.
    qRegisterMetaType<QNetworkReply::NetworkError>("QNetworkReply::NetworkError");
    qRegisterMetaType<CTransferUrl>("CTransferUrl");
    const bool connected = connect(CSwitchBoard::instance(), &CSwitchBoard::doRegistrationStatusChanged, this,
                                   &CMobileGuiStartUp::onRegistrationStatusChanged);
    KX_ASSERT(connected);
}

CMobileGuiStartUp::~CMobileGuiStartUp() = default;

void CMobileGuiStartUp::startUp()
{
    m_ErrorText.clear();
    if (!bootApplication(m_Autostart))
        failStart();
    // The alert's request has been built from the text by now; clearing it keeps the message out
    // of a later alert.
    m_ErrorText.clear();
}

void CMobileGuiStartUp::failStart()
{
    // A start cut short by a quit shows nothing.
    const bool wasRunning = applicationState() == eRunning;
    // The state is read before this call, because what counts is whether the program was still
    // running when the start failed.
    stopKernel();
    if (wasRunning)
        showFailureAlert();
}

bool CMobileGuiStartUp::bootApplication(bool autostart)
{
    if (!QCoreApplication::instance()) {
        KX_ASSERT(qApp);
        return false;
    }
    if (!initKX())
        return false;
    // Both flags go on before the base class boots, so whatever it starts already finds them set.
    settings()->enableGuiFlag();
    settings()->enableScanQueueFlag();
    m_Autostart = autostart;
    if (!CStartUp::bootApplication(autostart))
        return false;
    emit booted();
    return true;
}

void CMobileGuiStartUp::onIntroFinished()
{
    // Only the first end of the intro counts; a second one would run the registration check again
    // and could replace an open login dialog.
    if (m_IntroHandled)
        return;
    m_IntroHandled = true;
    m_ErrorText.clear();
    if (!checkRegistration(m_Autostart))
        failStart();
    m_ErrorText.clear();
}

bool CMobileGuiStartUp::checkRegistration(bool autostart)
{
    Q_UNUSED(autostart)
    if (!QCoreApplication::instance()) {
        KX_ASSERT(qApp);
        return false;
    }
    // A quit during the intro ends here: failStart() then finds the program not running and shows
    // no alert.
    if (applicationState() != eRunning)
        return false;
    showStartupMessage(tr("Checking registration data"));
    // True means only that the check went through. With a dialog the login is still open, and
    // onLoginFinished() does the rest later.
    if (!regServer()->needsLoginDialog(true)) {
        onLoginFinished();
        return true;
    }
    newLoginDialog();
    // Queued, so the dialog's emit returns before onLoginFinished() runs.
    const bool connected = connect(m_LoginDialog.get(), &CLoginDialog::loginFinished, this,
                                   &CMobileGuiStartUp::onLoginFinished, Qt::QueuedConnection);
    KX_ASSERT(connected);
    m_LoginDialog->show();
    return true;
}

void CMobileGuiStartUp::newLoginDialog()
{
    // The new dialog is built first; the assignment then destroys the previous one together with
    // its connections.
    m_LoginDialog = std::make_unique<CLoginDialog>(m_SoftwareRendering);
}

bool CMobileGuiStartUp::onLoginFinished()
{
    // Only for its clean-up: a second autostart entry of this program (under
    // any name) would start it twice at the next login.
    QString autostartName = CAutoStart::defaultName();
    CAutoStart::isActive(autostartName);
    setLoginFinished(true);
    emit initializeDataModels();
    showStartupMessage(tr("Initializing application"));
    regServer();
    spaceManager();
    if (!CHttpApi::httpApi()->startTcp())
        LOG_INFO << "no TCP API (http-api-port unset or unusable)";
    // Read after the calls above, so an error they caused is seen too. With an error, started() is
    // not emitted and no background tasks begin.
    const QString dbError = CDBConnection::getLastErrorText();
    if (!dbError.isEmpty()) {
        // The wish for a recovery is only stored in the settings; nothing in this method carries
        // it out.
        if (CDBAPI().shouldRecover())
            settings()->setSetting(ESetting::PerformDbRecovery, true);
        // Must come before showFailureAlert(), which takes its text from the m_ErrorText set here.
        showErrorMessage(tr("Error"), tr("Failed to initialize Quillmere. Please try again.\n%1").arg(dbError));
        showFailureAlert();
        return false;
    }
    showStartupMessage(tr("Complete..."));
    emit started();
    startBackgroundTasks();
    return true;
}

void CMobileGuiStartUp::onRegistrationStatusChanged()
{
    if (regServer()->getLoginStatus() != CRegServer::ePasswordWrong)
        return;
    // One dialog at a time: a dialog on screen takes the next status too.
    if (m_LoginDialog && m_LoginDialog->isOpen())
        return;
    // Unlike in checkRegistration(), loginFinished is not connected to onLoginFinished(), so a
    // login through this dialog does not run the start steps again.
    newLoginDialog();
    m_LoginDialog->show();
}

void CMobileGuiStartUp::showErrorMessage(const QString& title, const QString& text)
{
    // As this is an override, errors the base class reports through it during the boot reach the
    // failure alert as well.
    m_ErrorText = text;
    CStartUp::showErrorMessage(title, text);
}

void CMobileGuiStartUp::stopKernel()
{
    CStartUp::stopKernel();
    emit stopped();
}

void CMobileGuiStartUp::showFailureAlert()
{
    CAlertRequest request;
    request.setReceiver(this);
    // The slot is named by text, so a renamed onErrorShown() would still compile but the answer
    // would no longer quit the program.
    request.setMember(SLOT(onErrorShown()));
    request.setTitle(tr("Error"));
    request.setText(!m_ErrorText.isEmpty() ? m_ErrorText : tr("Failed to initialize Quillmere.\nPlease try again."));
    request.standardButtons = CNativeButtonDialog::Ok;
    CNativeAlertManager::instance()->showAlert(request);
}

void CMobileGuiStartUp::onErrorShown()
{
    quit();
}

void CMobileGuiStartUp::shutDown()
{
    quit();
}

void CMobileGuiStartUp::onAboutToQuit()
{
    if (applicationState() == eShutDown)
        return;
    setApplicationState(eQuitting);
    // The pid file goes and the TCP API closes; the socket closes after.
    CHttpApi::quit();
    CHttpApi::stopPipeInstance();
    CStartUp::onAboutToQuit();
}
