/*
 * Runs the work loop of a thread: beforeWork, then rounds of tryRun until m_MustQuit is set, then
 * afterWork. An exception ends the current round, and onWorkError decides whether another follows.
 */
#include "CSDaemon.h"

#include "CSFrame.h"
#include "CSLockGuard.h"
#include "CSLog.h"

int CSDaemon::run()
{
    const bool ok = beforeWork();
    m_MustQuit.store(!ok);
    bool wait = false;
    while (!m_MustQuit.load()) {
        tryRun(wait);
        // tryRun returns to quit or after an error, so a further round begins with a wait.
        wait = true;
    }
    setSignalsIgnored(true);
    return afterWork();
}

void CSDaemon::tryRun(bool wait)
{
    try {
        CSFrame frame;
        while (!m_MustQuit.load()) {
            if (wait) {
                waitForWork();
                if (m_MustQuit.load())
                    break;
            }
            wait = doWork();
        }
    } catch (const CSException&) {
        if (!onWorkError())
            m_MustQuit.store(true);
    }
}

void CSDaemon::waitForWork()
{
    CSLockGuard guard(*this);
    // Looked at under the lock: a stop between the loop's check and the wait
    // would otherwise go unheard.
    if (m_MustQuit.load())
        return;
    if (m_WaitTime == 0)
        CSSync::wait();
    else
        CSSync::wait(m_WaitTime);
    if (m_SuspendCount > 0)
        suspended();
}

bool CSDaemon::doWork()
{
    CSThread::run();
    return true;
}

bool CSDaemon::onWorkError()
{
    if (!m_MustQuit.load())
        getException().log(this);
    return true;
}

void CSDaemon::stop()
{
    {
        CSLockGuard guard(*this);
        // Set under the lock, so the wakeup cannot fall between the check and the wait in
        // waitForWork.
        m_MustQuit.store(true);
        wakeup();
    }
    signal(15);
    // Joined without the lock, which the daemon needs to leave its wait.
    join();
}

void CSDaemon::resume()
{
    CSLockGuard guard(*this);
    if (m_SuspendCount > 0)
        --m_SuspendCount;
    wakeup();
}

void CSDaemon::resumeAndRelease()
{
    resume();
    release();
}

void CSDaemon::suspended()
{
    if (m_SuspendCount == 0 || m_MustQuit.load())
        return;
    CSLockGuard guard(*this);
    while (m_SuspendCount > 0 && !m_MustQuit.load())
        CSSync::wait(500);
}
