/*
 * Declares a scope-bound reservation; the caller must ask isConfirmed() after construction,
 * because a refused request still yields an object.
 */
#pragma once

#include <QtGlobal>

class CTask;

// One task's reservation of working-cache bytes, given back when it ends.
class CWorkingCacheReservation
{
public:
    CWorkingCacheReservation(CTask* task, qint64 size, int kind);
    virtual ~CWorkingCacheReservation();
    // A copy would release the same grant a second time.
    CWorkingCacheReservation(const CWorkingCacheReservation&) = delete;
    CWorkingCacheReservation& operator=(const CWorkingCacheReservation&) = delete;

    bool confirm(CTask* task, qint64 size, int kind);
    void adjust(qint64 decreaseReservation, qint64 increaseTransferOutBlobPackageSize,
                qint64 increaseTransferOutMessagePackageSize);
    bool isConfirmed() const { return m_Confirmed; }
    qint64 size() const { return m_Size; }

private:
    // Not owned; it identifies the reservation to the manager.
    CTask* m_Task = nullptr;
    qint64 m_Size = 0;
    int m_Kind = 0;
    bool m_Confirmed = false;
};
