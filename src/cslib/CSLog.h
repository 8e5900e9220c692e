#pragma once

#include <atomic>
#include <cstdio>
#include <pthread.h>

class CSThread;

// The library's own diagnostics on the process's standard output: each line
// starts with a header (local time, level tag, thread name) and is flushed
// at its end. Texts above the level (2: errors and warnings) are dropped
// without taking the lock. The lock keeps the parts of an entry together
// and may be taken again by the thread that holds it.
class CSLog
{
public:
    enum Level { eError = 1, eWarning = 2, eTrace = 3, eNote = 4 };

    explicit CSLog(FILE* stream, int level = eWarning);
    virtual ~CSLog();
    CSLog(const CSLog&) = delete;
    CSLog& operator=(const CSLog&) = delete;

    // The process-wide log on standard output.
    static CSLog& global();

    void log(const CSThread* thread, int level, const char* text);
    void lock();
    void unlock();

    int level() const { return m_Level.load(); }
    void setLevel(int level) { m_Level.store(level); }
    // Where the lines go (standard output unless changed).
    void setStream(FILE* stream);
    // Logged errors are followed by their stack trace (off).
    bool traceOn() const { return m_Trace.load(); }
    void setTrace(bool on) { m_Trace.store(on); }

private:
    void writeHeader(const CSThread* thread, int level);

    FILE* m_Stream;
    bool m_AtLineStart = true;
    std::atomic<int> m_Level;
    std::atomic<bool> m_Trace {false};
    pthread_mutex_t m_Mutex = PTHREAD_MUTEX_INITIALIZER;
    // Written by the holder of the mutex; read by others to tell whether
    // they hold it.
    std::atomic<pthread_t> m_Owner {};
    std::atomic<int> m_LockCount {0};
};
