#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "ListModelTestUtil.h"
#include "QmTestUtil.h"

namespace {

CFetchRequest fullRequest(const QString& key)
{
    CFetchRequest request(CFetchInfo::FullFetch);
    request.setKey(key);
    return request;
}

void post(CModelDataFetcher* fetcher, const CFetchRequest& request)
{
    QMetaObject::invokeMethod(fetcher, [fetcher, request] { fetcher->onFetchNewData(request); },
                              Qt::QueuedConnection);
}

QStringList fetchedKeys(const CScriptedFetcher* fetcher)
{
    QStringList keys;
    for (const CFetchRequest& request : fetcher->fetched())
        keys << request.key().toString();
    return keys;
}

// Owns a fetcher on the worker thread and deletes it there.
struct FetcherOnThread
{
    explicit FetcherOnThread(CModelDataFetcher::FetchListMode mode)
        : fetcher(CTestListModel::makeFetcher(mode))
    { }
    ~FetcherOnThread() { fetcher->deleteLater(); }
    CScriptedFetcher* fetcher;
};

TEST(FetchMessagesTest, RequestsCompareByTypeKeyAndIdentities)
{
    CFetchRequest a(CFetchInfo::PartialFetch);
    a.setKey(1);
    a.setKeys({7, 8});
    CFetchRequest b = a;
    EXPECT_EQ(a, b);
    b.setKeys({8, 7});
    EXPECT_NE(a, b);
    EXPECT_NE(fullRequest(QStringLiteral("a")), fullRequest(QStringLiteral("b")));
    EXPECT_NE(CFetchRequest(CFetchInfo::FullFetch), CFetchRequest(CFetchInfo::PartialFetch));
    EXPECT_FALSE(CFetchRequest().isValid());
    const CFetchResult none;
    EXPECT_EQ(none.fetchType(), CFetchInfo::NoFetch);
    EXPECT_FALSE(none.key().isValid());
}

TEST(ModelDataFetcherTest, EqualRequestsArrivingTogetherAreFetchedOnce)
{
    CLoginGate gate;
    FetcherOnThread owner(CModelDataFetcher::Stack);
    QSignalSpy results(owner.fetcher, &CModelDataFetcher::newData);
    QSignalSpy busy(owner.fetcher, &CModelDataFetcher::fetcherBusyChanged);
    post(owner.fetcher, fullRequest(QStringLiteral("a")));
    post(owner.fetcher, fullRequest(QStringLiteral("a")));
    QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 3, kQmWaitTimeoutMs);
    EXPECT_EQ(busy.at(0).at(0).toBool(), true);
    EXPECT_EQ(busy.at(1).at(0).toBool(), true);
    EXPECT_EQ(busy.at(2).at(0).toBool(), false);
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(owner.fetcher->fetchCount(), 1);
}

struct ModeCase
{
    CModelDataFetcher::FetchListMode mode;
    QStringList expected;
};

class FetchListModeTest : public ::testing::TestWithParam<ModeCase>
{ };

TEST_P(FetchListModeTest, ServesRequestsArrivingTogetherByItsMode)
{
    CLoginGate gate;
    FetcherOnThread owner(GetParam().mode);
    for (const char* key : {"A", "B", "C"})
        post(owner.fetcher, fullRequest(QLatin1String(key)));
    // A later request is served after every timer of the burst has fired.
    QTRY_VERIFY_WITH_TIMEOUT(owner.fetcher->fetchCount() > 0, kQmWaitTimeoutMs);
    post(owner.fetcher, fullRequest(QStringLiteral("D")));
    QTRY_VERIFY_WITH_TIMEOUT(fetchedKeys(owner.fetcher).endsWith(QStringLiteral("D")), kQmWaitTimeoutMs);
    EXPECT_EQ(fetchedKeys(owner.fetcher), GetParam().expected + QStringList{QStringLiteral("D")});
}

INSTANTIATE_TEST_SUITE_P(Modes, FetchListModeTest,
                         ::testing::Values(ModeCase{CModelDataFetcher::Single, {"C"}},
                                           ModeCase{CModelDataFetcher::Stack, {"C", "B", "A"}},
                                           ModeCase{CModelDataFetcher::Queue, {"A", "B", "C"}}));

struct GateCase
{
    const char* name;
    std::function<void()> close;
    CFetchRequest request;
};

class FetcherGateTest : public ::testing::TestWithParam<GateCase>
{ };

TEST_P(FetcherGateTest, DropsTheRequestWithoutAnyAnswer)
{
    CLoginGate gate;
    FetcherOnThread owner(CModelDataFetcher::Stack);
    QSignalSpy results(owner.fetcher, &CModelDataFetcher::newData);
    QSignalSpy busy(owner.fetcher, &CModelDataFetcher::fetcherBusyChanged);
    GetParam().close();
    QSemaphore handled;
    QMetaObject::invokeMethod(owner.fetcher, [&] {
        owner.fetcher->onFetchNewData(GetParam().request);
        handled.release();
    });
    ASSERT_TRUE(handled.tryAcquire(1, kQmWaitTimeoutMs));
    CLoginGate::open();
    post(owner.fetcher, fullRequest(QStringLiteral("marker")));
    QTRY_COMPARE_WITH_TIMEOUT(results.count(), 1, kQmWaitTimeoutMs);
    EXPECT_EQ(fetchedKeys(owner.fetcher), QStringList{QStringLiteral("marker")});
    QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 2, kQmWaitTimeoutMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetcherGateTest,
    ::testing::Values(GateCase{"BeforeLogin", [] { CStartUp::setLoginFinished(false); }, fullRequest("x")},
                      GateCase{"Quitting", [] { CStartUp::setApplicationState(CStartUp::eQuitting); },
                               fullRequest("x")},
                      GateCase{"ShuttingDown", [] { CStartUp::setApplicationState(CStartUp::eShuttingDown); },
                               fullRequest("x")},
                      GateCase{"InvalidRequest", [] {}, CFetchRequest()}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST(ModelDataFetcherTest, AFetchFindingTheClientQuittingIsNotServed)
{
    CLoginGate gate;
    FetcherOnThread owner(CModelDataFetcher::Stack);
    QSignalSpy results(owner.fetcher, &CModelDataFetcher::newData);
    QSemaphore accepted;
    // Quitting begins between the request's arrival and its timer.
    QMetaObject::invokeMethod(owner.fetcher, [&] {
        owner.fetcher->onFetchNewData(fullRequest(QStringLiteral("x")));
        CStartUp::setApplicationState(CStartUp::eQuitting);
        accepted.release();
    });
    ASSERT_TRUE(accepted.tryAcquire(1, kQmWaitTimeoutMs));
    EXPECT_FALSE(owner.fetcher->isFetchAllowed());
    // A marker task queued after the timer's 10 ms shows it has fired.
    QSemaphore later;
    QTimer::singleShot(50, owner.fetcher, [&] { later.release(); });
    ASSERT_TRUE(later.tryAcquire(1, kQmWaitTimeoutMs));
    EXPECT_EQ(owner.fetcher->fetchCount(), 0);
    EXPECT_EQ(results.count(), 0);
}

// ---- Moving work between the threads

TEST(AsyncExecutionTest, WorkRunsOnTheWorkerThreadAndItsCallbackOnTheGuiThread)
{
    QObject guard;
    QThread* worker = CModelDataFetcherController::instance()->fetcherThread();
    EXPECT_EQ(worker->objectName(), QStringLiteral("ModelDataFetcherThread"));
    std::atomic<QThread*> workThread{nullptr};
    std::atomic<bool> nestedRanAtOnce{false};
    QThread* callbackThread = nullptr;
    execAsync(&guard, [&] {
        workThread = QThread::currentThread();
        bool ran = false;
        execAsync(&guard, [&ran] { ran = true; });
        nestedRanAtOnce = ran;
        execCallback(&guard, [&] { callbackThread = QThread::currentThread(); });
    });
    QTRY_VERIFY_WITH_TIMEOUT(callbackThread != nullptr, kQmWaitTimeoutMs);
    EXPECT_EQ(workThread.load(), worker);
    EXPECT_TRUE(nestedRanAtOnce.load());
    EXPECT_EQ(callbackThread, QThread::currentThread());
}

TEST(AsyncExecutionTest, ACallbackRunsFromTheEventLoopNeverInsideTheCall)
{
    QObject guard;
    bool ran = false;
    execCallback(&guard, [&ran] { ran = true; });
    EXPECT_FALSE(ran);
    QTRY_VERIFY_WITH_TIMEOUT(ran, kQmWaitTimeoutMs);
}

TEST(AsyncExecutionTest, ServerWorkRunsOnItsOwnThread)
{
    QObject guard;
    std::atomic<QThread*> workThread{nullptr};
    execServerAsync(&guard, [&] { workThread = QThread::currentThread(); });
    QTRY_VERIFY_WITH_TIMEOUT(workThread.load() != nullptr, kQmWaitTimeoutMs);
    EXPECT_EQ(workThread.load(), CModelDataFetcherController::instance()->serverThread());
    EXPECT_NE(workThread.load(), CModelDataFetcherController::instance()->fetcherThread());
    EXPECT_EQ(workThread.load()->objectName(), QStringLiteral("ModelServerThread"));
}

struct GuardCase
{
    const char* name;
    std::function<void(QObjectPointer, voidFunc)> post;
};

class AsyncGuardTest : public ::testing::TestWithParam<GuardCase>
{ };

TEST_P(AsyncGuardTest, WorkWhoseGuardWentIsSkipped)
{
    std::atomic<int> runs{0};
    // No guard at all: nothing is posted.
    GetParam().post(QObjectPointer(), [&runs] { ++runs; });
    // A guard deleted after posting, before the work's turn: both worker
    // threads are held until the guard is gone.
    QSemaphore hold;
    QSemaphore held;
    QObject keeper;
    for (auto* poster : {&execAsync, &execServerAsync})
        poster(&keeper, [&] {
            held.release();
            hold.acquire();
        });
    ASSERT_TRUE(held.tryAcquire(2, kQmWaitTimeoutMs));
    auto* guard = new QObject();
    GetParam().post(guard, [&runs] { ++runs; });
    delete guard;
    hold.release(2);
    // Work posted afterwards runs after the skipped work had its turn.
    std::atomic<int> markers{0};
    for (auto* poster : {&execAsync, &execServerAsync})
        poster(&keeper, [&markers] { ++markers; });
    bool callbackRan = false;
    execCallback(&keeper, [&callbackRan] { callbackRan = true; });
    QTRY_VERIFY_WITH_TIMEOUT(markers.load() == 2 && callbackRan, kQmWaitTimeoutMs);
    EXPECT_EQ(runs.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Posts, AsyncGuardTest,
                         ::testing::Values(GuardCase{"Async", &execAsync}, GuardCase{"ServerAsync", &execServerAsync},
                                           GuardCase{"Callback", &execCallback}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

} // namespace
