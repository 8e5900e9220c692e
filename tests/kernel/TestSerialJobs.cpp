// Jobs handed to a helper thread one after another: they run in the order
// given, off the caller's thread, and waitAll() or the end of the object waits
// for the last of them, also while others are still being handed on.
#include <atomic>
#include <vector>

#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

#include "CSerialJobs.h"
#include "QmTestUtil.h"

TEST(SerialJobsTest, JobsRunInOrderOffTheCallersThreadAndAreWaitedFor)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        QMutex mutex;
        std::vector<int> order;
        std::atomic<int> onCaller{0};
        std::atomic<bool> release{false};
        QThread* const caller = QThread::currentThread();
        {
            CSerialJobs jobs("test-serial");
            // The first job holds the rest back while more are handed on.
            jobs.run([&] { qmWaitFor([&] { return release.load(); }); });
            for (int i = 0; i < 50; ++i) {
                jobs.run([&, i] {
                    if (QThread::currentThread() == caller)
                        ++onCaller;
                    QMutexLocker locker(&mutex);
                    order.push_back(i);
                });
            }
            release = true;
            if (round % 2 == 0) {
                jobs.waitAll();
                QMutexLocker locker(&mutex);
                EXPECT_EQ(order.size(), 50u) << "waitAll returned before the last job";
            }
            // Odd rounds: the destructor waits.
        }
        QMutexLocker locker(&mutex);
        ASSERT_EQ(order.size(), 50u);
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(order[size_t(i)], i);
        EXPECT_EQ(onCaller.load(), 0);
    }
}

TEST(SerialJobsTest, WaitingWithNothingGivenReturnsAndTheObjectServesAgain)
{
    CSerialJobs jobs("test-serial");
    jobs.waitAll();
    std::atomic<int> done{0};
    for (int batch = 0; batch < 3; ++batch) {
        for (int i = 0; i < 10; ++i)
            jobs.run([&] { ++done; });
        jobs.waitAll();
        EXPECT_EQ(done.load(), (batch + 1) * 10);
    }
}
