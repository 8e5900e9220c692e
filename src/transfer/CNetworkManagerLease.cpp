#include "CNetworkManagerLease.h"

#include <QNetworkAccessManager>

#include "CNetworkAccessManagers.h"

CNetworkManagerLease::~CNetworkManagerLease()
{
    drop();
}

QNetworkAccessManager* CNetworkManagerLease::take(const QByteArray& owner)
{
    // The new hold first: letting go of the same manager could delete it.
    QNetworkAccessManager* taken = CNetworkAccessManagers::acquire(owner);
    drop();
    m_Manager = taken;
    return taken;
}

void CNetworkManagerLease::drop()
{
    if (m_Manager)
        CNetworkAccessManagers::release(m_Manager);
    m_Manager = nullptr;
}
