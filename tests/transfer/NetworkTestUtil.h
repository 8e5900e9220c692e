#pragma once

// Helpers of the network-settings and proxy tests: a registration server's
// ping address, a quitting application, a settings file of the test's own,
// and the application-wide proxy put back afterwards.
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QtGlobal>

#include "CSettingData.h"
#include "CSettings.h"
#include "QmTestUtil.h"
#include "core/IAppStateHook.h"
#include "misc/CTransferUrl.h"
#include "misc/IRegistrationUrls.h"
#include "transfer/CNetworkSettings.h"

// Gives the registration server's ping address while it lives.
class QmPingUrl : public IRegistrationUrls
{
public:
    explicit QmPingUrl(const QString& url)
        : m_Ping(url)
        , m_Saved(IRegistrationUrls::hook())
    {
        IRegistrationUrls::setHook(this);
    }
    ~QmPingUrl() { IRegistrationUrls::setHook(m_Saved); }
    QmPingUrl(const QmPingUrl&) = delete;
    QmPingUrl& operator=(const QmPingUrl&) = delete;

    CTransferUrl getUpdateProgramUrl() const override { return CTransferUrl(); }
    CTransferUrl getLogUploadUrl() const override { return CTransferUrl(); }
    CTransferUrl getPingUrl() const override { return m_Ping; }

private:
    CTransferUrl m_Ping;
    IRegistrationUrls* m_Saved;
};

// The client quits while it lives.
class QmQuitting : public IAppStateHook
{
public:
    QmQuitting()
        : m_Saved(IAppStateHook::hook())
    {
        IAppStateHook::setHook(this);
    }
    ~QmQuitting() { IAppStateHook::setHook(m_Saved); }
    QmQuitting(const QmQuitting&) = delete;
    QmQuitting& operator=(const QmQuitting&) = delete;

    bool isRunning() const override { return false; }
    bool spaceTasksEnabled() const override { return false; }

private:
    IAppStateHook* m_Saved;
};

inline CIniFileSettings::ProxyConfig qmProxyConfig(
    CIniFileSettings::TProxySettings mode, const QString& host = QString(), quint16 port = 0,
    const QString& pacFile = QString())
{
    CIniFileSettings::ProxyConfig config;
    config.mode = mode;
    config.proxy = QNetworkProxy(
        mode == CIniFileSettings::EManualProxy ? QNetworkProxy::HttpProxy : QNetworkProxy::NoProxy, host, port);
    config.pacFile = pacFile;
    return config;
}

// A settings file of the test's own for the proxy configuration; the
// application-wide proxy, the re-read timer and an environment proxy go back
// to none at the end.
class QmProxySettingsScope
{
public:
    QmProxySettingsScope()
    {
        // The tests set the system's proxy themselves.
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
        settings()->withSettingsStore([this](ISettingsStore* store) {
            if (!store)
                return;
            m_WasOpen = store->isOpen();
            store->open(CPath(m_Dir.filePath(QStringLiteral("settings.ini"))));
        });
        CNetworkSettings::instance()->clearPacCache();
    }
    ~QmProxySettingsScope()
    {
        qunsetenv("http_proxy");
        qunsetenv("no_proxy");
        // No proxy stops the re-read timer; the save's queued reinit follows.
        CNetworkSettings::storeProxySettings(qmProxyConfig(CIniFileSettings::ENoProxy));
        CNetworkSettings::instance()->reinit();
        QCoreApplication::processEvents();
        CNetworkSettings::instance()->clearPacCache();
        settings()->withSettingsStore([this](ISettingsStore* store) {
            if (!store)
                return;
            if (m_WasOpen)
                store->open(settings()->getPath(ESetting::SettingsFile));
            else
                store->close();
        });
    }
    QmProxySettingsScope(const QmProxySettingsScope&) = delete;
    QmProxySettingsScope& operator=(const QmProxySettingsScope&) = delete;

    const QmTestDir& dir() const { return m_Dir; }

private:
    QmTestDir m_Dir;
    bool m_WasOpen = false;
};

// The application-wide answer for an address that is not loopback (Qt never
// proxies loopback addresses application-wide).
inline QNetworkProxy qmApplicationProxyFor(const QString& url = QStringLiteral("http://203.0.113.5/x"))
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(QUrl(url)));
    return proxies.isEmpty() ? QNetworkProxy(QNetworkProxy::DefaultProxy) : proxies.first();
}
