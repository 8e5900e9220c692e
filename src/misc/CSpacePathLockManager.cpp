/*
 * Grants and releases path locks held in one hash table, keyed by Space, path and trash state. An
 * entry exists only while someone holds it.
 */
#include "CSpacePathLockManager.h"

#include "CGlobal.h"
#include "CSingleton.h"

QM_DEFINE_SINGLETON(CSpacePathLockManager, spacePathLockManager)

CSpacePathLockManager::CSpacePathLockManager()
{
    // Keeps the table from shrinking and growing again each time the last
    // lock goes and the next comes.
    m_Locks.reserve(64);
}

bool CSpacePathLockManager::lock(const CSpacePathLock& request, const QByteArray& identifier)
{
    KX_ASSERT(!identifier.isEmpty());
    if (identifier.isEmpty())
        return false;
    QMutexLocker locker(&m_Mutex);
    CSpacePathKey key = request.getKey();
    // One mutex hold covers the entry and its folders, so no other thread can slip in between;
    // tryLockPath() relies on it. If A holds /a exclusively, B's request for /a/b gets /a/b, then
    // fails at /a, and B still has to unlock.
    bool granted = tryLockPath(key, request.getType(), identifier);
    while (granted && key.getPath().hasParent()) {
        key = key.parent();
        granted = tryLockPath(key, CSpacePathLock::eShared, identifier);
    }
    return granted;
}

bool CSpacePathLockManager::tryLockPath(const CSpacePathKey& key, int type, const QByteArray& identifier)
{
    KX_ASSERT(!identifier.isEmpty());
    if (identifier.isEmpty())
        return false;
    if (key.getPath().isEmpty())
        return true;
    // Only the two types exist; anything else would register a type that no
    // conflict test knows.
    KX_ASSERT((type == CSpacePathLock::eShared || type == CSpacePathLock::eExclusive));
    if (type != CSpacePathLock::eShared && type != CSpacePathLock::eExclusive)
        return false;
    const bool exclusive = type == CSpacePathLock::eExclusive;
    auto it = m_Locks.find(key);
    if (it != m_Locks.end()) {
        const Entry& entry = *it;
        // A sole holder may lock again or turn shared into exclusive; with a second holder the
        // upgrade is refused.
        const bool soleHolder = entry.m_Holders.size() == 1 && entry.m_Holders.contains(identifier);
        if (entry.m_Type == CSpacePathLock::eExclusive) {
            if (!soleHolder)
                return false;
        } else if (exclusive && !soleHolder) {
            return false;
        }
    } else {
        it = m_Locks.insert(key, Entry());
    }
    // Holders are listed once and not counted, so a single unlock() undoes repeated locks.
    if (!it->m_Holders.contains(identifier))
        it->m_Holders.append(identifier);
    // The type is raised but not lowered: the shared lock taken on a folder for its child leaves
    // the holder's exclusive lock there intact.
    if (exclusive)
        it->m_Type = CSpacePathLock::eExclusive;
    return true;
}

void CSpacePathLockManager::unlock(const QByteArray& identifier)
{
    KX_ASSERT(!identifier.isEmpty());
    if (identifier.isEmpty())
        return;
    QMutexLocker locker(&m_Mutex);
    for (auto it = m_Locks.begin(); it != m_Locks.end();) {
        auto& holders = it->m_Holders;
        // Runs backwards so that a removal does not shift indexes still to be visited.
        for (int i = holders.size() - 1; i >= 0; --i) {
            if (holders.at(i) == identifier)
                holders.remove(i);
        }
        // An entry without holders must go: isLocked() would still report it, and an exclusive one
        // would refuse everybody, as nobody is its sole holder.
        if (it->m_Holders.isEmpty())
            it = m_Locks.erase(it);
        else
            ++it;
    }
}

void CSpacePathLockManager::unlock(const QByteArray& identifier, uint spaceID)
{
    KX_ASSERT(!identifier.isEmpty());
    if (identifier.isEmpty())
        return;
    QMutexLocker locker(&m_Mutex);
    for (auto it = m_Locks.begin(); it != m_Locks.end();) {
        if (it.key().getSpaceID() != spaceID) {
            ++it;
            continue;
        }
        auto& holders = it->m_Holders;
        for (int i = holders.size() - 1; i >= 0; --i) {
            if (holders.at(i) == identifier)
                holders.remove(i);
        }
        if (it->m_Holders.isEmpty())
            it = m_Locks.erase(it);
        else
            ++it;
    }
}

bool CSpacePathLockManager::isLocked(const CSpacePathKey& key) const
{
    QMutexLocker locker(&m_Mutex);
    // A snapshot: the answer can be outdated once the mutex is released.
    return m_Locks.contains(key);
}
