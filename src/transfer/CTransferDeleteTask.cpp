/*
 * Works through one Space's queued deletions until the rows run out, a step fails or the run limit
 * is passed, then picks the next start from the outcome. A row is removed only after its request
 * succeeded, so a failure in between leaves it to be sent again.
 */
#include "transfer/CTransferDeleteTask.h"

#include <QDataStream>
#include <QElapsedTimer>

#include "CGlobal.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "transfer/CHostTransfer.h"

CTransferDeleteTask::CTransferDeleteTask(quint32 spaceID)
    : CSpaceTask(kTaskType, int(spaceID), QStringLiteral("CTransferDeleteTask"), QString(), kRunLimitMs)
{
}

bool CTransferDeleteTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline && space->canDeleteOnServer();
}

void CTransferDeleteTask::performTask()
{
    const QSharedPointer<CSpace> space = taskSpace();
    if (!space) {
        kxPrintAssert("m_TaskSpace", __FILE__, __LINE__);
        return;
    }
    QElapsedTimer run;
    run.start();
    CHostTransfer transfer(3);
    bool ok = true;
    qint64 failedMs = 0;
    int rows = 0;
    int handled = 0;
    CDBAPI api;
    CDBQuery query = api.getTransfersDeleteOfSpace(space->getSpaceID());
    while (ok && query.next()) {
        ++rows;
        if (!checkRunnable(false, true, true))
            return;
        const quint32 type = query.getUInt(QStringLiteral("Type"));
        const quint32 id = query.getUInt(QStringLiteral("ID"));
        const QByteArray resourceID = query.value(QStringLiteral("ResourceID")).toByteArray();
        const QByteArray eventBytes = query.value(QStringLiteral("Event")).toByteArray();
        CEvent event(CEvent::ET_EndOfStream);
        // Without stored bytes the event stays an end-of-stream placeholder; blob deletions never
        // look at it.
        if (!eventBytes.isEmpty()) {
            QDataStream stream(eventBytes);
            event.load(stream);
        }
        if (type != eDeleteBlob && type != eUnpublish) {
            // Left for a client that knows the kind; never retried in a loop.
            LOG_WARNING << "transfer delete row of unknown type" << id << type;
            continue;
        }
        // Counts only rows of a known type; the difference from rows decides below whether an
        // immediate new run makes sense.
        ++handled;
        const CTransferUrl url = space->getSpaceURL();
        const int flags = int(space->getSpaceServerFlags());
        QElapsedTimer request;
        request.start();
        if (type == eDeleteBlob) {
            ok = transfer.deleteBlobs(url, QString::fromLatin1(resourceID), flags, space->getSpaceID());
        } else {
            // Unpublishing takes the publish name from the event, which must describe the same
            // version as the row's ResourceID.
            KX_ASSERT(event.isValid());
            KX_ASSERT(event.setPublishData.getVersionGlobalID() == resourceID);
            KX_ASSERT(event.setPublishData.isUnPublished());
            KX_ASSERT(!event.setPublishData.getPublishName().isEmpty());
            ok = transfer.unpublish(url, QString::fromLatin1(resourceID), event.setPublishData.getPublishName(), flags,
                space->getSpaceID());
        }
        failedMs = ok ? 0 : request.elapsed();
        space->printDebugResult(transfer.getResult());
        // If removing the row fails, the run ends too, but failedMs is already 0 and the wait is
        // the minimum of 10000 ms.
        if (ok)
            ok = api.deleteTransferDelete(id);
        // Checked after the request, so even a slow server gets one row done in a run.
        if (run.elapsed() > m_RunLimitMs)
            break;
    }
    // Rows of unknown type alone count as idle; starting again at once would read the same rows in
    // an endless loop.
    if (rows == 0 || (ok && handled == 0)) {
        scheduleIn(kIdleDelayMs);
        return;
    }
    // Something was done, so more rows may be waiting; once none are left, the next run takes the
    // idle branch.
    if (ok) {
        scheduleAsap(CTaskQueueInfo::PriorityNormal, false);
        return;
    }
    scheduleIn(backOffDelay(failedMs));
}

qint64 CTransferDeleteTask::backOffDelay(qint64 failedMs)
{
    // Large values are cut before doubling, which therefore cannot overflow. 3000 ms doubles to
    // 6000 and is raised to 10000, 7000 gives 14000, and 600000 doubles to 1200000 and is lowered
    // to 900000.
    const qint64 twice = failedMs > kMaximumBackOffMs ? kMaximumBackOffMs : 2 * qMax<qint64>(failedMs, 0);
    return qBound(kMinimumBackOffMs, twice, kMaximumBackOffMs);
}
