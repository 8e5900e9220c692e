#include "CNetworkAccessManagers.h"

#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QThread>

#include "CGlobal.h"
#include "CProxyCredentials.h"
#include "CTcpNoDelay.h"

namespace {

struct ManagerTable
{
    QMutex mutex;
    QHash<QThread*, QNetworkAccessManager*> managers;

    ~ManagerTable()
    {
        QMutexLocker locker(&mutex);
        // At process exit the threads are gone: nothing runs in them any more.
        qDeleteAll(managers);
        managers.clear();
    }
};

ManagerTable& table()
{
    static ManagerTable instance;
    return instance;
}

} // namespace

QNetworkAccessManager* CNetworkAccessManagers::forCurrentThread()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    QThread* thread = QThread::currentThread();
    QNetworkAccessManager*& manager = t.managers[thread];
    if (!manager) {
        // Small requests stall on Nagle's algorithm without it.
        static const bool s_NoDelay = [] {
            const bool active = CTcpNoDelay::isActive();
            if (!active)
                LOG_WARNING << "outgoing TCP connections keep Nagle's algorithm: small requests wait for acknowledgements";
            return active;
        }();
        Q_UNUSED(s_NoDelay);
        manager = new QNetworkAccessManager();
        // Redirects are the callers' to follow (and to check).
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        new CProxyCredentials(manager);
    }
    return manager;
}

void CNetworkAccessManagers::releaseAll()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    for (QNetworkAccessManager* manager : qAsConst(t.managers))
        manager->deleteLater();
    t.managers.clear();
}

int CNetworkAccessManagers::count()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    return t.managers.size();
}
