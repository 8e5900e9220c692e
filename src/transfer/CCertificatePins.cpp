/*
 * Keeps one table of certificate digests by host and port for the whole process, guarded by a
 * mutex, and passes refusals to the switchboard over a queued connection, so the receiver does not
 * run inside announceRefusal().
 */
#include "CCertificatePins.h"

#include "CGlobal.h"
#include "CSwitchBoard.h"

CCertificatePins::CCertificatePins()
{
    const bool relayed = connect(this, &CCertificatePins::doCertificateRefused, CSwitchBoard::instance(),
        &CSwitchBoard::doCertificateRefused, Qt::QueuedConnection);
    KX_ASSERT(relayed);
}

CCertificatePins* CCertificatePins::instance()
{
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    static CCertificatePins* pins = new CCertificatePins();
    return pins;
}

QString CCertificatePins::key(const QString& host, int port)
{
    // Hosts are lower-cased, so "Example" and "example" on port 443 share the key "example|443".
    return QStringLiteral("%1|%2").arg(host.toLower()).arg(port);
}

void CCertificatePins::pin(const QString& host, int port, const QByteArray& sha256)
{
    QMutexLocker locker(&m_Mutex);
    // Inserting replaces, so a host and port hold only the digest pinned last.
    m_Pins.insert(key(host, port), sha256);
}

void CCertificatePins::unpin(const QString& host, int port)
{
    QMutexLocker locker(&m_Mutex);
    m_Pins.remove(key(host, port));
}

bool CCertificatePins::isPinned(const QString& host, int port, const QByteArray& sha256) const
{
    QMutexLocker locker(&m_Mutex);
    const auto found = m_Pins.constFind(key(host, port));
    // An empty digest matches no pin, even if an empty one was stored.
    return !sha256.isEmpty() && found != m_Pins.constEnd() && *found == sha256;
}

void CCertificatePins::announceRefusal(const QString& host, int port, const QByteArray& sha256, const QString& reason)
{
    emit doCertificateRefused(host, port, sha256, reason);
}
