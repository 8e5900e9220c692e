#pragma once

#include <functional>
#include <memory>
#include <vector>

class QThreadPool;

// Work handed to a helper thread while the caller goes on: the jobs of one
// object run one after another in the order given, on one thread of the
// named helper pool (CHelperPools), each run followed by that thread's
// clean-up. waitAll() and the destructor wait until every job given has
// ended, so that whatever the jobs use may be freed after either.
class CSerialJobs
{
public:
    explicit CSerialJobs(const char* poolName);
    ~CSerialJobs();
    CSerialJobs(const CSerialJobs&) = delete;
    CSerialJobs& operator=(const CSerialJobs&) = delete;

    void run(std::function<void()> job);
    void waitAll();

private:
    struct State;
    // Runs the queued jobs until none is left (on the helper thread).
    static void drain(const std::shared_ptr<State>& state);

    QThreadPool* m_Pool = nullptr;
    // Shared with a running drain, which may still hold it for an instant
    // after waitAll() has returned.
    std::shared_ptr<State> m_State;
};
