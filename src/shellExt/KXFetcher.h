#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "KXDaemon.h"

// Loads the program's process id and Space list, then serves the folder
// requests that overlay questions queue, newest first. A request stays
// queued until its listing was applied, so a request that timed out is
// asked again after the next wake-up.
class KXFetcher : public KXDaemon
{
public:
    static constexpr size_t kQueueBound = 1000;
    static constexpr int64_t kRequestAgeSeconds = 1800;
    // A request the program does not answer in this time is given up (and
    // stays queued).
    static constexpr unsigned kRequestTimeoutMs = 10000;

    KXFetcher(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath);

    // Queues a folder path (ending with '/') and wakes the fetcher. Called
    // with the cache lock held; takes only the queue lock.
    void setRequest(const std::string& folderPath);
    // Woken whenever a Space list was loaded: the program is back.
    void setObserver(KXDaemon* observer) { m_Observer = observer; }
    // The queued paths, newest first (tests and diagnostics).
    std::vector<std::string> queuedRequests() const;

protected:
    bool doWork() override;

private:
    struct CFolderReq
    {
        std::string path;
        int64_t time;
    };

    void pass();
    void waitForKX();
    void loadKXInfo();
    void loadSpaces();
    bool newestRequest(std::string& path);
    void removeRequest(const std::string& path);
    void loadRequest(const std::string& path);

    KXDaemon* m_Observer = nullptr;
    // The program set its flag: its pid and Space list are asked again (a
    // list taken while it was still loading its login's Spaces is replaced).
    bool m_Reload = false;
    mutable std::mutex m_QueueLock;
    std::list<CFolderReq> m_Requests;
    std::unordered_map<std::string, std::list<CFolderReq>::iterator> m_RequestIndex;
};
