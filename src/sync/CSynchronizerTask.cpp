#include "sync/CSynchronizerTask.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CCoordinatedTaskBody.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"
#include "sync/CDelayedEventManager.h"
#include "sync/CGuiEventManager.h"
#include "sync/CSynchronizer.h"
#include "sync/CSynchronizerBatch.h"

namespace {
constexpr int kSynchronizerTaskType = 23;
} // namespace

CSynchronizerTask::CSynchronizerTask(quint32 spaceID)
    : CSynchronizerTask(spaceID, kSynchronizerTaskType, QStringLiteral("CSynchronizerTask"),
                        QCoreApplication::translate("CSynchronizerTask", "Synchronizing"))
{
}

CSynchronizerTask::CSynchronizerTask(quint32 spaceID, int typeCode, const QString& className,
                                     const QString& description)
    : CSpaceTask(typeCode, int(spaceID), className, description, kTimeLimitMs)
{
}

CSynchronizerTask::~CSynchronizerTask() = default;

QString CSynchronizerTask::eventOriginToString(quint32 origin)
{
    return CEventType::eventOriginToString(origin);
}

bool CSynchronizerTask::haveSpace(const QSharedPointer<CSpace>& space) const
{
    if (space)
        return true;
    kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
    return false;
}

bool CSynchronizerTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canSync();
}

bool CSynchronizerTask::checkEvent(const CEvent& event) const
{
    const quint32 type = event.getEventType();
    const QString typeName = CEvent::eventTypeToString(type);
    if (!CEvent::isValidEventType(type)) {
        LOG_CRITICAL << "invalid event" << typeName;
        return false;
    }
    const quint32 origin = event.getUInt(CEventAttributeBase::AK_EventOrigin);
    switch (type) {
    case CEvent::ET_JoinSpace:
    case CEvent::ET_LeaveSpace:
    case CEvent::ET_KickUser:
    case CEvent::ET_InviteUser:
    case CEvent::ET_SetUserData:
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion:
    case CEvent::ET_SetFileData:
        // Membership, versions and file data come from the server log only.
        if (origin == CEventType::EO_Log)
            return true;
        LOG_CRITICAL << QStringLiteral("unexpected %1 event type").arg(eventOriginToString(origin)) << typeName;
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    case CEvent::ET_ImportFileVersion:
    case CEvent::ET_ExportFileVersion:
        // They read or write files outside the Space: only this device's user
        // may ask for them, never a row of the server log.
        if (origin == CEventType::EO_Gui || origin == CEventType::EO_Api)
            return true;
        LOG_CRITICAL << QStringLiteral("refused %1 event type").arg(eventOriginToString(origin)) << typeName;
        return false;
    case CEvent::ET_SetVersionData:
    case CEvent::ET_CreateSnapshot:
    case CEvent::ET_DeleteSnapshot:
    case CEvent::ET_FS_FileCreated:
    case CEvent::ET_FS_FileModified:
    case CEvent::ET_FS_FileMoved:
    case CEvent::ET_FS_FileDeleted:
        LOG_CRITICAL << "unexpected event type" << typeName;
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    default: return true;
    }
}

bool CSynchronizerTask::removeEventIn(const CEvent& event)
{
    const QSharedPointer<CSpace> space = taskSpace();
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        if (!CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("ID"),
                                 event.getUInt(CEventAttributeBase::AK_EventID)))
            return false;
        if (space && !history()->eventComplete(*space, event))
            return false;
        if (!transaction.commit())
            return false;
    }
    if (!haveSpace(space))
        return false;
    if (space->hasAnyRescanErrors())
        space->clearRescanError(this, event.getFingerprint());
    return true;
}

void CSynchronizerTask::performTask()
{
    const CCoordinatedTaskBody body(this, true);
    if (!body.isReady())
        return;
    const QSharedPointer<CSpace>& space = body.space();
    releaseBlockedChange(*space);

    const QSharedPointer<CDelayedEventManager> delayed = CDelayedEventManager::ofSpace(space);
    const QSharedPointer<CGuiEventManager> guiEvents = CGuiEventManager::ofSpace(space->getSpaceID());
    CSynchronizer synchronizer(space.data(), this);
    CEvent event(CEvent::ET_EndOfStream);
    CDBQuery rows = CDBAPI().getEventsIn(space->getSpaceID(), 1);
    const int rowCount = rows.isActive() ? rows.numRows() : 0;
    bool progress = true;
    // A row fetched while no user action waited; it is applied once the
    // user actions that arrived meanwhile are done.
    bool rowPending = false;

    // New versions from the log (this device's own read-backs and those of
    // other devices) go in batches of one transaction each
    // (CSynchronizerBatch). A row the synchronizer refuses for a batch ends
    // the batch before it and is applied alone. A batch that does not
    // commit, or one of whose rows does not succeed, is rolled back whole;
    // its rows are then applied one by one, so that a failing row is counted
    // and set aside as it would be alone.
    CSynchronizerBatch batch;
    quint32 lastBatchedRowID = 0;
    const auto closeBatch = [&]() {
        if (!batch.isOpen())
            return true;
        const int batched = batch.rows();
        if (batch.commit())
            return true;
        LOG_WARNING << "CSynchronizerTask::performTask" << "batch of" << batched
                    << "rows rolled back, its rows go one by one up to" << lastBatchedRowID;
        m_AloneUpTo = qMax(m_AloneUpTo, lastBatchedRowID);
        return false;
    };

    for (;;) {
        const bool guiWaiting = guiEvents->hasEvents();
        if (!guiWaiting && !rowPending) {
            rowPending = rows.next();
            if (!rowPending)
                break;
        }
        if (!checkRunnable(!guiWaiting, true, true))
            break;
        if (guiEvents->hasEvents()) {
            // A user action sees every row applied before it.
            if (!closeBatch())
                break;
            CEvent gui = guiEvents->takeNextEvent();
            if (gui.getEventType() == CEvent::ET_EndOfStream)
                continue;
            gui.header.setEventOrigin(CEventType::EO_Gui);
            if (!checkEvent(gui)) {
                guiEvents->finishEvent(gui, false);
                continue;
            }
            const bool result = synchronizer.process(gui);
            if (synchronizer.status() == CFSDBOperations::Rescan)
                guiEvents->abortAllEvents();
            if (synchronizer.status() != CFSDBOperations::WaitForDownload)
                guiEvents->finishEvent(gui, result);
            continue;
        }

        rowPending = false;
        const quint32 rowID = rows.getUInt(QStringLiteral("ID"));
        const bool decoded = event.deserialize(rows.value(QStringLiteral("Event")).toByteArray());
        event.header.setEventID(rowID);
        event.header.setEventOrigin(CEventType::EO_Log);
        const bool accepted = decoded && checkEvent(event);
        const bool parked = accepted && delayed && delayed->hasToBeDelayed(event);
        const bool batchable = accepted && !parked && rowID > m_AloneUpTo && CSynchronizerBatch::takes(event);
        if (batch.isOpen() && (!batchable || !batch.hasRoom()) && !closeBatch())
            break;
        if (batchable && !batch.isOpen())
            batch.begin(); // without a transaction the row is applied alone
        bool batched = false;
        if (batch.isOpen()) {
            const BatchedRow outcome = applyBatched(synchronizer, event);
            if (outcome == eRowFailed) {
                batch.rollback();
                LOG_WARNING << "CSynchronizerTask::performTask" << "a batched row did not apply, row" << rowID
                            << "; the batch's rows go one by one";
                m_AloneUpTo = qMax(m_AloneUpTo, rowID);
                rowDone(event);
                break;
            }
            batched = outcome == eRowApplied;
            if (batched) {
                batch.add();
                lastBatchedRowID = rowID;
            } else if (!closeBatch()) {
                // Refused, nothing of it written: it waits behind the
                // batch's rows, which go one by one in the next run.
                break;
            }
        }
        if (!batched)
            progress = applyAlone(synchronizer, event, {rowID, decoded, accepted, parked}, delayed, *space);
        rowDone(event);
        if (!progress)
            break;
    }
    // A batch that fails here leaves its rows queued: the next run (at once,
    // progress stays set) applies them one by one.
    closeBatch();

    if (synchronizer.scheduleOfflineTask())
        space->scheduleOfflineAvailableSpaceTaskAsap();

    if (checkRunnable(false, true, true) || expired()) {
        if (rowCount <= 0) {
            space->clearRescanErrors(this);
            scheduleIn(kIdleMs);
        } else if (progress) {
            scheduleAsap(0, false);
        } else {
            scheduleIn(retryDelay());
        }
    }
}

CSynchronizerTask::BatchedRow CSynchronizerTask::applyBatched(CSynchronizer& synchronizer, CEvent& event)
{
    synchronizer.setBatched(true);
    synchronizer.process(event);
    synchronizer.setBatched(false);
    if (synchronizer.refusedBatch())
        return eRowRefused;
    switch (synchronizer.status()) {
    case CFSDBOperations::Success:
    case CFSDBOperations::Skip:
    case CFSDBOperations::WaitForDownload: return removeEventIn(event) ? eRowApplied : eRowFailed;
    default: return eRowFailed;
    }
}

bool CSynchronizerTask::applyAlone(CSynchronizer& synchronizer, CEvent& event, const RowState& row,
                                   const QSharedPointer<CDelayedEventManager>& delayed, CSpace& space)
{
    const auto park = [&]() {
        const bool parked = delayed && delayed->add(event);
        if (parked)
            space.scheduleDelayedSynchronizerTask();
        return parked;
    };
    if (!row.accepted) {
        if (event.getEventType() == CEvent::ET_CreateSnapshot)
            kxPrintAssert("ev.getEventType() != CEventType::ET_CreateSnapshot", __FILE__, __LINE__);
        if (event.getEventType() == CEvent::ET_DeleteSnapshot)
            kxPrintAssert("ev.getEventType() != CEventType::ET_DeleteSnapshot", __FILE__, __LINE__);
        if (!row.decoded)
            LOG_CRITICAL << "CSynchronizerTask::performTask" << "event row does not decode" << row.id;
        return removeEventIn(event);
    }
    if (row.parked)
        return park();
    synchronizer.process(event);
    switch (synchronizer.status()) {
    case CFSDBOperations::Success:
    case CFSDBOperations::Skip:
    case CFSDBOperations::WaitForDownload: return removeEventIn(event);
    case CFSDBOperations::Delay: return park();
    default: break;
    }
    // A change that keeps failing is set aside, not dropped: parked, the
    // later changes of its file wait behind it while those of other files go
    // on (one of no known file is parked alone). The Space shows it once it
    // is out of the queue. An abort (the task or the Space stopping) is no
    // failure of the change.
    if (synchronizer.status() == CFSDBOperations::Abort || !rowFailedTooOften(row.id))
        return false;
    if (!delayed || !delayed->setAside(event))
        return false;
    blockChange(space, event);
    space.scheduleDelayedSynchronizerTask();
    return true;
}

bool CSynchronizerTask::rowFailedTooOften(quint32 rowID)
{
    if (rowID != m_FailingRowID) {
        m_FailingRowID = rowID;
        m_FailedRuns = 0;
    }
    return ++m_FailedRuns >= kMaxRowTries;
}

void CSynchronizerTask::blockChange(CSpace& space, const CEvent& event)
{
    const QString path = event.getString(CEventAttributeBase::AK_FilePath);
    const QString name = event.getString(CEventAttributeBase::AK_FileName);
    QString what = name.isEmpty() ? QString() : path + name;
    if (what.isEmpty())
        what = QString::fromLatin1(event.getByteArray(CEventAttributeBase::AK_VersionGlobalID));
    if (what.isEmpty())
        what = CEventType::eventTypeToString(event.getEventType());
    LOG_WARNING << "incoming change set aside after" << m_FailedRuns << "failed runs:" << what << "row"
                << m_FailingRowID << "of Space" << space.getSpaceID();
    space.setBlockedChange(what);
    m_BlockedRowID = m_FailingRowID;
    m_FailingRowID = 0;
    m_FailedRuns = 0;
}

void CSynchronizerTask::releaseBlockedChange(CSpace& space)
{
    if (m_BlockedRowID == 0 || CDBAPI().getEventsDelayed(m_BlockedRowID).next())
        return;
    m_BlockedRowID = 0;
    space.clearBlockedChange();
}

qint64 CSynchronizerTask::retryDelay() const
{
    const int doublings = qBound(0, m_FailedRuns - 1, 16);
    return qMin(kMaxRetryMs, kRetryMs << doublings);
}
