#include "CPacWatchdog.h"

#include <QJSEngine>
#include <chrono>

CPacWatchdog::CPacWatchdog(QJSEngine* engine, int timeLimitMs)
    : m_Engine(engine)
    , m_TimeLimitMs(timeLimitMs)
    , m_Thread([this] { watch(); })
{
}

CPacWatchdog::~CPacWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Quit = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void CPacWatchdog::arm()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Armed = true;
        m_Fired = false;
        ++m_Run;
    }
    m_Changed.notify_all();
}

bool CPacWatchdog::disarm()
{
    bool fired = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Armed = false;
        fired = m_Fired;
    }
    m_Changed.notify_all();
    if (fired)
        m_Engine->setInterrupted(false);
    return fired;
}

void CPacWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    while (!m_Quit) {
        if (!m_Armed) {
            m_Changed.wait(lock);
            continue;
        }
        const unsigned long long run = m_Run;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_TimeLimitMs);
        if (!m_Changed.wait_until(lock, deadline, [&] { return m_Quit || !m_Armed || m_Run != run; })) {
            m_Engine->setInterrupted(true);
            m_Fired = true;
            m_Armed = false;
        }
    }
}
