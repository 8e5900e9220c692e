/*
 * Reads the Space's snapshot log from the server and applies it to the snapshot rows.
 * pollAndProcessSnapshotLog runs two passes: pollSnapshotLog requests the log page by page as
 * incoming rows of one type, and processSnapshotMessages takes those rows in order, checks each
 * event and hands it to the create or delete handler. A handler's true lets the row be deleted;
 * its false keeps the row and stops the pass, so that later events cannot overtake it. Events that
 * fail checkEvent are dropped, so one bad announcement does not block the log.
 */
#include "transfer/CSnapshotTask.h"

#include <QDateTime>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/DBTransferTypes.h"
#include "events/CEvent.h"
#include "sync/CArchiveManager.h"
#include "transfer/CHostTransfer.h"
#include "transfer/CLogPollerTask.h"

// Repeats the request until no message comes back, the task may no longer run, or a request fails
// without a reason to repeat it. Only the last case schedules a retry here.
bool CSnapshotTask::pollSnapshotLog()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    const CTransferUrl url = space->getSpaceURL();
    const CPath folder = space->getTransferInPath(QString());
    CHostTransfer transfer(3);
    if (!checkRunnable(false, true, true))
        return false;
    bool success = true;
    bool retrySoon = false;
    qint64 failedMs = 0;
    for (;;) {
        // The log position is read from the Space again on each pass, since it may have moved with
        // the page before.
        const qint64 started = m_Clock.nowMs();
        const ATransferProtocol::CLogPosPtr position = transfer.createLogPos(
            url, QString::fromUtf8(space->getSnapshotLogPositionText()), int(space->getLogPageSize()));
        const bool ok = position
            && transfer.getLog(space, QString(), position, url, folder, DB_TRANSFERIN_SNAPSHOTMESSAGE);
        // How long the failed request took: started at 1000 and failed at 31000 gives 30000. The
        // poller's failureDelay takes it into account together with the poll interval; a success
        // sets it back to 0.
        failedMs = ok ? 0 : m_Clock.nowMs() - started;
        const ATransfer result = transfer.getResult();
        space->printDebugResult(result);
        bool repeat = false;
        // The call also decides through repeat whether a failed request is worth asking again at
        // once.
        space->setNetworkError(result, &repeat, 2);
        if (!ok) {
            retrySoon = transfer.isError();
            // A new restore identifier: the request is asked again with it.
            success = repeat;
            if (!repeat)
                break;
        }
        // A pass without a message means that the end of the log is reached for now.
        if (!transfer.messageReceived())
            break;
        if (!checkRunnable(false, true, true))
            return false;
    }
    if (success)
        return true;
    scheduleIn(CLogPollerTask::failureDelay(retrySoon, CLogPollerTask::pollInterval(*space), failedMs));
    return false;
}

// True means that nothing went wrong, even if the task had to stop early and rows are left; those
// stay in the table for the next run. False makes the caller reset the snapshot state.
bool CSnapshotTask::processSnapshotMessages()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return false;
    }
    CDBAPI api;
    CDBQuery rows = api.getEventsIn(space->getSpaceID(), DB_TRANSFERIN_SNAPSHOTMESSAGE);
    if (!rows.isActive())
        return false;
    while (rows.next()) {
        if (!checkRunnable(false, true, true))
            return true;
        const quint32 id = rows.getUInt(QStringLiteral("ID"));
        const QByteArray bytes = rows.getByteArray(QStringLiteral("Event"));
        const int type = rows.getInt(QStringLiteral("Type"));
        // A row of another type can never be handled here, so it is deleted rather than met again
        // on each run.
        if (type != DB_TRANSFERIN_SNAPSHOTMESSAGE) {
            kxPrintAssert("type == DB_TRANSFERIN_SNAPSHOTMESSAGE", __FILE__, __LINE__);
            api.deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("ID"), id);
            continue;
        }
        CEvent event;
        // Bytes that cannot be read as an event will not become readable later; keeping the row
        // would hold up everything behind it.
        if (!event.deserialize(bytes) || !event.isValid()) {
            api.deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("ID"), id);
            continue;
        }
        // The row supplies the ID, and the origin is set here because checkEvent accepts nothing
        // but events from the log.
        event.header.setEventID(id);
        event.setUInt(CEventAttributeBase::AK_EventOrigin, CEventType::EO_Log);
        if (checkEvent(event)) {
            bool handled = false;
            switch (event.getEventType()) {
            case CEventType::ET_CreateSnapshot: handled = processCreateSnapshot(event); break;
            case CEventType::ET_DeleteSnapshot: handled = processDeleteSnapshot(event); break;
            default: kxPrintAssert("false", __FILE__, __LINE__); break;
            }
            // The row and every later one wait for the next run: the log is
            // applied in its order.
            if (!handled)
                return false;
        }
        // Deleted after the handler is done: an event whose handling failed must still be there
        // for the next run. If the row cannot be deleted, the pass stops before the next event.
        if (!api.deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("ID"), id))
            return false;
    }
    return true;
}

bool CSnapshotTask::pollAndProcessSnapshotLog()
{
    // A failed poll skips the processing, and a failure in either step resets the state.
    if (pollSnapshotLog() && processSnapshotMessages())
        return true;
    resetSnapshotState();
    return false;
}

bool CSnapshotTask::isSnapshotIDText(const QByteArray& text)
{
    // The identifiers become file names: only the global-ID alphabet, which
    // has no separator, dot or NUL.
    static const QByteArray kAlphabet("0123456789ABCDEFGHXJKYMNZPQRSTUV");
    // The empty text needs its own test, as it would pass the loop below and then name no file. A
    // text of 40 characters passes, one of 41 does not.
    if (text.isEmpty() || text.size() > kMaxIDLength)
        return false;
    // Lower case is refused as well: "AB12" passes, "ab12" and "../A" fail at their first
    // character.
    for (const char c : text) {
        if (!kAlphabet.contains(c))
            return false;
    }
    return true;
}

// False tells the caller to drop the event and its row for good, so only faults that no retry can
// cure belong here.
bool CSnapshotTask::checkEvent(const CEvent& event)
{
    const quint32 type = event.getEventType();
    const QString typeText = CEventType::eventTypeToString(type);
    if (!event.isValid()) {
        LOG_CRITICAL << "invalid event" << typeText;
        return false;
    }
    if (type != CEventType::ET_CreateSnapshot && type != CEventType::ET_DeleteSnapshot) {
        LOG_CRITICAL << "unexpected event type" << typeText;
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    const uint origin = event.getUInt(CEventAttributeBase::AK_EventOrigin);
    if (origin != CEventType::EO_Log) {
        LOG_CRITICAL << QStringLiteral("unexpected %1 event type").arg(CEventType::eventOriginToString(origin))
                     << typeText;
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    // What other devices announce becomes file names and reservations here.
    const QByteArray snapshotID = type == CEventType::ET_CreateSnapshot ? event.createSnapshot.getSnapshotGlobalID()
                                                                         : event.deleteSnapshot.getSnapshotGlobalID();
    if (!isSnapshotIDText(snapshotID)) {
        LOG_CRITICAL << "invalid snapshot ID in" << typeText;
        return false;
    }
    if (type == CEventType::ET_CreateSnapshot) {
        // A size of 0 and one of exactly kMaxSnapshotSize pass. The upper limit is what lets
        // downloadReservation double the size without overflow.
        const qint64 size = event.createSnapshot.getFileSize();
        if (!isSnapshotIDText(event.createSnapshot.getResourceGlobalID()) || size < 0 || size > kMaxSnapshotSize) {
            LOG_CRITICAL << "invalid snapshot resource or size in" << typeText << size;
            return false;
        }
    }
    return true;
}

// A snapshot this device made already has a row, and the event read back only moves its phase on;
// one made elsewhere gets a new row. False keeps the event for another try.
bool CSnapshotTask::processCreateSnapshot(CEvent& event)
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space || !checkRunnable(false, true, true) || !event.isValid()
        || event.getEventType() != CEventType::ET_CreateSnapshot)
        return false;
    const bool own = event.header.isOwnReadBackEvent(int(space->getSpaceID()));
    bool ok = false;
    // ok separates a failed query from a snapshot that is not known: an empty result with ok set
    // leads to a new row below.
    CDBSnapshot snapshot = CDBSnapshot::getByGlobalID(event.createSnapshot.getSnapshotGlobalID(), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        return false;
    }
    if (!snapshot.isEmpty() && snapshot.getSpaceID() != space->getSpaceID()) {
        // Another Space's snapshot: the event is dropped, its row untouched.
        LOG_CRITICAL << "snapshot of another Space announced" << snapshot.getGlobalID();
        return true;
    }
    if (!snapshot.isEmpty()) {
        if (!own)
            kxPrintAssert("isOwnReadBackEvent", __FILE__, __LINE__);
        // Upload and read-back may finish in either order. Read-back first turns Uploading into
        // Synced; after the upload it turns Uploaded into Uploaded_And_Synced, the phase
        // checkDeleteOldSnapshots waits for. Other phases are reported and kept.
        int phase = snapshot.getPhase();
        if (phase == CSnapshotPhase::Uploading)
            phase = CSnapshotPhase::Synced;
        else if (phase == CSnapshotPhase::Uploaded)
            phase = CSnapshotPhase::Uploaded_And_Synced;
        else
            kxPrintAssert("false", __FILE__, __LINE__);
        snapshot.setEvent(QByteArray());
        CDBAPI api;
        // The phase moves only if the event update succeeded; otherwise the log row stays and both
        // are tried again.
        return api.setSnapshotEvent(snapshot.getID()) && setPhase(snapshot, phase);
    }
    CDBSnapshot added = CDBSnapshot::fromCreateSnapshotEvent(event.createSnapshot);
    added.setSpaceID(space->getSpaceID());
    // An announcement in the log makes the snapshot Synced for this device, which is the phase
    // loadMostRecentSnapshot selects from.
    added.setSnapshotPhase(CSnapshotPhase::Synced);
    if (!added.isValid(false)) {
        kxPrintAssert("s.isValid(false)", __FILE__, __LINE__);
        return false;
    }
    return added.insert();
}

bool CSnapshotTask::processDeleteSnapshot(CEvent& event)
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space || !checkRunnable(false, true, true) || !event.isValid()
        || event.getEventType() != CEventType::ET_DeleteSnapshot)
        return false;
    bool ok = false;
    CDBSnapshot snapshot = CDBSnapshot::getByGlobalID(event.deleteSnapshot.getSnapshotGlobalID(), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        return false;
    }
    // Nothing to mark as deleted; true lets the row go, since waiting would not bring the
    // snapshot.
    if (snapshot.isEmpty()) {
        kxPrintAssert("!s.isEmpty()", __FILE__, __LINE__);
        return true;
    }
    if (snapshot.getSpaceID() != space->getSpaceID()) {
        LOG_CRITICAL << "deletion of another Space's snapshot announced" << snapshot.getGlobalID();
        return true;
    }
    snapshot.setDeleterGlobalID(event.deleteSnapshot.getSnapshotDeleterID());
    snapshot.setDeleteTime(event.deleteSnapshot.getEventTime());
    snapshot.setSnapshotPhase(CSnapshotPhase::Deleted);
    // A local copy that cannot be deleted is only logged. The snapshot is gone for the whole
    // Space, so the row is marked Deleted regardless.
    if (archiveManager()->exists(snapshot.getSpaceID(), snapshot.getResourceID())
        && !archiveManager()->deleteBlob(snapshot.getSpaceID(), snapshot.getResourceID(), true))
        LOG_CRITICAL << "failed to delete blob from archive:" << snapshot.getSpaceID() << snapshot.getResourceID();
    return CDBAPI().setSnapshotDeleted(snapshot.getID(), snapshot.getDeleterGlobalID(),
                                       snapshot.getDeleteTimeDouble());
}

// The database comes first: if the write fails, the object keeps its old phase and still agrees
// with the row.
bool CSnapshotTask::setPhase(CDBSnapshot& snapshot, int phase)
{
    if (!CDBAPI().setSnapshotPhase(snapshot.getID(), phase))
        return false;
    snapshot.setSnapshotPhase(phase);
    return true;
}
