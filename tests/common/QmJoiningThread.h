#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "QmTestUtil.h"

// A thread that is joined when the object goes away, so a failed ASSERT_* in
// the test body returns through the destructor instead of ending the program
// with a joinable std::thread. When the body may be waiting for the test
// (a flag, a lock the test holds), the unblock step given at construction runs
// on the owning thread before that join and lets it finish.
class QmJoiningThread
{
public:
    explicit QmJoiningThread(std::function<void()> body, std::function<void()> unblock = {})
        : m_Unblock(std::move(unblock))
        , m_Thread([this, body = std::move(body)] {
            m_Id = qmThreadId();
            body();
        })
    {
    }
    ~QmJoiningThread()
    {
        if (!m_Thread.joinable())
            return;
        if (m_Unblock)
            m_Unblock();
        m_Thread.join();
    }
    QmJoiningThread(const QmJoiningThread&) = delete;
    QmJoiningThread& operator=(const QmJoiningThread&) = delete;

    // The normal end of a test: waits for the body without the unblock step.
    void join()
    {
        if (m_Thread.joinable())
            m_Thread.join();
    }

    // Waits until the body sleeps (blocked on a lock, a wait condition, a
    // read): the way to know that it reached a call that must block.
    bool waitUntilBlocked(int timeoutMs = kQmWaitTimeoutMs) const
    {
        return qmWaitFor([this] { return m_Id.load() != 0; }, timeoutMs) && qmWaitUntilBlocked(m_Id.load(), timeoutMs);
    }

private:
    std::function<void()> m_Unblock;
    std::atomic<long> m_Id{0};
    std::thread m_Thread;
};
