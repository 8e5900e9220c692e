#include "CDBConnectionPool.h"

#include <QHash>
#include <QMutex>
#include <QSqlError>
#include <QThread>

#include "CGlobal.h"
#include "CLocking.h"
#include "db/CDBConnection.h"
#include "db/CDBGlobal.h"
#include "db/IRowChangeHook.h"

namespace {
struct CDBConnectionPoolEntry
{
    CDBConnection* connection = nullptr;
    quint64 serial = 0;
};

// Keyed by the native thread id: it cannot be reused before the thread has
// ended, and the entry is dropped before that (see the reaper below).
struct CDBConnectionPoolState
{
    QMutex mutex;
    QHash<Qt::HANDLE, CDBConnectionPoolEntry> connections; // guarded by mutex
    // Connections of live threads taken out by removeAll: only their owner
    // may delete them, which it does when it ends.
    QMultiHash<Qt::HANDLE, CDBConnection*> retired; // guarded by mutex
    quint64 nextSerial = 1;                          // guarded by mutex
};

CDBConnectionPoolState& connectionPoolState()
{
    static CDBConnectionPoolState* s_State = new CDBConnectionPoolState();
    return *s_State;
}

// Closes and drops the connection of a thread when the thread ends (thread
// storage is destroyed on the ending thread itself, before Qt's own thread
// data goes away).
struct CDBConnectionPoolReaper
{
    Qt::HANDLE key = nullptr;
    quint64 serial = 0;
    ~CDBConnectionPoolReaper()
    {
        if (!serial)
            return;
        CDBConnectionPoolState& state = connectionPoolState();
        QList<CDBConnection*> owned;
        {
            QMutexLocker locker(&state.mutex);
            auto it = state.connections.find(key);
            if (it != state.connections.end() && it->serial == serial) {
                owned.append(it->connection);
                state.connections.erase(it);
            }
            owned += state.retired.values(key);
            state.retired.remove(key);
        }
        qDeleteAll(owned);
    }
};

thread_local CDBConnectionPoolReaper t_CDBConnectionPoolReaper;
} // namespace

CDBConnection* CDBConnectionPool::aquire(int driverType)
{
    CDBConnectionPoolState& state = connectionPoolState();
    const Qt::HANDLE key = QThread::currentThreadId();
    QMutexLocker locker(&state.mutex);
    auto it = state.connections.constFind(key);
    if (it != state.connections.constEnd())
        return it->connection;
    auto* connection = new CDBConnection(driverType);
    if (!connection->isValid()) {
        CDBGlobal::checkSqlError(connection->lastError());
        locker.unlock();
        LOG_FATAL(QStringLiteral("failed to aquire connection: no valid connection ..."));
    }
    const quint64 serial = state.nextSerial++;
    state.connections.insert(key, {connection, serial});
    t_CDBConnectionPoolReaper.key = key;
    t_CDBConnectionPoolReaper.serial = serial;
    return connection;
}

CDBConnection* CDBConnectionPool::aquireDefault()
{
    return aquire(CDBConnection::eSQLite);
}

CDBConnection* CDBConnectionPool::current()
{
    CDBConnectionPoolState& state = connectionPoolState();
    QMutexLocker locker(&state.mutex);
    return state.connections.value(QThread::currentThreadId()).connection;
}

// A connection belongs to its thread (the SQL driver is not thread-safe): the
// calling thread's own is deleted here; the others are retired, so that a
// thread between two statements never finds its connection deleted under it.
void CDBConnectionPool::removeAll()
{
    CLocking::lockDatabaseForWrite();
    const Qt::HANDLE self = QThread::currentThreadId();
    CDBConnection* own = nullptr;
    {
        CDBConnectionPoolState& state = connectionPoolState();
        QMutexLocker locker(&state.mutex);
        for (auto it = state.connections.cbegin(); it != state.connections.cend(); ++it) {
            if (it.key() == self) {
                own = it->connection;
            } else {
                it->connection->retire();
                state.retired.insert(it.key(), it->connection);
            }
        }
        state.connections.clear();
    }
    delete own;
    // The next connection may open another database file.
    IRowChangeHook::tellAllRowsChanged();
    CLocking::unlockDatabase();
}

void CDBConnectionPool::removeCurrent()
{
    CDBConnectionPoolState& state = connectionPoolState();
    const Qt::HANDLE self = QThread::currentThreadId();
    QList<CDBConnection*> owned;
    {
        QMutexLocker locker(&state.mutex);
        auto it = state.connections.find(self);
        if (it != state.connections.end()) {
            owned.append(it->connection);
            state.connections.erase(it);
        }
        owned += state.retired.values(self);
        state.retired.remove(self);
    }
    qDeleteAll(owned);
}

int CDBConnectionPool::count()
{
    CDBConnectionPoolState& state = connectionPoolState();
    QMutexLocker locker(&state.mutex);
    return state.connections.size();
}

void CDBConnectionPool::releaseCurrentCacheMemory()
{
    // Used outside the pool's lock like every thread's own connection.
    if (CDBConnection* connection = current())
        connection->releaseCacheMemory();
}
