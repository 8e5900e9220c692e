/*
 * Writes diagnostics line by line, putting a header before each line's first text. A flag shared
 * by all callers remembers whether the stream stands at a line start, so text without a line feed
 * is continued by the next call without a new header. The lock guards this flag and the stream
 * pointer, and the nesting count lets its holder log again.
 */
#include "CSLog.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "CSString.h"
#include "CSThread.h"

CSLog::CSLog(FILE* stream, int level)
    : m_Stream(stream)
    , m_Level(level)
{
}

CSLog::~CSLog()
{
    m_LockCount.store(0);
    pthread_mutex_destroy(&m_Mutex);
}

CSLog& CSLog::global()
{
    // Never destroyed: threads may log while the process ends.
    static CSLog* log = new CSLog(stdout);
    return *log;
}

void CSLog::setStream(FILE* stream)
{
    lock();
    m_Stream = stream;
    // Makes the next text on the new stream begin with a header.
    m_AtLineStart = true;
    unlock();
}

void CSLog::lock()
{
    // The owner is not cleared on unlock, so the count must be tested too.
    if (m_LockCount.load() > 0 && pthread_equal(m_Owner.load(), pthread_self())) {
        m_LockCount.fetch_add(1);
        return;
    }
    pthread_mutex_lock(&m_Mutex);
    // Stored before the count: otherwise the previous holder could find its own id beside a count
    // of 1 and enter without the mutex.
    m_Owner.store(pthread_self());
    m_LockCount.store(1);
}

void CSLog::unlock()
{
    if (m_LockCount.load() == 0)
        return;
    if (m_LockCount.fetch_sub(1) == 1)
        pthread_mutex_unlock(&m_Mutex);
}

void CSLog::writeHeader(const CSThread* thread, int level)
{
    char when[32];
    const time_t now = time(nullptr);
    tm local {};
    if (now == static_cast<time_t>(-1) || !localtime_r(&now, &local)) {
        std::fprintf(m_Stream, "*** ERROR (%d): While getting time\n", errno);
        std::strcpy(when, "-- TIME? --");
    } else {
        std::strftime(when, sizeof(when), "%y%m%d %H:%M:%S", &local);
    }
    static const char* const tags[] = {" [Note] ", " [Error] ", " [Warning] ", " [Trace] "};
    std::fputs(when, m_Stream);
    // Index 0 serves for levels outside 1 to 3, so eNote (4) prints as [Note].
    std::fputs(tags[level >= 1 && level <= 3 ? level : 0], m_Stream);
    const CSString* name = thread ? thread->getName() : nullptr;
    if (name && name->length() > 0)
        std::fprintf(m_Stream, "%s: ", name->getCString());
}

void CSLog::log(const CSThread* thread, int level, const char* text)
{
    if (level > m_Level.load() || !text)
        return;
    lock();
    if (m_Stream) {
        while (*text) {
            if (m_AtLineStart) {
                m_AtLineStart = false;
                writeHeader(thread, level);
            }
            const char* end = std::strchr(text, '\n');
            if (!end) {
                std::fputs(text, m_Stream);
                break;
            }
            std::fwrite(text, 1, static_cast<size_t>(end - text), m_Stream);
            std::fputc('\n', m_Stream);
            std::fflush(m_Stream);
            m_AtLineStart = true;
            text = end + 1;
        }
    }
    unlock();
}
