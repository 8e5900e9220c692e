// The history store: rows, record cache, selection, messages and the counts
// of activities in progress.
#include "core/CHistory.h"

#include <algorithm>

#include <QDomDocument>
#include <QMutexLocker>

#include "CGlobal.h"
#include "CLocking.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "CTimeUtil.h"
#include "core/CHistoryCommitTrigger.h"
#include "core/CHistoryFilterTask.h"
#include "core/CHistoryMessage.h"
#include "core/IResourceTransferState.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"

QM_DEFINE_SINGLETON(CHistory, history)

namespace {
// Row operations on different events can run under different stripes. IDs 7 and 27 share one, as
// both leave 7 when divided by 20.
constexpr int kHistoryEventStripes = 20;
// Trimming begins above this number and goes on until fewer than the trimmed size are left. From
// 1001 records up to 126 are dropped, which leaves room for many new ones before the next pass.
constexpr int kHistoryCacheLimit = 1000;
constexpr int kHistoryCacheTrimmedSize = 876;
// Counted in sequence numbers, not in time: records among the last 500 published as new are kept.
constexpr quint32 kHistoryTrimAge = 500;

// The process-wide database write lock for one scope.
class CHistoryStoreDbLock
{
public:
    // Locks are taken in the order database, event stripe, m_Mutex. Taking them in another order
    // could make two threads wait for each other.
    CHistoryStoreDbLock() { CLocking::lockDatabaseForWrite(); }
    ~CHistoryStoreDbLock() { CLocking::unlockDatabase(); }
    // A copy would unlock the database twice.
    CHistoryStoreDbLock(const CHistoryStoreDbLock&) = delete;
    CHistoryStoreDbLock& operator=(const CHistoryStoreDbLock&) = delete;
};
} // namespace

CHistory::CHistory()
    : m_FilterTask(std::make_unique<CHistoryFilterTask>(this))
{
    // The relays to the hub are queued because several of these signals are emitted while m_Mutex
    // is held. Receivers behind the hub thus run later from the event loop and not inside the
    // locked section.
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connect_result = true;
    connect_result &= bool(connect(
        this, &CHistory::doHistoryMessageChanged, hub, &CSwitchBoard::doHistoryMessageChanged, Qt::QueuedConnection));
    connect_result &= bool(connect(
        this, &CHistory::doHistoryMessageAdded, hub, &CSwitchBoard::doHistoryMessageAdded, Qt::QueuedConnection));
    connect_result &= bool(connect(
        this, &CHistory::doHistoryMessageDeleted, hub, &CSwitchBoard::doHistoryMessageDeleted, Qt::QueuedConnection));
    connect_result &= bool(connect(
        this, &CHistory::doHistoryRecordChanged, hub, &CSwitchBoard::doHistoryRecordChanged, Qt::QueuedConnection));
    KX_ASSERT(connect_result);
}

CHistory::~CHistory()
{
    // The sorted list owns the messages; m_MessageIDMap points to the same objects and must not
    // delete them.
    qDeleteAll(m_SortedMessages);
}

QRecursiveMutex& CHistory::eventStripe(quint32 historyID)
{
    // Two IDs may map to the same mutex, so holding a stripe says nothing about which of its
    // events is being worked on.
    return m_EventStripes[historyID % kHistoryEventStripes];
}

// ---- Start and end of a login

void CHistory::initHistory()
{
    CHistoryStoreDbLock db;
    QMutexLocker locker(&m_Mutex);
    if (m_InitDone)
        kxPrintAssert("!m_InitDone", __FILE__, __LINE__);
    m_InitDone = true;
    CDBAPI api;
    // Rows left with these three statuses are removed at the start of a login. A failure is logged
    // and does not stop the start, so such rows may still be there afterwards.
    if (!api.deleteHistoryWithStatus(History::H_S_NEW))
        LOG_WARNING << "Unable to delete all NEW entries in the history table";
    if (!api.deleteHistoryWithStatus(History::H_S_DELAYED))
        LOG_WARNING << "Unable to delete all DELAYED entries in the history table";
    if (!api.deleteHistoryWithStatus(History::H_S_SENDING))
        LOG_WARNING << "Unable to delete all SENDING entries in the history table";
}

void CHistory::closeHistory()
{
    // Everything is reset under one lock, so no other thread sees a message ID whose message has
    // been deleted, or counts that disagree with m_InProgress.
    QMutexLocker locker(&m_Mutex);
    m_LastMessageID = 0;
    m_Cache.clear();
    // The messages are deleted through the owning list, and then both containers that hold their
    // pointers are cleared.
    qDeleteAll(m_SortedMessages);
    m_SortedMessages.clear();
    m_MessageIDMap.clear();
    m_SelectedList.clear();
    m_SequenceCounter = 0;
    m_InProgress.clear();
    m_UploadCount = 0;
    m_DownloadCount = 0;
    m_InitDone = false;
}

bool CHistory::checkHistoryInitialized() const
{
    QMutexLocker locker(&m_Mutex);
    return m_InitDone;
}

// ---- Row operations

bool CHistory::addHistoryEvent(quint32 spaceID, int origin, int event, int status, qint64 size,
    const QByteArray& resourceID, const QString& spaceName, const QString& userName, const QString& subject,
    const QString& details, quint32 fileID, quint32 versionID, quint32* historyID, double startTime)
{
    // Taken once, so that the row and the record in memory carry the same last active time.
    const double now = currentUtcMSecsDouble();
    // Cleared first, so the caller reads 0 when the insertion fails.
    if (historyID)
        *historyID = 0;
    // SpaceName and Subject are NOT NULL columns: an unknown text is empty.
    const QString storedSpaceName = spaceName.isNull() ? QStringLiteral("") : spaceName;
    const QString storedSubject = subject.isNull() ? QStringLiteral("") : subject;
    quint32 id = 0;
    // The row comes first because the insertion yields the ID, which the stripe and the record
    // below need.
    if (!CDBAPI().insertHistory(spaceID, origin, event, status, size, resourceID, storedSpaceName, userName,
            storedSubject, details, fileID, versionID, &id, startTime, now))
        return false;
    if (historyID)
        *historyID = id;
    {
        CHistoryStoreDbLock db;
        QMutexLocker stripe(&eventStripe(id));
        // Built from the values just written instead of being read back, so each column passed to
        // insertHistory() needs its counterpart here, with the same replacements for null texts.
        CHistoryEvent record;
        record.setHistoryID(id);
        record.setSpaceID(spaceID);
        record.setOrigin(origin);
        record.setEvent(event);
        record.setStatus(status);
        record.setStartTime(startTime);
        record.setLastActiveTime(now);
        record.setSize(size);
        record.setResourceID(resourceID);
        record.setSpaceName(storedSpaceName);
        record.setUserName(userName);
        record.setSubject(storedSubject);
        record.setDetails(details);
        record.setHistFileID(fileID);
        record.setHistVersionID(versionID);
        publishWhenCommitted(record);
    }
    // Done after the stripe and the database lock are released, since trimming works on memory
    // alone.
    trimHistoryCache();
    return true;
}

bool CHistory::updateHistoryEvent(quint32 historyID, int status, quint32 fileID, quint32 versionID,
    const QString& details, const QString& subject, bool trim, bool* found)
{
    const double now = currentUtcMSecsDouble();
    if (!checkHistoryInitialized())
        kxPrintAssert("m_InitDone", __FILE__, __LINE__);
    CHistoryStoreDbLock db;
    QMutexLocker stripe(&eventStripe(historyID));
    QMutexLocker locker(&m_Mutex);
    CHistoryEvent record = getHistoryEvent(historyID);
    if (record.getHistoryID() == 0) {
        // A missing row is no error: the method returns true and reports it through found. False
        // is kept for a failed write.
        if (found)
            *found = false;
        return true;
    }
    if (found)
        *found = true;
    // An upload that was delayed stays marked as delayed when it is confirmed. In every other case
    // the status given is taken as it is.
    const int newStatus = record.getStatus() == History::H_S_UPLOAD_DELAYED && status == History::H_S_CONFIRMED
        ? History::H_S_CONFIRMED_DELAYED
        : status;
    // Out of its message while the key still holds; publishing puts it into
    // the message of its new Subject.
    if (!subject.isNull()) {
        // Message ID 0 marks a key made just for searching; the messages in the list get their IDs
        // from 1 upwards.
        CHistoryMessage key(0, m_SortMode, record);
        const auto position = findMessagePosition(key);
        if (position != m_SortedMessages.end())
            removeMessageEvent(position, record);
    }
    record.setStatus(newStatus);
    record.raiseLastActiveTime(now);
    // Here 0 means that the caller gives no ID, so the stored one stays.
    if (fileID != 0)
        record.setHistFileID(fileID);
    if (versionID != 0)
        record.setHistVersionID(versionID);
    // A null text leaves the stored one alone, while an empty text that is not null replaces it.
    if (!details.isNull())
        record.setDetails(details);
    if (!subject.isNull())
        record.setSubject(subject);
    // The row gets the IDs the record holds: an ID given as 0 keeps the
    // stored one instead of overwriting it with 0.
    const bool withIDs = fileID != 0 || versionID != 0;
    // With file 12 and version 3 stored, a call with file 0 and version 4 writes 12 and 4. When
    // both are given as 0, both go on as 0.
    if (!CDBAPI().updateHistory(historyID, newStatus, withIDs ? record.getHistFileID() : 0,
            withIDs ? record.getHistVersionID() : 0, details, subject, now)) {
        reloadAfterFailedWrite(historyID);
        return false;
    }
    // Still under all three locks, so no other row operation on this event comes between the write
    // and its publication.
    publishWhenCommitted(record);
    // A caller can pass false for trim to keep the cache from being trimmed at this point.
    if (trim)
        trimHistoryCache();
    return true;
}

bool CHistory::setHistoryTransfer(quint32 historyID, int status, qint64 size, const QByteArray& resourceID,
    quint32 fileID, quint32 versionID, double startTime, bool* found)
{
    const double now = currentUtcMSecsDouble();
    if (!checkHistoryInitialized())
        kxPrintAssert("m_InitDone", __FILE__, __LINE__);
    {
        CHistoryStoreDbLock db;
        QMutexLocker stripe(&eventStripe(historyID));
        CHistoryEvent record = getHistoryEvent(historyID);
        if (record.getHistoryID() == 0) {
            // As in updateHistoryEvent(), a missing row gives true with found set to false.
            if (found)
                *found = false;
            return true;
        }
        if (found)
            *found = true;
        // All values are taken as given, zero IDs and empty resource IDs included, unlike in
        // updateHistoryEvent(), where 0 keeps the stored ID.
        record.setStatus(status);
        record.raiseLastActiveTime(now);
        record.setStartTime(startTime);
        record.setSize(size);
        record.setResourceID(resourceID);
        record.setHistFileID(fileID);
        record.setHistVersionID(versionID);
        // The row gets the last active time the record holds after raising it, not now directly,
        // so both agree.
        if (!CDBAPI().updateHistoryTransfer(
                historyID, status, size, resourceID, fileID, versionID, record.getLastActiveTime(), startTime)) {
            reloadAfterFailedWrite(historyID);
            return false;
        }
        publishWhenCommitted(record);
    }
    trimHistoryCache();
    return true;
}

bool CHistory::setHistoryStatusDetails(quint32 historyID, int status, const QString& details)
{
    const double now = currentUtcMSecsDouble();
    if (!checkHistoryInitialized())
        kxPrintAssert("m_InitDone", __FILE__, __LINE__);
    {
        CHistoryStoreDbLock db;
        QMutexLocker stripe(&eventStripe(historyID));
        CHistoryEvent record = getHistoryEvent(historyID);
        // Nothing to update counts as success here too, but this method has no found flag to tell
        // the caller.
        if (record.getHistoryID() == 0)
            return true;
        record.setStatus(status);
        record.raiseLastActiveTime(now);
        // Replaces the details even when the text given is null.
        record.setDetails(details);
        if (!CDBAPI().setHistoryStatusDetails(historyID, status, details, record.getLastActiveTime())) {
            reloadAfterFailedWrite(historyID);
            return false;
        }
        publishWhenCommitted(record);
    }
    trimHistoryCache();
    return true;
}

CHistoryEvent CHistory::getHistoryEvent(quint32 historyID)
{
    {
        // Locked for the lookup alone, so this method does not itself hold m_Mutex while the row
        // is read from the database.
        QMutexLocker locker(&m_Mutex);
        const auto it = m_Cache.constFind(historyID);
        if (it != m_Cache.constEnd())
            return *it;
    }
    // No row has ID 0. Callers recognise a missing event by the empty record returned, whose ID is
    // 0.
    if (historyID == 0)
        return CHistoryEvent();
    CDBQuery row = CDBAPI().getHistory(historyID);
    if (!row.next())
        return CHistoryEvent();
    // A loaded row enters the cache, the messages and the counts, but with isNew false it gets no
    // new sequence number and does not enter the selected list.
    publishHistoryEvent(CHistoryEvent::fromRow(row), false);
    QMutexLocker locker(&m_Mutex);
    // Read back from the cache instead of returning the row, because another thread may have
    // cached the same event meanwhile, and its record then stands. If the event was removed in
    // between, the result is an empty record.
    return m_Cache.value(historyID, CHistoryEvent());
}

void CHistory::reloadAfterFailedWrite(quint32 historyID)
{
    // The record was changed for a row that kept its values: memory follows
    // the row again.
    removeHistoryEvent(historyID, true);
    // Loads the row into the cache again. The removal above also cleared the count, which is now
    // made anew from the stored status.
    getHistoryEvent(historyID);
}

void CHistory::publishWhenCommitted(const CHistoryEvent& record)
{
    CDBConnection* connection = CDBConnectionPool::current();
    // Outside a transaction the write is already final, so the record is published at once. Inside
    // one it waits, as a rollback would otherwise leave memory ahead of the row.
    if (!connection || connection->nestingCount() <= 0) {
        publishHistoryEvent(record, true);
        return;
    }
    {
        QMutexLocker locker(&m_TriggerMutex);
        // One trigger collects the records of a whole transaction, so ten updates in it register
        // one trigger and not ten.
        CHistoryCommitTrigger* pending = m_PendingTriggers.value(connection, nullptr);
        if (pending) {
            pending->add(record);
            return;
        }
    }
    auto* trigger = new CHistoryCommitTrigger(this, connection);
    trigger->add(record);
    {
        QMutexLocker locker(&m_TriggerMutex);
        // Entered so that later writes of the same transaction find this trigger and add to it.
        m_PendingTriggers.insert(connection, trigger);
    }
    // A trigger that cannot be registered is deleted unrun, which takes the
    // row out of memory again: its transaction will not commit.
    CDBCommitTrigger::addToCurrentTransaction(trigger);
}

void CHistory::dropPendingPublication(quint32 historyID)
{
    CDBConnection* connection = CDBConnectionPool::current();
    if (!connection)
        return;
    // Looks at the current connection alone; records waiting in the transactions of other
    // connections stay.
    QMutexLocker locker(&m_TriggerMutex);
    if (CHistoryCommitTrigger* pending = m_PendingTriggers.value(connection, nullptr))
        pending->removeRecord(historyID);
}

void CHistory::releaseTrigger(CHistoryCommitTrigger* trigger)
{
    QMutexLocker locker(&m_TriggerMutex);
    const auto it = m_PendingTriggers.find(trigger->connection());
    // The pointer is compared because the connection may already have a newer trigger, whose entry
    // must stay.
    if (it != m_PendingTriggers.end() && it.value() == trigger)
        m_PendingTriggers.erase(it);
}

void CHistory::publishCommitted(const QList<CHistoryEvent>& records)
{
    // Sequence numbers are given in the order of the list, so a later record counts as more
    // recent. The cache is trimmed once at the end and not per record.
    for (const CHistoryEvent& record : records)
        publishHistoryEvent(record, true);
    trimHistoryCache();
}

void CHistory::forgetRolledBack(const QList<quint32>& historyIDs)
{
    // The rows are as they were before the transaction; whatever memory holds
    // of them came from the rolled-back writes. The next read loads them anew.
    for (quint32 id : historyIDs)
        removeHistoryEvent(id, true);
}

CHistoryEvent CHistory::publishHistoryEvent(const CHistoryEvent& given, bool isNew)
{
    // Brings one record into all structures in memory: the cache, the selected list, the messages
    // and the counts. They change under one hold of m_Mutex, so they agree whenever another thread
    // gets the lock.
    const quint32 id = given.getHistoryID();
    if (id == 0) {
        kxPrintAssert("event.getHistoryID() > 0", __FILE__, __LINE__);
        return given;
    }
    CHistoryEvent record;
    {
        QMutexLocker locker(&m_Mutex);
        const auto it = m_Cache.constFind(id);
        const bool cached = it != m_Cache.constEnd();
        // For a cached event the cached record is used and given is not copied over it. This
        // relies on copies of a record sharing their data, so that changes made to a copy from
        // getHistoryEvent() are in the cached one already.
        record = cached ? *it : given;
        const QByteArray resourceID = record.getResourceID();
        if (!resourceID.isEmpty()) {
            // A running transfer may have been active later than the row says, so its time can
            // raise the record's.
            record.raiseLastActiveTime(IResourceTransferState::hook()->getResourceLastActivityTime(resourceID));
        }
        if (isNew) {
            // The record is out of the selected list while its sequence changes, and returns with
            // the next number: after 41 it gets 42. The highest sequence thus belongs to the
            // record published last.
            m_SelectedList.remove(record);
            record.setSequence(++m_SequenceCounter);
            m_SelectedList.insert(record);
        }
        if (!cached)
            m_Cache.insert(id, record);
        messageStep(record, isNew);
        updateInProgress(record);
    }
    // Emitted after this method's own lock has ended. A caller such as updateHistoryEvent() may
    // still hold m_Mutex.
    emit doHistoryRecordChanged(id);
    return record;
}

void CHistory::removeHistoryEvent(quint32 historyID, bool inProgress)
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_Cache.find(historyID);
    if (it != m_Cache.end()) {
        // Copied before the erase, because the iterator is invalid afterwards and the record is
        // still needed to find its message and its place in the selected list.
        const CHistoryEvent record = it.value();
        m_Cache.erase(it);
        CHistoryMessage key(0, m_SortMode, record);
        const auto position = findMessagePosition(key);
        if (position != m_SortedMessages.end())
            removeMessageEvent(position, record);
        m_SelectedList.remove(record);
    }
    // Checked for uncached IDs as well: a selected record has to be in the cache.
    if (m_SelectedList.contains(historyID))
        kxPrintAssert("!m_SelectedList.contains(history_id)", __FILE__, __LINE__);
    // Trimming passes false, since the activity goes on although its record leaves memory. When
    // the record itself no longer holds, true takes it out of the counts.
    if (inProgress)
        removeInProgress(historyID);
}

void CHistory::trimHistoryCache()
{
    QMutexLocker locker(&m_Mutex);
    if (m_Cache.size() <= kHistoryCacheLimit)
        return;
    // The comparison keeps the unsigned subtraction from wrapping round: at 500 the threshold is
    // 0, at 501 it is 1, and at 1200 it is 700.
    const quint32 threshold = m_SequenceCounter < kHistoryTrimAge + 1 ? 0 : m_SequenceCounter - kHistoryTrimAge;
    // removeHistoryEvent() erases from m_Cache, which would invalidate iterators into it. The copy
    // is cheap at first, as QHash shares its data until one side changes.
    const QHash<quint32, CHistoryEvent> snapshot = m_Cache;
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        // The loop may also end without getting here: recent and selected records are kept, so the
        // cache can stay above its limit.
        if (m_Cache.size() < kHistoryCacheTrimmedSize)
            break;
        // Trimmed records stay counted: their rows are still in progress.
        if (it.value().getSequence() <= threshold && !m_SelectedList.contains(it.key()))
            removeHistoryEvent(it.key(), false);
    }
}

void CHistory::setDetailsValue(QString& details, const QString& key, const QString& value)
{
    // Sets one child element in the details, which are kept as XML. Text that cannot be parsed is
    // kept inside an Error element: "disk full" with key Code and value 5 becomes a Details root
    // holding Error with "disk full", followed by Code with 5.
    QDomDocument document;
    if (details.isEmpty() || !document.setContent(details) || document.documentElement().isNull()) {
        const QString old = details;
        // Starts from a new document, so nothing from the failed parse remains.
        document = QDomDocument();
        QDomElement root = document.createElement(QStringLiteral("Details"));
        document.appendChild(root);
        if (!old.isEmpty()) {
            QDomElement error = document.createElement(QStringLiteral("Error"));
            error.appendChild(document.createTextNode(old));
            root.appendChild(error);
        }
    }
    QDomElement root = document.documentElement();
    const QDomElement existing = root.firstChildElement(key);
    // The first element of that name is removed and the new one is appended, so a changed value
    // moves to the end of the root's children.
    if (!existing.isNull())
        root.removeChild(existing);
    QDomElement element = document.createElement(key);
    element.appendChild(document.createTextNode(value));
    root.appendChild(element);
    details = document.toString(1);
}

// ---- Counts of activities in progress

void CHistory::updateInProgress(const CHistoryEvent& record)
{
    // The state of a running transfer goes before the stored status, so the class can change
    // without any write to the row.
    const int cls = statusClass(effectiveStatus(record.getResourceID(), record.getStatus()));
    setInProgressLocked(record.getHistoryID(), record.getSpaceID(), cls);
}

void CHistory::setInProgressLocked(quint32 historyID, quint32 spaceID, int cls)
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_InProgress.find(historyID);
    if (it != m_InProgress.end()) {
        // An entry's class is either upload or download; events of neither class are not kept in
        // the map. That is why the last branch below is an assert.
        const int old = it.value().second;
        // The class is the same, so the counts and the stored Space ID stay as they are.
        if (old == cls)
            return;
        if (old == History::H_C_UPLOAD)
            --m_UploadCount;
        else if (old == History::H_C_DOWNLOAD)
            --m_DownloadCount;
        else
            kxPrintAssert("false", __FILE__, __LINE__);
        if (cls == History::H_C_UPLOAD || cls == History::H_C_DOWNLOAD) {
            // Moving from upload to download with counts 3 and 1 gives 2 and 2, and the number of
            // entries stays at 4.
            ++(cls == History::H_C_UPLOAD ? m_UploadCount : m_DownloadCount);
            it.value() = qMakePair(spaceID, cls);
        } else {
            // The activity has ended. Its old class was subtracted above, so dropping the entry
            // brings map and counts together again.
            m_InProgress.erase(it);
        }
    } else if (cls == History::H_C_UPLOAD || cls == History::H_C_DOWNLOAD) {
        ++(cls == History::H_C_UPLOAD ? m_UploadCount : m_DownloadCount);
        m_InProgress.insert(historyID, qMakePair(spaceID, cls));
    }
    checkInProgressInvariant();
}

void CHistory::removeInProgress(quint32 historyID)
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_InProgress.find(historyID);
    // An ID that is not counted is left alone, so calling this twice for one event does not
    // subtract twice.
    if (it != m_InProgress.end()) {
        const int old = it.value().second;
        if (old == History::H_C_UPLOAD)
            --m_UploadCount;
        else if (old == History::H_C_DOWNLOAD)
            --m_DownloadCount;
        else
            kxPrintAssert("false", __FILE__, __LINE__);
        m_InProgress.erase(it);
    }
    checkInProgressInvariant();
}

void CHistory::checkInProgressInvariant() const
{
    // Every entry is counted exactly once, as upload or as download, so the two counts must add up
    // to the size of the map.
    if (m_InProgress.size() != m_UploadCount + m_DownloadCount)
        kxPrintAssert("m_InProgress.size() == m_UploadCount + m_DownloadCount", __FILE__, __LINE__);
}

int CHistory::statusClass(int status)
{
    switch (status) {
    case History::H_S_NEW:
    case History::H_S_DELAYED:
    case History::H_S_UPLOAD_QUEUED:
    case History::H_S_UPLOAD_DELAYED:
    case History::H_S_UPLOADED:
    case History::H_S_CONFIRMED:
    case History::H_S_CONFIRMED_DELAYED:
    case History::H_S_SENDING:
    case History::H_S_MEMBER_QUEUED:
    case History::H_S_MEMBER_CONFIRMED:
    // The negated cases are transfer states as effectiveStatus() returns them; the others are
    // stored statuses.
    case -IResourceTransferState::eUploadWaiting:
    case -IResourceTransferState::eUploading: return History::H_C_UPLOAD;
    case History::H_S_RECEIVED:
    case History::H_S_RECEIVED_DOWNLOAD_FAILED:
    case History::H_S_MEMBER_RECEIVED:
    case -IResourceTransferState::eDownloadWaiting:
    case -IResourceTransferState::eDownloading: return History::H_C_DOWNLOAD;
    // Any status not listed counts as not in progress, so a new status for a running activity has
    // to be added above.
    default: return History::H_C_NONE;
    }
}

int CHistory::effectiveStatus(const QByteArray& resourceID, int status)
{
    // Without a resource there is no transfer to ask about, and the stored status stands.
    if (resourceID.isEmpty())
        return status;
    const int state = IResourceTransferState::hook()->getResourceTransferState(resourceID);
    // The test takes every state from eUploadWaiting to eDownloading, so it depends on the order
    // of these constants. The sign tells the result apart for statusClass(); other states leave
    // the stored status in force.
    if (state >= IResourceTransferState::eUploadWaiting && state <= IResourceTransferState::eDownloading)
        return -state;
    return status;
}

int CHistory::closedStatus(int status)
{
    // Maps an unfinished status to the one it ends with, within its own family: a member status
    // ends as a member status, a received one as a received one.
    switch (status) {
    case History::H_S_NEW:
    case History::H_S_DELAYED:
    case History::H_S_UPLOADED: return History::H_S_FAILED;
    case History::H_S_UPLOAD_QUEUED:
    case History::H_S_CONFIRMED: return History::H_S_DONE;
    case History::H_S_SENDING:
    case History::H_S_MEMBER_CONFIRMED: return History::H_S_MEMBER_DONE;
    case History::H_S_MEMBER_QUEUED: return History::H_S_MEMBER_FAILED;
    case History::H_S_RECEIVED: return History::H_S_RECEIVED_DONE;
    case History::H_S_RECEIVED_DOWNLOAD_FAILED: return History::H_S_RECEIVED_FAILED;
    case History::H_S_MEMBER_RECEIVED: return History::H_S_MEMBER_RECEIVED_DONE;
    // 0 means there is no closing status, which also applies to H_S_UPLOAD_DELAYED and
    // H_S_CONFIRMED_DELAYED.
    default: return 0;
    }
}

// ---- Messages

CHistory::MessageList::iterator CHistory::findMessagePosition(CHistoryMessage& key)
{
    // The iterator returned outlives this lock, so callers hold the recursive m_Mutex themselves
    // for as long as they use it.
    QMutexLocker locker(&m_Mutex);
    const CHistoryMessage::Key wanted = key.getKey();
    // A binary search, which needs the list sorted by keyLess(). It finds the first message not
    // less than the key.
    const auto it = std::partition_point(m_SortedMessages.begin(), m_SortedMessages.end(),
        [&](CHistoryMessage* message) { return CHistoryMessage::keyLess(message->key(), wanted); });
    // That message matches only if the key is not less than it either. Otherwise it is merely the
    // next larger one.
    if (it != m_SortedMessages.end() && !CHistoryMessage::keyLess(wanted, (*it)->key()))
        return it;
    return m_SortedMessages.end();
}

CHistoryMessage* CHistory::findMessage(CHistoryMessage& key)
{
    QMutexLocker locker(&m_Mutex);
    const auto it = findMessagePosition(key);
    // The message still belongs to the list, and the pointer is invalid once deleteMessage() has
    // run for it.
    return it == m_SortedMessages.end() ? nullptr : *it;
}

void CHistory::messageStep(const CHistoryEvent& record, bool isNew)
{
    // Takes no lock itself: publishHistoryEvent() calls it with m_Mutex held, which keeps the
    // position valid.
    CHistoryMessage key(0, m_SortMode, record);
    const auto position = findMessagePosition(key);
    if (position == m_SortedMessages.end()) {
        const quint32 messageID = ++m_LastMessageID;
        auto* message = new CHistoryMessage(messageID, m_SortMode, record);
        const CHistoryMessage::Key wanted = message->getKey();
        // Searched again because a failed findMessagePosition() returns the end of the list and
        // not the place where the message belongs.
        const auto at = std::partition_point(m_SortedMessages.begin(), m_SortedMessages.end(),
            [&](CHistoryMessage* other) { return CHistoryMessage::keyLess(other->key(), wanted); });
        m_SortedMessages.insert(at, message);
        m_MessageIDMap.insert(messageID, message);
        emit doHistoryMessageAdded(messageID);
    } else if (isNew) {
        (*position)->addEvent(record);
        // With isNew false an existing message stays as it is and no signal is sent.
        emit doHistoryMessageChanged((*position)->getMessageID());
    }
}

void CHistory::removeMessageEvent(MessageList::iterator position, const CHistoryEvent& record)
{
    QMutexLocker locker(&m_Mutex);
    if (position == m_SortedMessages.end()) {
        kxPrintAssert("it != m_SortedMessages.end()", __FILE__, __LINE__);
        return;
    }
    bool found = false;
    bool last = false;
    (*position)->removeEvent(record.getHistoryID(), &found, &last);
    // The message did not hold this event, so nothing has changed and no signal is due.
    if (!found)
        return;
    // Read now, because deleteMessage() frees the message when its last event has gone.
    const quint32 messageID = (*position)->getMessageID();
    if (last) {
        emit doHistoryMessageDeleted(messageID);
        // Afterwards position is invalid, so it is not used again.
        deleteMessage(position);
    } else {
        emit doHistoryMessageChanged(messageID);
    }
}

void CHistory::deleteMessage(MessageList::iterator position)
{
    QMutexLocker locker(&m_Mutex);
    if (position == m_SortedMessages.end()) {
        kxPrintAssert("i != m_SortedMessages.end()", __FILE__, __LINE__);
        return;
    }
    // Kept in a variable because the erase below invalidates the iterator. The message leaves both
    // containers before it is deleted, so neither keeps a pointer to freed memory.
    CHistoryMessage* message = *position;
    if (!m_MessageIDMap.contains(message->getMessageID()))
        kxPrintAssert("m_MessageIDMap.contains((*i)->getMessageID())", __FILE__, __LINE__);
    m_MessageIDMap.remove(message->getMessageID());
    m_SortedMessages.erase(position);
    delete message;
}

// ---- State

int CHistory::uploadCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_UploadCount;
}

int CHistory::downloadCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_DownloadCount;
}

int CHistory::inProgressClass(quint32 historyID) const
{
    QMutexLocker locker(&m_Mutex);
    // An ID that is not in progress gives 0.
    return m_InProgress.value(historyID, qMakePair(quint32(0), 0)).second;
}

bool CHistory::isCached(quint32 historyID) const
{
    QMutexLocker locker(&m_Mutex);
    return m_Cache.contains(historyID);
}

int CHistory::cachedCount() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Cache.size();
}

quint32 CHistory::sequenceCounter() const
{
    QMutexLocker locker(&m_Mutex);
    return m_SequenceCounter;
}

QList<CHistoryEvent> CHistory::selectedRecords()
{
    QMutexLocker locker(&m_Mutex);
    // Returns a list made under the lock, so the caller can go through it while the selection
    // changes.
    return m_SelectedList.records();
}

bool CHistory::isSelected(quint32 historyID) const
{
    QMutexLocker locker(&m_Mutex);
    return m_SelectedList.contains(historyID);
}

int CHistory::messageCount() const
{
    QMutexLocker locker(&m_Mutex);
    return static_cast<int>(m_SortedMessages.size());
}

quint32 CHistory::messageIDOf(quint32 historyID) const
{
    QMutexLocker locker(&m_Mutex);
    // Walks through all messages and their events, as there is no index from an event to its
    // message. The cost grows with the number of events held.
    for (CHistoryMessage* message : m_SortedMessages) {
        for (int i = 0; i < message->eventCount(); ++i) {
            if (message->eventAt(i).getHistoryID() == historyID)
                return message->getMessageID();
        }
    }
    // 0 means that no message holds the event; message IDs are counted up before use, so none is
    // 0.
    return 0;
}

QList<quint32> CHistory::messageEventIDs(quint32 messageID) const
{
    QMutexLocker locker(&m_Mutex);
    QList<quint32> ids;
    // An unknown or deleted message gives an empty list. Otherwise the IDs come in the message's
    // own order of events.
    CHistoryMessage* message = m_MessageIDMap.value(messageID, nullptr);
    if (!message)
        return ids;
    for (int i = 0; i < message->eventCount(); ++i)
        ids.append(message->eventAt(i).getHistoryID());
    return ids;
}
