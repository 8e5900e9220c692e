// How history rows move on: processed events, transfers, invitations, the
// end of a Space's log, deleted Spaces.
#include <QMutexLocker>

#include "CGlobal.h"
#include "CLocking.h"
#include "core/CHistory.h"
#include "core/CHistoryMessage.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/EventLevels.h"
#include "events/CEvent.h"

namespace {
// The database write lock and a row's event stripe for one scope.
class CHistoryRowLock
{
public:
    // Takes the database lock first and the stripe second. Each scope in this code that uses the
    // class follows that order, so two such scopes can't each hold the lock the other waits for.
    // The stripe is held by reference and must outlive the object.
    explicit CHistoryRowLock(QRecursiveMutex& stripe)
        : m_Stripe(stripe)
    {
        CLocking::lockDatabaseForWrite();
        m_Stripe.lock();
    }
    ~CHistoryRowLock()
    {
        // Let go in the reverse order of taking.
        m_Stripe.unlock();
        CLocking::unlockDatabase();
    }
    // A copy would unlock both locks a second time.
    CHistoryRowLock(const CHistoryRowLock&) = delete;
    CHistoryRowLock& operator=(const CHistoryRowLock&) = delete;

private:
    QRecursiveMutex& m_Stripe;
};

// Joins the numbers with bare commas: a list of 3, 5 and 8 gives "3,5,8", an empty list an empty
// string.
QString historyStatusListText(const QList<int>& statuses)
{
    QStringList parts;
    for (int status : statuses)
        parts.append(QString::number(status));
    return parts.join(QLatin1Char(','));
}
} // namespace

// Copies the remaining rows into memory, so that callers can update or publish records without
// stepping the query in between. A query without rows gives an empty list.
QList<CHistoryEvent> CHistory::rowsOf(CDBQuery& query)
{
    QList<CHistoryEvent> rows;
    while (query.next())
        rows.append(CHistoryEvent::fromRow(query));
    return rows;
}

bool CHistory::eventComplete(CSpace& space, const CEvent& event)
{
    Q_UNUSED(space);
    const quint32 historyID = event.getUInt(CEventAttributeBase::AK_HistoryID);
    // An event without a history ID has no record to complete, which counts as success.
    if (historyID == 0)
        return true;
    const quint32 fileID = event.getUInt(CEventAttributeBase::AK_FileID);
    const quint32 versionID = event.getUInt(CEventAttributeBase::AK_VersionID);
    QString subject;
    QString details;
    QString userName;
    double startTime = 0;
    describeEvent(event, true, QString(), QString(), &subject, &details, &userName, &startTime);
    // Only the texts that the event type sets below are handed on; the other one stays a null
    // QString. A moved file, for example, passes its subject but no details.
    QString keptDetails;
    QString keptSubject;
    switch (event.getEventType()) {
    case CEventType::ET_NewFileVersion: keptDetails = details; break;
    case CEventType::ET_MoveFile:
    case CEventType::ET_SetFileData: keptSubject = subject; break;
    case CEventType::ET_DeleteFileVersion:
    case CEventType::ET_SetCurrentFileVersion:
        keptDetails = details;
        keptSubject = subject;
        break;
    default: break;
    }
    return completeHistoryEvent(historyID, fileID, versionID, keptDetails, keptSubject);
}

// Chooses the next status from the present one. Reading and writing happen under one row lock, so
// that no other holder of that lock can change the status in between.
bool CHistory::completeHistoryEvent(
    quint32 historyID, quint32 fileID, quint32 versionID, const QString& details, const QString& subject)
{
    bool result = true;
    {
        // The inner block ends this lock before trimHistoryCache runs.
        CHistoryRowLock lock(eventStripe(historyID));
        const CHistoryEvent record = getHistoryEvent(historyID);
        if (record.getHistoryID() == 0)
            return true;
        switch (record.getStatus()) {
        case History::H_S_NEW:
        case History::H_S_DELAYED:
        case History::H_S_SENDING:
            // A record in one of these three states is not moved on but taken out: from the
            // history, from the pending publications and from the database. The result tells only
            // whether the database row could be deleted.
            removeHistoryEvent(historyID, true);
            dropPendingPublication(historyID);
            result = CDBAPI().deleteHistory(historyID);
            break;
        case History::H_S_CONFIRMED:
            // From here on each case leads to the finished form of its status. None of these
            // finished forms has a case of its own, so completing a record again changes nothing:
            // H_S_CONFIRMED becomes H_S_DONE, and H_S_DONE then falls to the default.
            result = updateHistoryEvent(historyID, History::H_S_DONE, fileID, versionID, details, subject, false);
            break;
        case History::H_S_MEMBER_CONFIRMED:
            result
                = updateHistoryEvent(historyID, History::H_S_MEMBER_DONE, fileID, versionID, details, subject, false);
            break;
        case History::H_S_RECEIVED:
            result
                = updateHistoryEvent(historyID, History::H_S_RECEIVED_DONE, fileID, versionID, details, subject, false);
            break;
        case History::H_S_RECEIVED_DOWNLOAD_FAILED:
            // The failed download stays visible in the finished status; transferResult turns it
            // into H_S_RECEIVED_DONE when a later download succeeds.
            result = updateHistoryEvent(
                historyID, History::H_S_RECEIVED_FAILED, fileID, versionID, details, subject, false);
            break;
        case History::H_S_MEMBER_RECEIVED:
            result = updateHistoryEvent(
                historyID, History::H_S_MEMBER_RECEIVED_DONE, fileID, versionID, details, subject, false);
            break;
        default: break;
        }
    }
    if (result)
        trimHistoryCache();
    return result;
}

// Moves an open record to the failed status of its group: uploads to H_S_FAILED, sent or queued
// member records to H_S_MEMBER_FAILED, failed downloads to H_S_RECEIVED_FAILED. Any other status
// is kept and reported as success, so a late error can't turn a finished record into a failed one.
bool CHistory::failHistoryEvent(quint32 historyID, const QString& details)
{
    CHistoryRowLock lock(eventStripe(historyID));
    const CHistoryEvent record = getHistoryEvent(historyID);
    if (record.getHistoryID() == 0)
        return true;
    switch (record.getStatus()) {
    case History::H_S_UPLOAD_QUEUED:
    case History::H_S_UPLOAD_DELAYED:
    case History::H_S_UPLOADED: return setHistoryStatusDetails(historyID, History::H_S_FAILED, details);
    case History::H_S_SENDING:
    case History::H_S_MEMBER_QUEUED: return setHistoryStatusDetails(historyID, History::H_S_MEMBER_FAILED, details);
    case History::H_S_RECEIVED_DOWNLOAD_FAILED:
        return setHistoryStatusDetails(historyID, History::H_S_RECEIVED_FAILED, details);
    default: return true;
    }
}

// Only a queued upload can become delayed. A missing record or another status returns true, the
// latter with a warning.
bool CHistory::historyEventDelayed(quint32 historyID)
{
    CHistoryRowLock lock(eventStripe(historyID));
    const CHistoryEvent record = getHistoryEvent(historyID);
    if (record.getHistoryID() == 0)
        return true;
    const int status = record.getStatus();
    if (status == History::H_S_UPLOAD_QUEUED)
        return updateHistoryEvent(historyID, History::H_S_UPLOAD_DELAYED, 0, 0, QString(), QString(), false);
    LOG_WARNING << "Trying to delay history event with invalid status" << historyID << status;
    return true;
}

bool CHistory::delayEventFs(const CEvent& event)
{
    const quint32 historyID = event.getUInt(CEventAttributeBase::AK_HistoryID);
    if (historyID == 0)
        return true;
    // Sets H_S_DELAYED whatever the present status is, unlike historyEventDelayed, which tests it
    // first. When the event is completed later, completeHistoryEvent removes a record with this
    // status.
    return updateHistoryEvent(historyID, History::H_S_DELAYED, event.getUInt(CEventAttributeBase::AK_FileID),
        event.getUInt(CEventAttributeBase::AK_VersionID), QString(), QString(), true);
}

bool CHistory::delayByResourceID(const QByteArray& resourceID)
{
    const QList<quint32> ids = getHistoryIDsByResourceID(resourceID);
    // The IDs are collected before the transaction begins; if it can't begin, no record is
    // touched.
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    for (quint32 id : ids)
        historyEventDelayed(id);
    return guard.commit();
}

// Moves the records of an uploaded resource on: a queued upload becomes uploaded, a confirmed one
// that waited for its upload becomes done. Other statuses are written back as they are. The first
// failed update ends the loop, and the IDs after it are not handled.
bool CHistory::uploadFinished(const QByteArray& resourceID)
{
    const QList<quint32> ids = getHistoryIDsByResourceID(resourceID);
    for (quint32 id : ids) {
        CHistoryRowLock lock(eventStripe(id));
        // Read again under the lock, since the status may have changed after the IDs were
        // collected.
        const CHistoryEvent record = getHistoryEvent(id);
        if (record.getHistoryID() == 0)
            continue;
        int status = record.getStatus();
        if (status == History::H_S_UPLOAD_QUEUED)
            status = History::H_S_UPLOADED;
        else if (status == History::H_S_CONFIRMED_DELAYED)
            status = History::H_S_DONE;
        if (!updateHistoryEvent(id, status, 0, 0, QString(), QString(), false))
            return false;
    }
    return true;
}

// Records the outcome of a transfer, where an errorPhraseID of 0 means success. The ID only
// selects the branch; the text stored in the details is errorText.
bool CHistory::transferResult(const QByteArray& resourceID, quint32 errorPhraseID, const QString& errorText)
{
    const QList<quint32> ids = getHistoryIDsByResourceID(resourceID);
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    for (quint32 id : ids) {
        CHistoryRowLock lock(eventStripe(id));
        const CHistoryEvent record = getHistoryEvent(id);
        if (record.getHistoryID() == 0)
            continue;
        const int status = record.getStatus();
        int newStatus = status;
        QString details = record.getDetails();
        if (errorPhraseID != 0) {
            QString withError = details;
            // Written to a copy, which replaces the details only if the status changes. A second
            // error on a record in H_S_DONE_TRANSFER_FAILED therefore keeps the first error text.
            setDetailsValue(withError, QStringLiteral("Error"), errorText);
            if (status == History::H_S_DONE)
                newStatus = History::H_S_DONE_TRANSFER_FAILED;
            else if (status == History::H_S_RECEIVED)
                newStatus = History::H_S_RECEIVED_DOWNLOAD_FAILED;
            else if (status == History::H_S_RECEIVED_DONE)
                newStatus = History::H_S_RECEIVED_FAILED;
            if (newStatus != status)
                details = withError;
        } else {
            // The way back from a failure: H_S_DONE that went to H_S_DONE_TRANSFER_FAILED returns
            // to H_S_DONE, H_S_RECEIVED that went to H_S_RECEIVED_DOWNLOAD_FAILED returns to
            // H_S_RECEIVED. H_S_FAILED, set by failHistoryEvent, also ends in H_S_DONE.
            if (status == History::H_S_DONE_TRANSFER_FAILED || status == History::H_S_FAILED)
                newStatus = History::H_S_DONE;
            else if (status == History::H_S_RECEIVED_DOWNLOAD_FAILED)
                newStatus = History::H_S_RECEIVED;
            else if (status == History::H_S_RECEIVED_FAILED)
                newStatus = History::H_S_RECEIVED_DONE;
            // The old error text goes with the failed status; a record that had not failed keeps
            // its details.
            if (newStatus != status)
                details = QStringLiteral("");
        }
        // Calls that have no text to set pass a null QString, so the details go in here as an
        // empty one.
        if (details.isNull())
            details = QStringLiteral("");
        // Returning here leaves the transaction without a commit.
        if (!updateHistoryEvent(id, newStatus, 0, 0, details, QString(), false))
            return false;
    }
    if (!guard.commit())
        return false;
    trimHistoryCache();
    return true;
}

// Publishes each row of the resource, cached or not, whereas getHistoryIDsByResourceID publishes
// only the rows missing from the cache.
void CHistory::updateByResourceID(const QByteArray& resourceID)
{
    if (resourceID.isEmpty())
        return;
    CDBQuery query = CDBAPI().getHistoryByResourceID(resourceID);
    const QList<CHistoryEvent> rows = rowsOf(query);
    for (const CHistoryEvent& row : rows)
        publishHistoryEvent(row, true);
    trimHistoryCache();
}

QList<quint32> CHistory::getHistoryIDsByResourceID(const QByteArray& resourceID)
{
    // No resource names no rows: rows without one must not all follow it.
    if (resourceID.isEmpty())
        return {};
    CDBQuery query = CDBAPI().getHistoryByResourceID(resourceID);
    const QList<CHistoryEvent> rows = rowsOf(query);
    QList<quint32> ids;
    for (const CHistoryEvent& row : rows) {
        const quint32 id = row.getHistoryID();
        // A cached record is left alone rather than published again from the row just read.
        if (!isCached(id))
            publishHistoryEvent(row, false);
        ids.append(id);
    }
    return ids;
}

void CHistory::reachedEndOfLog(quint32 spaceID)
{
    // Without a counted upload or download there is nothing to close, and the queries below are
    // spared.
    if (uploadCount() < 1 && downloadCount() < 1)
        return;
    // Starts at 0, so that a mark checkIdle leaves unset also ends the method.
    quint32 mark = 0;
    if (!EventLevels::instance()->checkIdle(spaceID, &mark))
        return;
    if (mark == 0)
        return;
    CDBQuery query = CDBAPI().getHistoryOfSpace(spaceID, mark);
    const QList<CHistoryEvent> rows = rowsOf(query);
    const QString unverified = tr("Unable to verify event transfer");
    // One transaction for all rows: a log end may close thousands of them.
    CDBTransactionGuard guard;
    if (!guard.begin())
        return;
    for (const CHistoryEvent& row : rows) {
        const int status = row.getStatus();
        const int newStatus = closedStatus(status);
        // 0 means that this status needs no closing.
        if (newStatus == 0)
            continue;
        QString details = QStringLiteral("");
        // Rows in these two states get the error added to the details they have; for the other
        // closed rows an empty text is written.
        if (status == History::H_S_UPLOADED || status == History::H_S_MEMBER_QUEUED) {
            details = row.getDetails();
            setDetailsValue(details, QStringLiteral("Error"), unverified);
        }
        LOG_WARNING << "SET History Event TO COMPLETE" << row.getHistoryID() << row.getSubject() << "STATUS"
                    << effectiveStatus(row.getResourceID(), status) << "-->" << newStatus;
        if (!updateHistoryEvent(row.getHistoryID(), newStatus, row.getHistFileID(), row.getHistVersionID(), details,
                QString(), false)) {
            LOG_CRITICAL << "Failed to update status";
            // Leaves the loop but not the method, so that the commit below still runs.
            break;
        }
    }
    // The rows closed before a failure stay closed.
    if (!guard.commit())
        LOG_CRITICAL << "Failed to update status";
}

void CHistory::spaceDeleted(quint32 spaceID)
{
    // Without a registered Space there is no name for the text, and the rows stay as they are.
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space || !space->isDeletionNoticeDue())
        return;
    const QString text = tr("Space %1 has been deleted", "SPACEFOLDER").arg(space->getSpaceName());
    CDBQuery query = CDBAPI().getHistoryByStatus(spaceID,
        historyStatusListText({History::H_S_UPLOAD_QUEUED, History::H_S_UPLOAD_DELAYED, History::H_S_UPLOADED,
            History::H_S_SENDING, History::H_S_MEMBER_QUEUED}),
        0, 0);
    const QList<CHistoryEvent> rows = rowsOf(query);
    // failHistoryEvent reads the status again under the row lock, so a row that moved on since the
    // query is judged by its new status. A failed update is logged and the next row still gets its
    // turn.
    for (const CHistoryEvent& row : rows) {
        if (!failHistoryEvent(row.getHistoryID(), text))
            LOG_WARNING << "Failed to update status" << spaceID << row.getHistoryID();
    }
}

void CHistory::closeSpaceTransfers(quint32 spaceID)
{
    CDBQuery query = CDBAPI().getHistoryOfSpace(spaceID, 0);
    const QList<CHistoryEvent> rows = rowsOf(query);
    // Taken after the rows are read, so the database query doesn't run under this mutex.
    QMutexLocker locker(&m_Mutex);
    for (const CHistoryEvent& row : rows) {
        const int closed = closedStatus(row.getStatus());
        // The row's own record, not the cached one: only the count changes.
        CHistoryEvent copy = row;
        // A status without a closed form is replaced by H_S_FAILED, so that no copy reaches
        // updateInProgress with its open status.
        copy.setStatus(closed == 0 ? int(History::H_S_FAILED) : closed);
        updateInProgress(copy);
    }
}

// Forgets a Space in memory in three passes under one hold of the mutex: cached records, messages,
// then in-progress entries without a cached record. The database rows are not touched here.
void CHistory::removeSpace(quint32 spaceID)
{
    QMutexLocker locker(&m_Mutex);
    for (auto it = m_Cache.begin(); it != m_Cache.end();) {
        if (it.value().getSpaceID() != spaceID) {
            ++it;
            continue;
        }
        // Both removals use the record or its key, so they come before the erase that destroys
        // them.
        m_SelectedList.remove(it.value());
        removeInProgress(it.key());
        it = m_Cache.erase(it);
    }
    // Walks backwards. erase returns the position after the removed message, and the decrement
    // above then steps to the one before it: with A, B and C, erasing B gives C, and the next
    // round looks at A.
    for (auto it = m_SortedMessages.end(); it != m_SortedMessages.begin();) {
        --it;
        CHistoryMessage* message = *it;
        const bool empty = message->eventCount() == 0;
        // All events of a message have the same key, so the first one tells the Space of the whole
        // message.
        const CHistoryEvent first = empty ? CHistoryEvent() : message->eventAt(0);
        if (empty || first.getHistoryID() == 0 || first.getSpaceID() == spaceID) {
            // Announced while the message still exists. The delete comes last, when neither the
            // map nor the sorted container holds the pointer any more.
            emit doHistoryMessageDeleted(message->getMessageID());
            m_MessageIDMap.remove(message->getMessageID());
            it = m_SortedMessages.erase(it);
            delete message;
        }
    }
    // The IDs are gathered first because removeInProgress changes m_InProgress, which must not
    // happen under a running iterator.
    QList<quint32> remaining;
    for (auto it = m_InProgress.cbegin(); it != m_InProgress.cend(); ++it) {
        if (it.value().first == spaceID)
            remaining.append(it.key());
    }
    for (quint32 id : remaining)
        removeInProgress(id);
}
