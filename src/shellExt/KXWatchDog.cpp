/*
 * Polls the program's process every 5 seconds and tells the cache when it ends or comes back. The
 * process id comes from the cache or, failing that, from the pid file, and is checked through
 * checkKXStatus(). While the cache is online, the same loop runs the recount and the purge when
 * they are due.
 */
#include "KXWatchDog.h"

#include "CShellExtFiles.h"
#include "CShellExtLog.h"
#include "ShellExtCache.h"

KXWatchDog::KXWatchDog(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath,
                       void (*ping)(void*), void* pingContext)
    : KXDaemon(cache, wakeUp, pipePath, 0), m_Ping(ping), m_PingContext(pingContext)
{
}

bool KXWatchDog::doWork()
{
    while (!mustQuit()) {
        if (lookAtProgram()) {
            CShellExtLog::message(CShellExtLog::eInfo, "!!!!!!!!!!!!! KX is dead !!!!!!!!!!!!!");
            m_Cache.setOffline();
        } else {
            housekeeping();
        }
        pause(kPollMs);
    }
    return true;
}

bool KXWatchDog::lookAtProgram()
{
    const int pid = m_Cache.mainPid();
    if (pid != 0) {
        if (checkKXStatus())
            return false;
        // With process 100 ended, a file still naming 100 is a leftover and is removed. A file
        // naming 200 means a restart, so 200 is taken over and checked.
        const int filePid = CShellExtFiles::readPid();
        if (filePid == pid) {
            CShellExtLog::message(CShellExtLog::eInfo, "Deleting file: %s", CShellExtFiles::pidFilePath().c_str());
            CShellExtFiles::removePidFile(pid);
            return true;
        }
        m_Cache.applyServerInfo(filePid);
        if (!checkKXStatus())
            return true;
        programAlive(" +++++++++++ KX is allive +++++++++++");
        return false;
    }
    const int filePid = CShellExtFiles::readPid();
    // With no process known and none in the file there is nothing new to report, so the cache is
    // not set offline again at each look.
    if (filePid == 0)
        return false;
    m_Cache.applyServerInfo(filePid);
    if (!checkKXStatus())
        return true;
    programAlive(" +++++++++++ KX is alive again +++++++++++");
    return false;
}

void KXWatchDog::programAlive(const char* text)
{
    CShellExtLog::message(CShellExtLog::eInfo, "%s", text);
    m_Ping(m_PingContext);
    const int64_t now = m_Cache.now();
    // Both due times start over, which gives the program 120 seconds before the first recount and
    // 300 before the first purge.
    m_NextCheck = now + kCheckSeconds;
    m_NextPurge = now + kPurgeSeconds;
}

void KXWatchDog::housekeeping()
{
    if (!m_Cache.online())
        return;
    if (m_Cache.now() > m_NextCheck) {
        m_Cache.checkOverlays();
        m_NextCheck = m_Cache.now() + kCheckSeconds;
    }
    // Online is asked again because the cache may have gone offline during the recount.
    if (m_Cache.online() && m_Cache.now() > m_NextPurge) {
        m_Cache.purgeStaleData();
        m_NextPurge = m_Cache.now() + kPurgeSeconds;
    }
}
