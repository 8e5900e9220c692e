#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QMutex>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRecursiveMutex>
#include <QString>

#include "core/CHistoryEvent.h"
#include "core/CSelectedHistoryList.h"
#include "core/History.h"

class CDBQuery;
class CEvent;
class CDBConnection;
class CHistoryCommitTrigger;
class CHistoryFilterTask;
class CHistoryMessage;
class CSpace;

// The activity history of all Spaces: one tbl_history row for every activity
// a user can follow, mirrored in memory for the rows that something touched,
// grouped into messages (one per Space and Subject), with a selection of the
// newest records and counts of the uploads and downloads in progress. Every
// change reaches the hub through queued signals.
//
// Lock order: the database write lock, an event stripe (by history ID), the
// history mutex, a record stripe (innermost, see CHistoryEvent).
//
// Rows written inside a transaction reach memory only after the outermost
// commit; a rollback leaves nothing of them in memory.
class CHistory : public QObject
{
    Q_OBJECT

public:
    CHistory();
    ~CHistory() override;

    // ---- Store ----------------------------------------------------------------
    void initHistory();
    void closeHistory();
    bool checkHistoryInitialized() const;

    bool addHistoryEvent(quint32 spaceID, int origin, int event, int status, qint64 size, const QByteArray& resourceID,
        const QString& spaceName, const QString& userName, const QString& subject, const QString& details,
        quint32 fileID, quint32 versionID, quint32* historyID, double startTime);
    // A null details or subject text keeps the stored one.
    bool updateHistoryEvent(quint32 historyID, int status, quint32 fileID, quint32 versionID, const QString& details,
        const QString& subject, bool trim, bool* found = nullptr);
    bool setHistoryTransfer(quint32 historyID, int status, qint64 size, const QByteArray& resourceID, quint32 fileID,
        quint32 versionID, double startTime, bool* found = nullptr);
    bool setHistoryStatusDetails(quint32 historyID, int status, const QString& details);
    // ID 0 when the row does not exist.
    CHistoryEvent getHistoryEvent(quint32 historyID);
    CHistoryEvent publishHistoryEvent(const CHistoryEvent& record, bool isNew);
    void removeHistoryEvent(quint32 historyID, bool inProgress);
    void trimHistoryCache();
    static void setDetailsValue(QString& details, const QString& key, const QString& value);
    void updateInProgress(const CHistoryEvent& record);
    void removeInProgress(quint32 historyID);

    static int statusClass(int effectiveStatus);
    static int effectiveStatus(const QByteArray& resourceID, int status);
    static int closedStatus(int status);

    // ---- Entries from events --------------------------------------------------
    // The row an event gives: the event code (0: none) and the texts. Details
    // is read and written; a null subject means "keep the stored one".
    static int describeEvent(const CEvent& event, bool keep, const QString& path, const QString& name, QString* subject,
        QString* details, QString* userName, double* startTime);
    static QString joinPathAndName(
        const QString& path, const QString& name, const QByteArray& fallback, bool isDirectory);
    bool addFSEvent(CSpace& space, CEvent& event);
    bool addImportEvent(CSpace& space, CEvent& event, int eventCode);
    // Records an outgoing event of a Space; called inside the transaction that
    // queues the event, so that both rows are kept or dropped together. The
    // history ID of the row is stored in the event.
    virtual bool addOutgoingEvent(CSpace& space, const CEvent& event, quint32 historyID, quint32 fileID,
        quint32 versionID, const QString& localPath, const QString& localName);
    bool addIncomingEvent(CSpace& space, CEvent& event);
    bool addInvitation(quint32 spaceID, bool byEmail, const QString& invitee, quint32* historyID, double startTime);

    // ---- Status transitions ---------------------------------------------------
    bool eventComplete(CSpace& space, const CEvent& event);
    bool completeHistoryEvent(
        quint32 historyID, quint32 fileID, quint32 versionID, const QString& details, const QString& subject);
    bool failHistoryEvent(quint32 historyID, const QString& details);
    bool historyEventDelayed(quint32 historyID);
    bool delayEventFs(const CEvent& event);
    bool delayByResourceID(const QByteArray& resourceID);
    bool uploadFinished(const QByteArray& resourceID);
    // errorPhraseID 0 means success; errorText is the phrase's text.
    bool transferResult(const QByteArray& resourceID, quint32 errorPhraseID, const QString& errorText);
    void updateByResourceID(const QByteArray& resourceID);
    QList<quint32> getHistoryIDsByResourceID(const QByteArray& resourceID);
    void reachedEndOfLog(quint32 spaceID);
    // The hosting server reported the Space as deleted.
    virtual void spaceDeleted(quint32 spaceID);
    void closeSpaceTransfers(quint32 spaceID);
    void removeSpace(quint32 spaceID);

    // ---- Messages -------------------------------------------------------------
    using MessageList = std::vector<CHistoryMessage*>;
    CHistoryMessage* findMessage(CHistoryMessage& key);
    MessageList::iterator findMessagePosition(CHistoryMessage& key);
    void removeMessageEvent(MessageList::iterator position, const CHistoryEvent& record);
    void deleteMessage(MessageList::iterator position);

    // ---- State, for the views and tests ----------------------------------------
    int uploadCount() const;
    int downloadCount() const;
    int inProgressClass(quint32 historyID) const;
    bool isCached(quint32 historyID) const;
    int cachedCount() const;
    quint32 sequenceCounter() const;
    QList<CHistoryEvent> selectedRecords();
    bool isSelected(quint32 historyID) const;
    int messageCount() const;
    // The message ID holding a record, 0 when none.
    quint32 messageIDOf(quint32 historyID) const;
    // The history IDs of a message in event order.
    QList<quint32> messageEventIDs(quint32 messageID) const;
    CHistoryFilterTask* filterTask() const { return m_FilterTask.get(); }

signals:
    void doHistoryMessageChanged(quint32 message_id);
    void doHistoryMessageAdded(quint32 message_id);
    void doHistoryMessageDeleted(quint32 message_id);
    void doHistoryRecordChanged(quint32 history_id);

private:
    friend class CHistoryCommitTrigger;

    QRecursiveMutex& eventStripe(quint32 historyID);
    // Publishes after the outermost commit when a transaction is open on this
    // thread; else at once.
    void publishWhenCommitted(const CHistoryEvent& record);
    // What a commit trigger does: publish after the commit, forget when the
    // transaction was rolled back.
    void publishCommitted(const QList<CHistoryEvent>& records);
    void forgetRolledBack(const QList<quint32>& historyIDs);
    void releaseTrigger(CHistoryCommitTrigger* trigger);
    // A row deleted inside the open transaction is not published at its commit.
    void dropPendingPublication(quint32 historyID);
    void reloadAfterFailedWrite(quint32 historyID);
    void messageStep(const CHistoryEvent& record, bool isNew);
    void setInProgressLocked(quint32 historyID, quint32 spaceID, int cls);
    void checkInProgressInvariant() const;
    // Rows of a query as records, loaded into the cache when missing.
    QList<CHistoryEvent> rowsOf(CDBQuery& query);

    bool m_InitDone = false;
    QRecursiveMutex m_EventStripes[20];
    mutable QRecursiveMutex m_Mutex;
    QHash<quint32, CHistoryEvent> m_Cache;
    MessageList m_SortedMessages;
    QHash<quint32, CHistoryMessage*> m_MessageIDMap;
    quint32 m_LastMessageID = 0;
    int m_SortMode = 0;
    CSelectedHistoryList m_SelectedList;
    std::unique_ptr<CHistoryFilterTask> m_FilterTask;
    quint32 m_SequenceCounter = 0;
    QHash<quint32, QPair<quint32, int>> m_InProgress;
    int m_UploadCount = 0;
    int m_DownloadCount = 0;
    // The trigger that collects the rows of each connection's open
    // transaction; a leaf lock.
    QMutex m_TriggerMutex;
    QHash<CDBConnection*, CHistoryCommitTrigger*> m_PendingTriggers;
};

CHistory* history();
bool historyExists();
