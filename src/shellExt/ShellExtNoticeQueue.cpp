/*
 * Collects changed paths under a mutex and hands them in batches to a callback on its own thread,
 * which runs from construction until the destructor joins it.
 */
#include "ShellExtNoticeQueue.h"

// m_Thread is declared last, so the members that run uses are built before it starts.
ShellExtNoticeQueue::ShellExtNoticeQueue(Deliver deliver)
    : m_Deliver(std::move(deliver)), m_Thread([this] { run(); })
{
}

ShellExtNoticeQueue::~ShellExtNoticeQueue()
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // falling asleep. Paths still pending are dropped.
        m_Stop = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void ShellExtNoticeQueue::pathChanged(const std::string& path)
{
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        if (!m_PendingSet.insert(path).second)
            return;
        m_Pending.push_back(path);
    }
    m_Changed.notify_one();
}

void ShellExtNoticeQueue::run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        m_Changed.wait(lock, [this] { return m_Stop || !m_Pending.empty(); });
        if (m_Stop)
            return;
        // The whole batch is taken under the lock and delivered without it, so pathChanged need
        // not wait for the callback. A path noticed during delivery joins the next batch.
        std::vector<std::string> paths;
        paths.swap(m_Pending);
        m_PendingSet.clear();
        lock.unlock();
        m_Deliver(paths);
        lock.lock();
    }
}
