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
    quint64 nextSerial = 1;                                  // guarded by mutex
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
        CDBConnection* connection = nullptr;
        {
            QMutexLocker locker(&state.mutex);
            auto it = state.connections.find(key);
            if (it != state.connections.end() && it->serial == serial) {
                connection = it->connection;
                state.connections.erase(it);
            }
        }
        delete connection;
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

void CDBConnectionPool::removeAll()
{
    CLocking::lockDatabaseForWrite();
    QHash<Qt::HANDLE, CDBConnectionPoolEntry> connections;
    {
        CDBConnectionPoolState& state = connectionPoolState();
        QMutexLocker locker(&state.mutex);
        connections.swap(state.connections);
    }
    for (const CDBConnectionPoolEntry& entry : qAsConst(connections))
        delete entry.connection;
    // The next connection may open another database file.
    IRowChangeHook::tellAllRowsChanged();
    CLocking::unlockDatabase();
}

void CDBConnectionPool::removeCurrent()
{
    CDBConnectionPoolState& state = connectionPoolState();
    CDBConnection* connection = nullptr;
    {
        QMutexLocker locker(&state.mutex);
        auto it = state.connections.find(QThread::currentThreadId());
        if (it != state.connections.end()) {
            connection = it->connection;
            state.connections.erase(it);
        }
    }
    delete connection;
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
