/*
 * Ties a reservation in the working cache manager to an object's lifetime. Construction or
 * confirm() asks for the bytes, adjust() gives part of them back during the work, and destruction
 * releases a grant. The sums are kept by the manager.
 */
#include "sync/CWorkingCacheReservation.h"

#include "CGlobal.h"
#include "sync/CWorkingCacheManager.h"

CWorkingCacheReservation::CWorkingCacheReservation(CTask* task, qint64 size, int kind)
    : m_Task(task)
    , m_Size(size)
    , m_Kind(kind)
{
    m_Confirmed = workingCacheManager()->confirmReservation(task, size, kind);
}

// Only a grant is released; after a refusal there is nothing to give back.
CWorkingCacheReservation::~CWorkingCacheReservation()
{
    if (m_Confirmed)
        workingCacheManager()->releaseReservation(m_Task);
}

bool CWorkingCacheReservation::confirm(CTask* task, qint64 size, int kind)
{
    KX_ASSERT(!m_Confirmed);
    // The old grant must go back under the old task, before m_Task is overwritten.
    if (m_Confirmed)
        workingCacheManager()->releaseReservation(m_Task);
    m_Task = task;
    m_Size = size;
    m_Kind = kind;
    m_Confirmed = workingCacheManager()->confirmReservation(task, size, kind);
    return m_Confirmed;
}

void CWorkingCacheReservation::adjust(qint64 decreaseReservation, qint64 increaseTransferOutBlobPackageSize,
                                      qint64 increaseTransferOutMessagePackageSize)
{
    KX_ASSERT(m_Confirmed);
    KX_ASSERT(decreaseReservation <= m_Size);
    KX_ASSERT(decreaseReservation >= 0);
    KX_ASSERT(increaseTransferOutBlobPackageSize >= 0);
    KX_ASSERT(increaseTransferOutMessagePackageSize >= 0);
    // With 100 bytes held, a decrease of 30 leaves 70, the most a later call may give back.
    m_Size -= decreaseReservation;
    workingCacheManager()->adjustReservation(m_Task, decreaseReservation, increaseTransferOutBlobPackageSize,
                                             increaseTransferOutMessagePackageSize);
}
