// The hub: notices from worker threads reach listeners on the hub's thread.
#include <atomic>

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "CSwitchBoard.h"
#include "QmTestUtil.h"
#include "SettingsTestSupport.h"

namespace {

// Lives on the thread that constructs it, so a producer built on a worker emits as a worker's
// object would. Its signal is chained to the hub's signal of the same name.
class SwitchBoardTestProducer : public QObject
{
    Q_OBJECT

public:
    SwitchBoardTestProducer()
    {
        // The explicit queued type posts the notice to the event loop of the hub's thread, and the
        // hub's own signal fires once that loop handles it.
        const bool connect_result = connect(this, &SwitchBoardTestProducer::doSpaceAdded, CSwitchBoard::instance(),
            &CSwitchBoard::doSpaceAdded, Qt::QueuedConnection);
        EXPECT_TRUE(connect_result);
    }

signals:
    void doSpaceAdded(uint);
};

} // namespace

class SwitchBoardTest : public SettingsTestBase
{
};

TEST(SwitchBoard, LivesOnTheGuiThreadAndIsOneObject)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    EXPECT_EQ(QCoreApplication::instance()->thread(), hub->thread());
    std::atomic<CSwitchBoard*> other {nullptr};
    // The second thread must get the same pointer as the main thread did, not an object of its
    // own.
    QThread* thread = QThread::create([&other] { other = CSwitchBoard::instance(); });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_EQ(hub, other.load());
    // QMetaType::type() returns 0 for a name that is not registered, and a queued connection can
    // carry only registered argument types.
    EXPECT_NE(0, QMetaType::type("CPath"));
    EXPECT_NE(0, QMetaType::type("QNetworkProxy"));
    EXPECT_NE(0, QMetaType::type("Qt::CursorShape"));
}

TEST(SwitchBoard, WorkerNoticeIsDeliveredOnTheGuiThreadAfterTheEmitReturned)
{
    std::atomic<bool> emitted {false};
    std::atomic<bool> emittedBeforeDelivery {false};
    QThread* received = nullptr;
    uint value = 0;
    // No context object is given, so the lambda runs directly on the thread where the hub's signal
    // fires, and that is the thread it records.
    const auto connection = QObject::connect(CSwitchBoard::instance(), &CSwitchBoard::doSpaceAdded, [&](uint spaceID) {
        received = QThread::currentThread();
        value = spaceID;
        emittedBeforeDelivery = emitted.load();
    });
    QThread* worker = QThread::create([&emitted] {
        SwitchBoardTestProducer producer;
        emit producer.doSpaceAdded(42);
        // Set only after the emit returned. A direct delivery would run inside the emit and still
        // read false here.
        emitted = true;
    });
    worker->start();
    // The GUI loop does not run while the worker emits: the notice waits.
    worker->wait();
    delete worker;
    EXPECT_EQ(nullptr, received);
    EXPECT_TRUE(qmWaitFor([&] { return received != nullptr; }));
    EXPECT_EQ(QCoreApplication::instance()->thread(), received);
    EXPECT_EQ(42u, value);
    EXPECT_TRUE(emittedBeforeDelivery.load());
    // The lambda refers to locals of this test, so it must be cut off before they go out of scope.
    QObject::disconnect(connection);
}

TEST_F(SwitchBoardTest, SettingChangesReachTheHubQueued)
{
    load({});
    // Left in the queue, that notice would be counted below and resets could be 1 before the
    // second load.
    deliverPendingNotices(); // the reset of this load
    QList<int> ids;
    int resets = 0;
    QThread* receivedOn = nullptr;
    const auto a = QObject::connect(CSwitchBoard::instance(), &CSwitchBoard::settingChanged, [&](int id) {
        ids.append(id);
        receivedOn = QThread::currentThread();
    });
    const auto b = QObject::connect(CSwitchBoard::instance(), &CSwitchBoard::settingsReset, [&] { ++resets; });
    // Setting and then resetting the same id gives two notices, which are not merged into one: ids
    // ends up with TintColor twice.
    QThread* worker = QThread::create([] {
        settings()->setSetting(ESetting::TintColor, QStringLiteral("abcdef"));
        settings()->resetSetting(ESetting::TintColor);
    });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_TRUE(ids.isEmpty()); // nothing before the GUI loop runs
    EXPECT_TRUE(qmWaitFor([&] { return ids.size() == 2; }));
    EXPECT_EQ(QList<int>({ESetting::TintColor, ESetting::TintColor}), ids);
    EXPECT_EQ(QCoreApplication::instance()->thread(), receivedOn);

    load({});
    EXPECT_TRUE(qmWaitFor([&] { return resets == 1; }));
    QObject::disconnect(a);
    QObject::disconnect(b);
}

TEST_F(SwitchBoardTest, ReadingsAndChangesFromManyThreads)
{
    load({});
    std::atomic<int> bad {0};
    QList<QThread*> threads;
    for (int t = 0; t < 6; ++t) {
        threads.append(QThread::create([t, &bad] {
            for (int i = 0; i < 2000; ++i) {
                // Of the six threads, 0 and 3 write while 1, 2, 4 and 5 read.
                if (t % 3 == 0) {
                    settings()->setSetting(ESetting::ScreenLockTimeout, qlonglong(i % 2 ? 10 : 20));
                } else {
                    const qint64 v = settings()->getInt(ESetting::ScreenLockTimeout);
                    // A reader may come before the first write, so 0 passes as well as the two
                    // written values. Anything else counts as bad.
                    if (v != 0 && v != 10 && v != 20)
                        ++bad;
                    if (settings()->getDataPath().isEmpty())
                        ++bad;
                }
            }
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(0, bad.load());
    // Drain the queued notices while the settings still point at this test's folder.
    QCoreApplication::processEvents();
}

#include "SwitchBoardTest.moc"
