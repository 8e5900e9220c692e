// Continuations: how pure, bind, map and then chain, and what terminal
// continuations and early results stop.
#include <gtest/gtest.h>

#include <QStringList>

#include "QmLogCapture.h"
#include "api/Cont.h"

namespace {
using Async = Cont<void, int>;
using Sync = Cont<QVariant, int>;
} // namespace

TEST(Continuation, PureBindMapAndThenRunInOrderBeforeRunReturns)
{
    QStringList trace;
    const Async start = Async::pure(2);
    const Cont<void, QString> chain = start
                                          .bind([&](const int& v) {
                                              trace << QStringLiteral("bind %1").arg(v);
                                              return Async::pure(v * 10);
                                          })
                                          .map([&](const int& v) {
                                              trace << QStringLiteral("map %1").arg(v);
                                              return QString::number(v + 1);
                                          })
                                          .then([&] {
                                              trace << QStringLiteral("then");
                                              return Cont<void, QString>::pure(QStringLiteral("last"));
                                          });
    // Building does nothing.
    EXPECT_TRUE(trace.isEmpty());
    QString got;
    chain.run([&](const QString& v) { got = v; });
    EXPECT_EQ(trace, (QStringList {QStringLiteral("bind 2"), QStringLiteral("map 20"), QStringLiteral("then")}));
    EXPECT_EQ(got, QStringLiteral("last"));
    // A second run runs the whole chain again.
    chain.run([&](const QString& v) { got = v + QStringLiteral("!"); });
    EXPECT_EQ(trace.size(), 6);
    EXPECT_EQ(got, QStringLiteral("last!"));
}

TEST(Continuation, TerminalStopsEverythingAfterIt)
{
    bool bound = false;
    bool consumed = false;
    Async::terminal()
        .bind([&](const int&) {
            bound = true;
            return Async::pure(1);
        })
        .run([&](const int&) { consumed = true; });
    EXPECT_FALSE(bound);
    EXPECT_FALSE(consumed);
}

TEST(Continuation, ALaterValueFlowsThroughTheChain)
{
    Async::Consumer held;
    const Async source([&](const Async::Consumer& k) { held = k; });
    int got = 0;
    source.map([](const int& v) { return v + 1; }).run([&](const int& v) { got = v; });
    EXPECT_EQ(got, 0);
    ASSERT_TRUE(bool(held));
    held(41);
    EXPECT_EQ(got, 42);
}

TEST(Continuation, SynchronousKindReturnsTheConsumersResultOrAnEarlyResult)
{
    const auto consumer = [](const int& v) { return QVariant(v * 2); };
    EXPECT_EQ(Sync::pure(21).run(consumer).toInt(), 42);
    EXPECT_EQ(Sync::pure(1).bind([](const int& v) { return Sync::pure(v + 1); }).run(consumer).toInt(), 4);

    bool called = false;
    const QVariant early = Sync::early(QStringLiteral("error object"))
                               .bind([&](const int& v) {
                                   called = true;
                                   return Sync::pure(v);
                               })
                               .run(consumer);
    EXPECT_FALSE(called);
    EXPECT_EQ(early.toString(), QStringLiteral("error object"));
}

TEST(Continuation, RunningAnEmptyContinuationIsReportedNotCrashed)
{
    QmLogCapture log;
    bool consumed = false;
    Async().run([&](const int&) { consumed = true; });
    EXPECT_FALSE(consumed);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("m_Cont"))) << log.text().toStdString();
}
