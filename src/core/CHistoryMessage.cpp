/*
 * Keeps the events of one message in a sorted list under a key of space ID and subject. The
 * constructor puts in the first event, addEvent replaces or inserts by history ID, and removeEvent
 * leaves the last event in place, so the list does not become empty. The records lock their own
 * fields, but the list has no lock here, so callers must keep calls on one message apart.
 */
#include "core/CHistoryMessage.h"

#include <algorithm>

#include "CGlobal.h"

namespace {
// The values an event order reads, taken once per record.
struct HistoryMessageOrderKey
{
    double time;
    quint32 sequence;
    quint32 id;
};

HistoryMessageOrderKey historyMessageOrderKey(const CHistoryEvent& event, int sortMode)
{
    // Sort mode 1 orders by start time and leaves the sequence at 0, so ties go straight to the
    // ID. Other modes use the last active time.
    if (sortMode == 1)
        return {event.getStartTime(), 0, event.getHistoryID()};
    return {event.getLastActiveTime(), event.getSequence(), event.getHistoryID()};
}

// Newest first, then the higher sequence, then the lower ID. With equal times, sequence 2 comes
// before 1; if those match too, ID 3 comes before 9.
bool historyMessageKeyBefore(const HistoryMessageOrderKey& a, const HistoryMessageOrderKey& b)
{
    if (a.time != b.time)
        return a.time > b.time;
    if (a.sequence != b.sequence)
        return a.sequence > b.sequence;
    return a.id < b.id;
}
} // namespace

// The key is taken once from the first event, so a later change of that event's subject does not
// change it.
CHistoryMessage::CHistoryMessage(quint32 messageID, int sortMode, const CHistoryEvent& first)
    : m_MessageID(messageID)
    , m_Key(first.getSpaceID(), first.getSubject())
    , m_SortMode(sortMode)
{
    m_SortedEvents.append(first);
}

CHistoryMessage::~CHistoryMessage() = default;

bool CHistoryMessage::comesBefore(const CHistoryEvent& a, const CHistoryEvent& b, int sortMode)
{
    return historyMessageKeyBefore(historyMessageOrderKey(a, sortMode), historyMessageOrderKey(b, sortMode));
}

bool CHistoryMessage::keyLess(const Key& a, const Key& b)
{
    if (a.first != b.first)
        return a.first < b.first;
    return a.second.compare(b.second, Qt::CaseSensitive) < 0;
}

// False means either that ID 0 was refused or that an event with this ID was replaced; true means
// a new entry.
bool CHistoryMessage::addEvent(const CHistoryEvent& event)
{
    const quint32 id = event.getHistoryID();
    if (id == 0) {
        kxPrintAssert("event.getHistoryID() > 0", __FILE__, __LINE__);
        return false;
    }
    bool added = true;
    // The old entry goes first, so the event appears once and moves to the place its current time
    // gives.
    for (int i = 0; i < m_SortedEvents.size(); ++i) {
        if (m_SortedEvents.at(i).getHistoryID() == id) {
            m_SortedEvents.remove(i);
            added = false;
            break;
        }
    }
    // The times of shared records move, so the list may be slightly out of
    // order; the bisection stays inside the list whatever it holds.
    const HistoryMessageOrderKey key = historyMessageOrderKey(event, m_SortMode);
    // Finds the first entry that must follow the new one. With times 900, 700 and 400, an event at
    // 800 goes to index 1.
    const auto at = std::partition_point(m_SortedEvents.begin(), m_SortedEvents.end(), [&](const CHistoryEvent& other) {
        return !historyMessageKeyBefore(key, historyMessageOrderKey(other, m_SortMode));
    });
    m_SortedEvents.insert(at, event);
    return added;
}

void CHistoryMessage::removeEvent(quint32 historyID, bool* found, bool* last)
{
    if (found)
        *found = false;
    if (last)
        *last = false;
    for (int i = 0; i < m_SortedEvents.size(); ++i) {
        if (m_SortedEvents.at(i).getHistoryID() != historyID)
            continue;
        if (found)
            *found = true;
        // The last event is not removed; last tells the caller that the message itself has to go.
        if (m_SortedEvents.size() > 1)
            m_SortedEvents.remove(i);
        else if (last)
            *last = true;
        return;
    }
}

CHistoryEvent CHistoryMessage::eventAt(int index)
{
    if (index == 0)
        sortEvents(m_SortMode);
    // An index outside the list gives a fresh record, for which isNull() is true.
    if (index < 0 || index >= m_SortedEvents.size())
        return CHistoryEvent();
    return m_SortedEvents.at(index);
}

void CHistoryMessage::sortEvents(int sortMode)
{
    if (sortMode == m_SortMode)
        return;
    // Stored so that later addEvent calls insert by the same order.
    m_SortMode = sortMode;
    // Sorted on a snapshot of the values: other threads may change the
    // records' times meanwhile.
    QVector<QPair<HistoryMessageOrderKey, CHistoryEvent>> keyed;
    keyed.reserve(m_SortedEvents.size());
    for (const CHistoryEvent& event : qAsConst(m_SortedEvents))
        keyed.append(qMakePair(historyMessageOrderKey(event, sortMode), event));
    std::stable_sort(keyed.begin(), keyed.end(),
        [](const auto& a, const auto& b) { return historyMessageKeyBefore(a.first, b.first); });
    for (int i = 0; i < keyed.size(); ++i)
        m_SortedEvents[i] = keyed.at(i).second;
}

CHistoryMessage::Key CHistoryMessage::getKey()
{
    if (m_SortedEvents.isEmpty()) {
        kxPrintAssert("!m_SortedEvents.isEmpty()", __FILE__, __LINE__);
        return Key(0, QString());
    }
    return m_Key;
}

bool CHistoryMessage::lessThan(CHistoryMessage& other)
{
    return keyLess(getKey(), other.getKey());
}
