#include "CMemoryPolicy.h"

#include <time.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "api/CHttpApi.h"
#include "db/CDBConnectionPool.h"

namespace {
// A check interval is quiet when all threads together used less CPU than
// this share of it (5 % of one core).
constexpr qint64 kMemoryPolicyQuietShare = 20;
// Work below this since the last release leaves too little behind to be
// worth a walk through the arenas.
constexpr qint64 kMemoryPolicyWorkUs = 500 * 1000;
// Arenas glibc may make for the threads. Its default, eight per core, lets
// every thread of the task queues keep its own heap of freed memory.
constexpr int kMemoryPolicyArenaMax = 4;
// Buffers up to this size come from the arenas instead of mappings of their
// own, and an arena keeps up to the trim size of free memory at its top
// while the process works. glibc's own adjustment reaches these sizes only
// after a large block happens to be freed; until then every buffer of the
// transfers and copies (256 KiB to a few MB, allocated per blob or file) was
// mapped anew and its pages faulted in and zeroed each time, which costs more
// than the copy itself on a virtual machine. The quiet release below gives
// the kept memory back.
constexpr int kMemoryPolicyMmapThreshold = 32 * 1024 * 1024;
constexpr int kMemoryPolicyTrimThreshold = 64 * 1024 * 1024;

qint64 memoryPolicyProcessCpuUs()
{
    timespec now{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0)
        return -1;
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
} // namespace

void CMemoryPolicy::applyAtStart()
{
#if defined(__GLIBC__)
    // Settings of the environment (MALLOC_*, GLIBC_TUNABLES) are left to win.
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, kMemoryPolicyArenaMax);
    if (qEnvironmentVariableIsEmpty("MALLOC_MMAP_THRESHOLD_") && qEnvironmentVariableIsEmpty("MALLOC_TRIM_THRESHOLD_")
        && qEnvironmentVariableIsEmpty("GLIBC_TUNABLES")) {
        mallopt(M_MMAP_THRESHOLD, kMemoryPolicyMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, kMemoryPolicyTrimThreshold);
    }
#endif
}

bool CMemoryPolicy::releaseFreeMemory()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

CMemoryPolicy::CMemoryPolicy(int checkIntervalMs, QObject* parent)
    : QObject(parent)
    , m_QuietUs(qint64(checkIntervalMs) * 1000 / kMemoryPolicyQuietShare)
    , m_LastCpuUs(memoryPolicyProcessCpuUs())
{
    m_Timer.setInterval(checkIntervalMs);
    connect(&m_Timer, &QTimer::timeout, this, &CMemoryPolicy::onCheck);
    m_Timer.start();
}

CMemoryPolicy::~CMemoryPolicy() = default;

void CMemoryPolicy::onCheck()
{
    const qint64 now = memoryPolicyProcessCpuUs();
    if (now < 0 || m_LastCpuUs < 0) {
        m_LastCpuUs = now;
        return;
    }
    const qint64 used = now - m_LastCpuUs;
    m_LastCpuUs = now;
    m_WorkUs += used;
    if (used >= m_QuietUs) {
        m_ReleaseDue = false; // busy again: wait for the next quiet time
        return;
    }
    if (m_ReleaseDue) {
        m_ReleaseDue = false;
        releaseFreeMemory();
        ++m_ReleaseCount;
        // The release's own CPU is not work to release after.
        m_LastCpuUs = memoryPolicyProcessCpuUs();
        m_WorkUs = 0;
        return;
    }
    if (m_WorkUs < kMemoryPolicyWorkUs)
        return;
    // First the database caches of the threads without a task loop (the
    // task threads empty theirs when they go idle); one check later the free
    // memory of all of them goes back.
    m_WorkUs = 0;
    m_ReleaseDue = true;
    CDBConnectionPool::releaseCurrentCacheMemory();
    // The local API's pipe serves on a thread of its own (the TCP API on
    // this one); a post to it is dropped should it end first.
    CHttpApi* pipe = CHttpApi::pipeInstance();
    if (pipe && pipe->thread() != thread())
        QMetaObject::invokeMethod(
            pipe, [] { CDBConnectionPool::releaseCurrentCacheMemory(); }, Qt::QueuedConnection);
}
