// A connection held by a guard goes when the guard ends or is reset; held by
// the receiver, it goes before the receiver's teardown, so a receiver on a
// worker thread that ends while the sender's thread emits without pause
// leaves no slot object behind.
#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "CScopedConnection.h"

namespace {

class ScopedConnectionSender : public QObject
{
    Q_OBJECT

signals:
    void doPing(int value);
};

// Its slot object holds the token, so the token's count tells how many slot
// objects are still alive.
class ScopedConnectionReceiver : public QObject
{
    Q_OBJECT

public:
    ScopedConnectionReceiver(ScopedConnectionSender* sender, const std::shared_ptr<int>& token)
    {
        m_Ping = connect(
            sender, &ScopedConnectionSender::doPing, this, [this, token](int) { ++m_Pings; }, Qt::QueuedConnection);
    }

    int m_Pings = 0;
    CScopedConnection m_Ping;
};

} // namespace

TEST(ScopedConnection, ResetAndEndRemoveTheConnection)
{
    ScopedConnectionSender sender;
    QObject receiver;
    int calls = 0;
    const auto count = [&](int) { ++calls; };
    {
        CScopedConnection link(QObject::connect(&sender, &ScopedConnectionSender::doPing, &receiver, count));
        EXPECT_TRUE(link.isConnected());
        emit sender.doPing(1);
        EXPECT_EQ(calls, 1);
        link.reset();
        EXPECT_FALSE(link.isConnected());
        emit sender.doPing(2);
        EXPECT_EQ(calls, 1);
        link = QObject::connect(&sender, &ScopedConnectionSender::doPing, &receiver, count);
        EXPECT_TRUE(link.isConnected());
        emit sender.doPing(3);
        EXPECT_EQ(calls, 2);
        // A new connection replaces the one held: one call per emit.
        link = QObject::connect(&sender, &ScopedConnectionSender::doPing, &receiver, count);
        emit sender.doPing(4);
        EXPECT_EQ(calls, 3);
    }
    emit sender.doPing(5);
    EXPECT_EQ(calls, 3);
}

TEST(ScopedConnection, ReceiversEndingWhileAnotherThreadEmitsReleaseEverySlotObject)
{
    // Enough rounds that a receiver ends while a call to it is being queued;
    // without the guard about one round in two thousand kept its slot object.
    constexpr int kRounds = 5000;
    ScopedConnectionSender sender;
    const auto token = std::make_shared<int>(0);
    std::atomic<bool> done {false};
    QThread worker;
    worker.start();
    QObject onWorker;
    onWorker.moveToThread(&worker);
    QMetaObject::invokeMethod(&onWorker, [&] {
        for (int round = 0; round < kRounds; ++round) {
            const auto receiver = std::make_unique<ScopedConnectionReceiver>(&sender, token);
            QCoreApplication::processEvents();
        }
        done = true;
    });
    // The sender's thread emits until the worker is through.
    while (!done.load())
        emit sender.doPing(1);
    worker.quit();
    ASSERT_TRUE(worker.wait());
    // An emit with none beside it frees the records orphaned meanwhile.
    emit sender.doPing(2);
    EXPECT_EQ(token.use_count(), 1);
}

#include "ScopedConnectionTest.moc"
