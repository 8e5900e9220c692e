/*
 * Runs short-lived threads to check how CBasicThread names, numbers, stops and finishes them, and
 * how the role functions tell one thread from another. BasicThreadProbe turns a lambda into a
 * thread body, and the body leaves its findings in locals of the test. Those are read after wait()
 * has returned, or are atomic where the thread still runs. Plain QThreads stand in for threads
 * known by their object name, and the end hook test shares its state through file-level atomics.
 */
#include <atomic>

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "CLog.h"
#include "QmTestUtil.h"
#include "CThreadRoles.h"

namespace {

class BasicThreadProbe : public CBasicThread
{
public:
    explicit BasicThreadProbe(const QString& name, std::function<void()> body = {})
        : CBasicThread(name)
        , m_Body(std::move(body))
    {
    }
    void runMethod() override
    {
        // Calling an empty std::function throws, so a probe made without a body just starts and
        // ends.
        if (m_Body)
            m_Body();
    }

private:
    std::function<void()> m_Body;
};

} // namespace

TEST(BasicThreadTest, EmptyNameIsNoName)
{
    QString seen;
    // The name is read twice, from outside through the object and from inside through the current
    // thread, and both must give the fallback.
    BasicThreadProbe thread(QString(), [&] { seen = CBasicThread::currentThreadName(); });
    EXPECT_EQ(thread.name(), QStringLiteral("No-Name"));
    thread.startThread();
    thread.wait();
    EXPECT_EQ(seen, QStringLiteral("No-Name"));
}

TEST(BasicThreadTest, SequenceNumbersRiseAndStatesFollowTheLifecycle)
{
    BasicThreadProbe a(QStringLiteral("a"));
    BasicThreadProbe b(QStringLiteral("b"));
    // Holds as long as no other CBasicThread is constructed between a and b.
    EXPECT_EQ(b.sequenceNumber(), a.sequenceNumber() + 1);
    EXPECT_EQ(a.threadState(), CBasicThread::eNotStarted);
    int stateInside = -1;
    BasicThreadProbe c(QStringLiteral("c"), [&] { stateInside = CBasicThread::currentBasicThread()->threadState(); });
    c.startThread();
    c.wait();
    EXPECT_EQ(stateInside, CBasicThread::eRunning);
    EXPECT_EQ(c.threadState(), CBasicThread::eFinished);
    // A late exit request must not move a finished thread back to an earlier state.
    c.exitThread();
    EXPECT_EQ(c.threadState(), CBasicThread::eFinished);
}

TEST(BasicThreadTest, ExitThreadEndsALoopingBody)
{
    std::atomic<bool> entered{false};
    BasicThreadProbe thread(QStringLiteral("looper"), [&] {
        entered = true;
        // The loop ends only by polling: exitThread() makes this call return false, and the body
        // then returns by itself within about a millisecond.
        while (CBasicThread::currentThreadIsRunning())
            QThread::msleep(1);
    });
    thread.startThread();
    // Without this wait the exit request could arrive before the body has begun, and the loop
    // would not be what is stopped.
    ASSERT_TRUE(qmWaitFor([&] { return entered.load(); }));
    thread.exitThread();
    EXPECT_TRUE(thread.wait(kQmWaitTimeoutMs));
    EXPECT_EQ(thread.threadState(), CBasicThread::eFinished);
}

TEST(BasicThreadTest, ThrowingBodyIsCaughtAndStillFinishes)
{
    // An int is thrown, so a handler for std::exception alone would miss it, and an exception that
    // leaves a thread's body ends the process.
    BasicThreadProbe thread(QStringLiteral("thrower"), [] { throw 42; });
    QSignalSpy finished(&thread, &CBasicThread::threadFinished);
    thread.startThread();
    EXPECT_TRUE(thread.wait(kQmWaitTimeoutMs));
    EXPECT_TRUE(qmWaitFor([&] { return finished.count() == 1; }));
}

TEST(BasicThreadTest, NamesOfOtherThreads)
{
    EXPECT_EQ(CBasicThread::currentThreadName(), QStringLiteral("MainThread"));
    QString fetcherName;
    QString kernelName;
    QThread fetcher;
    fetcher.setObjectName(QStringLiteral("ModelDataFetcherThread"));
    // The started signal is emitted on the new thread and the lambda has no context object, so it
    // runs there. It has to call quit(), or the thread's event loop would go on and wait() would
    // never return.
    QObject::connect(&fetcher, &QThread::started, [&] {
        fetcherName = CBasicThread::currentThreadName();
        QThread::currentThread()->quit();
    });
    fetcher.start();
    fetcher.wait();
    // The fetcher's name carries a number in brackets, as in "ModelDataFetcherThread (12)", so it
    // is matched by pattern. The kernel thread below gets its bare name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^ModelDataFetcherThread \(\d+\)$)")).match(fetcherName).hasMatch())
        << fetcherName.toStdString();

    QThread kernel;
    kernel.setObjectName(QStringLiteral("KernelMainThread"));
    QObject::connect(&kernel, &QThread::started, [&] {
        kernelName = CBasicThread::currentThreadName();
        QThread::currentThread()->quit();
    });
    kernel.start();
    kernel.wait();
    EXPECT_EQ(kernelName, QStringLiteral("KernelMainThread"));
}

TEST(ThreadRolesTest, RolesByThread)
{
    EXPECT_TRUE(kxCheckGuiThread());
    EXPECT_TRUE(kxCheckMainThreadOrKernelMainThread());
    // The main thread passes the combined check above without being the kernel main thread.
    EXPECT_FALSE(isKernelMainThread());
    EXPECT_TRUE(currentTaskName().isEmpty());

    struct Row
    {
        const char* objectName;
        bool kernelMain;
        bool fetcher;
    };
    // The second row differs from the first only in case and must get no role, so the names are
    // compared case-sensitively.
    const Row rows[] = {
        {"KernelMainThread", true, false},
        {"kernelmainthread", false, false},
        {"ModelDataFetcherThread", false, true},
        {"Other", false, false},
    };
    for (const Row& row : rows) {
        // gui starts as true, so the check for false below also fails if the lambda never ran.
        bool gui = true, kernelMain = false, fetcher = false, mainOrKernel = false;
        QThread thread;
        thread.setObjectName(QString::fromLatin1(row.objectName));
        QObject::connect(&thread, &QThread::started, [&] {
            gui = kxCheckGuiThread();
            kernelMain = isKernelMainThread();
            fetcher = kxCheckModelDataFetcherThread();
            mainOrKernel = kxCheckMainThreadOrKernelMainThread();
            QThread::currentThread()->quit();
        });
        thread.start();
        thread.wait();
        EXPECT_FALSE(gui) << row.objectName;
        EXPECT_EQ(kernelMain, row.kernelMain) << row.objectName;
        EXPECT_EQ(fetcher, row.fetcher) << row.objectName;
        // None of these threads is the main thread, so the combined check can be true only through
        // the kernel name.
        EXPECT_EQ(mainOrKernel, row.kernelMain) << row.objectName;
    }
}

TEST(ThreadRolesTest, TaskNameOfATaskThread)
{
    QString seen;
    BasicThreadProbe thread(QStringLiteral("ASAP-0"), [&] {
        // The name is set on the thread's own object and read back through the free function,
        // which has to find that object from the current thread. It is cleared again before the
        // body ends.
        CBasicThread::currentBasicThread()->setTaskName(QStringLiteral("Scanner"));
        seen = currentTaskName();
        CBasicThread::currentBasicThread()->setTaskName(QString());
    });
    thread.startThread();
    thread.wait();
    EXPECT_EQ(seen, QStringLiteral("Scanner"));
}

namespace {
// The hook lambda captures nothing and reaches its data through these. They are atomic because the
// hook runs on other threads than the test.
std::atomic<int> s_EndHookRuns{0};
std::atomic<bool> s_EndHookOnOwnThread{false};
std::atomic<CBasicThread*> s_EndHookThread{nullptr};
} // namespace

// The end hook runs on the finishing thread itself, before it counts as
// finished: a library's per-thread state goes while the thread still runs.
TEST(BasicThreadTest, EndHookRunsOnTheThreadBeforeItFinishes)
{
    CBasicThread thread(QStringLiteral("EndHook"));
    // Set before the hook is installed and the thread started, since the hook compares the current
    // thread with this pointer.
    s_EndHookThread = &thread;
    s_EndHookRuns = 0;
    s_EndHookOnOwnThread = false;
    // Other threads of the process that end meanwhile run the hook too, on
    // their own threads: only this thread's run counts.
    CBasicThread::setThreadEndHook([] {
        if (QThread::currentThread() != s_EndHookThread.load())
            return;
        s_EndHookOnOwnThread = s_EndHookThread.load()->threadState() != CBasicThread::eFinished;
        ++s_EndHookRuns;
    });
    ASSERT_TRUE(thread.startThread());
    ASSERT_TRUE(thread.wait());
    // Taken out at once, so that threads ending later do not run this test's hook.
    CBasicThread::setThreadEndHook(nullptr);
    EXPECT_EQ(s_EndHookRuns.load(), 1);
    EXPECT_TRUE(s_EndHookOnOwnThread.load());
    CBasicThread::runThreadEndHook();
    EXPECT_EQ(s_EndHookRuns.load(), 1) << "no hook: nothing runs";
    s_EndHookThread = nullptr;
}
