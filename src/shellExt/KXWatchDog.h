#pragma once

#include "KXDaemon.h"

// Watches the program's process: the cache goes offline when it ends and
// is woken when it is back; the periodic recount and purge run here.
class KXWatchDog : public KXDaemon
{
public:
    static constexpr uint64_t kPollMs = 5000;
    static constexpr int64_t kCheckSeconds = 120;
    static constexpr int64_t kPurgeSeconds = 300;

    KXWatchDog(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath,
               void (*ping)(void*), void* pingContext);

protected:
    bool doWork() override;

private:
    // Whether the program counts as dead after this look.
    bool lookAtProgram();
    void programAlive(const char* text);
    void housekeeping();

    void (*m_Ping)(void*);
    void* m_PingContext;
    int64_t m_NextCheck = 0;
    int64_t m_NextPurge = 0;
};
