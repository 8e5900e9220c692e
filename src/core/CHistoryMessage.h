#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include "core/CHistoryEvent.h"

// The history records of one Space with one Subject (one file, folder or
// member), newest activity first. The history announces messages by their
// ID. A message with ID 0 is a key for looking up the message of a record.
class CHistoryMessage
{
public:
    using Key = QPair<quint32, QString>; // (Space ID, Subject)

    CHistoryMessage(quint32 messageID, int sortMode, const CHistoryEvent& first);
    virtual ~CHistoryMessage();
    CHistoryMessage(const CHistoryMessage&) = delete;
    CHistoryMessage& operator=(const CHistoryMessage&) = delete;

    quint32 getMessageID() const { return m_MessageID; }
    int eventCount() const { return m_SortedEvents.size(); }
    int sortMode() const { return m_SortMode; }

    // True when no event with the record's history ID was in the message.
    bool addEvent(const CHistoryEvent& event);
    // Removes the event unless it is the only one (then last is set).
    void removeEvent(quint32 historyID, bool* found, bool* last);
    CHistoryEvent eventAt(int index);
    // Orders the events by the given mode when they are ordered otherwise.
    void sortEvents(int sortMode);
    Key getKey();
    // The key without the checks of getKey, for look-ups.
    const Key& key() const { return m_Key; }
    bool lessThan(CHistoryMessage& other);

    // Event order: mode 0 by last activity, mode 1 by start.
    static bool comesBefore(const CHistoryEvent& a, const CHistoryEvent& b, int sortMode);
    static bool keyLess(const Key& a, const Key& b);

private:
    const quint32 m_MessageID;
    // Every event of a message has its key (a record leaves its message
    // before its Subject changes), so the key is kept from the first one.
    const Key m_Key;
    int m_SortMode;
    QVector<CHistoryEvent> m_SortedEvents;
};
