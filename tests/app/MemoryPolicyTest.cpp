// When the program hands freed memory back: once it turns quiet after work,
// and not again until there was more work.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "QmTestChild.h"
#include "QmTestUtil.h"
#include "app/CMemoryPolicy.h"

namespace {

constexpr int kMemoryPolicyTestIntervalMs = 50;

qint64 memoryPolicyTestThreadCpuUs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// Uses cpuMs of CPU on a thread of its own, with allocations as real work has.
void memoryPolicyTestWork(int cpuMs)
{
    std::thread worker([cpuMs] {
        const qint64 start = memoryPolicyTestThreadCpuUs();
        std::atomic<size_t> sink{0};
        while (memoryPolicyTestThreadCpuUs() - start < qint64(cpuMs) * 1000) {
            std::vector<char> block(64 * 1024, 'x');
            sink += block[size_t(sink.load()) % block.size()];
        }
    });
    worker.join();
}

// Runs the event loop for the given number of check intervals, asleep in it
// between events: a polling wait would itself keep the process from turning
// quiet on a loaded machine.
void memoryPolicyTestRunIntervals(int intervals)
{
    QEventLoop loop;
    QTimer::singleShot(intervals * kMemoryPolicyTestIntervalMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits, asleep in the event loop, until the policy has handed memory back
// the given number of times.
bool memoryPolicyTestWaitForReleases(const CMemoryPolicy& policy, int count)
{
    QElapsedTimer timer;
    timer.start();
    while (policy.releaseCount() < count) {
        if (timer.elapsed() > kQmWaitTimeoutMs)
            return false;
        memoryPolicyTestRunIntervals(1);
    }
    return policy.releaseCount() == count;
}

} // namespace

// The policy counts the CPU of the whole process: a thread an earlier test
// left busy would rightly keep it from ever turning quiet, so the policy runs
// in a process of its own.
TEST(MemoryPolicyTest, ReleasesOnceQuietAfterWorkAndNotWithoutWork)
{
    EXPECT_TRUE(qmRunTestChild(QStringLiteral("MemoryPolicyTest.DISABLED_InAFreshProcess")));
}

TEST(MemoryPolicyTest, DISABLED_InAFreshProcess)
{
    CMemoryPolicy policy(kMemoryPolicyTestIntervalMs);
    memoryPolicyTestRunIntervals(6);
    EXPECT_EQ(policy.releaseCount(), 0); // nothing worth a release yet

    memoryPolicyTestWork(800);
    ASSERT_TRUE(memoryPolicyTestWaitForReleases(policy, 1));
    // Quiet from now on: nothing new to hand back.
    memoryPolicyTestRunIntervals(6);
    EXPECT_EQ(policy.releaseCount(), 1);

    memoryPolicyTestWork(800);
    ASSERT_TRUE(memoryPolicyTestWaitForReleases(policy, 2));
}
