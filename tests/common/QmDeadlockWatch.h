#pragma once

// Helpers for tests of lock order: the racing threads run in a forked child,
// so a deadlock fails the test (the child is killed after a generous time-out)
// instead of hanging the test binary.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The kernel's id of the calling thread.
inline pid_t qmCurrentThreadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Whether a thread of this process sleeps (is blocked, e.g. on a lock).
inline bool qmThreadSleeps(pid_t tid)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // "tid (name) S ...": the name may hold spaces and parentheses.
    const std::string::size_type close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size())
        return false;
    const char state = text[close + 2];
    return state == 'S' || state == 'D';
}

// Waits until the thread sleeps; false after the time-out.
inline bool qmWaitUntilThreadSleeps(pid_t tid, int timeoutMs = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (qmThreadSleeps(tid))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// What became of a child run by qmRunInChild.
struct QmChildRun
{
    bool timedOut = false;
    bool exited = false;
    int exitCode = -1;
    int signal = 0;

    bool succeeded() const { return exited && exitCode == 0; }
    std::string describe() const
    {
        std::ostringstream text;
        if (timedOut)
            text << "did not end in time (deadlock?) and was killed";
        else if (exited)
            text << "exited with " << exitCode;
        else
            text << "died by signal " << signal;
        return text.str();
    }
};

// Runs body in a forked child and returns how it ended; its result is the
// child's exit code (0 for success). A child still running after timeoutMs is
// killed. The child leaves through _exit, so nothing of the parent's state is
// torn down twice.
inline QmChildRun qmRunInChild(const std::function<int()>& body, int timeoutMs = 120000)
{
    std::fflush(stdout);
    std::fflush(stderr);
    QmChildRun result;
    const pid_t child = ::fork();
    if (child < 0)
        return result;
    if (child == 0) {
        int code = 90;
        try {
            code = body();
        } catch (...) {
            code = 91;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(code);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0)
            return result;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            result.timedOut = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}
