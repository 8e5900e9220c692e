/*
 * Passes start, stop and state queries on to one engine thread, reading the thread's state under
 * the mutex so that calls from different threads do not interleave. The engine is made in the
 * constructor and its thread is started at most once. Destruction goes through a waiting stop,
 * which may take as long as its bounded rounds.
 */
#include "sync/CFileSystemWatcher.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "CGlobal.h"
#include "sync/CInotifyWatcherEngine.h"

CFileSystemWatcher::CFileSystemWatcher()
    : m_Engine(std::make_unique<CInotifyWatcherEngine>())
{
}

CFileSystemWatcher::~CFileSystemWatcher()
{
    stop(true);
}

bool CFileSystemWatcher::spaceRunnabilityChanged(quint32 spaceID)
{
    QMutexLocker locker(&m_Mutex);
    if (!m_Engine) {
        kxPrintAssert("d->m_Engine", __FILE__, __LINE__);
        return false;
    }
    m_Engine->wakeUp();
    return m_Engine->spaceRunnabilityChanged(spaceID);
}

bool CFileSystemWatcher::start()
{
    QMutexLocker locker(&m_Mutex);
    if (!m_Engine) {
        kxPrintAssert("d->m_Engine", __FILE__, __LINE__);
        return false;
    }
    // A thread that was started before is not started again: the answer is whether it is live, so
    // a finished one gives false.
    if (m_Engine->threadState() != CBasicThread::eNotStarted)
        return m_Engine->threadState() == CBasicThread::eRunning || m_Engine->threadState() == CBasicThread::eStarted;
    return m_Engine->startThread(nullptr, QThread::HighPriority);
}

void CFileSystemWatcher::stop(bool wait)
{
    CFileSystemWatcherEngine* engine = nullptr;
    {
        QMutexLocker locker(&m_Mutex);
        if (!m_Engine) {
            kxPrintAssert("d->m_Engine", __FILE__, __LINE__);
            return;
        }
        engine = m_Engine.get();
        if (engine->threadState() != CBasicThread::eFinished)
            engine->exitThread();
    }
    // The end is requested before the wake, so a thread that leaves its idle wait tests its loop
    // condition with the request already made.
    engine->wakeUp();
    engine->spaceRunnabilityChanged(0);
    if (!wait || engine->threadState() == CBasicThread::eNotStarted)
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // At most 5 rounds of 2000 ms, about 10 seconds. The wake is repeated in each round because
    // one sent while the thread is not waiting is lost. A thread that outlasts the rounds is left
    // running, which isFinished then tells.
    for (int i = 0; i < kStopWaits; ++i) {
        if (engine->isFinished())
            break;
        engine->wakeUp();
        engine->spaceRunnabilityChanged(0);
        engine->wait(kStopWaitMs);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

bool CFileSystemWatcher::isRunning() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Engine && m_Engine->threadState() == CBasicThread::eRunning;
}

bool CFileSystemWatcher::isFinished() const
{
    QMutexLocker locker(&m_Mutex);
    // A thread that never started counts as finished, so stopping an unused watcher succeeds.
    return !m_Engine || m_Engine->threadState() == CBasicThread::eFinished
        || m_Engine->threadState() == CBasicThread::eNotStarted;
}
