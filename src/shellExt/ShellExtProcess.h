#pragma once

#include <mutex>
#include <string>

#include "CShellExtWakeUp.h"
#include "IShellExtHooks.h"
#include "ShellExtCache.h"

class KXFetcher;
class KXObserver;
class KXWatchDog;

// What the extension keeps once per process: the overlay cache, the
// wake-up and the three daemons that feed the cache. The cache's requests
// go to the fetcher, its notices to the host's notifier.
class ShellExtProcess : public IShellExtNotifier, public IShellExtRequests
{
public:
    explicit ShellExtProcess(const std::string& pipePath);
    // A given wake-up flag file (tests).
    ShellExtProcess(const std::string& pipePath, const std::string& flagPath);
    // Stops the daemons (watchdog, observer, fetcher), ending blocked waits.
    ~ShellExtProcess() override;
    ShellExtProcess(const ShellExtProcess&) = delete;
    ShellExtProcess& operator=(const ShellExtProcess&) = delete;

    // Starts the daemons (once).
    void start();
    // Wakes the fetcher and the observer.
    void ping();

    ShellExtCache& cache() { return m_Cache; }
    const std::string& pipePath() const { return m_PipePath; }
    // Where the notices of every cache of the process go; none drops them.
    // Called by the host.
    static void setNotifier(IShellExtNotifier* notifier);

    // Tests and diagnostics.
    KXFetcher* fetcher() const { return m_Fetcher; }
    KXObserver* observer() const { return m_Observer; }
    KXWatchDog* watchDog() const { return m_WatchDog; }

    void pathChanged(const std::string& path) override;
    void requestFolder(const std::string& folderPath) override;
    void dropConnections() override;

private:
    const std::string m_PipePath;
    CShellExtWakeUp m_WakeUp;
    ShellExtCache m_Cache;
    KXWatchDog* m_WatchDog;
    KXObserver* m_Observer;
    KXFetcher* m_Fetcher;
    bool m_Started = false;
};
