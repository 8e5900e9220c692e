/*
 * Counts failed logins per client and turns the count into a waiting time. The queries and
 * recordFailure take the mutex and read through recordOf, so an expired record counts as none
 * everywhere. The private helpers take no lock themselves: QMutex is not recursive, so a public
 * method called from inside another would deadlock.
 */
#include "CLoginThrottle.h"

#include <algorithm>

CLoginThrottle* CLoginThrottle::instance()
{
    static CLoginThrottle s_Throttle;
    return &s_Throttle;
}

QDateTime CLoginThrottle::now() const
{
    return m_Clock ? m_Clock() : QDateTime::currentDateTimeUtc();
}

void CLoginThrottle::setClock(const Clock& clock)
{
    QMutexLocker locker(&m_Mutex);
    m_Clock = clock;
}

qint64 CLoginThrottle::delayOf(int failures)
{
    if (failures <= 0)
        return 0;
    // Failures 1 to 5 give 250, 500, 1000, 2000 and 4000 ms, and the cap holds from there on.
    // Limiting the shift keeps it from overflowing at high counts.
    const int doublings = std::min(failures - 1, 16);
    return std::min(kBaseDelayMs << doublings, kMaxDelayMs);
}

CLoginThrottle::Record CLoginThrottle::recordOf(const QString& client) const
{
    const Record record = m_Clients.value(client);
    if (record.failures > 0 && record.lastFailure.secsTo(now()) >= kForgetSecs)
        return Record();
    return record;
}

qint64 CLoginThrottle::delayFor(const QString& client) const
{
    QMutexLocker locker(&m_Mutex);
    return delayOf(recordOf(client).failures);
}

bool CLoginThrottle::isPenalised(const QString& client) const
{
    QMutexLocker locker(&m_Mutex);
    const Record record = recordOf(client);
    return record.failures > 0 && record.lastFailure.msecsTo(now()) < delayOf(record.failures);
}

int CLoginThrottle::failures(const QString& client) const
{
    QMutexLocker locker(&m_Mutex);
    return recordOf(client).failures;
}

void CLoginThrottle::recordFailure(const QString& client)
{
    QMutexLocker locker(&m_Mutex);
    Record record = recordOf(client);
    record.failures = std::min(record.failures + 1, 1000);
    record.lastFailure = now();
    // A client already on record only has its entry replaced, so nobody is dropped for it.
    if (!m_Clients.contains(client) && m_Clients.size() >= kMaxClients) {
        const auto oldest = std::min_element(m_Clients.begin(), m_Clients.end(), [](const Record& a, const Record& b) {
            return a.lastFailure < b.lastFailure;
        });
        m_Clients.erase(oldest);
    }
    m_Clients.insert(client, record);
}

void CLoginThrottle::recordSuccess(const QString& client)
{
    QMutexLocker locker(&m_Mutex);
    m_Clients.remove(client);
}

void CLoginThrottle::clear()
{
    QMutexLocker locker(&m_Mutex);
    m_Clients.clear();
}
