#pragma once

#include <QEventLoop>
#include <QMap>
#include <QMutex>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QTimer>

#include "IniFile/CIniFileSettings.h"

class CAutoConfigProxyFactory;

// Turns the stored proxy configuration into the process-wide proxy behaviour
// of the network library: no proxy, a manual HTTP proxy, the system's proxy
// configuration, or a proxy auto-configuration script. Scripts are fetched
// (http, https or a local file), cached by location, handed out as proxy
// factories and re-read on one timer while the script mode lasts.
class CNetworkSettings : public QObject
{
    Q_OBJECT

public:
    // Re-reading a script after a good load and after a failed one.
    static constexpr int kPacReloadMs = 900000;
    static constexpr int kPacRetryMs = 300000;
    static constexpr int kPacDownloadTimeoutMs = 5000;

    static CNetworkSettings* instance();

    // The proxy configuration kept in the settings file, and storing it
    // (which tells the hub, so the configuration is applied again).
    static CIniFileSettings::ProxyConfig storedProxySettings();
    static bool storeProxySettings(const CIniFileSettings::ProxyConfig& config);

    void clearPacCache();
    // The system's HTTP proxy for the registration server's ping address.
    QNetworkProxy findSystemProxy();
    // A new factory over the script at the location (the caller owns it, or
    // passes it to the network library), or null when it cannot be read.
    CAutoConfigProxyFactory* getProxyFactoryForPacfile(const QString& pacLocation);

    // The re-read timer, for its interval and whether it runs.
    const QTimer& pacTimer() const { return m_PacTimer; }

signals:
    void networkSettingsChanged();

public slots:
    void reinit();
    void onReinitPac();

protected slots:
    void onRequestFinished(bool error);

private:
    CNetworkSettings();
    // Starts (ms > 0) or stops the re-read timer on the object's thread.
    void setPacTimer(int ms);
    // The script text at the location; false when it cannot be read.
    bool readPacScript(const QString& pacLocation, QString& script);
    bool downloadPacScript(const QString& pacLocation, QString& script);
    static bool readLocalPacScript(const QString& pacLocation, QString& script);

    QEventLoop* m_PacDownloadLoop = nullptr;
    QMap<QString, QString> m_PacScripts;
    // Guards m_PacScripts and m_DownloadThread.
    QMutex m_PacScriptsLock;
    // Serialises the loads: a second thread waits for the first one's.
    QMutex m_PacLoadLock;
    // The thread whose load runs in its nested event loop, or null.
    QThread* m_DownloadThread = nullptr;
    QTimer m_PacTimer;
};
