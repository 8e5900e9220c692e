#include "CNetworkAccessManagers.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QThread>

#include "CGlobal.h"
#include "CProxyCredentials.h"
#include "CTcpNoDelay.h"

namespace {

struct ManagerSlot
{
    QByteArray owner;
    QNetworkAccessManager* manager = nullptr;
    // Engines that hold the manager: it stays while one does.
    int holders = 0;
    quint64 lastUse = 0;
    // Replaced for its owner; deleted once no engine holds it.
    bool retired = false;
};

struct ThreadManagers
{
    // Null once the thread object is gone: a later thread may be given the
    // same address, and a manager of an ended thread delivers no replies.
    QPointer<QThread> thread;
    QList<ManagerSlot> managers;
};

struct ManagerTable
{
    QMutex mutex;
    QHash<QThread*, ThreadManagers> threads;
    quint64 clock = 0;

    ~ManagerTable()
    {
        QMutexLocker locker(&mutex);
        // At process exit the threads are gone: nothing runs in them any more.
        for (const ThreadManagers& entry : qAsConst(threads)) {
            for (const ManagerSlot& slot : entry.managers)
                delete slot.manager;
        }
        threads.clear();
    }
};

ManagerTable& table()
{
    static ManagerTable instance;
    return instance;
}

// Called with the table locked.
void forget(ManagerTable& t, QThread* thread, QNetworkAccessManager* manager)
{
    auto it = t.threads.find(thread);
    if (it == t.threads.end())
        return;
    QList<ManagerSlot>& managers = it->managers;
    for (int i = 0; i < managers.size(); ++i) {
        if (managers.at(i).manager == manager) {
            managers.removeAt(i);
            break;
        }
    }
    if (managers.isEmpty())
        t.threads.erase(it);
}

QNetworkAccessManager* createManager(QThread* thread)
{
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
    // The manager ends with its thread, in that thread: a later thread given
    // the same QThread address must not find it.
    QObject::connect(thread, &QThread::finished, manager, [thread, manager] {
        {
            ManagerTable& ended = table();
            QMutexLocker endedLocker(&ended.mutex);
            forget(ended, thread, manager);
        }
        delete manager;
    }, Qt::DirectConnection);
    return manager;
}

// The calling thread's managers. Called with the table locked.
ThreadManagers& currentManagers(ManagerTable& t)
{
    QThread* thread = QThread::currentThread();
    ThreadManagers& entry = t.threads[thread];
    for (int i = entry.managers.size() - 1; i >= 0; --i) {
        QNetworkAccessManager* manager = entry.managers.at(i).manager;
        if (entry.thread != thread || manager->thread() != thread) {
            // Left by an ended thread whose object had this address: its
            // replies would never be delivered here. It cannot be deleted in
            // its own thread.
            LOG_WARNING << "network manager of an ended thread replaced";
            manager->deleteLater();
            entry.managers.removeAt(i);
        }
    }
    entry.thread = thread;
    return entry;
}

// The owner's manager in use for new requests, or null.
ManagerSlot* findOwner(ThreadManagers& entry, const QByteArray& owner)
{
    for (ManagerSlot& slot : entry.managers) {
        if (!slot.retired && slot.owner == owner)
            return &slot;
    }
    return nullptr;
}

// Makes room for one more manager: the least recently used ones that no
// engine holds go, never the one for requests without credentials.
void makeRoom(ThreadManagers& entry)
{
    while (entry.managers.size() >= CNetworkAccessManagers::kMaxPerThread) {
        int oldest = -1;
        for (int i = 0; i < entry.managers.size(); ++i) {
            const ManagerSlot& slot = entry.managers.at(i);
            if (slot.holders == 0 && !slot.owner.isEmpty() &&
                (oldest < 0 || slot.lastUse < entry.managers.at(oldest).lastUse))
                oldest = i;
        }
        if (oldest < 0)
            return;
        entry.managers.at(oldest).manager->deleteLater();
        entry.managers.removeAt(oldest);
    }
}

QNetworkAccessManager* managerFor(const QByteArray& owner, bool hold)
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    ThreadManagers& entry = currentManagers(t);
    ManagerSlot* slot = findOwner(entry, owner);
    if (!slot) {
        makeRoom(entry);
        ManagerSlot created;
        created.owner = owner;
        created.manager = createManager(QThread::currentThread());
        entry.managers.append(created);
        slot = &entry.managers.last();
    }
    slot->lastUse = ++t.clock;
    if (hold)
        ++slot->holders;
    return slot->manager;
}

// The slot of a manager the table knows, or null. Called with the table locked.
ManagerSlot* findManager(ManagerTable& t, QNetworkAccessManager* manager, ThreadManagers** entry)
{
    auto it = t.threads.find(manager->thread());
    if (it == t.threads.end())
        return nullptr;
    for (ManagerSlot& slot : it->managers) {
        if (slot.manager == manager) {
            *entry = &*it;
            return &slot;
        }
    }
    return nullptr;
}

// Deletes a manager no engine holds when it is retired or above the bound.
// Called with the table locked.
void dropIfUnheld(ManagerTable& t, ThreadManagers* entry, ManagerSlot* slot)
{
    const bool aboveBound
        = entry->managers.size() > CNetworkAccessManagers::kMaxPerThread && !slot->owner.isEmpty();
    if (slot->holders > 0 || !(slot->retired || aboveBound))
        return;
    QNetworkAccessManager* manager = slot->manager;
    // Later: the caller may still be inside one of its replies' signals.
    manager->deleteLater();
    forget(t, manager->thread(), manager);
}

} // namespace

QNetworkAccessManager* CNetworkAccessManagers::forCurrentThread()
{
    return managerFor(QByteArray(), false);
}

QNetworkAccessManager* CNetworkAccessManagers::acquire(const QByteArray& owner)
{
    return managerFor(owner, true);
}

void CNetworkAccessManagers::release(QNetworkAccessManager* manager)
{
    if (!manager)
        return;
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    ThreadManagers* entry = nullptr;
    ManagerSlot* slot = findManager(t, manager, &entry);
    if (!slot)
        return; // released with all others, or its thread ended
    KX_ASSERT(slot->holders > 0);
    slot->holders = qMax(0, slot->holders - 1);
    dropIfUnheld(t, entry, slot);
}

bool CNetworkAccessManagers::retire(QNetworkAccessManager* manager)
{
    if (!manager)
        return false;
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    ThreadManagers* entry = nullptr;
    ManagerSlot* slot = findManager(t, manager, &entry);
    if (!slot)
        return false;
    slot->retired = true;
    dropIfUnheld(t, entry, slot);
    return true;
}

void CNetworkAccessManagers::releaseAll()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    for (const ThreadManagers& entry : qAsConst(t.threads)) {
        for (const ManagerSlot& slot : entry.managers)
            slot.manager->deleteLater();
    }
    t.threads.clear();
}

int CNetworkAccessManagers::count()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    return t.threads.size();
}

int CNetworkAccessManagers::countForCurrentThread()
{
    ManagerTable& t = table();
    QMutexLocker locker(&t.mutex);
    const auto it = t.threads.constFind(QThread::currentThread());
    return it == t.threads.constEnd() || it->thread != QThread::currentThread() ? 0 : it->managers.size();
}
