#include <QThread>

#include <gtest/gtest.h>

#include "CSingleton.h"

namespace {

std::atomic<int> s_SingletonProbeConstructions{0};

class SingletonProbe
{
public:
    SingletonProbe()
    {
        ++s_SingletonProbeConstructions;
        QThread::msleep(50); // widen the window for a second creator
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

TEST(SingletonTest, ConcurrentFirstUseConstructsOnce)
{
    // A slot of its own for each run, so that a repeated run sees a first use
    // again (a defined singleton lives until the process ends).
    std::atomic<SingletonProbe*> slot{nullptr};
    const int before = s_SingletonProbeConstructions.load();
    EXPECT_FALSE(QmSingleton::exists(slot));
    SingletonProbe* seen[8] = {};
    QList<QThread*> threads;
    for (int i = 0; i < 8; ++i)
        threads << QThread::create([&seen, &slot, i] {
            seen[i] = QmSingleton::instance(slot, [] { return new SingletonProbe(); });
        });
    for (QThread* t : threads)
        t->start();
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    EXPECT_EQ(s_SingletonProbeConstructions.load() - before, 1);
    for (SingletonProbe* p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_TRUE(QmSingleton::exists(slot));
    delete slot.load();

    // The accessor of a defined singleton hands out one object.
    EXPECT_EQ(singletonProbe(), singletonProbe());
    EXPECT_TRUE(singletonProbeExists());
}

TEST(SingletonTest, ConstructorMayUseAnotherAccessor)
{
    SingletonOuter* outer = singletonOuter();
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->m_Inner, singletonInner());
}
