#include "core/CSpace.h"

#include "core/CSpaceRecord.h"

// stub: replaced by the implementation

bool CSpace::addNotifications(const QList<CPath>& paths)
{
    Q_UNUSED(paths);
    return false;
}

bool CSpace::hasNotifications() const
{
    return false;
}

QList<CPath> CSpace::takeNotifications()
{
    return {};
}

void CSpace::addScanJob(const CScanJob& job, qint64 delay)
{
    Q_UNUSED(job);
    Q_UNUSED(delay);
}

bool CSpace::acceptsScanJob(const CScanJob& job) const
{
    Q_UNUSED(job);
    return false;
}

void CSpace::scheduleScan(qint64 delay)
{
    Q_UNUSED(delay);
}

void CSpace::beginScan()
{
}

void CSpace::endScan()
{
}

void CSpace::updateScannerState()
{
}

CScanJob CSpace::getCurrentScanJob() const
{
    return CScanJob();
}

CScanJob CSpace::getPendingScanJob() const
{
    return CScanJob();
}

void CSpace::setInitialScanDone()
{
}

bool CSpace::hasAnyRescanErrors() const
{
    return false;
}

void CSpace::setRescanError(const CRescanErrorInfo& error)
{
    Q_UNUSED(error);
}
