/*
 * Gives the extension's background threads their connection to the program: it is opened, proved
 * with a test request and tried again with random pauses. A derived pass calls connect() first and
 * then sends requests. An error raised in the pass ends in passFailed(), which disconnects, so the
 * next pass starts from a closed connection. checkKXStatus() is independent of the connection and
 * follows the process whose id the cache holds. The connected and reset flags are atomic because
 * other threads read or set them.
 */
#include "KXDaemon.h"

#include <cerrno>
#include <cstring>
#include <random>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "CSCallFrame.h"
#include "CSException.h"
#include "CSFrame.h"
#include "CSLockGuard.h"
#include "CShellExtLog.h"
#include "CShellExtWakeUp.h"
#include "ShellExtCache.h"

namespace {
constexpr uint64_t kRetryWindowMs = 2000;
constexpr uint64_t kRetryStepMs = 100;

uint64_t monotonicMs()
{
    // The monotonic clock is used because setting the system time must not stretch or cut a retry
    // window.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// 10 to 509 ms, so that the connections of several processes spread out.
uint64_t backOffMs()
{
    // One generator per thread needs no lock; mixing in the process id gives processes started in
    // the same millisecond different seeds.
    thread_local std::minstd_rand random(static_cast<unsigned>(monotonicMs() ^ static_cast<uint64_t>(::getpid())));
    return 10 + random() % 500;
}
} // namespace

KXDaemon::KXDaemon(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath, unsigned ioTimeoutMs)
    : m_Cache(cache), m_WakeUp(wakeUp), m_PipePath(pipePath), m_IoTimeoutMs(ioTimeoutMs)
{
    setWaitTime(kWaitMs);
    CShellExtLog::message(CShellExtLog::eInfo, "KXDaemon Created.");
}

KXDaemon::~KXDaemon()
{
    disconnect();
    if (m_MainProcess >= 0)
        ::close(m_MainProcess);
    CShellExtLog::message(CShellExtLog::eInfo, "KXDaemon Released.");
}

void KXDaemon::stop()
{
    // The quit flag comes first: whoever sees the wake-up also sees it.
    m_MustQuit.store(true);
    m_WakeUp.set();
    CSDaemon::stop();
}

void KXDaemon::wake()
{
    CSLockGuard guard(*this);
    wakeup();
}

void KXDaemon::pause(uint64_t milliseconds)
{
    // The flag is tested with the lock held, and once a stop is flagged no new wait begins, so a
    // loop around pause() reaches its own mustQuit() test at once.
    CSLockGuard guard(*this);
    if (!mustQuit())
        CSSync::wait(milliseconds);
}

void KXDaemon::disconnect()
{
    m_Connection.close();
    m_Connected.store(false);
    // Closing answers a pending reset. Left set, the flag would end the observer's next event
    // stream before its first read.
    m_ResetRequested.store(false);
}

void KXDaemon::connect()
{
    CS_ENTER("KXDaemon::connect");
    // Up to ten connections are opened. The first nine that fail their test each get a retry
    // window of at least 2 seconds, the tenth raises. An open() that raises is not retried here.
    for (int attempts = 0; !m_Connected.load();) {
        try {
            m_Connection.open(m_PipePath, m_IoTimeoutMs);
            m_Connected.store(testConnection());
            if (m_Connected.load())
                return;
            if (++attempts >= kConnectAttempts)
                CSException::throwException(CS_CONTEXT("KXDaemon::connect"), CS_ERR_CLIENT,
                                            "Max retries for connections reached");
            // The retries reuse the connection just opened; when their window passes without an
            // answer, it is closed and the loop opens a new one.
            if (retryTest())
                return;
            CShellExtLog::message(CShellExtLog::eInfo, "Connection retry.");
            m_Connection.close();
        } catch (...) {
            disconnect();
            throw;
        }
    }
}

bool KXDaemon::retryTest()
{
    if (!mustQuit())
        pause(backOffMs());
    // The deadline is looked at after a failed test, so at least one test runs, and a slow test
    // can carry the loop past the window.
    const uint64_t deadline = monotonicMs() + kRetryWindowMs;
    for (;;) {
        if (mustQuit())
            CSException::throwException(CS_CONTEXT("KXDaemon::connect"), CS_ERR_CLIENT, "Aborting connection attempt.");
        if (testConnection()) {
            m_Connected.store(true);
            return true;
        }
        if (monotonicMs() >= deadline)
            return false;
        pause(kRetryStepMs);
    }
}

bool KXDaemon::testConnection()
{
    try {
        CSFrame frame;
        const int status = m_Connection.ask(ShellExtConnection::getRequest("/api/getServerInfo"));
        if (status == 200) {
            // The body is not needed, but unread it would be taken for the start of the next
            // reply.
            m_Connection.readBody();
            return true;
        }
        CShellExtLog::message(CShellExtLog::eError, "Connection test failed with bad reply: %s",
                              m_Connection.statusText().c_str());
    } catch (const CSException&) {
        // A stop is raised again at the caller's next wait.
    }
    return false;
}

std::string KXDaemon::sendURL(const std::string& target)
{
    CS_ENTER("KXDaemon::sendURL");
    const int status = m_Connection.ask(ShellExtConnection::getRequest(target));
    if (status != 200)
        CSException::throwException(CS_CONTEXT("KXDaemon::sendURL"), CS_ERR_CLIENT, m_Connection.statusText().c_str());
    return m_Connection.readBody();
}

bool KXDaemon::checkKXStatus()
{
    const int pid = m_Cache.mainPid();
    // The cache names another process now, so the old descriptor would report on the wrong one.
    if (m_MainProcess >= 0 && pid != m_ProcessPid) {
        ::close(m_MainProcess);
        m_MainProcess = -1;
    }
    if (pid != 0 && m_MainProcess < 0) {
        m_ProcessPid = pid;
        // A pidfd stays tied to this process even if its number is given out again later. When it
        // can't be opened, the program counts as not running.
        m_MainProcess = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (m_MainProcess < 0)
            CShellExtLog::message(CShellExtLog::eError, "pidfd_open() error: %d", errno);
    }
    if (m_MainProcess < 0)
        return false;
    pollfd process {m_MainProcess, POLLIN, 0};
    // A pidfd becomes readable when its process ends. The zero time-out makes this a look without
    // waiting, and no ready descriptor means the program still runs.
    const int ready = ::poll(&process, 1, 0);
    if (ready == 0)
        return true;
    if (ready < 0)
        CShellExtLog::message(CShellExtLog::eError, "Process state not read: %d", errno);
    // Ended. A wake-up not yet seen is kept: the daemons share it, and the
    // program started again may have set it already (dropped, the fetcher
    // would sleep through the new program's start and login). A wake-up
    // left from the old program costs one refused connection.
    ::close(m_MainProcess);
    m_MainProcess = -1;
    return false;
}

void KXDaemon::passFailed(const char* who, const char* message, const char* detail)
{
    if (!mustQuit())
        CShellExtLog::message(CShellExtLog::eInfo, "Exception in %s: %s : %s", who, message, detail);
    disconnect();
}
