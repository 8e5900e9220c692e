#pragma once

#include <utility>

#include "CBasicThread.h"

class QThreadPool;

// The process's helper thread pools (digests beside a copy or an
// encryption, reads beside a write). Each is made on first use and kept for
// the rest of the process; the orderly stop joins the threads of all of them
// before main returns, so no helper thread still holds per-thread state of a
// library (OpenSSL's among them) when that library's exit clean-up runs.
class CHelperPools
{
public:
    // The pool of the name, made with at most maxThreads threads on its
    // first use (a later maxThreads is ignored). Never null.
    static QThreadPool* pool(const char* name, int maxThreads);
    // Waits for every queued and running job of every pool and joins its
    // threads, each pool up to waitMs (-1: without a bound); false when a pool
    // still had a job then. A pool used again afterwards starts new threads.
    static bool stopAll(int waitMs = -1);

    // The job, followed by the clean-up a thread runs before it ends (its
    // database connection, OpenSSL's per-thread random generators and error
    // queue). A pool thread ends on its own time, after its idle expiry or
    // while the process exits, and its library destructors may then still be
    // running; a job that freed its state leaves nothing to such an end.
    template <typename Job> static auto releasing(Job job)
    {
        return [job = std::move(job)]() {
            const ThreadStateRelease release;
            return job();
        };
    }

private:
    struct ThreadStateRelease
    {
        ThreadStateRelease() = default;
        ThreadStateRelease(const ThreadStateRelease&) = delete;
        ThreadStateRelease& operator=(const ThreadStateRelease&) = delete;
        ~ThreadStateRelease() { CBasicThread::runThreadEndHook(); }
    };
};
