// The transfer manager: its lists against the queue tables, the download
// back-off, progress and state, the version-ID cache, and a restart.
#include <QSignalSpy>
#include <atomic>
#include <gtest/gtest.h>

#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "core/CSpaceManager.h"
#include "db/CDBTransactionGuard.h"
#include "transfer/CTransferManager.h"

namespace {

class TransferManagerTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        m_Space->record().Phase = CSpace::P_ACTIVE;
        spaceManager()->addSpace(m_Space);
        manager()->initialize();
        ASSERT_TRUE(manager()->getTransferList().isEmpty());
    }
    void TearDown() override
    {
        spaceManager()->forgetSpace(m_SpaceID);
        manager()->initialize();
    }
    static CTransferManager* manager() { return CTransferManager::instance(); }
    // Resource IDs of their own per test: the version-ID cache outlives tests.
    static QByteArray resource(const char* name)
    {
        static std::atomic<int> s_Run {0};
        static const int run = ++s_Run;
        return QByteArray("R") + QByteArray::number(run) + QByteArray::number(qint64(QDateTime::currentMSecsSinceEpoch()))
            + QByteArray("-") + QByteArray(name);
    }
    quint32 addVersion(const QByteArray& resourceID)
    {
        static std::atomic<int> s_Version {0};
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral(
            "INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, ResourceID) "
            "VALUES (?, 1, 1, 0, 0, ?, ?)"));
        insert.bind(0, m_SpaceID);
        insert.bind(1, QByteArray(QByteArray("V") + QByteArray::number(++s_Version) + resourceID.left(20)));
        insert.bind(2, resourceID);
        EXPECT_TRUE(insert.execute());
        quint32 id = 0;
        EXPECT_TRUE(insert.getLastInsertRowID(&id));
        return id;
    }
    int rows(const QString& table) const
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        EXPECT_TRUE(q.execute());
        return q.next() ? q.value(0).toInt() : -1;
    }
};

TEST_F(TransferManagerTest, DownloadBackOff)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    struct Case
    {
        const char* name;
        int errors;
        qint64 age;
        bool flag;
        bool retry;
    };
    const Case cases[] = {
        {"few errors, 900 s", 3, 900, false, true},
        {"few errors, 899 s", 3, 899, false, false},
        {"ten errors, 3599 s", 10, 3599, false, false},
        {"ten errors, 3600 s", 10, 3600, false, true},
        {"error flag, a day less a second", 3, 86399, true, false},
        {"error flag, a day", 3, 86400, true, true},
        {"error older than a day", 3, 90000, false, true},
        {"error in the future", 3, -100, false, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint space = 1000 + uint(++round);
        const QByteArray failed = resource("failed");
        manager()->setDownloadError(space, failed, 1, now.addSecs(-c.age));
        for (int i = 1; i < c.errors; ++i)
            manager()->setDownloadError(space, resource("other") + QByteArray::number(i), 2, now);
        EXPECT_EQ(manager()->canRetryDownload(space, failed, now, c.flag), c.retry);
        EXPECT_TRUE(manager()->canRetryDownload(space, resource("never-failed"), now, c.flag));
    }
}

TEST_F(TransferManagerTest, ProgressAndStatePrecedence)
{
    const QByteArray both = resource("both");
    EXPECT_EQ(manager()->getProgress(both), -2);
    EXPECT_EQ(manager()->getTransferState(both), 0);
    manager()->downloadStarted(11, m_SpaceID, both, nullptr);
    EXPECT_EQ(manager()->getTransferState(both), 4);
    EXPECT_EQ(manager()->getProgress(both), -1);
    const double downloadTime = manager()->getTransferTime(both);
    manager()->addQueuedUpload(12, m_SpaceID, both, 5.0);
    // The upload wins state, progress and Space; the download gives the time.
    EXPECT_EQ(manager()->getTransferState(both), 1);
    EXPECT_EQ(manager()->getTransferTime(both), downloadTime);
    struct Case
    {
        qint64 done;
        qint64 total;
        int percent;
    };
    const Case cases[] = {{0, 0, -1}, {50, -1, -1}, {0, 100, 0}, {-5, 100, 0}, {1, 3, 33}, {199, 200, 99},
        {100, 100, 100}, {150, 100, 100}};
    QSignalSpy progress(manager(), &ATransferManager::doProgressChanged);
    for (const Case& c : cases) {
        manager()->setProgress(both, c.done, c.total);
        EXPECT_EQ(manager()->getProgress(both), c.percent) << c.done << "/" << c.total;
    }
    EXPECT_EQ(progress.count(), int(std::size(cases)));
    // Progress of a resource in neither list is still announced.
    manager()->setProgress(resource("nowhere"), 1, 2);
    EXPECT_EQ(progress.count(), int(std::size(cases)) + 1);
    manager()->uploadStarted(12, m_SpaceID, both, nullptr);
    EXPECT_EQ(manager()->getTransferState(both), 2);
    EXPECT_TRUE(manager()->activeTransfers());
    manager()->uploadStopped(both);
    manager()->downloadStopped(both);
    EXPECT_FALSE(manager()->activeTransfers());
}

TEST_F(TransferManagerTest, VersionIDCacheKeepsTheLast100)
{
    QList<QByteArray> resources;
    QList<quint32> versions;
    for (int i = 0; i <= CTransferManager::kVersionIDCacheSize; ++i) {
        resources << resource("cached") + QByteArray::number(i);
        versions << addVersion(resources.last());
    }
    for (int i = 0; i < CTransferManager::kVersionIDCacheSize; ++i)
        ASSERT_EQ(manager()->getVersionIDs(resources[i], true), QVector<int> {int(versions[i])});
    // Without reading the database only the cache answers.
    EXPECT_EQ(manager()->getVersionIDs(resources[0], false), QVector<int> {int(versions[0])});
    // One more evicts the least recently used: the second, not the first.
    EXPECT_EQ(manager()->getVersionIDs(resources.last(), true).size(), 1);
    EXPECT_TRUE(manager()->getVersionIDs(resources[1], false).isEmpty());
    EXPECT_EQ(manager()->getVersionIDs(resources[0], false).size(), 1);
    // An empty answer is not cached: the next call reads again.
    const QByteArray late = resource("late");
    EXPECT_TRUE(manager()->getVersionIDs(late, true).isEmpty());
    const quint32 lateVersion = addVersion(late);
    EXPECT_EQ(manager()->getVersionIDs(late, true), QVector<int> {int(lateVersion)});
}

TEST_F(TransferManagerTest, DownloadBlobsFiltersAndRequeues)
{
    const QByteArray a = resource("a");
    const QByteArray b = resource("b");
    const QByteArray failed = resource("failed");
    addVersion(a);
    addVersion(a);
    bool queued = true;
    {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(manager()->downloadBlobs(m_SpaceID, {}, false, &queued));
        EXPECT_TRUE(log.contains(QStringLiteral("!resources.isEmpty()")));
    }
    EXPECT_FALSE(queued);
    EXPECT_FALSE(manager()->downloadBlob(m_SpaceID + 100, a, 10, false, &queued));
    manager()->setDownloadError(m_SpaceID, failed, 1, QDateTime::currentDateTimeUtc());
    QHash<QByteArray, qint64> table {{a, 10}, {b, 20}, {failed, 30}};
    ASSERT_TRUE(manager()->downloadBlobs(m_SpaceID, table, false, &queued));
    EXPECT_TRUE(queued);
    EXPECT_EQ(rows(QStringLiteral("tbl_transferload")), 2);
    EXPECT_EQ(rows(QStringLiteral("tbl_package")), 2);
    EXPECT_TRUE(manager()->isDownloadQueued(a));
    EXPECT_FALSE(manager()->isDownloadQueued(failed));
    EXPECT_EQ(manager()->getDownloadVersionCount(m_SpaceID, nullptr), 2);
    // Queued already, or still backing off: nothing new.
    ASSERT_TRUE(manager()->downloadBlobs(m_SpaceID, {{a, 10}, {failed, 30}}, false, &queued));
    EXPECT_FALSE(queued);
    EXPECT_EQ(rows(QStringLiteral("tbl_transferload")), 2);
    // A requeued blob goes to the end of the queue.
    const QList<QByteArray> before = manager()->getTransferList();
    ASSERT_EQ(before.size(), 2);
    const QByteArray first = before.first();
    CDBQuery row = CDBQuery::makeCachedQuery(QStringLiteral("SELECT ID FROM tbl_transferload WHERE ResourceID = ?"));
    row.bind(0, first);
    ASSERT_TRUE(row.execute() && row.next());
    ASSERT_TRUE(manager()->requeueDownload(row.value(0).toInt(), m_SpaceID, first, 10));
    EXPECT_EQ(manager()->getTransferList(), (QList<QByteArray> {before.last(), first}));
    EXPECT_EQ(rows(QStringLiteral("tbl_transferload")), 2);
    // A finished download with an error is backed off; the Space's reset lifts it.
    manager()->downloadFinished(m_SpaceID, b, 2, {});
    EXPECT_FALSE(manager()->isDownloadQueued(b));
    EXPECT_FALSE(manager()->canRetryDownload(m_SpaceID, b, QDateTime::currentDateTimeUtc(), false));
    EXPECT_TRUE(manager()->resetSpaceErrors(m_SpaceID));
    EXPECT_TRUE(manager()->canRetryDownload(m_SpaceID, b, QDateTime::currentDateTimeUtc(), false));
}

// Requests made inside a caller's transaction are listed once it commits,
// never when it rolls back; a resource asked for twice in one transaction
// has one row and is listed once.
TEST_F(TransferManagerTest, RequestsInsideATransactionAreListedAtItsCommit)
{
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        const QByteArray a = resource(commit ? "ca" : "ra");
        const QByteArray b = resource(commit ? "cb" : "rb");
        addVersion(a);
        addVersion(b);
        const int before = rows(QStringLiteral("tbl_transferload"));
        {
            CDBTransactionGuard transaction;
            ASSERT_TRUE(transaction.begin());
            bool queued = false;
            ASSERT_TRUE(manager()->downloadBlob(m_SpaceID, a, 10, false, &queued));
            EXPECT_TRUE(queued);
            ASSERT_TRUE(manager()->downloadBlobs(m_SpaceID, {{a, 10}, {b, 20}}, false, &queued));
            EXPECT_TRUE(transaction.isIntact());
            EXPECT_FALSE(manager()->isDownloadQueued(a));
            EXPECT_FALSE(manager()->isDownloadQueued(b));
            EXPECT_EQ(rows(QStringLiteral("tbl_transferload")), before + 2);
            if (commit) {
                ASSERT_TRUE(transaction.commit());
            }
        }
        EXPECT_EQ(manager()->isDownloadQueued(a), commit);
        EXPECT_EQ(manager()->isDownloadQueued(b), commit);
        EXPECT_EQ(rows(QStringLiteral("tbl_transferload")), before + (commit ? 2 : 0));
    }
    EXPECT_EQ(manager()->getTransferList().size(), 2);
    // Asked for again after a rollback, the request has its row again.
    const QByteArray again = resource("again");
    {
        CDBTransactionGuard transaction;
        ASSERT_TRUE(transaction.begin());
        ASSERT_TRUE(manager()->downloadBlob(m_SpaceID, again, 10, false, nullptr));
    }
    ASSERT_TRUE(manager()->downloadBlob(m_SpaceID, again, 10, false, nullptr));
    EXPECT_TRUE(manager()->isDownloadQueued(again));
    EXPECT_EQ(manager()->getTransferList().size(), 3);
}

TEST_F(TransferManagerTest, RestartListsQueuedRowsAsNotRunning)
{
    const QByteArray a = resource("a");
    const QByteArray b = resource("b");
    addVersion(a);
    addVersion(b);
    ASSERT_TRUE(manager()->downloadBlobs(m_SpaceID, {{a, 10}, {b, 20}}, false, nullptr));
    QObject job;
    CDBQuery row = CDBQuery::makeCachedQuery(QStringLiteral("SELECT ID FROM tbl_transferload WHERE ResourceID = ?"));
    row.bind(0, a);
    ASSERT_TRUE(row.execute() && row.next());
    manager()->downloadStarted(row.value(0).toInt(), m_SpaceID, a, &job);
    manager()->setProgress(a, 5, 10);
    EXPECT_TRUE(manager()->isDownloadRunning(a));
    manager()->initialize();
    EXPECT_EQ(manager()->getTransferList().size(), 2);
    for (const QByteArray& id : {a, b}) {
        EXPECT_EQ(manager()->getTransferState(id), 3);
        EXPECT_EQ(manager()->getProgress(id), -1);
        EXPECT_FALSE(manager()->isDownloadRunning(id));
    }
    EXPECT_FALSE(manager()->activeTransfers());
    // Removing the Space empties its lists.
    manager()->removeSpace(m_SpaceID, false);
    EXPECT_TRUE(manager()->getTransferList().isEmpty());
}

} // namespace
