// Starting and stopping the log from two threads at once: both take the log's
// mutex and the handler-install mutex in the same order, so neither waits for
// the other forever.
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "CLog.h"
#include "QmDeadlockWatch.h"
#include "QmTestUtil.h"

// A log that runs a hook while it writes a message, i.e. while the calling
// thread holds the log's mutex.
class HookedLogOfLockOrderTest : public CLog
{
public:
    std::function<void()> m_OnWrite;

protected:
    void writeMessage(QtMsgType, const QByteArray&) override
    {
        std::function<void()> hook;
        hook.swap(m_OnWrite);
        if (hook)
            hook();
    }
};

TEST(LogLockOrder, StartWaitingForAWriterDoesNotBlockItsStop)
{
    QmTestDir dir;
    const QString path = dir.path();
    const QmChildRun result = qmRunInChild([path] {
        HookedLogOfLockOrderTest log;
        log.startWith(CPath(path), 4, CLog::eStdErr, CLog::eAppend, false);
        std::atomic<pid_t> starterId{0};
        std::thread starter;
        bool starterSlept = false;
        log.m_OnWrite = [&] {
            // This thread holds the log's mutex. Another thread starts the
            // log and has to wait for it...
            starter = std::thread([&] {
                starterId = qmCurrentThreadId();
                log.start();
            });
            while (starterId.load() == 0)
                std::this_thread::yield();
            starterSlept = qmWaitUntilThreadSleeps(starterId.load());
            // ...while this one stops it: that must not wait for the starter.
            log.stop();
        };
        qWarning("a message that makes the log write");
        starter.join();
        if (!starterSlept)
            return 2;
        return CLog::activeLog() == &log ? 0 : 3;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}
