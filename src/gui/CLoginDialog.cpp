/*
 * Runs one login from the request to its end on QML pages that a loader creates on demand. show()
 * only activates the loader; its loaded() signal leads to onLoginPanelsLoaded(), which makes the
 * page hosts, starts the logic and then shows a page that was asked for too early. finish()
 * unloads the pages, returns to the spaces screen and emits loginFinished(). The flags for
 * requested, loaded, shown and done keep these steps in order.
 */
#include "CLoginDialog.h"

#include <atomic>

#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "RegServerCom/CRegServer.h"
#include "gui/CControlHelper.h"
#include "gui/CPanel.h"
#include "gui/CQmlManager.h"
#include "gui/CScreenManager.h"

namespace {

std::atomic<int> s_Requested{0};

const char* const kLoaderName = "login_panels_loader";

// The pages this host makes, in order (no profile page).
const int kPages[] = {KX_EULA_PANEL, KX_PROV_PANEL, KX_LOGIN_PANEL, KX_WEB_LOGIN_PANEL, KX_REG_PANEL,
                      KX_WEB_REG_PANEL, KX_ACT_PANEL, KX_PWD_PANEL, KX_WEB_PWD_PANEL};

} // namespace

CLoginDialog::CLoginDialog(bool formLoginWithoutBrowser, QObject* parent)
    : QObject(parent)
    , m_FormLoginWithoutBrowser(formLoginWithoutBrowser)
{
    // Connected before show() can activate the loader, so the first load is not missed.
    CControlHelper(QString::fromLatin1(kLoaderName)).connectFromQml(SIGNAL(loaded()), this,
                                                                     SLOT(onLoginPanelsLoaded()));
}

CLoginDialog::~CLoginDialog() = default;

int CLoginDialog::shownCount()
{
    return s_Requested.load();
}

void CLoginDialog::show()
{
    m_Requested = true;
    ++s_Requested;
    LOG_INFO << "login dialog requested";
    showLoginPanels();
}

void CLoginDialog::showLoginPanels()
{
    CQmlManager::setQmlProperty(QString::fromLatin1(kLoaderName), QStringLiteral("active"), true);
}

void CLoginDialog::setActivityIndicator(bool run)
{
    CQmlManager::invokeQmlMethod(QStringLiteral("logindialog_activity_indicator"),
                                 run ? QStringLiteral("start") : QStringLiteral("stop"));
}

void CLoginDialog::onLoginPanelsLoaded()
{
    // The loader reports each load; the pages are made once per dialog.
    if (m_Loaded || m_Done)
        return;
    m_Loaded = true;
    CQmlManager::showScreen(QStringLiteral("logindialog_loading_screen"));
    CControlHelper(QStringLiteral("kx_prov_info_link"))
        .connectFromQml(SIGNAL(clicked()), this, SLOT(openProviderInfoUrl()));
    CControlHelper(QStringLiteral("kx_eula_decline")).connectFromQml(SIGNAL(clicked()), this, SLOT(onEulaDeclined()));
    for (int id : kPages) {
        // Without a web view that can be drawn, the web registration and the
        // web new-password page are absent: the logic offers their forms.
        if (m_FormLoginWithoutBrowser && (id == KX_WEB_REG_PANEL || id == KX_WEB_PWD_PANEL))
            continue;
        // The dialog is the parent and so deletes the panels with itself.
        auto* panel = new CPanel(this, id);
        addControl(static_cast<KXControlID>(id), panel);
    }
    // The logic starts only after all pages are registered. m_Shown must be set before the pending
    // page is shown, because a show() before that is merely remembered.
    start();
    m_Shown = true;
    showPendingPanel();
}

void CLoginDialog::showPendingPanel()
{
    // Of the pages asked for while the pages loaded, the last one shows.
    if (CPanel* pending = m_PendingPanel) {
        // Cleared first, so that a page set as pending during show() is not wiped afterwards.
        m_PendingPanel = nullptr;
        pending->show();
    }
}

void CLoginDialog::finish()
{
    // The flags change before the signal, so its receivers already see isOpen() as false. m_Done
    // is not reset: a later load makes no pages.
    m_Shown = false;
    m_Done = true;
    stopTimer();
    CQmlManager::setQmlProperty(QString::fromLatin1(kLoaderName), QStringLiteral("active"), false);
    CQmlManager::showScreen(QStringLiteral("spaces"));
    emit loginFinished();
}

void CLoginDialog::startTimer(int seconds)
{
    if (!m_Timer) {
        m_Timer = new QTimer(this);
        connect(m_Timer, &QTimer::timeout, this, &CLoginDialog::onTimerTick);
    }
    // The timer repeats until stopTimer(); 5 seconds give a tick every 5000 ms. Starting it while
    // it runs begins the period anew.
    m_Timer->start(seconds * 1000);
}

void CLoginDialog::stopTimer()
{
    if (m_Timer)
        m_Timer->stop();
}

int CLoginDialog::timerInterval() const
{
    return m_Timer && m_Timer->isActive() ? m_Timer->interval() : 0;
}

void CLoginDialog::openUrl(const char* url)
{
    // QUrl lowercases the scheme, so "HTTPS" passes too; text without a scheme is refused.
    const QUrl address(QString::fromUtf8(url), QUrl::TolerantMode);
    // Only web pages leave the program for the desktop's browser.
    if (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")) {
        LOG_WARNING << "login dialog: not opening an address that is no web page";
        return;
    }
    QDesktopServices::openUrl(address);
}

void CLoginDialog::openProviderInfoUrl()
{
    const QString url = regServer()->getWebPageUrl(CRegServer::ePageProviderInfo, 0, 0, QString(), QString(),
                                                   QString());
    // The temporary byte array lives until openUrl() returns, which keeps the pointer valid.
    openUrl(QUrl(url).toString().toUtf8().constData());
}

void CLoginDialog::onEulaDeclined()
{
    LOG_INFO << "licence declined: the program ends";
    // Queued, so the shutdown runs from the event loop of the screen manager's thread, not inside
    // this slot.
    if (CScreenManager* screens = CScreenManager::instance())
        QMetaObject::invokeMethod(screens, "onShutDownApplication", Qt::QueuedConnection);
}

void CLoginDialog::setAcceptNewsletter(bool accept)
{
    settings()->setSetting(ESetting::AcceptNewsletter, accept);
}

void CLoginDialog::bindNewsletterBox()
{
    CControlHelper box(QStringLiteral("kx_reg_newsletter"));
    if (!settings()->getBool(ESetting::OfferNewsletter)) {
        box.setQmlProperty("visible", true, false);
        return;
    }
    // The result is remembered: a repeated call adds no second connection, but tries again after a
    // false.
    if (!m_NewsletterBound)
        m_NewsletterBound = box.connectFromQml(SIGNAL(toggled(bool)), this, SLOT(setAcceptNewsletter(bool)));
}
