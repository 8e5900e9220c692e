#include "transfer/CMessageBuilderTask.h"

#include <memory>
#include <vector>

#include <QDataStream>
#include <QDateTime>
#include <QFileInfo>
#include <QSet>

#include "CGlobal.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBFile.h"
#include "db/CDBQuery.h"
#include "db/CDBScheduleTaskCommitTrigger.h"
#include "db/CDBVersion.h"
#include "db/DBTransferTypes.h"
#include "db/TransferOutEntry.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CResourceReservation.h"
#include "sync/CVersionCache.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"
#include "transfer/CMessageCrypter.h"
#include "transfer/CTransferOutTask.h"

namespace {

constexpr int kTracedMessages = 10;
constexpr int kTracedEvents = 10;

bool isStoredType(quint32 type)
{
    return (type >= 1 && type <= 21) || (type >= 10001 && type <= 10006);
}

// Whether the Space's file-system changes are still on their way to the
// outgoing queue: rows wait for the archiver (now or delayed), a scan runs,
// or the folder watch reported changes (a file may still be being written:
// the scan they asked for waits for the folder to be quiet). *ok is false
// when the queues could not be read.
bool fileSystemChangesPending(const CSpace& space, bool* ok)
{
    for (const char* table : {"tbl_eventfs", "tbl_eventfsdelayed"}) {
        CDBQuery query = CDBQuery::makeCachedQuery(
            QStringLiteral("SELECT 1 FROM %1 WHERE SpaceID = ? LIMIT 1").arg(QLatin1String(table)));
        query.bind(0, space.getSpaceID());
        *ok = query.execute();
        if (!*ok || query.next())
            return true;
    }
    // A periodic scan waiting for its interval brings nothing soon.
    const int pending = space.getPendingScanJob().type();
    return space.getCurrentScanJob().type() != CScanJob::ST_None
        || (pending != CScanJob::ST_None && pending != CScanJob::ST_Interval) || space.hasNotifications();
}

// Removes a message file that will not be queued.
void discardMessageFile(const CPath& path)
{
    if (QFileInfo::exists(path.toString()) && !CFile::remove(path))
        LOG_CRITICAL << "failed to remove an unqueued message file" << path.toString();
}

} // namespace

CMessageBuilderTask::CMessageBuilderTask(quint32 spaceID)
    : CSpaceTask(kTypeCode, static_cast<int>(spaceID), QStringLiteral("CMessageBuilderTask"), QString(), NoTimeLimit)
{
    m_LastActivity = now();
}

CMessageBuilderTask::~CMessageBuilderTask() = default;

void CMessageBuilderTask::setClock(Clock clock)
{
    m_Clock = std::move(clock);
}

void CMessageBuilderTask::setCommitHook(std::function<void(bool committed)> hook)
{
    m_CommitHook = std::move(hook);
}

qint64 CMessageBuilderTask::now() const
{
    return m_Clock ? m_Clock() : QDateTime::currentMSecsSinceEpoch();
}

void CMessageBuilderTask::requestDelay(qint64 delayMs)
{
    // Requests of one run merge as the queue merges them: the earliest wins.
    if (m_LastDelay.load() < 0 || delayMs < m_LastDelay.load())
        m_LastDelay = delayMs;
    if (delayMs == 0)
        scheduleAsap(0, false);
    else
        scheduleIn(delayMs);
}

bool CMessageBuilderTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canSync();
}

bool CMessageBuilderTask::transferOutRetryPending() const
{
    const QSharedPointer<CSpace> space = taskSpace();
    const auto* transferOut = space ? dynamic_cast<CTransferOutTask*>(space->task(CSpace::TS_TransferOut)) : nullptr;
    return transferOut && transferOut->isRetryPending();
}

void CMessageBuilderTask::wakeTransferOut(const QSharedPointer<CSpace>& space)
{
    // During a back-off the transfer-out task keeps its own schedule.
    if (!transferOutRetryPending())
        space->scheduleTransferOutTask();
}

void CMessageBuilderTask::resetMessage()
{
    m_LastPacked = 0;
    m_MessageData.clear();
    m_Uploads.clear();
    m_EventsTraced = 0;
}

void CMessageBuilderTask::performTask()
{
    m_LastDelay = -1;
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        return;
    // Looked at before the events are read: the archiver's rows leave their
    // queue in the commit that adds their events, so a backlog seen gone here
    // has all its events in the rows read below.
    bool queuesRead = true;
    const bool changesPending = fileSystemChangesPending(*space, &queuesRead);
    bool found = false;
    {
        CDBQuery rows = CDBAPI().getEventsOut(space->getSpaceID(), m_LastPacked);
        while (rows.next()) {
            if (!checkRunnable(false, true, true))
                return;
            found = true;
            if (!packEvent(rows.getUInt(QStringLiteral("ID")), rows.getByteArray(QStringLiteral("Event")))) {
                requestDelay(kRetryMs);
                return;
            }
            if (timeLimit() > 0 && expired()) {
                requestDelay(0);
                return;
            }
        }
    }
    if (!checkRunnable(false, true, true))
        return;
    if (m_MessageData.isEmpty()) {
        requestDelay(kIdleMs);
    } else if (!space->isTransferEnabled()
               || CNetworkState::instance()->getSyncState() != CNetworkStateTypes::eSyncOnline
               || transferOutRetryPending()) {
        requestDelay(kTransferOffMs);
    } else if (!CSpace::isActivePhase(space->getPhase())) {
        sendMessage();
    } else if ((found || now() - m_LastActivity < kQuietMs) && !backlogArrived(changesPending, queuesRead)) {
        if (found) {
            m_LastActivity = now();
            prepareEndedBlobs(space);
            requestDelay(kQuietMs);
        } else {
            requestDelay(kQuietCheckMs);
        }
    } else if ((found || now() - m_LastActivity < kQuietMs) && uploadClaimedElsewhere()) {
        // The backlog has arrived, but a task still holds one of the
        // message's files (a claim ends just after the commit that queued
        // its events): a moment later, rather than parking the message for
        // the long retry of a claim held elsewhere.
        if (found)
            m_LastActivity = now();
        m_AfterBacklog = true;
        requestDelay(kQuietCheckMs);
    } else {
        // The quiet period has passed, or the folder's backlog has arrived.
        m_AfterBacklog = false;
        sendMessage();
        if (isAllowedToRun())
            requestDelay(kIdleMs);
    }
}

void CMessageBuilderTask::prepareEndedBlobs(const QSharedPointer<CSpace>& space)
{
    const quint32 spaceID = space->getSpaceID();
    const QSharedPointer<CVersionCache> versionCache = archiveManager()->versionCache(spaceID);
    if (!versionCache)
        return;
    // The package that still grows is left to the close, which ends it.
    const QByteArray current = versionCache->currentPackageID();
    QList<QByteArray> keys;
    for (const Upload& upload : qAsConst(m_Uploads)) {
        if (upload.kind == eKindBlob && !upload.isPreparedBlob() && !upload.triedEarly && upload.key != current)
            keys.append(upload.key);
    }
    if (keys.isEmpty())
        return;
    // A blob an earlier message queued keeps its file: encrypted again, it
    // would change under the checksum its row holds.
    QSet<QByteArray> queued;
    if (!CDBAPI().getQueuedBlobIDs(spaceID, keys, &queued))
        return;
    std::vector<std::unique_ptr<CResourceReservation>> claims;
    std::vector<CArchiveManager::UploadPreparation> blobs;
    double estimate = 0;
    for (const QByteArray& key : qAsConst(keys)) {
        Upload& upload = m_Uploads[key];
        upload.triedEarly = true;
        if (queued.contains(key))
            continue;
        auto claim = std::make_unique<CResourceReservation>(key);
        if (!claim->isConfirmed())
            continue;
        claims.push_back(std::move(claim));
        CArchiveManager::UploadPreparation blob;
        blob.packageID = key;
        blobs.push_back(blob);
        estimate += estimateOf(upload);
    }
    if (blobs.empty())
        return;
    CWorkingCacheReservation cache(this, static_cast<qint64>(estimate), CWorkingCacheManager::eKindTransfer);
    if (!cache.isConfirmed())
        return;
    // Read before the encryption: a key that changes meanwhile makes the
    // close encrypt the blob again rather than take it under the new key.
    const QByteArray spaceKey = space->getSpaceKey();
    archiveManager()->prepareForUploads(spaceID, blobs);
    for (const CArchiveManager::UploadPreparation& blob : blobs) {
        Upload& upload = m_Uploads[blob.packageID];
        const qint64 share = static_cast<qint64>(estimateOf(upload));
        if (!blob.ok) {
            // The close tries again and reports what fails.
            cache.adjust(qMin(share, cache.size()), 0, 0);
            continue;
        }
        const qint64 booked = blob.needsUpload ? qMax<qint64>(blob.size, 0) : 0;
        cache.adjust(qMin(share, cache.size()), booked, 0);
        upload.second = blob.blobMd5;
        upload.needsUpload = blob.needsUpload;
        upload.preparedSize = booked;
        upload.preparedKey = spaceKey;
        upload.size = -1;
    }
}

void CMessageBuilderTask::abandonMessage(const QSharedPointer<CSpace>& space, const CPath& messageFile)
{
    discardMessageFile(messageFile);
    // No row names these files: only this task knows of them.
    for (const Upload& upload : qAsConst(m_Uploads)) {
        if (!upload.isPreparedBlob() || upload.preparedSize <= 0)
            continue;
        const CPath file = space->getTransferOutPath(QString::fromLatin1(upload.key));
        if (!QFileInfo::exists(file.toString()))
            continue;
        if (CFile::remove(file))
            workingCacheManager()->decreaseTransferSizes(0, upload.preparedSize, 0);
        else
            LOG_CRITICAL << "failed to remove the blob of an unqueued message" << file.toString();
    }
    resetMessage();
}

bool CMessageBuilderTask::uploadClaimedElsewhere() const
{
    for (const Upload& upload : m_Uploads)
        if (CResourceReservation::isClaimed(upload.key))
            return true;
    return false;
}

bool CMessageBuilderTask::backlogArrived(bool changesPending, bool queuesRead)
{
    if (changesPending) {
        // Unreadable queues count as pending: the quiet period stays.
        if (queuesRead)
            m_AfterBacklog = true;
        return false;
    }
    const bool arrived = m_AfterBacklog;
    m_AfterBacklog = false;
    return arrived;
}

CMessageBuilderTask::EPublication CMessageBuilderTask::addPublication(const CEvent& event)
{
    CEvent copy = event;
    const QByteArray versionID = copy.setPublishData.getVersionGlobalID();
    bool ok = false;
    const CDBVersion version = CDBVersion::getVersionByGlobalID(versionID, &ok);
    if (!ok) {
        KX_ASSERT(ok);
        return ePublicationRetry; // the database did not answer: tried again later
    }
    if (!version.isValid(true)) {
        // Waiting would never bring the version back: the event is skipped
        // instead of stopping the queue.
        LOG_WARNING << "skipping a publish event of a version that is gone" << versionID;
        return ePublicationSkip;
    }
    Upload upload;
    upload.key = versionID;
    upload.event = copy;
    if (copy.setPublishData.isPublished()) {
        upload.kind = eKindPublishBlob;
        upload.second = version.getFingerprint();
        upload.size = version.getSize();
    } else if (copy.setPublishData.hasPublishExpiryTime() || copy.setPublishData.hasPublishFlags()) {
        upload.kind = eKindPublishMeta;
        upload.size = 0;
    } else {
        return ePublicationPack;
    }
    m_Uploads.insert(upload.key, upload);
    return ePublicationPack;
}

bool CMessageBuilderTask::packEvent(quint32 eventID, const QByteArray& bytes)
{
    const QSharedPointer<CSpace> space = taskSpace();
    const quint32 spaceID = space ? space->getSpaceID() : 0;
    CEvent event;
    {
        QDataStream stream(bytes);
        event.load(stream);
    }
    if (!isStoredType(event.getEventType())) {
        LOG_CRITICAL << "Builder ignoring event that cannot be unpacked!" << spaceID << eventID;
        // Leaves the queue with the next message.
        m_LastPacked = qMax(m_LastPacked, eventID);
        return true;
    }
    switch (event.getEventType()) {
    case CEventType::ET_NewFileVersion:
    case CEventType::ET_CreateFileVersion: {
        QByteArray key = event.createFileVersion.getResourceGlobalID();
        if (key.isEmpty())
            key = event.createFileVersion.getVersionGlobalID();
        if (!key.isEmpty() && !m_Uploads.contains(key)) {
            Upload upload;
            upload.kind = eKindBlob;
            upload.key = key;
            upload.size = event.createFileVersion.getFileSize();
            m_Uploads.insert(key, upload);
        }
        break;
    }
    case CEventType::ET_SetPublishData:
        switch (addPublication(event)) {
        case ePublicationRetry: return false;
        case ePublicationSkip:
            // Leaves the queue with the next message.
            m_LastPacked = qMax(m_LastPacked, eventID);
            return true;
        case ePublicationPack: break;
        }
        break;
    default: break;
    }
    const QByteArray global = event.serializeGlobal();
    if (global.isEmpty()) {
        LOG_CRITICAL << "Builder ignoring event that cannot be stored for web" << spaceID << eventID;
        m_LastPacked = qMax(m_LastPacked, eventID);
        return true;
    }
    if (m_MessagesBuilt < kTracedMessages) {
        if (++m_EventsTraced <= kTracedEvents)
            LOG_TRACE << "Event Added:" << spaceID << eventID << CEventType::eventTypeToString(event.getEventType());
    }
    m_MessageData.append(global);
    m_LastPacked = eventID;
    if (m_MessageData.size() >= kMaxMessageSize)
        return sendMessage();
    return true;
}

double CMessageBuilderTask::estimateFactor(int kind)
{
    switch (kind) {
    case eKindBlob: return 1.01;
    case eKindPublishBlob: return 1.0;
    default: return 0.0;
    }
}

double CMessageBuilderTask::estimateOf(const Upload& upload)
{
    return static_cast<double>(qMax<qint64>(upload.size, 0)) * estimateFactor(upload.kind);
}

bool CMessageBuilderTask::sendMessage()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space)
        return false;
    double estimate = static_cast<double>(m_MessageData.size()) * 1.01;
    for (const Upload& upload : qAsConst(m_Uploads))
        estimate += estimateOf(upload);
    CWorkingCacheReservation cache(this, static_cast<qint64>(estimate), CWorkingCacheManager::eKindTransfer);
    if (!cache.isConfirmed())
        return true; // the next run tries again

    const QByteArray messageID = CGlobalIDGenerator::instance()->generate();
    const CPath path = space->getTransferOutPath(QString::fromLatin1(messageID));
    CResourceReservation claim(messageID);
    if (messageID.isEmpty() || !claim.isConfirmed()) {
        KX_ASSERT(false);
        requestDelay(kClaimRetryMs);
        return true;
    }
    {
        CFile file;
        if (!CMessageCrypter(file).encryptAndWriteMessageFile(space->getSpaceKey(), m_MessageData, path)) {
            abandonMessage(space, path);
            return false;
        }
    }
    const qint64 fileSize = QFileInfo(path.toString()).size();
    cache.adjust(qMin(qMax<qint64>(fileSize, 0), cache.size()), 0, qMax<qint64>(fileSize, 0));

    QMap<QByteArray, TransferOutEntry> transfers;
    // A resource whose versions span messages is queued by the first one;
    // this message leaves it out (buildTransfers) and needs no claim on it.
    // The transfer-out task holds one while it uploads that blob: claiming
    // it would park this message for the claim's retry delay.
    QList<QByteArray> blobKeys;
    for (const Upload& upload : qAsConst(m_Uploads)) {
        if (upload.kind == eKindBlob)
            blobKeys.append(upload.key);
    }
    QSet<QByteArray> queuedBlobs;
    if (!CDBAPI().getQueuedBlobIDs(space->getSpaceID(), blobKeys, &queuedBlobs)) {
        LOG_CRITICAL << "failed to read the upload queue" << space->getSpaceID();
        abandonMessage(space, path);
        return false;
    }
    bool retryLater = false;
    std::vector<std::unique_ptr<CResourceReservation>> claims;
    for (const Upload& upload : qAsConst(m_Uploads)) {
        if (upload.kind == eKindBlob && queuedBlobs.contains(upload.key))
            continue;
        auto entryClaim = std::make_unique<CResourceReservation>(upload.key);
        if (!entryClaim->isConfirmed()) {
            retryLater = true;
            break;
        }
        claims.push_back(std::move(entryClaim));
    }
    if (retryLater) {
        // Nothing queued: the file goes, the message stays in memory.
        discardMessageFile(path);
        requestDelay(kClaimRetryMs);
        return true;
    }
    if (!buildTransfers(space, cache, queuedBlobs, transfers)) {
        abandonMessage(space, path);
        return false;
    }
    if (m_CommitHook)
        m_CommitHook(false);
    std::vector<CResourceReservation*> held {&claim};
    for (const auto& entryClaim : claims)
        held.push_back(entryClaim.get());
    // The transfer-out task is woken by the commit itself, ahead of the
    // bookkeeping the commit then does for each of the message's blobs.
    const bool wake = !transferOutRetryPending();
    if (!CResourceReservation::releaseOnCommit(held, [&] {
            if (wake)
                CDBCommitTrigger::addToCurrentTransaction(new CDBScheduleTaskCommitTrigger(
                    CDBScheduleTaskCommitTrigger::eTransferOut, space->getSpaceID()));
            return CDBAPI().dequeueEventsOut(space->getSpaceID(), m_LastPacked, messageID, transfers);
        })) {
        LOG_CRITICAL << "failed to queue the message" << space->getSpaceID() << messageID;
        abandonMessage(space, path);
        return false;
    }
    claims.clear();
    if (m_CommitHook)
        m_CommitHook(true);
    if (m_MessagesBuilt < kTracedMessages)
        LOG_TRACE << "Message Ready:" << space->getSpaceID() << m_LastPacked << messageID << m_EventsTraced
                  << transfers.size();
    ++m_MessagesBuilt;
    resetMessage();
    wakeTransferOut(space);
    return true;
}

bool CMessageBuilderTask::buildTransfers(const QSharedPointer<CSpace>& space, CWorkingCacheReservation& cache,
                                         const QSet<QByteArray>& queuedBlobs,
                                         QMap<QByteArray, TransferOutEntry>& transfers)
{
    const quint32 spaceID = space->getSpaceID();
    // A blob queued by an earlier message is left out: encrypting its
    // package again would replace the queued blob file (new IV) under the
    // checksum the queued row holds, and the server would refuse that
    // upload on every try. The others are prepared together.
    // Blobs prepared while the message filled are taken as they are, unless
    // the Space key changed since: those are encrypted again.
    const QByteArray spaceKey = space->getSpaceKey();
    std::vector<CArchiveManager::UploadPreparation> blobs;
    for (Upload& upload : m_Uploads) {
        if (upload.kind != eKindBlob || queuedBlobs.contains(upload.key))
            continue;
        if (upload.isPreparedBlob()) {
            if (upload.preparedKey == spaceKey)
                continue;
            workingCacheManager()->decreaseTransferSizes(0, upload.preparedSize, 0);
            upload.size = 0;
            upload.preparedSize = 0;
        }
        CArchiveManager::UploadPreparation blob;
        blob.packageID = upload.key;
        blobs.push_back(blob);
    }
    archiveManager()->prepareForUploads(spaceID, blobs);
    size_t nextBlob = 0;
    for (const Upload& upload : qAsConst(m_Uploads)) {
        const qint64 estimate = static_cast<qint64>(estimateOf(upload));
        TransferOutEntry entry;
        entry.m_Kind = upload.kind;
        entry.m_GlobalID = upload.key;
        entry.m_Event = upload.event;
        switch (upload.kind) {
        case eKindBlob: {
            if (queuedBlobs.contains(upload.key)) {
                cache.adjust(qMin(estimate, cache.size()), 0, 0);
                LOG_DEBUG << "blob already queued" << spaceID << upload.key;
                continue;
            }
            if (upload.isPreparedBlob()) {
                // Booked when it was made; nothing of this reservation is its.
                if (!upload.needsUpload || transfers.contains(upload.key)) {
                    LOG_DEBUG << "blob already on server" << spaceID << upload.key;
                    continue;
                }
                entry.m_BlobMD5 = upload.second;
                entry.m_Value = -1;
                break;
            }
            const CArchiveManager::UploadPreparation& prepared = blobs.at(nextBlob++);
            if (!prepared.ok) {
                LOG_CRITICAL << "failed to prepareForUpload" << spaceID << upload.key << prepared.why;
                return false;
            }
            const QByteArray& md5 = prepared.blobMd5;
            const bool needsUpload = prepared.needsUpload;
            const qint64 size = prepared.size;
            cache.adjust(qMin(estimate, cache.size()), needsUpload ? qMax<qint64>(size, 0) : 0, 0);
            if (!needsUpload || transfers.contains(upload.key)) {
                LOG_DEBUG << "blob already on server" << spaceID << upload.key;
                continue;
            }
            entry.m_BlobMD5 = md5;
            entry.m_Value = -1;
            break;
        }
        case eKindPublishBlob: {
            CEvent event = upload.event;
            if (!event.isValid() || !event.setPublishData.isPublished()) {
                KX_ASSERT(event.isValid() && event.setPublishData.isPublished());
                return false;
            }
            bool ok = false;
            const CDBVersion version = CDBVersion::getVersionByGlobalID(upload.key, &ok);
            if (!ok || !version.isValid(true)) {
                KX_ASSERT(ok && version.isValid(true));
                return false;
            }
            const CDBFile file = CDBFile::getFileByID(version.getFileID(), &ok);
            if (!ok || !file.isValid(true)) {
                KX_ASSERT(ok && file.isValid(true));
                return false;
            }
            CFSDBOperations operations(space.data(), this);
            if (!operations.getBlob(version, file, space->getTransferOutPath(QString::fromLatin1(upload.key)), false))
                return false;
            cache.adjust(qMin(estimate, cache.size()), qMax<qint64>(version.getSize(), 0), 0);
            entry.m_BlobMD5 = upload.second;
            entry.m_Value = upload.size;
            break;
        }
        default: {
            CEvent event = upload.event;
            if (!event.isValid()
                || !(event.setPublishData.hasPublishExpiryTime() || event.setPublishData.hasPublishFlags())) {
                KX_ASSERT(event.setPublishData.hasPublishExpiryTime() || event.setPublishData.hasPublishFlags());
                return false;
            }
            break;
        }
        }
        transfers.insert(upload.key, entry);
    }
    return true;
}

