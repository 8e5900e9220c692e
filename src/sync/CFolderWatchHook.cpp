/*
 * Holds at most one directory watcher and relays the Space manager's calls to it. Calls that may
 * take long copy the shared pointer under the mutex and use it after release, so state queries are
 * not held up and the watcher stays alive during the call.
 */
#include "sync/CFolderWatchHook.h"

#include <QMutexLocker>

#include "sync/CFileSystemWatcher.h"

CFolderWatchHook* CFolderWatchHook::instance()
{
    // Registered hooks are never destroyed.
    static CFolderWatchHook* s_Instance = new CFolderWatchHook;
    return s_Instance;
}

void CFolderWatchHook::registerHook()
{
    IFolderWatchHook::setHook(instance());
}

void CFolderWatchHook::createWatcher()
{
    QMutexLocker locker(&m_Mutex);
    if (!m_Watcher)
        m_Watcher = std::make_shared<CFileSystemWatcher>();
}

bool CFolderWatchHook::startWatcher()
{
    std::shared_ptr<CFileSystemWatcher> watcher;
    {
        QMutexLocker locker(&m_Mutex);
        watcher = m_Watcher;
    }
    return watcher && watcher->start();
}

bool CFolderWatchHook::stopWatcher(bool wait)
{
    std::shared_ptr<CFileSystemWatcher> watcher;
    {
        QMutexLocker locker(&m_Mutex);
        watcher = m_Watcher;
    }
    if (!watcher)
        return true;
    watcher->stop(wait);
    // Without wait, or after the bounded wait, the thread may still run. The watcher is then kept,
    // so that stopping can be tried again.
    if (!watcher->isFinished())
        return false;
    QMutexLocker locker(&m_Mutex);
    // The mutex was free during the stop, so another watcher may be in place by now; only the one
    // stopped here is dropped.
    if (m_Watcher == watcher)
        m_Watcher.reset();
    return true;
}

bool CFolderWatchHook::isWatcherRunning() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Watcher && m_Watcher->isRunning();
}

bool CFolderWatchHook::isWatcherStopped() const
{
    QMutexLocker locker(&m_Mutex);
    return !m_Watcher || m_Watcher->isFinished();
}

bool CFolderWatchHook::spaceRunnabilityChanged(quint32 spaceID)
{
    std::shared_ptr<CFileSystemWatcher> watcher;
    {
        QMutexLocker locker(&m_Mutex);
        watcher = m_Watcher;
    }
    return watcher && watcher->spaceRunnabilityChanged(spaceID);
}

CFileSystemWatcher* CFolderWatchHook::watcher() const
{
    QMutexLocker locker(&m_Mutex);
    // The bare pointer does not keep the watcher alive: it is good only until stopWatcher lets go.
    return m_Watcher.get();
}
