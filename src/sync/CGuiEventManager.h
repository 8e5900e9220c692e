#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include "sync/CGenerateEvent.h"
#include "sync/IGuiEventGroups.h"

// The GUI event groups of one Space: the events that user actions produced,
// kept by group until the synchroniser has applied them. This holds what the
// generator and its callers need: recording a commit (with the history rows
// of imports) and waking the synchroniser, finishing events with their
// result, and releasing a group's path locks when its last event is done.
// Applying the events is the synchroniser's job.
class CGuiEventManager : public QObject
{
    Q_OBJECT

public:
    enum EGroupState { eGroupUnknown = 0, eGroupOpen = 1, eGroupSucceeded = 2, eGroupFailed = 3 };

    // The manager of a Space, made on first use.
    static QSharedPointer<CGuiEventManager> ofSpace(quint32 spaceID);
    // Answers IGuiEventGroups from the recorded groups.
    static void registerHook();

    quint32 spaceID() const { return m_SpaceID; }

    // Records the items of one commit in one transaction: every event must be
    // a GUI event of this Space; imports with a history code get their history
    // row. The accepted items come back with their history IDs set.
    QList<CGenerateEvent::EventItem> addEvents(const QList<CGenerateEvent::EventItem>& items);
    // Reports the items as finished; a group whose last event finished
    // releases its path locks in this Space.
    void finishEvents(const QList<CGenerateEvent::EventItem>& items, bool success);

    bool hasPendingGroups() const;
    QList<QByteArray> pendingGroups() const;
    // The recorded events of a group, in the order of their event IDs.
    QList<CEvent> pendingEvents(const QByteArray& groupID) const;
    EGroupState groupState(const QByteArray& groupID) const;
    // Parks the event's group until the resource is downloaded; only a
    // recorded group can wait.
    bool waitForDownload(const CEvent& event, const QByteArray& resourceID);
    QByteArray parkedResource(const QByteArray& groupID) const;

signals:
    void doGuiEventProcessingFinished(QByteArray eventGroupGlobalID, uint guiEventID, bool result);
    void doGuiEventProcessingWaitForDownload(QByteArray eventGroupGlobalID, uint guiEventID);
    void doGuiEventGroupProcessingFinished(QByteArray eventGroupGlobalID, bool result);

private:
    explicit CGuiEventManager(quint32 spaceID);

    struct Group
    {
        QMap<quint32, CEvent> m_Events; // by event ID
        bool m_Failed = false;
        QByteArray m_WaitingFor;
    };

    const quint32 m_SpaceID;
    mutable QMutex m_Mutex; // guards m_Groups and m_Finished
    QHash<QByteArray, Group> m_Groups;
    QHash<QByteArray, bool> m_Finished; // outcome of groups that ended
    QList<QByteArray> m_FinishedOrder; // oldest first, bounded
};
