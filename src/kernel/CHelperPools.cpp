/*
 * Hands out named thread pools from one map guarded by a mutex, and waits for them all at the
 * stop.
 */
#include "CHelperPools.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

namespace {

struct CHelperPoolsState
{
    QMutex mutex;
    // Never deleted: a job may still reach its pool while statics go.
    QMap<QByteArray, QThreadPool*> pools;
};

CHelperPoolsState& helperPoolsState()
{
    static CHelperPoolsState* const s_State = new CHelperPoolsState();
    return *s_State;
}

} // namespace

QThreadPool* CHelperPools::pool(const char* name, int maxThreads)
{
    CHelperPoolsState& state = helperPoolsState();
    QMutexLocker locker(&state.mutex);
    // A new name gets a null entry here; the reference into the map is used only under the lock.
    QThreadPool*& slot = state.pools[QByteArray(name)];
    if (!slot) {
        slot = new QThreadPool();
        slot->setObjectName(QString::fromLatin1(name));
        slot->setMaxThreadCount(maxThreads < 1 ? 1 : maxThreads);
    }
    return slot;
}

bool CHelperPools::stopAll(int waitMs)
{
    QList<QThreadPool*> pools;
    {
        CHelperPoolsState& state = helperPoolsState();
        QMutexLocker locker(&state.mutex);
        // Waiting on a copy leaves the mutex free, so a job still running can call pool().
        pools = state.pools.values();
    }
    // waitForDone also ends and joins the idle threads.
    bool done = true;
    // waitForDone() stands left of && so that a pool is waited for even after another one timed
    // out.
    for (QThreadPool* pool : qAsConst(pools))
        done = pool->waitForDone(waitMs) && done;
    return done;
}
