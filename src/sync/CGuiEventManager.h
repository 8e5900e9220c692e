#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSharedPointer>

#include "sync/CGenerateEvent.h"
#include "sync/IGuiEventGroups.h"

// The GUI event groups of one Space: the events that user actions produced,
// kept in memory by group. The synchronizer task takes them one at a time,
// serving the groups in turn, before any incoming event; an event may wait
// for the download of its content. When every event of a group is finished
// the group's path locks are released and its result is announced.
class CGuiEventManager : public QObject
{
    Q_OBJECT

public:
    enum EGroupState { eGroupUnknown = 0, eGroupOpen = 1, eGroupSucceeded = 2, eGroupFailed = 3 };

    // Ended groups whose result stays queryable, newest first kept.
    static constexpr int kResultsKept = 1000;

    // The manager of a Space, made on first use.
    static QSharedPointer<CGuiEventManager> ofSpace(quint32 spaceID);
    // Answers IGuiEventGroups from the recorded groups.
    static void registerHook();

    quint32 spaceID() const { return m_SpaceID; }

    // Records the items of one commit in one transaction: every event must be
    // a GUI event of this Space; imports with a history code get their history
    // row. The accepted items come back with their history IDs set.
    QList<CGenerateEvent::EventItem> addEvents(const QList<CGenerateEvent::EventItem>& items);
    // Finishes the items with one result (a cancelled commit: false).
    void finishEvents(const QList<CGenerateEvent::EventItem>& items, bool success);
    void cancelEvents(const QList<CGenerateEvent::EventItem>& items) { finishEvents(items, false); }

    // ---- The synchronizer's side ------------------------------------------
    bool hasEvents() const;
    // The next event to apply (ET_EndOfStream when none): one event of each
    // group in turn, the events of a group in ascending ID.
    CEvent takeNextEvent();
    // The event has been dealt with; the last open event ends its group.
    void finishEvent(const CEvent& event, bool result);
    // Parks the event until its content is downloaded; false when the
    // download is refused or the event belongs to no open group.
    bool waitForDownload(const CEvent& event, const QByteArray& resourceID, qint64 size);
    // A download ended: waiting events are queued again, or fail with it.
    void blobDownloadFinished(const QByteArray& resourceID, bool success);
    // Finishes every queued and waiting event as failed (an event the task
    // holds is left to it).
    void abortAllEvents();

    bool hasPendingGroups() const;
    QList<QByteArray> pendingGroups() const;
    // The unfinished events of a group, in the order of their event IDs.
    QList<CEvent> pendingEvents(const QByteArray& groupID) const;
    EGroupState groupState(const QByteArray& groupID) const;
    int getGroupState(const QByteArray& groupID) const { return int(groupState(groupID)); }
    // The resource an event of the group waits for, if any.
    QByteArray parkedResource(const QByteArray& groupID) const;

    // The text shown while the event is applied.
    static QString getDisplayInfo(const CEvent& event);

signals:
    void doGuiEventProcessingStarted(QByteArray eventGroupGlobalID, uint guiEventID, QString displayInfo);
    void doGuiEventProcessingFinished(QByteArray eventGroupGlobalID, uint guiEventID, bool result);
    void doGuiEventProcessingWaitForDownload(QByteArray eventGroupGlobalID, uint guiEventID);
    void doGuiEventGroupProcessingFinished(QByteArray eventGroupGlobalID, bool result);

private:
    explicit CGuiEventManager(quint32 spaceID);

    // What a finish decided under the mutex, done once the mutex is released.
    struct CFinishedWork
    {
        QList<CEvent> completed;                 // their history rows complete
        QList<QPair<QByteArray, bool>> ended;    // groups that ended, with their results
    };
    void finishEventLocked(const CEvent& event, bool result, CFinishedWork& finished);
    void publishFinished(const CFinishedWork& finished);
    void checkGroupFinished(const QByteArray& groupID, quint32 eventID, QList<QPair<QByteArray, bool>>& ended);
    void scheduleSynchronizer() const;

    const quint32 m_SpaceID;
    mutable QMutex m_Mutex; // guards everything below
    int m_NextGroupIndex = 0;
    QMap<QByteArray, QMap<quint32, CEvent>> m_GuiEvents; // queued for the task
    QMap<quint32, CEvent> m_WaitForDownloadEvents;
    QMap<quint32, QByteArray> m_WaitForDownloadResourceIDs;
    QMap<QByteArray, QMap<quint32, CEvent>> m_OpenGroups; // unfinished events per group
    QHash<QByteArray, bool> m_GroupResults; // results so far, and of ended groups
    QList<QByteArray> m_EndedOrder;         // ended groups, oldest first
};
