#pragma once

#include <QAuthenticator>
#include <QMap>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QString>

class QNetworkAccessManager;

// Answers a proxy's request for credentials from the credentials stored,
// encrypted, in the setting "proxy-credentials"; when none are stored, or the
// stored ones were refused, it asks the user through the hub (the request then
// fails and the next one uses the answer).
class CProxyCredentials : public QObject
{
    Q_OBJECT

public:
    // (host name, port) to (user name, password).
    using Key = QPair<QString, quint16>;
    using Map = QMap<Key, QPair<QString, QString>>;

    // With a manager: answers that manager's proxy requests.
    explicit CProxyCredentials(QNetworkAccessManager* manager = nullptr);

    // The process-wide instance through which stored credentials are looked up.
    static CProxyCredentials* instance();

    Map read() const;
    bool setCredentials(const QNetworkProxy& proxy, const QString& user, const QString& password);
    // Empty (null) when no user name or no password is stored for the proxy.
    QAuthenticator getCredentials(const QNetworkProxy& proxy) const;

    // The stored form of a map, and back; used by read and setCredentials.
    static QByteArray serialize(const Map& map);
    static Map deserialize(const QByteArray& bytes);

    // The request that carried this answerer's credentials was refused by
    // the proxy: the user is asked again (the network library does not
    // always ask a second time within the same request), and the manager's
    // cache does not offer the refused credentials again: later requests of
    // a shared manager's owner go through a fresh manager.
    void proxyRefused();
    // Whether stored credentials were offered since the last refusal.
    bool hasOffered() const { return !m_Offered.isEmpty(); }

signals:
    void doProxyAuthenticationRequired(QNetworkProxy proxy, QString realm);

public slots:
    void onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator);

private:
    // Proxies answered from the stored credentials, with the realm asked for.
    QList<QPair<QNetworkProxy, QString>> m_Offered;
};
