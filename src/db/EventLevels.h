#pragma once

#include <QMap>
#include <QMutex>
#include <QSet>

// How many rows wait in each Space's work queues, and which activity-history
// row was the newest when work was last queued or counted; lets the end of a
// Space's log ask whether the Space is idle without a query.
//
// Slots: 0 incoming events, 1 outgoing events, 2 file-system events,
// 3 delayed file-system events, 4 (no queue), 5 outgoing transfers.
class EventLevels
{
public:
    enum { eSlotCount = 6 };

    struct SpaceLevels
    {
        quint32 m_HistoryMark = 0;
        // -1 while the queue has not been counted. Slot 4 has no queue and
        // starts (and stays) at 0, so it never keeps a Space from being idle.
        int m_Counters[eSlotCount] = {-1, -1, -1, -1, 0, -1};
    };

    // Created on first use with the highest history row ID; the database is
    // read before any mutex is taken, so a caller inside a transaction never
    // waits for a thread that waits for the database lock.
    static EventLevels* instance();

    void setCount(quint32 spaceId, int slot, int count);
    void increment(quint32 spaceId, int slot);
    bool checkIdle(quint32 spaceId, quint32* mark);
    int sumCounters(quint32 spaceId, const QSet<int>& slotSet);
    void removeSpace(quint32 spaceId);
    void raiseHistoryID(quint32 historyId);

    quint32 currentHistoryID();
    // The counters of a Space (a default entry when it has none); for tests.
    SpaceLevels levelsOf(quint32 spaceId);

    // Built with a given history id; instance() reads it from the database.
    explicit EventLevels(quint32 historyId);
    virtual ~EventLevels();

private:
    QMutex m_Mutex;                       // guards everything below
    QMap<quint32, SpaceLevels> m_Levels;
    quint32 m_CurrentHistoryID = 0;
};
