#include "sync/CResourceReservation.h"

#include <QMutex>
#include <QSet>

#include "CGlobal.h"

namespace {

struct ResourceClaims
{
    QMutex mutex;
    QSet<QByteArray> ids;
};

ResourceClaims& resourceClaims()
{
    static ResourceClaims* const claims = new ResourceClaims;
    return *claims;
}

} // namespace

CResourceReservation::CResourceReservation(const QByteArray& resourceID)
    : m_ResourceID(resourceID)
{
    ResourceClaims& claims = resourceClaims();
    QMutexLocker locker(&claims.mutex);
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
