// When the program hands freed memory back: once it turns quiet after work,
// and not again until there was more work.
#include <gtest/gtest.h>

#include <time.h>

#include <atomic>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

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

// Runs the event loop for the given number of check intervals.
void memoryPolicyTestRunIntervals(int intervals)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < qint64(intervals) * kMemoryPolicyTestIntervalMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(MemoryPolicyTest, ReleasesOnceQuietAfterWorkAndNotWithoutWork)
{
    CMemoryPolicy policy(kMemoryPolicyTestIntervalMs);
    memoryPolicyTestRunIntervals(6);
    EXPECT_EQ(policy.releaseCount(), 0); // nothing worth a release yet

    memoryPolicyTestWork(800);
    ASSERT_TRUE(qmWaitFor([&] { return policy.releaseCount() == 1; }));
    // Quiet from now on: nothing new to hand back.
    memoryPolicyTestRunIntervals(6);
    EXPECT_EQ(policy.releaseCount(), 1);

    memoryPolicyTestWork(800);
    ASSERT_TRUE(qmWaitFor([&] { return policy.releaseCount() == 2; }));
}
