#include "CNetworkAccessManagers.h"

#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include "CGlobal.h"
#include "CProxyCredentials.h"
#include "CTcpNoDelay.h"

namespace {

struct ManagerEntry
{
    // Null once the thread object is gone: a later thread may be given the
    // same address, and a manager of an ended thread delivers no replies.
    QPointer<QThread> thread;
    QNetworkAccessManager* manager = nullptr;
};

struct ManagerTable
{
    QMutex mutex;
    QHash<QThread*, ManagerEntry> managers;

    ~ManagerTable()
    {
        QMutexLocker locker(&mutex);
        // At process exit the threads are gone: nothing runs in them any more.
        for (const ManagerEntry& entry : qAsConst(managers))
            delete entry.manager;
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
    ManagerEntry& entry = t.managers[thread];
    if (entry.manager && (entry.thread != thread || entry.manager->thread() != thread)) {
        // Left by an ended thread whose object had this address: its replies
        // would never be delivered here. It cannot be deleted in its own thread.
        LOG_WARNING << "network manager of an ended thread replaced";
        entry.manager->deleteLater();
        entry.manager = nullptr;
    }
    if (!entry.manager) {
        // Small requests stall on Nagle's algorithm without it.
        static const bool s_NoDelay = [] {
            const bool active = CTcpNoDelay::isActive();
            if (!active)
                LOG_WARNING << "outgoing TCP connections keep Nagle's algorithm: small requests wait for acknowledgements";
            return active;
        }();
        Q_UNUSED(s_NoDelay);
        auto* manager = new QNetworkAccessManager();
        // Redirects are the callers' to follow (and to check).
        manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        new CProxyCredentials(manager);
        entry.thread = thread;
        entry.manager = manager;
        // The manager ends with its thread, in that thread: a later thread
        // given the same QThread address must not find it.
        QObject::connect(thread, &QThread::finished, manager, [thread, manager] {
            {
                ManagerTable& ended = table();
                QMutexLocker endedLocker(&ended.mutex);
                auto it = ended.managers.find(thread);
                if (it != ended.managers.end() && it->manager == manager)
                    ended.managers.erase(it);
            }
            delete manager;
        }, Qt::DirectConnection);
    }
    return entry.manager;
}

void CNetworkAccessManagers::releaseAll()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    for (const ManagerEntry& entry : qAsConst(t.managers)) {
        if (entry.manager)
            entry.manager->deleteLater();
    }
    t.managers.clear();
}

int CNetworkAccessManagers::count()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    return t.managers.size();
}
