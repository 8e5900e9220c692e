/*
 * Performs the scans of one Space, one step per call of performTask(). A run reschedules itself
 * and leaves while GUI event groups are pending or the folder is not yet quiet; otherwise it takes
 * the current scan job and hands it to a CScanner. Reported folders gather in m_Buffer across runs
 * and are dropped only after a scan ends with Success. The scanner's status then picks the
 * follow-up: the next job and perhaps the archiver, or the same job again after a delay.
 */
#include "sync/CScannerTask.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CCoordinatedTaskBody.h"
#include "core/CScanJob.h"
#include "core/CSpace.h"
#include "core/CTaskQueue.h"
#include "sync/CScanner.h"
#include "sync/IGuiEventGroups.h"

CScannerTask::CScannerTask(quint32 spaceID)
    : CSpaceTask(18, int(spaceID), QStringLiteral("CScannerTask"),
                 QCoreApplication::translate("CScannerTask", "Scanning"))
    , m_LastChange(QDateTime::currentDateTimeUtc())
    , m_LastFullScan(QDateTime::currentDateTimeUtc())
{
}

CScannerTask::~CScannerTask() = default;

bool CScannerTask::isFullScanType(int type)
{
    // Types not listed here, such as ST_FSChange, scan only the buffered folders.
    return type == CScanJob::ST_Interval || type == CScanJob::ST_Internal || type == CScanJob::ST_Initial
        || type == CScanJob::ST_Error || type == CScanJob::ST_Manual;
}

void CScannerTask::scheduleAsap(int priority, bool front)
{
    if (!isAllowedToRun())
        return;
    scheduleAsapInQueue(CTaskQueue::ScanAsap, priority, front);
}

bool CScannerTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canScan();
}

void CScannerTask::performTask()
{
    const CCoordinatedTaskBody body(this, false);
    if (!body.isReady())
        return;
    const QSharedPointer<CSpace>& space = body.space();

    // User actions are applied before the folder is scanned; asking again at
    // once would keep a task thread spinning while they wait.
    if (IGuiEventGroups::hook()->hasPendingGroups(space->getSpaceID())) {
        scheduleIn(kBusyRetryMs);
        return;
    }

    CScanner scanner(CScanner::Success, this, space.data(), true);
    if (space->hasNotifications()) {
        m_Buffer.add(space->takeNotifications());
        // Taking a batch restarts the quiet period, counted from this pickup: batches taken at 0 s
        // and 2 s hold the scan back until at least 4 s.
        m_LastChange = QDateTime::currentDateTimeUtc();
        scheduleIn(kQuietMs);
        return;
    }
    // A run can come sooner than the delay set above, for example through scheduleAsap(). The
    // constructor also sets m_LastChange, so a new task waits out the two seconds as well.
    if (QDateTime::currentDateTimeUtc() < m_LastChange.addMSecs(kQuietMs)) {
        scheduleIn(kBusyRetryMs);
        return;
    }

    space->beginScan();
    const CScanJob job = space->getCurrentScanJob();
    if (job.type() == CScanJob::ST_None) {
        // beginScan() needs its endScan() on this path too, although no scan ran.
        space->endScan();
        return;
    }
    LOG_TRACE << "CScannerTask::performTask" << "processing:" << job.toString();
    const bool fullScan = isFullScanType(job.type());
    scanner.setCompareContent(settings()->getBool(ESetting::HashCompareFiles) || !fullScan);
    bool changed = false;
    bool result = true;
    if (fullScan) {
        // A full scan does not read the buffer. A change job with an empty buffer calls no
        // process(), so changed stays false and the archiver is not started.
        result = scanner.process(&changed);
    } else if (!m_Buffer.isEmpty()) {
        const QList<CPath> paths = m_Buffer.paths();
        LOG_TRACE << "CScannerTask::performTask" << "changed Paths:" << paths;
        result = scanner.process(paths, &changed);
    }
    space->endScan();

    switch (scanner.status()) {
    case CScanner::Success:
        // The buffer holds only folders taken before this scan; changes reported meanwhile are
        // still with the Space, so clearing does not lose them.
        m_Buffer.clear();
        // The Space's state may have changed during a long scan, so it is tested again before
        // phases, jobs or the archiver are touched.
        if (result && checkRunnable(false, false, true)) {
            if (fullScan) {
                if (job.type() == CScanJob::ST_Initial && settings()->getBool(ESetting::ScanEnabled))
                    space->setInitialScanDone();
                m_LastFullScan = QDateTime::currentDateTimeUtc();
                if (space->getPhase() == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS) {
                    bool phaseChanged = false;
                    if (!space->setPhaseAndOptions(CSpace::P_ACTIVE, CSpace::PF_MoveFilesFromBackupInFS, true,
                                                   &phaseChanged))
                        LOG_CRITICAL << "CScannerTask::performTask" << "failed to set space active";
                    if (phaseChanged)
                        space->updateTaskStates(true);
                }
            }
            if (space->getScanMode() == CSpace::SM_Periodic) {
                // Only full scans move m_LastFullScan, so change scans do not postpone the
                // periodic one. With an interval of 600000 ms and 200000 ms elapsed the job is due
                // in 400000 ms. The qMax keeps a clock that was set back from turning into a huge
                // unsigned value.
                const quint64 elapsed = quint64(qMax<qint64>(0, m_LastFullScan.msecsTo(QDateTime::currentDateTimeUtc())));
                const quint64 interval = quint64(qMax<qint64>(0, space->getScanInterval()));
                // An interval that has already passed is due now: without a
                // job the Space would never be scanned again.
                space->addScanJob(CScanJob(CScanJob::ST_Interval), elapsed < interval ? qint64(interval - elapsed) : 0);
            } else if (space->getScanMode() == CSpace::SM_Automatic && space->hasNotifications()) {
                space->addScanJob(CScanJob(CScanJob::ST_FSChange), kQuietMs);
            }
            if (changed && space->canArchive())
                space->task(CSpace::TS_Archiver)->scheduleAsap(1, false);
        }
        break;
    case CScanner::Abort:
        // The reported folders stay buffered for the next scan, which comes
        // when the Space may scan again.
        space->addScanJob(job, kRescanRetryMs);
        break;
    // The buffer is kept and the same job returns, so a failed full scan is repeated as a full
    // scan.
    case CScanner::Error: space->addScanJob(job, kErrorRetryMs); break;
    case CScanner::Rescan: space->addScanJob(job, kRescanRetryMs); break;
    default: kxPrintAssert("false", __FILE__, __LINE__); break;
    }
}
