/*
 * Keeps the web sessions in a map that is shared between threads. create puts an entry in,
 * validate checks and renews it, and invalidate sets its flag without removing it. Callers receive
 * copies, so changes to the table go through these methods under the mutex.
 */
#include "CWebSessions.h"

#include <QMutexLocker>

#include "CGlobal.h"
#include "CSingleton.h"
#include "cryptography/CHash.h"

QM_DEFINE_SINGLETON(CWebSessions, webSessions)

QString CWebSession::logText() const
{
    const QByteArray hash = CHash::sha256(m_UserAgent.toUtf8() + m_Id).toHex();
    return QStringLiteral("CWebSession(%1,%2)").arg(m_UserAgent, QString::fromLatin1(hash));
}

CWebSessions* CWebSessions::instance()
{
    return webSessions();
}

QDateTime CWebSessions::now() const
{
    Clock clock;
    {
        // The clock is copied under the lock and called after its release, so a clock function may
        // itself use this table.
        QMutexLocker lock(&m_Mutex);
        clock = m_Clock;
    }
    return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc();
}

void CWebSessions::setClock(const Clock& clock)
{
    QMutexLocker lock(&m_Mutex);
    m_Clock = clock;
}

CWebSession CWebSessions::create(const QString& remoteAddress, const QString& userAgent)
{
    CWebSession session;
    // now() locks the same mutex, and a QMutex is not recursive by default, so the time is taken
    // before the lock.
    session.m_Created = session.m_LastAccess = now();
    session.m_RemoteAddress = remoteAddress;
    session.m_UserAgent = userAgent;
    QMutexLocker lock(&m_Mutex);
    // Eight random bytes make a clash all but impossible; a clash must still
    // not hand one client another's session.
    do {
        session.m_Id = CHash::randomBytes(CWebSession::kIdBytes)
                           .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    } while (m_Sessions.contains(session.m_Id));
    m_Sessions.insert(session.m_Id, session);
    return session;
}

CWebSession CWebSessions::find(const QByteArray& id) const
{
    QMutexLocker lock(&m_Mutex);
    return m_Sessions.value(id);
}

bool CWebSessions::contains(const QByteArray& id) const
{
    QMutexLocker lock(&m_Mutex);
    return !id.isEmpty() && m_Sessions.contains(id);
}

CWebSessions::EValidation CWebSessions::validate(const QByteArray& id, CWebSession* found)
{
    const QDateTime time = now();
    QMutexLocker lock(&m_Mutex);
    const auto it = m_Sessions.find(id);
    if (id.isEmpty() || it == m_Sessions.end())
        return eUnknown;
    // Copied before the renewal, so the caller sees the previous last access.
    if (found)
        *found = *it;
    // With a last access at 12:00:00 the session is still valid at 12:15:00 and times out after
    // that. An idle session reports this result even when it is also marked invalid.
    if (it->m_LastAccess.addSecs(kIdleTimeoutSecs) < time)
        return eIdleTimeout;
    if (it->m_Created.addSecs(kAbsoluteTimeoutSecs) < time)
        return eAbsoluteTimeout;
    if (it->m_Invalid)
        return eInvalid;
    it->m_LastAccess = time;
    return eValid;
}

bool CWebSessions::invalidate(const QByteArray& id, CWebSession* found)
{
    QMutexLocker lock(&m_Mutex);
    const auto it = m_Sessions.find(id);
    if (id.isEmpty() || it == m_Sessions.end())
        return false;
    it->m_Invalid = true;
    // Copied after the change, so the caller's copy has m_Invalid set.
    if (found)
        *found = *it;
    return true;
}
