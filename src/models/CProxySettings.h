#pragma once

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QString>

#include "IniFile/CIniFileSettings.h"
#include "models/CAlertRequest.h"
#include "transfer/CProxyTest.h"

// The proxy configuration the user edits: tested before it is stored, and
// the user-facing side of proxy credentials: asks for them whenever a request
// meets a proxy that wants them, one prompt at a time, and keeps a refused
// proxy quiet for a day. A process-wide object on the GUI thread.
class CProxySettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(CIniFileSettings::TProxySettings proxyType READ proxyType WRITE setProxyType NOTIFY proxyTypeChanged)
    Q_PROPERTY(QString hostname READ hostname WRITE setHostname NOTIFY hostnameChanged)
    Q_PROPERTY(ushort port READ port WRITE setPort NOTIFY portChanged)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY usernameChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(QString pacFile READ pacFile WRITE setPacFile NOTIFY pacFileChanged)
    Q_PROPERTY(CProxyTest::ProxyTestResult proxyTestStatus READ proxyTestStatus NOTIFY proxyTestStatusChanged)

public:
    // A proxy whose credentials prompt the user cancelled, and when.
    struct DeclinedProxy
    {
        QString host;
        ushort port = 0;
        QDateTime time;
    };

    static constexpr ushort kDefaultPort = 8080;

    static CProxySettings* instance();
    // Tests make their own; the program uses instance().
    explicit CProxySettings(QObject* parent = nullptr);
    ~CProxySettings() override;

    CIniFileSettings::TProxySettings proxyType() const { return m_ProxyType; }
    void setProxyType(CIniFileSettings::TProxySettings type);
    QString hostname() const { return m_Hostname; }
    void setHostname(const QString& hostname);
    ushort port() const { return m_Port; }
    void setPort(ushort port);
    QString username() const { return m_Username; }
    void setUsername(const QString& username);
    QString password() const { return m_Password; }
    void setPassword(const QString& password);
    QString pacFile() const { return m_PacFile; }
    void setPacFile(const QString& pacFile);
    CProxyTest::ProxyTestResult proxyTestStatus() const { return m_ProxyTestStatus; }
    bool isPromptOpen() const { return m_PromptOpen; }
    QList<DeclinedProxy> declinedProxies() const
    {
        QMutexLocker locker(&m_DeclinedMutex);
        return m_DeclinedProxies;
    }

    // The stored form of the edited values.
    CIniFileSettings::ProxyConfig toProxySettingsValue() const;

signals:
    void proxyTypeChanged(CIniFileSettings::TProxySettings proxyType);
    void hostnameChanged(QString hostname);
    void portChanged(ushort port);
    void usernameChanged(QString username);
    void passwordChanged(QString password);
    void pacFileChanged(QString pacFile);
    void proxyTestStatusChanged(CProxyTest::ProxyTestResult proxyTestStatus);
    void saved();

public slots:
    void askAgainForMissingCredentials();
    void init();
    void save(const QString& hostname, ushort port, const QString& username, const QString& password,
              const QString& pacFile);
    void onProxyTestFinished(CProxyTest::ProxyTestResult result, const QString& message);
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, const QString& realm);
    void onEnteredProxyCredentials(CAlertResponse response);
    // For the QML: the type as its number.
    void setProxyTypeValue(int type) { setProxyType(CIniFileSettings::TProxySettings(type)); }

private:
    void startTest(const CIniFileSettings::ProxyConfig& value);
    void onTestStatus(CProxyTest::ProxyTestResult status);
    void dropExpiredRefusals();
    bool isDeclined(const QNetworkProxy& proxy) const;

    CIniFileSettings::TProxySettings m_ProxyType = CIniFileSettings::ENoProxy;
    QString m_Hostname;
    ushort m_Port = 0;
    QString m_Username;
    QString m_Password;
    QString m_PacFile;
    // Lives on the server worker thread until this object goes.
    QPointer<CProxyTest> m_ProxyTest;
    bool m_CreatingTest = false;
    CProxyTest::ProxyTestResult m_ProxyTestStatus = CProxyTest::NotStarted;
    bool m_TestFailed = false;
    bool m_PromptOpen = false;
    // Guarded by m_DeclinedMutex: a Space's creation forgets the declined
    // logins from the server worker's queue.
    mutable QMutex m_DeclinedMutex;
    QList<DeclinedProxy> m_DeclinedProxies;
};
