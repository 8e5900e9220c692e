/*
 * Keeps the claimed resource IDs in one process-wide set behind a mutex. A constructor enters its
 * ID if it is free, and release() or the destructor takes it out again.
 */
#include "sync/CResourceReservation.h"

#include <QMutex>
#include <QSet>

#include "CGlobal.h"
#include "db/CDBTransactionGuard.h"

namespace {

struct ResourceClaims
{
    QMutex mutex;
    QSet<QByteArray> ids;
};

ResourceClaims& resourceClaims()
{
    // The set is allocated once and never deleted, so reservations destroyed during program exit
    // still find it.
    static ResourceClaims* const claims = new ResourceClaims;
    return *claims;
}

} // namespace

CResourceReservation::CResourceReservation(const QByteArray& resourceID)
    : m_ResourceID(resourceID)
{
    ResourceClaims& claims = resourceClaims();
    QMutexLocker locker(&claims.mutex);
    // A second holder of the same ID stays unconfirmed, and its destructor then leaves the first
    // holder's claim in place.
    if (!claims.ids.contains(resourceID)) {
        claims.ids.insert(resourceID);
        m_Confirmed = true;
    }
}

CResourceReservation::~CResourceReservation()
{
    if (m_Confirmed)
        release();
}

bool CResourceReservation::isClaimed(const QByteArray& resourceID)
{
    ResourceClaims& claims = resourceClaims();
    QMutexLocker locker(&claims.mutex);
    return claims.ids.contains(resourceID);
}

void CResourceReservation::release()
{
    KX_ASSERT(m_Confirmed);
    if (!m_Confirmed)
        return;
    ResourceClaims& claims = resourceClaims();
    QMutexLocker locker(&claims.mutex);
    claims.ids.remove(m_ResourceID);
    m_Confirmed = false;
}

bool CResourceReservation::releaseOnCommit(const std::vector<CResourceReservation*>& claims,
                                           const std::function<bool()>& insertRows)
{
    CDBTransactionGuard transaction;
    if (!transaction.begin() || !insertRows())
        return false;
    for (CResourceReservation* claim : claims) {
        // Null and unconfirmed entries are skipped, so callers may pass their list unfiltered.
        if (claim && claim->isConfirmed())
            claim->release();
    }
    // The claims have already ended here, even if the commit fails.
    return transaction.commit();
}
