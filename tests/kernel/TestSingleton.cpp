#include <QThread>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "CSingleton.h"

namespace {

constexpr int kSingletonProbeThreads = 8;
std::atomic<int> s_SingletonProbeConstructions{0};
// Threads that are about to ask for the probe.
std::atomic<int> s_SingletonProbeCallers{0};

class SingletonProbe
{
public:
    SingletonProbe()
    {
        ++s_SingletonProbeConstructions;
        // Holds the creation until every thread has made its call, so the
        // others ask while this one is still being built.
        qmWaitFor([] { return s_SingletonProbeCallers.load() == kSingletonProbeThreads; });
    }
};
QM_DEFINE_SINGLETON(SingletonProbe, singletonProbe)

class SingletonInner
{
};
QM_DEFINE_SINGLETON(SingletonInner, singletonInner)

class SingletonOuter
{
public:
    SingletonOuter()
        : m_Inner(singletonInner())
    {
    }
    SingletonInner* m_Inner;
};
QM_DEFINE_SINGLETON(SingletonOuter, singletonOuter)

} // namespace

// Singletons live until the process ends, so each run of this test builds its
// probe in a slot of its own, as the accessor does with its static one.
TEST(SingletonTest, ConcurrentFirstUseConstructsOnce)
{
    std::atomic<SingletonProbe*> slot{nullptr};
    s_SingletonProbeConstructions = 0;
    s_SingletonProbeCallers = 0;
    EXPECT_FALSE(QmSingleton::exists(slot));
    SingletonProbe* seen[kSingletonProbeThreads] = {};
    QList<QThread*> threads;
    for (int i = 0; i < kSingletonProbeThreads; ++i) {
        threads << QThread::create([&seen, &slot, i] {
            ++s_SingletonProbeCallers;
            seen[i] = QmSingleton::instance(slot, [] { return new SingletonProbe(); });
        });
    }
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    EXPECT_EQ(s_SingletonProbeConstructions.load(), 1);
    for (SingletonProbe* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(QmSingleton::exists(slot));
    delete slot.load();
}

TEST(SingletonTest, AccessorCreatesOnFirstUseOnly)
{
    s_SingletonProbeCallers = kSingletonProbeThreads; // nothing to wait for
    SingletonProbe* first = singletonProbe();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(singletonProbeExists());
    EXPECT_EQ(singletonProbe(), first);
}

TEST(SingletonTest, ConstructorMayUseAnotherAccessor)
{
    SingletonOuter* outer = singletonOuter();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->m_Inner, singletonInner());
    EXPECT_TRUE(singletonOuterExists());
    EXPECT_TRUE(singletonInnerExists());
}
