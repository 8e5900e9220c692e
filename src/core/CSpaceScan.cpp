/*
 * Decides which scan of the Space folder runs next and keeps the paths and errors that call for
 * one. A request is merged into PendingScanType, scheduleScan() raises CurrentScanType to it and
 * wakes the scanner task, beginScan() empties the pending slot for requests that come during the
 * scan, and endScan() drops or schedules what gathered there. The scan types are ordered numbers,
 * so the higher one wins a merge. Lock level 1 serves reads and level 2 changes of the record.
 * With the scan feature off, requests do nothing and queries report nothing.
 */
#include "core/CSpace.h"

#include <algorithm>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"

namespace {

bool scanFeatureOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// The full scans that a finished full scan makes unnecessary. An error scan
// or a manual scan asked for while a scan ran always runs: the scan that
// just ended may have passed the path in question before the request came.
bool scanCoverable(int type)
{
    return type == CScanJob::ST_Interval || type == CScanJob::ST_Internal || type == CScanJob::ST_Initial;
}

bool scanIsFull(int type)
{
    return scanCoverable(type) || type == CScanJob::ST_Error || type == CScanJob::ST_Manual;
}

} // namespace

// ---- Notifications of the directory watch -------------------------------------

bool CSpace::addNotifications(const QList<CPath>& paths)
{
    if (!scanFeatureOn())
        return true;
    bool added = false;
    bool waiting = false;
    {
        CSpaceLocker locker(this, 2, __LINE__);
        added = m_Record->Notifications.add(paths);
        waiting = !m_Record->Notifications.isEmpty();
    }
    // Asks whether the buffer holds anything, not whether these paths were added, so paths left
    // from an earlier call get a scan too. In periodic mode acceptsScanJob() refuses the job and
    // the paths stay in the buffer.
    if (waiting)
        addScanJob(CScanJob(CScanJob::ST_FSChange), 0);
    return added;
}

bool CSpace::hasNotifications() const
{
    if (!scanFeatureOn())
        return false;
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return !m_Record->Notifications.isEmpty();
}

QList<CPath> CSpace::takeNotifications()
{
    if (!scanFeatureOn())
        return {};
    // The scanner may hold a read level already; the buffer guards itself
    // against other readers.
    CSpaceLocker locker(this, 1, __LINE__);
    return m_Record->Notifications.take();
}

// ---- Scan jobs -----------------------------------------------------------------

void CSpace::addScanJob(const CScanJob& job, qint64 delay)
{
    if (!scanFeatureOn() || !canScan() || !acceptsScanJob(job))
        return;
    CSpaceLocker locker(this, 2, __LINE__);
    // Only the highest type is kept, so several requests become one scan.
    m_Record->PendingScanType = std::max(m_Record->PendingScanType, job.type());
    // While a scan runs the request just stays pending; endScan() picks it up.
    if (!m_Record->Scanning.load())
        scheduleScan(delay);
}

bool CSpace::acceptsScanJob(const CScanJob& job) const
{
    // No job is a quiet refusal, while a type out of range or an unknown mode asserts below.
    if (!scanFeatureOn() || job.type() == CScanJob::ST_None)
        return false;
    const int mode = m_Record->ScanMode.load();
    if (job.type() < CScanJob::ST_None || job.type() > CScanJob::ST_Manual
        || (mode != SM_Automatic && mode != SM_Periodic)) {
        KX_ASSERT(false);
        return false;
    }
    const bool periodic = mode == SM_Periodic;
    // Automatic mode lives on the directory watch and takes ST_FSChange; periodic mode takes
    // ST_Interval and ST_APIChange instead. Internal, error and manual scans pass in both modes.
    switch (job.type()) {
    case CScanJob::ST_Interval: return periodic;
    case CScanJob::ST_FSChange: return !periodic;
    case CScanJob::ST_APIChange: return periodic;
    case CScanJob::ST_Initial:
        // The import phase gets its initial scan whatever the settings say. In other phases both
        // the program's setting and bit 0 of the Space's own options must be on.
        return m_Record->Phase.load() == P_ACTIVE_IMPORT_SPACE_FROM_FS
            || (settings()->getBool(ESetting::ScanEnabled) && (m_Record->ScanOptions.load() & 1) != 0);
    default: return true;
    }
}

void CSpace::scheduleScan(qint64 delay)
{
    if (!scanFeatureOn())
        return;
    int current = 0;
    {
        CSpaceLocker locker(this, 2, __LINE__);
        CSpaceRecord& r = *m_Record;
        // Equal types mean that this scan is already scheduled, or that both are zero and there is
        // nothing to do.
        if (r.CurrentScanType == r.PendingScanType)
            return;
        // A weaker request never lowers a scan that is already scheduled: with current 4 and
        // pending 2 the current type stays 4.
        r.CurrentScanType = std::max(r.CurrentScanType, r.PendingScanType);
        current = r.CurrentScanType;
    }
    if (!canScan())
        return;
    CSpaceTask* scanner = task(TS_Scanner);
    if (delay == 0)
        scanner->scheduleAsap(CScanJob::isUrgent(current) ? 1 : 0, false);
    else
        scanner->scheduleIn(delay);
}

void CSpace::beginScan()
{
    if (!scanFeatureOn())
        return;
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->Scanning = true;
    // CurrentScanType stays as the type of the running scan. From here on a nonzero pending type
    // means a request that came after the start.
    m_Record->PendingScanType = 0;
}

void CSpace::endScan()
{
    if (!scanFeatureOn())
        return;
    CSpaceLocker locker(this, 2, __LINE__);
    CSpaceRecord& r = *m_Record;
    r.LastScanType = std::max(r.CurrentScanType, 0);
    // Must be zero before scheduleScan() below: a pending request of the type that just ended
    // would otherwise look already scheduled and be lost.
    r.CurrentScanType = 0;
    r.Scanning = false;
    if (r.PendingScanType == 0)
        return;
    if (!canScan()) {
        r.PendingScanType = 0;
        return;
    }
    // An interval request that came during a manual scan is dropped here, for instance, while an
    // error request is scheduled again.
    if (scanIsFull(r.LastScanType) && scanCoverable(r.PendingScanType)) {
        r.PendingScanType = 0;
        return;
    }
    scheduleScan(0);
}

void CSpace::updateScannerState()
{
    if (!scanFeatureOn())
        return;
    if (canScan()) {
        const bool initialDone = m_Record->InitialScanDone.load();
        // Until setInitialScanDone() is called, each update asks for the initial scan again.
        addScanJob(CScanJob(initialDone ? CScanJob::ST_Internal : CScanJob::ST_Initial), 0);
        return;
    }
    task(TS_Scanner)->detach();
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->LastScanType = 0;
    m_Record->CurrentScanType = 0;
    m_Record->PendingScanType = 0;
    // Stored paths go as well, so a Space that may scan again later starts from the scan requested
    // above and not from old notifications.
    m_Record->Notifications.clear();
}

CScanJob CSpace::getCurrentScanJob() const
{
    if (!scanFeatureOn())
        return CScanJob(CScanJob::ST_None);
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return CScanJob(m_Record->CurrentScanType);
}

CScanJob CSpace::getPendingScanJob() const
{
    if (!scanFeatureOn())
        return CScanJob(CScanJob::ST_None);
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return CScanJob(m_Record->PendingScanType);
}

void CSpace::setInitialScanDone()
{
    m_Record->InitialScanDone = true;
}

// ---- Rescan errors -----------------------------------------------------------------

bool CSpace::hasAnyRescanErrors() const
{
    if (!scanFeatureOn())
        return false;
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return !m_Record->RescanErrors.isEmpty();
}

bool CSpace::hasRescanError(const CSpaceTask* task, const QByteArray& eventMD5) const
{
    if (!scanFeatureOn())
        return false;
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->RescanErrors.contains(task, eventMD5);
}

bool CSpace::hasRescanErrorsOfTask(const CSpaceTask* task) const
{
    if (!scanFeatureOn())
        return false;
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->RescanErrors.containsTask(task);
}

void CSpace::setRescanError(const CRescanErrorInfo& error)
{
    if (!scanFeatureOn())
        return;
    if (error.isNull()) {
        KX_ASSERT(!error.isNull());
        return;
    }
    bool newPath = false;
    {
        CSpaceLocker locker(this, 2, __LINE__);
        // Must be asked before set(), which would make the path known. An error without a path
        // counts as new each time; a known path has its error replaced without another scan.
        newPath = error.path().isEmpty() || !m_Record->RescanErrors.contains(error.path());
        m_Record->RescanErrors.set(error);
    }
    if (newPath)
        addScanJob(CScanJob(CScanJob::ST_Error), 0);
}

void CSpace::clearRescanError(const CSpaceTask* task, const QByteArray& eventMD5)
{
    // The read level is enough to find that there is nothing to clear, so the write level is taken
    // only when an error is there.
    if (!hasRescanError(task, eventMD5))
        return;
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->RescanErrors.unset(task, eventMD5);
}

void CSpace::clearRescanErrors(const CSpaceTask* task)
{
    if (!hasRescanErrorsOfTask(task))
        return;
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->RescanErrors.unset(task);
}
