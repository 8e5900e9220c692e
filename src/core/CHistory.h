#pragma once

#include <atomic>

#include <QObject>
#include <QString>

class CEvent;
class CSpace;

// The activity history: what users see of every change, invitation and
// transfer. This is the part the Spaces call; the store, its entries and
// messages come with the history itself.
class CHistory : public QObject
{
    Q_OBJECT

public:
    CHistory();
    ~CHistory() override;

    // Records an outgoing event of a Space; called inside the transaction that
    // queues the event, so that both rows are kept or dropped together.
    virtual bool addOutgoingEvent(CSpace& space, const CEvent& event, quint32 historyID, quint32 fileID,
                                  quint32 versionID, const QString& localPath, const QString& localName);
    // The hosting server reported the Space as deleted.
    virtual void spaceDeleted(quint32 spaceID);

    // Counts of the calls, for those that check what reached the history.
    int outgoingEventCount() const { return m_OutgoingEvents; }
    int spaceDeletedCount() const { return m_SpaceDeletedCalls; }

private:
    std::atomic<int> m_OutgoingEvents{0};
    std::atomic<int> m_SpaceDeletedCalls{0};
};

CHistory* history();
bool historyExists();
