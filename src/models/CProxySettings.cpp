/*
 * Holds the current proxy values, tests them before storing them, and asks for a user name and
 * password when a proxy wants them. save() fills the fields and starts a test on the registration
 * server's worker; onProxyTestFinished() stores the settings if the test completed well. A proxy
 * that demands credentials leads to a prompt through the alert queue, whose answer is stored and,
 * after a failed test, leads to save() again. m_PromptOpen keeps the prompts to one at a time, and
 * m_DeclinedProxies silences cancelled proxies for a day.
 */
#include "CProxySettings.h"

#include <QDesktopServices>
#include <QMutex>

#include "CAssertText.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "models/CModelCallback.h"
#include "models/CModelDataFetcherController.h"
#include "models/CNativeAlertDialog.h"
#include "models/CNativeAlertManager.h"
#include "models/CNativeButtonDialog.h"
#include "transfer/CNetworkSettings.h"
#include "transfer/CProxyCredentials.h"

namespace {

// How long a cancelled prompt keeps its proxy quiet.
constexpr qint64 kDeclinedSeconds = 24 * 60 * 60;

} // namespace

CProxySettings* CProxySettings::instance()
{
    static QMutex s_Mutex;
    static QAtomicPointer<CProxySettings> s_Instance;
    // The usual path takes no lock: this acquire pairs with the release below, so a thread that
    // sees the pointer also sees the finished object. Under the mutex the pointer is checked
    // again, as another thread may have made the object meanwhile.
    if (CProxySettings* made = s_Instance.loadAcquire())
        return made;
    QMutexLocker lock(&s_Mutex);
    if (!s_Instance.loadRelaxed())
        s_Instance.storeRelease(new CProxySettings);
    return s_Instance.loadRelaxed();
}

CProxySettings::CProxySettings(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<CProxyTest::ProxyTestResult>("CProxyTest::ProxyTestResult");
    qRegisterMetaType<CAlertResponse>("CAlertResponse");
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::doProxyAuthenticationRequired, this,
                             &CProxySettings::onProxyAuthenticationRequired);
    connected &= bool(connect(hub, &CSwitchBoard::networkSettingsChanged, this, &CProxySettings::init));
    KX_ASSERT_TEXT(connected, "connect_result");
}

CProxySettings::~CProxySettings()
{
    // The test lives on the server worker, so its own event loop has to delete it.
    if (m_ProxyTest)
        m_ProxyTest->deleteLater();
}

void CProxySettings::setProxyType(CIniFileSettings::TProxySettings type)
{
    if (type == m_ProxyType)
        return;
    m_ProxyType = type;
    emit proxyTypeChanged(type);
}

void CProxySettings::setHostname(const QString& hostname)
{
    if (hostname == m_Hostname)
        return;
    m_Hostname = hostname;
    emit hostnameChanged(hostname);
}

void CProxySettings::setPort(ushort port)
{
    if (port == m_Port)
        return;
    m_Port = port;
    emit portChanged(port);
}

void CProxySettings::setUsername(const QString& username)
{
    if (username == m_Username)
        return;
    m_Username = username;
    emit usernameChanged(username);
}

void CProxySettings::setPassword(const QString& password)
{
    if (password == m_Password)
        return;
    m_Password = password;
    emit passwordChanged(password);
}

void CProxySettings::setPacFile(const QString& pacFile)
{
    if (pacFile == m_PacFile)
        return;
    m_PacFile = pacFile;
    emit pacFileChanged(pacFile);
}

CIniFileSettings::ProxyConfig CProxySettings::toProxySettingsValue() const
{
    CIniFileSettings::ProxyConfig value;
    value.mode = m_ProxyType;
    value.pacFile = m_PacFile;
    value.proxy.setHostName(m_Hostname);
    // An empty host name with port 8080 gives port 0.
    value.proxy.setPort(m_Hostname.isEmpty() ? 0 : m_Port);
    // The mode decides the type. The system proxy replaces host and port altogether, the manual
    // mode keeps them as an HTTP proxy, and otherwise they stay in the value but the type switches
    // the proxy off.
    switch (m_ProxyType) {
    case CIniFileSettings::EFindProxy: value.proxy = CNetworkSettings::instance()->findSystemProxy(); break;
    case CIniFileSettings::EManualProxy: value.proxy.setType(QNetworkProxy::HttpProxy); break;
    default: value.proxy.setType(QNetworkProxy::NoProxy); break;
    }
    return value;
}

// A proxy cancelled within the last day may prompt again after this; save() calls it before its
// test.
void CProxySettings::askAgainForMissingCredentials()
{
    QMutexLocker locker(&m_DeclinedMutex);
    m_DeclinedProxies.clear();
}

// Overwrites the fields with the stored settings, including values set but not saved yet.
void CProxySettings::init()
{
    const CIniFileSettings::ProxyConfig value = CNetworkSettings::storedProxySettings();
    const QAuthenticator stored = CProxyCredentials::instance()->getCredentials(value.proxy);
    setProxyType(value.mode);
    setHostname(value.proxy.hostName());
    setPort(value.proxy.port() != 0 ? value.proxy.port() : kDefaultPort);
    setUsername(stored.user());
    setPassword(stored.password());
    setPacFile(value.pacFile);
    // Once more, so the screens select their option even without a change.
    emit proxyTypeChanged(m_ProxyType);
}

// The proxy type is no parameter: it must have been set through setProxyType() before. The
// credentials are stored at once, the settings themselves only when the test completes well.
void CProxySettings::save(const QString& hostname, ushort port, const QString& username, const QString& password,
                          const QString& pacFile)
{
    setHostname(hostname);
    setPort(port);
    setUsername(username);
    setPassword(password);
    setPacFile(pacFile);
    const CIniFileSettings::ProxyConfig value = toProxySettingsValue();
    askAgainForMissingCredentials();
    CProxyCredentials::instance()->setCredentials(value.proxy, username, password);
    m_TestFailed = false;
    // A running test goes on with its own values.
    if (m_ProxyTestStatus == CProxyTest::Running)
        return;
    // Set here because the test starts asynchronously: a second save() in the meantime already
    // sees Running and starts no other test.
    onTestStatus(CProxyTest::Running);
    startTest(value);
}

void CProxySettings::startTest(const CIniFileSettings::ProxyConfig& value)
{
    if (m_ProxyTest) {
        QPointer<CProxyTest> test = m_ProxyTest;
        execServerAsync(test.data(), [test, value] { test->startTest(value); });
        return;
    }
    // The test talks to the registration server: it lives on the server
    // worker, never on the GUI or the fetcher thread.
    const CModelCallback<CProxySettings> back(this);
    execServerAsync(this, [back, value] {
        auto* test = new CProxyTest;
        // The signals are connected before the start is sent to the worker, so no status or result
        // is missed.
        back.post([test, value](CProxySettings* self) {
            // The test has no parent, as a parent must live in the same thread; this connection
            // ends it together with the settings object.
            bool connected = connect(self, &QObject::destroyed, test, &QObject::deleteLater);
            connected &= bool(connect(test, &CProxyTest::doStatusChanged, self, &CProxySettings::onTestStatus));
            connected &= bool(connect(test, &CProxyTest::doTestFinished, self, &CProxySettings::onProxyTestFinished));
            KX_ASSERT_TEXT(connected, "connect_result");
            self->m_ProxyTest = test;
            execServerAsync(test, [test, value] { test->startTest(value); });
        });
    });
}

void CProxySettings::onTestStatus(CProxyTest::ProxyTestResult status)
{
    if (status == m_ProxyTestStatus)
        return;
    m_ProxyTestStatus = status;
    emit proxyTestStatusChanged(status);
}

void CProxySettings::onProxyTestFinished(CProxyTest::ProxyTestResult result, const QString& message)
{
    switch (result) {
    case CProxyTest::CompletedOK:
        m_TestFailed = false;
        CNetworkSettings::storeProxySettings(toProxySettingsValue());
        emit saved();
        return;
    case CProxyTest::ProxyAuthenticationRequiredError:
        // The prompt comes through onProxyAuthenticationRequired.
        m_TestFailed = true;
        // Leaves without the error message below. m_TestFailed makes the answer to the prompt call
        // save() again.
        return;
    case CProxyTest::UnknownWebSite:
        m_TestFailed = true;
        QDesktopServices::openUrl(regServer()->getPingUrl().getUrl());
        break;
    default: m_TestFailed = true; break;
    }
    showNativeAlert(tr("Error"), message, CNativeButtonDialog::Ok, {});
}

void CProxySettings::dropExpiredRefusals()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QMutexLocker locker(&m_DeclinedMutex);
    // Refusals are appended as they happen, so the oldest comes first and the loop can stop at the
    // first one still valid. One from Monday 10:00 UTC still holds at exactly 10:00 on Tuesday and
    // is dropped at the first check after that.
    while (!m_DeclinedProxies.isEmpty() && m_DeclinedProxies.first().time.addSecs(kDeclinedSeconds) < now)
        m_DeclinedProxies.removeFirst();
}

// Only host and port are compared, not type or user. Ages are not checked, so
// dropExpiredRefusals() has to run first.
bool CProxySettings::isDeclined(const QNetworkProxy& proxy) const
{
    QMutexLocker locker(&m_DeclinedMutex);
    for (const DeclinedProxy& declined : m_DeclinedProxies)
        if (declined.host == proxy.hostName() && declined.port == proxy.port())
            return true;
    return false;
}

void CProxySettings::onProxyAuthenticationRequired(const QNetworkProxy& proxy, const QString& realm)
{
    // A demand that comes while a prompt is open is dropped, not queued, whichever proxy it is
    // for.
    if (m_PromptOpen)
        return;
    dropExpiredRefusals();
    if (isDeclined(proxy))
        return;
    m_PromptOpen = true;
    QString user = m_Username;
    QString password = m_Password;
    if (user.isEmpty() && password.isEmpty()) {
        const QAuthenticator stored = CProxyCredentials::instance()->getCredentials(proxy);
        user = stored.user();
        password = stored.password();
    }
    // arg() fills the lowest marker first: port 8080 turns "%2:%1" into "%2:8080", then the host
    // name replaces %2. With the host name inserted last, a percent sign in it is not taken for a
    // marker.
    QString text = proxy.port() != 0 ? QStringLiteral("Proxy: %2:%1").arg(proxy.port()).arg(proxy.hostName())
                                     : QStringLiteral("Proxy: %1").arg(proxy.hostName());
    text += QStringLiteral("\n\n") + tr("This proxy requires username and password for \"%1\"").arg(realm);
    CAlertRequest request;
    request.style = CNativeAlertDialog::UserNamePasswordInput;
    request.setTitle(tr("Proxy Authentication Required"));
    request.setText(text);
    request.standardButtons = CNativeButtonDialog::Ok | CNativeButtonDialog::Cancel;
    request.textFields.insert(CNativeAlertDialog::UserName, user);
    request.textFields.insert(CNativeAlertDialog::Password, password);
    // The proxy travels with the request and comes back as the response's key, which tells whose
    // credentials were entered.
    request.setKey(QVariant::fromValue(proxy));
    request.setReceiver(this);
    request.setMember(SLOT(onEnteredProxyCredentials(CAlertResponse)));
    CNativeAlertManager::instance()->showAlert(request);
}

void CProxySettings::onEnteredProxyCredentials(CAlertResponse response)
{
    const int button = response.button();
    // Closing the prompt this way records no refusal, so the next demand prompts again; only
    // Cancel silences the proxy.
    if (button != CNativeButtonDialog::Ok && button != CNativeButtonDialog::Cancel) {
        // Dismissed without a button.
        KX_ASSERT(response.result == 0 && button == 0);
        m_PromptOpen = false;
        return;
    }
    m_PromptOpen = false;
    const QVariant key = response.key();
    if (key.isNull() || !key.isValid() || !key.canConvert<QNetworkProxy>()) {
        KX_ASSERT(!response.key().isNull() && response.key().isValid() && response.key().canConvert<QNetworkProxy>());
        return;
    }
    const QNetworkProxy proxy = key.value<QNetworkProxy>();
    if (button == CNativeButtonDialog::Cancel) {
        QMutexLocker locker(&m_DeclinedMutex);
        // Appending with the current time keeps the list in the order of age that
        // dropExpiredRefusals() needs.
        m_DeclinedProxies.append({proxy.hostName(), proxy.port(), QDateTime::currentDateTimeUtc()});
        return;
    }
    const QString user = response.textFields.value(CNativeAlertDialog::UserName);
    const QString password = response.textFields.value(CNativeAlertDialog::Password);
    CProxyCredentials::instance()->setCredentials(proxy, user, password);
    // Without a failed test, storing the credentials is enough. After one, save() clears
    // m_TestFailed and starts the test again unless one is running.
    if (!m_TestFailed)
        return;
    if (m_ProxyType == CIniFileSettings::EManualProxy) {
        setUsername(user);
        setPassword(password);
    }
    save(m_Hostname, m_Port, m_Username, m_Password, m_PacFile);
}
