// The helper pools: the orderly stop waits for every job and joins every
// thread, idle ones too, and a pool serves again afterwards.
#include <atomic>

#include <QFuture>
#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include "CHelperPools.h"
#include "QmTestUtil.h"

namespace {

// Records each pool thread a job ran on and counts the ones that ended.
struct HelperPoolsWatch
{
    QMutex mutex;
    QSet<QThread*> threads;
    std::atomic<int> ended{0};

    void note()
    {
        QThread* thread = QThread::currentThread();
        QMutexLocker locker(&mutex);
        if (threads.contains(thread))
            return;
        threads.insert(thread);
        QObject::connect(thread, &QThread::finished, thread, [this] { ++ended; }, Qt::DirectConnection);
    }
    int seen()
    {
        QMutexLocker locker(&mutex);
        return threads.size();
    }
};

} // namespace

TEST(HelperPoolsTest, StopJoinsEveryThreadOfEveryPool)
{
    QThreadPool* first = CHelperPools::pool("test-first", 3);
    QThreadPool* second = CHelperPools::pool("test-second", 2);
    EXPECT_EQ(CHelperPools::pool("test-first", 9), first) << "a name keeps its pool";
    EXPECT_EQ(first->maxThreadCount(), 3);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HelperPoolsWatch watch;
        std::atomic<bool> release{false};
        QList<QFuture<void>> jobs;
        // Some jobs still wait when the stop begins; the stop waits for them.
        for (int i = 0; i < 6; ++i) {
            jobs << QtConcurrent::run(i % 2 ? first : second, [&] {
                watch.note();
                qmWaitFor([&] { return release.load(); });
            });
        }
        ASSERT_TRUE(qmWaitFor([&] { return watch.seen() >= 2; }));
        release = true;
        CHelperPools::stopAll();
        for (const QFuture<void>& job : qAsConst(jobs))
            EXPECT_TRUE(job.isFinished());
        // Every thread has ended by the time the stop returns, not later.
        EXPECT_EQ(watch.ended.load(), watch.seen());
        EXPECT_EQ(first->activeThreadCount(), 0);
        EXPECT_EQ(second->activeThreadCount(), 0);
    }
}
