// The GUI event groups of a Space: service in turn, waiting for downloads,
// aborts and the results of ended groups.

#include <QSignalSpy>

#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "core/CDatabaseWriteLocker.h"
#include "SyncTestUtil.h"
#include "events/CEvent.h"
#include "sync/CGenerateEvent.h"
#include "sync/CGuiEventManager.h"
#include "transfer/CTransferManager.h"

using Key = CEvent::Key;

class GuiEventGroupsTest : public SyncTest
{
public:
    void SetUp() override
    {
        SyncTest::SetUp();
        m_Manager = CGuiEventManager::ofSpace(spaceID());
        CTransferManager::instance()->clearDownloads();
        CTransferManager::instance()->setRefuseDownloads(false);
    }
    void TearDown() override
    {
        CTransferManager::instance()->clearDownloads();
        m_Manager.reset();
        SyncTest::TearDown();
    }

    CGenerateEvent::EventItem item(const QByteArray& group, quint32 id, const QString& name = QStringLiteral("d"))
    {
        CEvent event(CEvent::ET_CreateDirectory);
        event.setString(Key::AK_FilePath, QStringLiteral("/"));
        event.setString(Key::AK_FileName, name);
        event.header.setEventOrigin(CEventType::EO_Gui);
        event.header.setEventGroupGlobalID(group);
        event.header.setEventID(id);
        CGenerateEvent::EventItem result;
        result.spaceID = spaceID();
        result.event = event;
        return result;
    }

    // "group:id" of the events taken until none is left.
    QStringList takeAll()
    {
        QStringList order;
        for (CEvent e = m_Manager->takeNextEvent(); e.getEventType() != CEvent::ET_EndOfStream;
             e = m_Manager->takeNextEvent())
            order << QStringLiteral("%1:%2").arg(QString::fromLatin1(e.header.getEventGroupGlobalID()))
                         .arg(e.getUInt(Key::AK_EventID));
        return order;
    }

    QSharedPointer<CGuiEventManager> m_Manager;
};

TEST_F(GuiEventGroupsTest, GroupsAreServedInTurn)
{
    QSignalSpy started(m_Manager.data(), &CGuiEventManager::doGuiEventProcessingStarted);
    EXPECT_EQ(m_Manager->takeNextEvent().getEventType(), quint32(CEvent::ET_EndOfStream));
    EXPECT_EQ(started.count(), 0);

    struct Case
    {
        QList<QPair<QByteArray, quint32>> added;
        QStringList order;
    };
    const Case cases[] = {
        {{{"B", 3}, {"A", 1}, {"A", 2}, {"B", 4}}, {"A:1", "B:3", "A:2", "B:4"}},
        {{{"A", 5}, {"B", 7}, {"B", 6}}, {"A:5", "B:6", "B:7"}},
    };
    for (const Case& c : cases) {
        // Nothing is queued: this only starts the turn again at the first group.
        m_Manager->abortAllEvents();
        QList<CGenerateEvent::EventItem> items;
        for (const auto& e : c.added)
            items << item(e.first, e.second);
        EXPECT_EQ(m_Manager->addEvents(items).size(), items.size());
        // The same events again change nothing.
        EXPECT_TRUE(m_Manager->addEvents(items).isEmpty());
        EXPECT_TRUE(m_Manager->hasEvents());
        EXPECT_EQ(takeAll(), c.order);
        EXPECT_FALSE(m_Manager->hasEvents());
        for (const auto& e : c.added)
            m_Manager->finishEvent(item(e.first, e.second).event, true);
    }
    EXPECT_EQ(started.count(), 7);
    EXPECT_EQ(started.first().at(2).toString(), QStringLiteral("Creating Folder: /d"));
}

TEST_F(GuiEventGroupsTest, GroupStateFollowsItsEvents)
{
    QSignalSpy groupEnded(m_Manager.data(), &CGuiEventManager::doGuiEventGroupProcessingFinished);
    EXPECT_EQ(m_Manager->getGroupState("G1"), 0);
    m_Manager->addEvents({item("G1", 1), item("G1", 2), item("G2", 3)});
    EXPECT_EQ(m_Manager->getGroupState("G1"), 1);
    m_Manager->finishEvent(m_Manager->takeNextEvent(), true);
    EXPECT_EQ(m_Manager->getGroupState("G1"), 1);
    const CEvent taken = m_Manager->takeNextEvent(); // G2:3
    m_Manager->finishEvent(m_Manager->takeNextEvent(), false); // G1:2
    EXPECT_EQ(m_Manager->getGroupState("G1"), 3);
    ASSERT_EQ(groupEnded.count(), 1);
    EXPECT_FALSE(groupEnded.first().at(1).toBool());

    // An event the task holds survives an abort; its group ends with it.
    m_Manager->abortAllEvents();
    EXPECT_EQ(m_Manager->getGroupState("G2"), 1);
    m_Manager->finishEvent(taken, true);
    EXPECT_EQ(m_Manager->getGroupState("G2"), 2);

    // Aborted queued events end their group with false.
    m_Manager->addEvents({item("G3", 4), item("G3", 5)});
    m_Manager->abortAllEvents();
    EXPECT_EQ(m_Manager->getGroupState("G3"), 3);
    EXPECT_FALSE(m_Manager->hasEvents());
    EXPECT_FALSE(m_Manager->hasPendingGroups());
}

// A task finishing its event while an import holds the database lock and
// adds events: the finish completes the history row only after it let the
// manager's mutex go, so the import's turn at the mutex does not wait for it.
TEST_F(GuiEventGroupsTest, AFinishWaitingForTheDatabaseHoldsNoMutex)
{
    // An event with a history row: its completion writes to the database.
    CGenerateEvent::EventItem withHistory = item("F1", 1);
    withHistory.event.header.setHistoryID(1);
    ASSERT_EQ(m_Manager->addEvents({withHistory}).size(), 1);
    const CEvent taken = m_Manager->takeNextEvent();
    ASSERT_EQ(taken.getUInt(Key::AK_HistoryID), 1u);

    CDatabaseWriteLocker database;
    QmJoiningThread task([&] { m_Manager->finishEvent(taken, true); }, [&] { database.unlock(); });
    ASSERT_TRUE(task.waitUntilBlocked());
    std::atomic<bool> answered{false};
    QmJoiningThread import([&] {
        m_Manager->hasPendingGroups();
        answered = true;
    }, [&] { database.unlock(); });
    EXPECT_TRUE(qmWaitFor([&] { return answered.load(); }));
    database.unlock();
    task.join();
    import.join();
    EXPECT_EQ(m_Manager->getGroupState("F1"), 2);
}

TEST_F(GuiEventGroupsTest, ResultsAreKeptForTheNewestGroupsOnly)
{
    QList<CGenerateEvent::EventItem> items;
    for (int i = 0; i <= CGuiEventManager::kResultsKept; ++i)
        items << item(QByteArray("P") + QByteArray::number(i), quint32(i + 1));
    ASSERT_EQ(m_Manager->addEvents(items).size(), items.size());
    for (const auto& it : items)
        m_Manager->finishEvent(it.event, true);
    EXPECT_EQ(m_Manager->getGroupState("P0"), 0);
    EXPECT_EQ(m_Manager->getGroupState("P1"), 2);
    EXPECT_EQ(m_Manager->getGroupState(QByteArray("P") + QByteArray::number(CGuiEventManager::kResultsKept)), 2);
}

TEST_F(GuiEventGroupsTest, AnEventWaitsForItsDownload)
{
    QSignalSpy started(m_Manager.data(), &CGuiEventManager::doGuiEventProcessingStarted);
    QSignalSpy waiting(m_Manager.data(), &CGuiEventManager::doGuiEventProcessingWaitForDownload);
    m_Manager->addEvents({item("W", 1), item("X", 2)});
    const CEvent first = m_Manager->takeNextEvent();
    const CEvent second = m_Manager->takeNextEvent();
    ASSERT_TRUE(m_Manager->waitForDownload(first, "RES1", 10));
    ASSERT_TRUE(m_Manager->waitForDownload(second, "RES2", 10));
    EXPECT_EQ(waiting.count(), 2);
    EXPECT_EQ(m_Manager->parkedResource("W"), QByteArray("RES1"));
    EXPECT_EQ(m_Manager->getGroupState("W"), 1);
    EXPECT_FALSE(m_Manager->hasEvents());

    // The content came: the event is served again.
    m_Manager->blobDownloadFinished("RES1", true);
    const CEvent again = m_Manager->takeNextEvent();
    EXPECT_EQ(again.getUInt(Key::AK_EventID), 1u);
    EXPECT_EQ(started.count(), 3);
    m_Manager->finishEvent(again, true);
    EXPECT_EQ(m_Manager->getGroupState("W"), 2);

    // It did not: the group fails.
    m_Manager->blobDownloadFinished("RES2", false);
    EXPECT_EQ(m_Manager->getGroupState("X"), 3);
    EXPECT_FALSE(m_Manager->hasEvents());

    // A refused download, or an event of no open group, cannot wait.
    m_Manager->addEvents({item("Y", 3)});
    const CEvent third = m_Manager->takeNextEvent();
    EXPECT_FALSE(m_Manager->waitForDownload(item("Z", 9).event, "RES3", 10));
    CTransferManager::instance()->setRefuseDownloads(true);
    EXPECT_FALSE(m_Manager->waitForDownload(third, "RES3", 10));
    m_Manager->finishEvent(third, false);
}

TEST_F(GuiEventGroupsTest, MalformedGuiEventsAreRefused)
{
    CGenerateEvent::EventItem bad = item("H", 1, QStringLiteral("../escape"));
    QmLogCapture log;
    EXPECT_TRUE(m_Manager->addEvents({bad}).isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("event refused")));
    EXPECT_FALSE(m_Manager->hasEvents());
    EXPECT_EQ(m_Manager->getGroupState("H"), 0);
}
