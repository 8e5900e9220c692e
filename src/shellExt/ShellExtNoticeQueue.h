#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "IShellExtHooks.h"

// Hands the cache's notices to a host on a thread of its own: a notice
// never waits for the host, and a path noticed again before the host took
// it is delivered once.
class ShellExtNoticeQueue : public IShellExtNotifier
{
public:
    using Deliver = std::function<void(const std::vector<std::string>& paths)>;

    explicit ShellExtNoticeQueue(Deliver deliver);
    // Delivers nothing more once gone.
    ~ShellExtNoticeQueue() override;
    ShellExtNoticeQueue(const ShellExtNoticeQueue&) = delete;
    ShellExtNoticeQueue& operator=(const ShellExtNoticeQueue&) = delete;

    void pathChanged(const std::string& path) override;

private:
    void run();

    Deliver m_Deliver;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Pending;
    std::unordered_set<std::string> m_PendingSet;
    bool m_Stop = false;
    std::thread m_Thread;
};
