#pragma once

#include <QByteArray>
#include <QPointer>

class QNetworkAccessManager;

// An engine's hold on the calling thread's network access manager of one
// credentials owner (CNetworkAccessManagers): while held, the manager is not
// taken away, and the engine's finished reply, a child of the manager, stays
// readable. Taking another owner's manager lets the last one go.
class CNetworkManagerLease
{
public:
    CNetworkManagerLease() = default;
    ~CNetworkManagerLease();
    CNetworkManagerLease(const CNetworkManagerLease&) = delete;
    CNetworkManagerLease& operator=(const CNetworkManagerLease&) = delete;

    // The owner's manager in use now (a fresh one once the last was retired),
    // held in place of the one held so far.
    QNetworkAccessManager* take(const QByteArray& owner);
    // Null before take, or once the manager was released with all others.
    QNetworkAccessManager* manager() const { return m_Manager; }
    void drop();

private:
    QPointer<QNetworkAccessManager> m_Manager;
};
