#pragma once

#include <cstdint>

#include "CSSync.h"
#include "CSThread.h"

// A thread that repeats a work step and sleeps on its own condition between
// steps: doWork returning true waits (at most the wait time, 0 = until
// woken) before the next step, false runs the next one at once; after an
// error it always waits. stop() ends the loop after the current step and
// interrupts a blocking socket wait of the daemon.
class CSDaemon : public CSThread, public CSSync
{
public:
    int run() override;
    void stop() override;
    void resume();
    void resumeAndRelease();

    void setWaitTime(uint64_t milliseconds) { m_WaitTime = milliseconds; }
    bool mustQuit() const { return m_MustQuit.load(); }

protected:
    CSDaemon() = default;

    virtual bool beforeWork() { return true; }
    virtual bool doWork();
    virtual int afterWork() { return 0; }
    // Logs the error unless the daemon is stopping; false ends the loop.
    virtual bool onWorkError();
    void suspended();

    uint64_t m_WaitTime = 0;
    int m_SuspendCount = 0;

private:
    void tryRun(bool wait);
    void waitForWork();
};
