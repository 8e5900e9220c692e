// The outgoing-event queue and the event tables at start: an event and its
// history entry are kept or dropped with the caller's transaction, the message
// builder wakes only after the outermost commit, and the delayed incoming
// events go back to the incoming queue without losing any.
#include "SpaceManagerTestUtil.h"
#include "core/CHistory.h"
#include "core/CSpaceTask.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"

class EventOutTest : public SpaceManagerTestBase
{
protected:
    static CEvent makeEvent(const QString& name)
    {
        CEvent event(CEventType::ET_SetUserData);
        event.setUserGlobalID("device-global-id-1");
        event.setUserName(name);
        event.setEventTime(QDateTime::currentDateTimeUtc());
        return event;
    }

    static int countRows(const QString& table, const QString& condition = QString())
    {
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
        if (!condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + condition;
        CDBQuery query = CDBQuery::makeUncachedQuery(sql);
        return query.execute() ? query.getFirstInt() : -1;
    }

    static bool exec(const QString& sql)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(sql);
        return query.execute();
    }

    static QByteArray eventInBytes(quint32 id)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT Event FROM tbl_eventin WHERE ID = %1").arg(id));
        if (!query.execute() || !query.next())
            return QByteArray();
        return query.getByteArray(QStringLiteral("Event"));
    }
};

TEST_F(EventOutTest, StoresTheEventAndWakesTheMessageBuilderAfterItsCommit)
{
    CountingSpaceTaskScheduler scheduler;
    const QSharedPointer<CSpace> space = addTestSpace(41, QStringLiteral("/data/41"));
    const CEvent event = makeEvent(QStringLiteral("alice"));

    ASSERT_TRUE(spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), false));
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout"), QStringLiteral("SpaceID = 41")), 1);
    CDBQuery row = CDBAPI().getEventsOut(41, 0);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getByteArray(QStringLiteral("Event")), event.serialize());
    EXPECT_EQ(scheduler.messageBuilderRequests.load(), 1);
    EXPECT_EQ(scheduler.lastSpaceID.load(), 41u);

    // Members, rights and meta data queue without waking it.
    ASSERT_TRUE(spaceManager()->insertEventOut(*space, event, 0, 0, 0, QString(), QString(), true));
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout"), QStringLiteral("SpaceID = 41")), 2);
    EXPECT_EQ(scheduler.messageBuilderRequests.load(), 1);
}

TEST_F(EventOutTest, InACallersTransactionTheEventFollowsTheOuterCommitOrRollback)
{
    CountingSpaceTaskScheduler scheduler;
    const QSharedPointer<CSpace> space = addTestSpace(42, QStringLiteral("/data/42"));

    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        ASSERT_TRUE(spaceManager()->insertEventOut(*space, makeEvent(QStringLiteral("a")), 0, 0, 0, QString(),
                                                   QString(), false));
        ASSERT_TRUE(spaceManager()->insertEventOut(*space, makeEvent(QStringLiteral("b")), 0, 0, 0, QString(),
                                                   QString(), false));
        // Nothing is woken while the caller's transaction may still go back.
        EXPECT_EQ(scheduler.messageBuilderRequests.load(), 0);
        ASSERT_TRUE(outer.commit());
    }
    // One wake-up for both events, after the outer commit.
    EXPECT_EQ(scheduler.messageBuilderRequests.load(), 1);
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout"), QStringLiteral("SpaceID = 42")), 2);

    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        ASSERT_TRUE(spaceManager()->insertEventOut(*space, makeEvent(QStringLiteral("c")), 0, 0, 0, QString(),
                                                   QString(), false));
        // Goes out of scope uncommitted: everything of it rolls back.
    }
    EXPECT_EQ(countRows(QStringLiteral("tbl_eventout"), QStringLiteral("SpaceID = 42")), 2);
    EXPECT_EQ(scheduler.messageBuilderRequests.load(), 1);
}

// Needs the Space's gates: an activated Space in service queues its message
// builder once the event is committed.
TEST_F(EventOutTest, TheCommittedEventQueuesTheMessageBuilderOfAnOpenSpace)
{
    const QSharedPointer<CSpace> space = addTestSpace(43, QStringLiteral("/data/43"));
    space->record().Activated = true;
    space->record().TransferEnabled = true;
    CSpaceTask* builder = space->task(CSpace::TS_MessageBuilder);
    ASSERT_NE(builder, nullptr);
    EXPECT_FALSE(builder->isQueued());
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        ASSERT_TRUE(spaceManager()->insertEventOut(*space, makeEvent(QStringLiteral("a")), 0, 0, 0, QString(),
                                                   QString(), false));
        EXPECT_FALSE(builder->isQueued());
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_TRUE(builder->isQueued());
}

TEST_F(EventOutTest, InitEventTablesRestoresDelayedEventsAndLosesNone)
{
    CDBAPI api;
    const QByteArray e50 = makeEvent(QStringLiteral("fifty")).serialize();
    const QByteArray e60 = makeEvent(QStringLiteral("sixty")).serialize();
    const QByteArray taken = makeEvent(QStringLiteral("taken")).serialize();

    for (int flag : {1, 0}) {
        SCOPED_TRACE(flag);
        settings()->setScanQueueFlagState(flag);
        ASSERT_TRUE(api.deleteAllRows(QStringLiteral("tbl_eventin")));
        ASSERT_TRUE(api.deleteAllRows(QStringLiteral("tbl_eventdelayed")));
        ASSERT_TRUE(api.deleteAllRows(QStringLiteral("tbl_eventfs")));
        ASSERT_TRUE(api.deleteAllRows(QStringLiteral("tbl_eventfsdelayed")));
        quint32 id = 0;
        // Event 50 was delayed in two groups: it comes back once.
        ASSERT_TRUE(api.insertEventDelayed(3, e50, 50, 1, &id));
        ASSERT_TRUE(api.insertEventDelayed(3, e50, 50, 2, &id));
        // Event 60's ID is in use again in the incoming queue: it stays delayed.
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO tbl_eventin (ID, SpaceID, Event, Type) VALUES (60, 3, x'%1', 1)")
                             .arg(QString::fromLatin1(taken.toHex()))));
        ASSERT_TRUE(api.insertEventDelayed(3, e60, 60, 3, &id));
        ASSERT_TRUE(api.insertEventFS(3, "fs-event", QByteArray(16, 'a')));
        ASSERT_TRUE(api.insertEventFSDelayed(3, "fs-delayed", QByteArray(16, 'b')));

        EXPECT_TRUE(spaceManager()->initEventTables());

        EXPECT_EQ(countRows(QStringLiteral("tbl_eventin")), 2);
        EXPECT_EQ(eventInBytes(50), e50);
        EXPECT_EQ(eventInBytes(60), taken);
        EXPECT_EQ(countRows(QStringLiteral("tbl_eventdelayed")), 1);
        EXPECT_EQ(countRows(QStringLiteral("tbl_eventdelayed"), QStringLiteral("OriginalEventID = 60")), 1);
        // The watch events of the last run go only when the folder work is on.
        const int fsRows = flag == 0 ? 1 : 0;
        EXPECT_EQ(countRows(QStringLiteral("tbl_eventfs")), fsRows);
        EXPECT_EQ(countRows(QStringLiteral("tbl_eventfsdelayed")), fsRows);
    }
}
