#include "CProxyCredentials.h"

#include <QDataStream>
#include <QMutex>
#include <QNetworkAccessManager>

#include "CGlobal.h"
#include "CNetworkAccessManagers.h"
#include "CSettings.h"
#include "CSettingData.h"
#include "CSwitchBoard.h"
#include "core/CNetworkState.h"
#include "cryptography/CStaticMasterCrypter.h"

CProxyCredentials::CProxyCredentials(QNetworkAccessManager* manager)
    : QObject(manager)
{
    if (!manager)
        return;
    const bool asked = connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
        &CProxyCredentials::onProxyAuthenticationRequired, Qt::DirectConnection);
    KX_ASSERT(asked);
    const bool relayed = connect(this, &CProxyCredentials::doProxyAuthenticationRequired, CSwitchBoard::instance(),
        &CSwitchBoard::doProxyAuthenticationRequired, Qt::QueuedConnection);
    KX_ASSERT(relayed);
}

CProxyCredentials* CProxyCredentials::instance()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    static CProxyCredentials* shared = new CProxyCredentials();
    return shared;
}

QByteArray CProxyCredentials::serialize(const Map& map)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(map.size());
    // Greatest key first, as QDataStream writes a map.
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        stream << it.key().first << it.key().second << it.value().first << it.value().second;
    }
    return bytes;
}

CProxyCredentials::Map CProxyCredentials::deserialize(const QByteArray& bytes)
{
    Map map;
    QDataStream stream(bytes);
    quint32 count = 0;
    stream >> count;
    // The count is read from the value: each entry takes at least 18 bytes,
    // so a damaged count cannot make the loop run on without data.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok && !stream.atEnd(); ++i) {
        QString host;
        quint16 port = 0;
        QString user;
        QString password;
        stream >> host >> port >> user >> password;
        if (stream.status() != QDataStream::Ok)
            break;
        map.insert(Key(host, port), qMakePair(user, password));
    }
    return map;
}

CProxyCredentials::Map CProxyCredentials::read() const
{
    const QString stored = settings()->getString(ESetting::ProxyCredentials);
    if (stored.isEmpty())
        return {};
    QByteArray plain;
    if (!CStaticMasterCrypter().decrypt(QByteArray::fromBase64(stored.toLatin1()), plain)) {
        LOG_CRITICAL << "Failed to decrypt proxy credentials";
        settings()->setSetting(ESetting::ProxyCredentials, QString());
        return {};
    }
    return deserialize(plain);
}

bool CProxyCredentials::setCredentials(const QNetworkProxy& proxy, const QString& user, const QString& password)
{
    Map map = read();
    map.insert(Key(proxy.hostName(), proxy.port()), qMakePair(user, password));
    QByteArray encrypted;
    if (!CStaticMasterCrypter().encrypt(serialize(map), encrypted) || encrypted.isEmpty()) {
        LOG_CRITICAL << "Failed to encrypt proxy credentials";
        return false;
    }
    settings()->setSetting(ESetting::ProxyCredentials, QString::fromLatin1(encrypted.toBase64()));
    QMetaObject::invokeMethod(CNetworkState::instance(), "onCheckOnline", Qt::QueuedConnection);
    return true;
}

QAuthenticator CProxyCredentials::getCredentials(const QNetworkProxy& proxy) const
{
    const Map map = read();
    const auto found = map.constFind(Key(proxy.hostName(), proxy.port()));
    QAuthenticator authenticator;
    if (found == map.constEnd() || found->first.isEmpty() || found->second.isEmpty())
        return authenticator;
    authenticator.setUser(found->first);
    authenticator.setPassword(found->second);
    return authenticator;
}

void CProxyCredentials::onProxyAuthenticationRequired(const QNetworkProxy& proxy, QAuthenticator* authenticator)
{
    KX_ASSERT(authenticator);
    if (!authenticator)
        return;
    const QAuthenticator stored = instance()->getCredentials(proxy);
    // The proxy is logged by host and port only: never with its credentials.
    const QString where = QStringLiteral("%1:%2").arg(proxy.hostName()).arg(proxy.port());
    if (stored.isNull()) {
        LOG_DEBUG << "requesting proxy credentials" << this << where;
        emit doProxyAuthenticationRequired(proxy, authenticator->realm());
        return;
    }
    if (stored.user() == authenticator->user() && stored.password() == authenticator->password()) {
        for (int i = m_Offered.size() - 1; i >= 0; --i) {
            if (m_Offered.at(i).first == proxy)
                m_Offered.removeAt(i);
        }
        LOG_DEBUG << "wrong proxy credentials supplied" << this << where;
        emit doProxyAuthenticationRequired(proxy, authenticator->realm());
        return;
    }
    authenticator->setUser(stored.user());
    authenticator->setPassword(stored.password());
    m_Offered.append(qMakePair(proxy, authenticator->realm()));
}

void CProxyCredentials::proxyRefused()
{
    // The manager must not offer the refused credentials from its own cache.
    // A shared manager gives way to a fresh one for later requests: flushing
    // it would end every other engine's request in flight on it. An engine's
    // own manager serves that engine alone and is flushed.
    if (auto* manager = qobject_cast<QNetworkAccessManager*>(parent())) {
        if (!CNetworkAccessManagers::retire(manager))
            manager->clearAccessCache();
    }
    const auto offered = m_Offered;
    m_Offered.clear();
    for (const auto& entry : offered) {
        LOG_DEBUG << "wrong proxy credentials supplied" << this
                  << QStringLiteral("%1:%2").arg(entry.first.hostName()).arg(entry.first.port());
        emit doProxyAuthenticationRequired(entry.first, entry.second);
    }
}
