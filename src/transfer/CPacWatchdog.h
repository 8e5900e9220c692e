#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

// Interrupts a script engine whose run, started by arm(), has not ended by
// disarm() within the time limit. One waiting thread for the engine's life.
class CPacWatchdog
{
public:
    CPacWatchdog(QJSEngine* engine, int timeLimitMs);
    ~CPacWatchdog();
    CPacWatchdog(const CPacWatchdog&) = delete;
    CPacWatchdog& operator=(const CPacWatchdog&) = delete;

    void arm();
    // Whether the run was interrupted.
    bool disarm();

private:
    void watch();

    QJSEngine* m_Engine;
    int m_TimeLimitMs;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Armed = false;
    bool m_Fired = false;
    bool m_Quit = false;
    unsigned long long m_Run = 0;
    std::thread m_Thread; // last, so it starts once the rest exists
};
