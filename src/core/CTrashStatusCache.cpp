/*
 * Answers from a table whether a Space's trash holds entries, and asks the database when the table
 * has no answer. Each change or reset raises a counter that getTrashStatus() compares around its
 * unlocked database read.
 */
#include "CTrashStatusCache.h"

#include <atomic>

#include <QMutexLocker>

#include "CAssertText.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"

namespace {
std::atomic<CTrashStatusCache*> s_TrashStatusCache {nullptr};
} // namespace

CTrashStatusCache* CTrashStatusCache::instance()
{
    return QmSingleton::instance(s_TrashStatusCache, [] { return new CTrashStatusCache(); });
}

CTrashStatusCache* CTrashStatusCache::existingInstance()
{
    // Without the singleton mutex: asked while the database lock is held.
    return s_TrashStatusCache.load(std::memory_order_acquire);
}

CTrashStatusCache::CTrashStatusCache()
{
    const bool connected = bool(connect(
        CSwitchBoard::instance(), &CSwitchBoard::trashContentChanged, this, &CTrashStatusCache::onTrashContentChanged));
    KX_ASSERT_TEXT(connected, "connect_result");
}

int CTrashStatusCache::getTrashStatus(uint spaceID)
{
    quint64 generation = 0;
    {
        QMutexLocker locker(&m_Mutex);
        const auto known = m_HasEntries.constFind(spaceID);
        if (known != m_HasEntries.constEnd())
            return known.value() ? eTrashHasEntries : eTrashEmpty;
        // If this is 4 and a change during the read makes it 5, the answer is still returned but
        // not stored, so the next call reads again. The counter covers all Spaces, so a change in
        // another one has the same effect.
        generation = m_Generation;
    }
    const bool hasEntries = CDBAPI().hasFiles(spaceID, CDBFileFlag::getSqlValues(20));
    QMutexLocker locker(&m_Mutex);
    if (m_Generation == generation)
        m_HasEntries.insert(spaceID, hasEntries);
    return hasEntries ? eTrashHasEntries : eTrashEmpty;
}

void CTrashStatusCache::forgetAll()
{
    QMutexLocker locker(&m_Mutex);
    m_HasEntries.clear();
    ++m_Generation;
}

void CTrashStatusCache::onTrashContentChanged(uint spaceID)
{
    {
        // The entry is gone before the signal, so a receiver asking at once gets a new read.
        QMutexLocker locker(&m_Mutex);
        m_HasEntries.remove(spaceID);
        ++m_Generation;
    }
    emit trashStatusChanged(spaceID);
}
