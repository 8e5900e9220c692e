#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "CSDaemon.h"
#include "ShellExtConnection.h"

class CShellExtWakeUp;
class ShellExtCache;

// A background thread of the extension that talks to the program over its
// own connection: connecting with a test request and bounded retries, the
// program's liveness (a pidfd on its process) and a stop that ends every
// wait at once. The flags are read by other threads.
class KXDaemon : public CSDaemon
{
public:
    // The pause between passes that ask for one, and the fetcher's longest
    // wait for a wake-up.
    static constexpr uint64_t kWaitMs = 120000;
    static constexpr int kConnectAttempts = 10;

    // Made with new, given up with release once stopped.
    KXDaemon(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath, unsigned ioTimeoutMs);

    void stop() override;
    // The cache went offline: the connection is dropped at the next pass.
    void requestReset() { m_ResetRequested.store(m_Connected.load()); }
    // Ends a pause between passes early.
    void wake();

    bool connected() const { return m_Connected.load(); }
    bool waiting() const { return m_Waiting.load(); }

protected:
    ~KXDaemon() override;

    // Connects when not connected; raises after the last failed attempt.
    void connect();
    bool testConnection();
    // Whether the program named by the cache's process id still runs.
    bool checkKXStatus();
    void disconnect();
    // One request whose reply must have status 200: its body.
    std::string sendURL(const std::string& target);
    // Waits on the daemon's own condition (ended early by stop and wake).
    void pause(uint64_t milliseconds);
    // Logs an error of a pass (not while stopping) and disconnects.
    void passFailed(const char* who, const char* message, const char* detail);

    ShellExtCache& m_Cache;
    CShellExtWakeUp& m_WakeUp;
    const std::string m_PipePath;
    const unsigned m_IoTimeoutMs;
    ShellExtConnection m_Connection;
    std::atomic<bool> m_Connected {false};
    std::atomic<bool> m_ResetRequested {false};
    std::atomic<bool> m_Waiting {false};

private:
    // The retries after a connection that did not answer its test.
    bool retryTest();

    // A pidfd of the program's process and the pid it was opened for.
    int m_MainProcess = -1;
    int m_ProcessPid = 0;
};
