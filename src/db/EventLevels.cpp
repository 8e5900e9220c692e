/*
 * Keeps per-Space queue counters and a history mark in memory, behind one mutex. Counting or
 * queueing work stamps the Space with the current history ID, which raiseHistoryID() moves
 * forward. checkIdle() then reads the counters and takes the mark, so a second call without new
 * work in between reports mark 0.
 */
#include "EventLevels.h"

#include <cstdlib>

#include "CGlobal.h"
#include "CSingleton.h"
#include "db/CDBAPI.h"

namespace {
std::atomic<EventLevels*> s_EventLevelsInstance{nullptr};

bool isValidSlot(int slot)
{
    return slot >= 0 && slot < EventLevels::eSlotCount;
}
} // namespace

EventLevels* EventLevels::instance()
{
    EventLevels* levels = s_EventLevelsInstance.load(std::memory_order_acquire);
    if (levels)
        return levels;
    // The statement runs before any mutex is taken: it waits for the database
    // lock, whose holder may itself be about to ask for a singleton. A thread
    // that loses the race to create the object drops the number it read.
    const quint32 historyId = CDBAPI().getMaxHistoryID();
    return QmSingleton::instance(s_EventLevelsInstance, [historyId] { return new EventLevels(historyId); });
}

EventLevels::EventLevels(quint32 historyId)
    : m_CurrentHistoryID(historyId)
{
}

EventLevels::~EventLevels()
{
    // Clears the pointer only if it holds this object; an instance built directly leaves the
    // shared one registered.
    EventLevels* self = this;
    s_EventLevelsInstance.compare_exchange_strong(self, nullptr);
}

void EventLevels::setCount(quint32 spaceId, int slot, int count)
{
    KX_ASSERT(isValidSlot(slot));
    if (!isValidSlot(slot))
        return;
    QMutexLocker locker(&m_Mutex);
    SpaceLevels& levels = m_Levels[spaceId];
    // An uncounted slot holds -1, so a first count of 0 also stamps the mark; 0 over 0 leaves it
    // alone.
    if (count > 0 || levels.m_Counters[slot] != 0)
        levels.m_HistoryMark = m_CurrentHistoryID;
    levels.m_Counters[slot] = count;
}

void EventLevels::increment(quint32 spaceId, int slot)
{
    KX_ASSERT(isValidSlot(slot));
    if (!isValidSlot(slot))
        return;
    QMutexLocker locker(&m_Mutex);
    SpaceLevels& levels = m_Levels[spaceId];
    levels.m_HistoryMark = m_CurrentHistoryID;
    int& counter = levels.m_Counters[slot];
    // The first row in an uncounted queue gives 1, where plain addition would turn -1 into 0 and
    // look idle.
    counter = counter <= 0 ? 1 : counter + 1;
}

bool EventLevels::checkIdle(quint32 spaceId, quint32* mark)
{
    QMutexLocker locker(&m_Mutex);
    auto it = m_Levels.find(spaceId);
    if (it == m_Levels.end())
        return false;
    int sum = 0;
    // Absolute values keep an uncounted -1 from cancelling a waiting row: -1 and 1 sum to 2, not
    // 0.
    for (int counter : it->m_Counters)
        sum += std::abs(counter);
    if (mark)
        *mark = it->m_HistoryMark;
    // The mark is used up even when the Space is not idle or the caller passed no pointer.
    it->m_HistoryMark = 0;
    return sum == 0;
}

int EventLevels::sumCounters(quint32 spaceId, const QSet<int>& slotSet)
{
    QMutexLocker locker(&m_Mutex);
    auto it = m_Levels.constFind(spaceId);
    if (it == m_Levels.constEnd())
        return 0;
    int sum = 0;
    for (int slot : slotSet) {
        if (isValidSlot(slot))
            sum += std::abs(it->m_Counters[slot]);
    }
    return sum;
}

void EventLevels::removeSpace(quint32 spaceId)
{
    QMutexLocker locker(&m_Mutex);
    m_Levels.remove(spaceId);
}

void EventLevels::raiseHistoryID(quint32 historyId)
{
    QMutexLocker locker(&m_Mutex);
    // The ID never goes back, so a late call with an older row changes nothing.
    if (historyId > m_CurrentHistoryID)
        m_CurrentHistoryID = historyId;
}

quint32 EventLevels::currentHistoryID()
{
    QMutexLocker locker(&m_Mutex);
    return m_CurrentHistoryID;
}

EventLevels::SpaceLevels EventLevels::levelsOf(quint32 spaceId)
{
    QMutexLocker locker(&m_Mutex);
    return m_Levels.value(spaceId);
}
