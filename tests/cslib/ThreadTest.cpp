// Threads, daemons and locks: start and stop, waits that end at once, lock
// counts held per thread object.
#include <atomic>
#include <cerrno>
#include <thread>

#include <unistd.h>
#include <sys/syscall.h>

#include "CSLibTestSupport.h"
#include "QmTestUtil.h"
#include "cslib/CSDaemon.h"

namespace cslibthreadtest {

class CSThreadTest : public CSLibTest
{
};

// Exposes the lock's own state to the test.
class CSProbeSync : public CSSync
{
public:
    bool mutexIsFree()
    {
        if (pthread_mutex_trylock(&m_Mutex) != 0)
            return false;
        pthread_mutex_unlock(&m_Mutex);
        return true;
    }
    CSThread* owner() const { return m_Owner.load(); }
    int count() const { return m_LockCount; }
};

std::atomic<int> s_Ran {0};
std::atomic<long> s_WorkerTid {0};

int countRun(CSThread*)
{
    ++s_Ran;
    return 0;
}

TEST_F(CSThreadTest, StartReturnsAfterRegistrationOrAfterAnEarlyDeath)
{
    s_Ran = 0;
    CSThread* thread = CSThread::newCSThread();
    thread->setRunFunction(countRun);
    thread->start();
    EXPECT_TRUE(thread->isRunning());
    EXPECT_EQ(thread->join(), 0);
    EXPECT_TRUE(thread->hasEnded());
    EXPECT_EQ(s_Ran.load(), 1);
    thread->release();

    // A thread that cannot become "self" dies before it registers: start
    // returns all the same, and the object outlives the thread.
    CSThread::clearSelf();
    CSShutdown();
    CSCapturedLog log;
    CSThread* doomed = CSThread::newCSThread();
    doomed->setRunFunction(countRun);
    doomed->start();
    EXPECT_FALSE(doomed->isRunning());
    EXPECT_TRUE(doomed->hasEnded());
    doomed->join();
    doomed->release();
    ASSERT_EQ(CSStartup(), nullptr);
    ASSERT_TRUE(m_Self->setSelf());
    EXPECT_EQ(s_Ran.load(), 1);
    EXPECT_NE(log.text().find("CSThread::setSelf("), std::string::npos) << log.text();
}

// Counts its steps; each step waits until woken (wait time 0).
class CSCountingDaemon : public CSDaemon
{
public:
    static CSCountingDaemon* make() { return new CSCountingDaemon(); }
    std::atomic<int> m_Steps {0};
    std::atomic<int> m_AfterWork {0};
    std::atomic<int> m_ErrorCode {0};
    bool m_Before = true;

protected:
    bool beforeWork() override { return m_Before; }
    bool doWork() override
    {
        s_WorkerTid = syscall(SYS_gettid);
        ++m_Steps;
        return true;
    }
    int afterWork() override
    {
        ++m_AfterWork;
        return 0;
    }
    bool onWorkError() override
    {
        m_ErrorCode = getException().getErrorCode();
        return CSDaemon::onWorkError();
    }
};

TEST_F(CSThreadTest, StopEndsAnUntimedWaitAtOnceWithoutALogLine)
{
    CSCapturedLog log;
    s_WorkerTid = 0;
    CSCountingDaemon* daemon = CSCountingDaemon::make();
    daemon->start();
    ASSERT_TRUE(qmWaitFor([&] { return daemon->m_Steps.load() == 1; }));
    ASSERT_TRUE(qmWaitUntilBlocked(s_WorkerTid.load()));
    daemon->resume();
    ASSERT_TRUE(qmWaitFor([&] { return daemon->m_Steps.load() == 2; }));
    daemon->stop();
    EXPECT_TRUE(daemon->hasEnded());
    EXPECT_EQ(daemon->m_AfterWork.load(), 1);
    EXPECT_GE(daemon->m_Steps.load(), 2);
    daemon->release();
    EXPECT_EQ(log.text(), "");
}

TEST_F(CSThreadTest, ADaemonThatDoesNotGetReadyNeverWorks)
{
    CSCountingDaemon* daemon = CSCountingDaemon::make();
    daemon->m_Before = false;
    daemon->start();
    daemon->join();
    EXPECT_EQ(daemon->m_Steps.load(), 0);
    EXPECT_EQ(daemon->m_AfterWork.load(), 1);
    daemon->release();
}

TEST_F(CSThreadTest, RecursiveLocksCountAndAWaiterGivesUpItsLock)
{
    CSProbeSync sync;
    sync.lock();
    sync.lock();
    EXPECT_TRUE(sync.haveLock());
    sync.unlock();
    EXPECT_FALSE(sync.mutexIsFree());
    EXPECT_TRUE(sync.haveLock());
    sync.unlock();
    EXPECT_TRUE(sync.mutexIsFree());
    EXPECT_FALSE(sync.haveLock());

    // A timed wait that runs out returns its result without raising.
    sync.lock();
    EXPECT_EQ(sync.wait(uint64_t(1)), ETIMEDOUT);
    EXPECT_TRUE(sync.haveLock());
    sync.unlock();

    // Another thread object waits holding the lock twice: while it waits the
    // lock has no owner and this thread may take it.
    std::atomic<bool> woken {false};
    std::atomic<bool> waiting {false};
    std::atomic<long> waiterTid {0};
    std::atomic<int> countAfterWait {0};
    std::atomic<bool> ownedAfterWait {false};
    std::thread waiter([&] {
        CSThread* self = CSThread::newCSThread();
        self->setSelf();
        sync.lock();
        sync.lock();
        waiterTid = syscall(SYS_gettid);
        waiting = true;
        while (!woken.load())
            sync.wait();
        ownedAfterWait = sync.haveLock();
        countAfterWait = sync.count();
        sync.unlock();
        sync.unlock();
        CSThread::clearSelf();
        self->release();
    });
    ASSERT_TRUE(qmWaitFor([&] { return waiting.load(); }));
    ASSERT_TRUE(qmWaitUntilBlocked(waiterTid.load()));
    // Nobody owns it while the owner waits, so haveLock is false for the waiter.
    EXPECT_EQ(sync.owner(), nullptr);
    EXPECT_TRUE(sync.mutexIsFree());
    sync.lock();
    EXPECT_TRUE(sync.haveLock());
    EXPECT_EQ(sync.count(), 1);
    woken = true;
    sync.wakeup();
    sync.unlock();
    waiter.join();
    EXPECT_TRUE(ownedAfterWait.load());
    EXPECT_EQ(countAfterWait.load(), 2);
    EXPECT_TRUE(sync.mutexIsFree());
}

} // namespace cslibthreadtest
