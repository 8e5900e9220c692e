/*
 * Keeps attributes in a mutex-guarded map and answers only when the caller's change time equals
 * the stored one.
 */
#include "CAttributeMemo.h"

#include <QMutexLocker>

CAttributeMemo& CAttributeMemo::instance()
{
    static CAttributeMemo memo;
    return memo;
}

bool CAttributeMemo::find(const Key& key, qint64 changeTimeNs, Attributes* attributes) const
{
    QMutexLocker locker(&m_Mutex);
    const auto found = m_Entries.find(key);
    if (found == m_Entries.end() || found->second.changeTimeNs != changeTimeNs)
        return false;
    *attributes = found->second.attributes;
    return true;
}

void CAttributeMemo::remember(const Key& key, qint64 changeTimeNs, qint64 readStartNs, const Attributes& attributes)
{
    QMutexLocker locker(&m_Mutex);
    // A read started at 10 s keeps a change time of 8 s but not one of 8.1 s; erasing also drops
    // what an earlier read stored.
    if (changeTimeNs > readStartNs - kSettledNs) {
        m_Entries.erase(key);
        return;
    }
    // Only a new key can exceed the limit, so updating a known entry never empties the map.
    if (m_Entries.size() >= kMaxEntries && m_Entries.find(key) == m_Entries.end())
        m_Entries.clear();
    m_Entries[key] = Entry{changeTimeNs, attributes};
}

void CAttributeMemo::clear()
{
    QMutexLocker locker(&m_Mutex);
    m_Entries.clear();
}

size_t CAttributeMemo::size() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Entries.size();
}
