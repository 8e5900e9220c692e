#include <memory>

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include "ListModelTestUtil.h"
#include "QmTestUtil.h"
#include "models/CModelCallback.h"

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

// What a fetcher answered, received on the test's thread.
struct FetcherAnswers : QObject
{
    explicit FetcherAnswers(CModelDataFetcher* fetcher)
    {
        connect(fetcher, &CModelDataFetcher::newData, this, [this] { ++results; });
        connect(fetcher, &CModelDataFetcher::fetcherBusyChanged, this, [this](bool busy) { this->busy << busy; });
    }
    int results = 0;
    QList<bool> busy;
};

// Holds the worker thread while a test posts a burst of requests, so that
// the burst arrives at once however loaded the machine is.
class WorkerHold
{
public:
    WorkerHold()
    {
        auto held = std::make_shared<QSemaphore>();
        execAsync(&m_Guard, [held, release = m_Release] {
            held->release();
            release->acquire();
        });
        held->acquire();
    }
    ~WorkerHold() { m_Release->release(); }

private:
    QObject m_Guard;
    std::shared_ptr<QSemaphore> m_Release = std::make_shared<QSemaphore>();
};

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
    FetcherAnswers answers(owner.fetcher);
    {
        WorkerHold hold;
        post(owner.fetcher, fullRequest(QStringLiteral("a")));
        post(owner.fetcher, fullRequest(QStringLiteral("a")));
    }
    ASSERT_TRUE(qmWaitFor([&] { return answers.busy.size() == 3; }));
    EXPECT_EQ(answers.busy, (QList<bool>{true, true, false}));
    EXPECT_EQ(answers.results, 1);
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
    {
        WorkerHold hold;
        for (const char* key : {"A", "B", "C"})
            post(owner.fetcher, fullRequest(QLatin1String(key)));
    }
    // A later request is served after every timer of the burst has fired.
    ASSERT_TRUE(qmWaitFor([&] { return owner.fetcher->fetchCount() > 0; }));
    post(owner.fetcher, fullRequest(QStringLiteral("D")));
    ASSERT_TRUE(qmWaitFor([&] { return fetchedKeys(owner.fetcher).endsWith(QStringLiteral("D")); }));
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
    FetcherAnswers answers(owner.fetcher);
    GetParam().close();
    QSemaphore handled;
    QMetaObject::invokeMethod(owner.fetcher, [&] {
        owner.fetcher->onFetchNewData(GetParam().request);
        handled.release();
    });
    ASSERT_TRUE(handled.tryAcquire(1, kQmWaitTimeoutMs));
    CLoginGate::open();
    post(owner.fetcher, fullRequest(QStringLiteral("marker")));
    ASSERT_TRUE(qmWaitFor([&] { return answers.results == 1; }));
    EXPECT_EQ(fetchedKeys(owner.fetcher), QStringList{QStringLiteral("marker")});
    // Only the marker's: busy on arrival, idle after its fetch.
    ASSERT_TRUE(qmWaitFor([&] { return answers.busy == (QList<bool>{true, false}); }));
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
    FetcherAnswers answers(owner.fetcher);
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
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.results, 0);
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
    ASSERT_TRUE(qmWaitFor([&] { return callbackThread != nullptr; }));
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
    ASSERT_TRUE(qmWaitFor([&] { return ran; }));
}

TEST(AsyncExecutionTest, ServerWorkRunsOnItsOwnThread)
{
    QObject guard;
    std::atomic<QThread*> workThread{nullptr};
    execServerAsync(&guard, [&] { workThread = QThread::currentThread(); });
    ASSERT_TRUE(qmWaitFor([&] { return workThread.load() != nullptr; }));
    EXPECT_EQ(workThread.load(), CModelDataFetcherController::instance()->serverThread());
    EXPECT_NE(workThread.load(), CModelDataFetcherController::instance()->fetcherThread());
    EXPECT_EQ(workThread.load()->objectName(), QStringLiteral("ModelServerThread"));
}

// A model of a class of its own, as the list models are.
struct AnsweredModel : QObject
{ };

TEST(AsyncExecutionTest, AModelCallbackAnswersTheLivingModelOnTheGuiThread)
{
    AnsweredModel model;
    const CModelCallback<AnsweredModel> back(&model);
    AnsweredModel* answered = nullptr;
    QThread* answerThread = nullptr;
    execAsync(&model, [back, &answered, &answerThread] {
        back.post([&answered, &answerThread](AnsweredModel* self) {
            answered = self;
            answerThread = QThread::currentThread();
        });
    });
    ASSERT_TRUE(qmWaitFor([&] { return answered != nullptr; }));
    EXPECT_EQ(answered, &model);
    EXPECT_EQ(answerThread, QThread::currentThread());
}

TEST(AsyncExecutionTest, AModelCallbackSkipsAModelGoneMeanwhileAndFreesWhatItCarried)
{
    auto* model = new AnsweredModel;
    const CModelCallback<AnsweredModel> back(model);
    std::weak_ptr<int> carriedWatch;
    QSemaphore posted;
    bool answered = false;
    execAsync(model, [back, &carriedWatch, &posted, &answered] {
        {
            auto carried = std::make_shared<int>(1);
            carriedWatch = carried;
            back.post([carried, &answered](AnsweredModel*) { answered = true; });
        }
        posted.release();
    });
    // The answer waits in the GUI thread's queue while the model goes.
    ASSERT_TRUE(posted.tryAcquire(1, kQmWaitTimeoutMs));
    delete model;
    QObject keeper;
    bool markerRan = false;
    execCallback(&keeper, [&markerRan] { markerRan = true; });
    ASSERT_TRUE(qmWaitFor([&] { return markerRan; }));
    EXPECT_FALSE(answered);
    EXPECT_TRUE(carriedWatch.expired());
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
    ASSERT_TRUE(qmWaitFor([&] { return markers.load() == 2 && callbackRan; }));
    EXPECT_EQ(runs.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Posts, AsyncGuardTest,
                         ::testing::Values(GuardCase{"Async", &execAsync}, GuardCase{"ServerAsync", &execServerAsync},
                                           GuardCase{"Callback", &execCallback}),
                         [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

} // namespace
