/*
 * Exercises the connection pool, its per-thread connections, the statement cache and the
 * process-wide database lock on an SQLite file that DbTestEnvironment provides. Statements sent
 * through dbExec, dbCount or CDBQuery run on the calling thread's pooled connection. A transaction
 * holds the write side of the lock until its outermost level ends, while plain reads share the
 * read side. The threaded tests order their steps with semaphores and atomic flags, and give
 * QmJoiningThread a second function that lifts whatever its thread may be waiting for. Connection
 * counts are compared with a value taken beforehand.
 */
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "CBasicThread.h"
#include "CLocking.h"
#include "QmJoiningThread.h"
#include "db/CDBPreparedStatementCache.h"

TEST(CDBConnection, OpensWithThePragmasAndCollations)
{
    DbTestEnvironment env;
    CDBConnection* connection = CDBConnectionPool::aquireDefault();
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->driverType(), CDBConnection::eSQLite);
    EXPECT_EQ(connection->databaseName(), env.databaseFile());
    bool ok = false;
    EXPECT_EQ(connection->pragma(QStringLiteral("page_size"), &ok).getFirstInt(), 4096);
    EXPECT_TRUE(ok);
    EXPECT_EQ(connection->pragma(QStringLiteral("journal_mode")).getFirstString(), QStringLiteral("wal"));
    EXPECT_EQ(connection->pragma(QStringLiteral("synchronous")).getFirstInt(), 2);
    EXPECT_EQ(connection->pragma(QStringLiteral("cache_size")).getFirstInt(), 4096);

    // UTF16CI and UTF16 are not among SQLite's built-in collations; comparing or sorting these
    // columns works only on a connection where they have been registered.
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE c (a TEXT COLLATE UTF16CI, b TEXT COLLATE UTF16)")));
    for (const char* v : {"b", "A", "a", "B", "\xc3\xa4"}) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO c (a, b) VALUES (?, ?)"));
        insert.bindString(0, QString::fromUtf8(v));
        insert.bindString(1, QString::fromUtf8(v));
        ASSERT_TRUE(insert.execute());
    }
    // Column a ignores case and finds both A and a; column b, with the same values, finds one.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM c WHERE a = 'a'")), 2);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM c WHERE b = 'a'")), 1);
    CDBQuery ordered = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT b FROM c ORDER BY b COLLATE UTF16"));
    ASSERT_TRUE(ordered.execute());
    QStringList order;
    while (ordered.next())
        order << ordered.value(0).toString();
    // The order is that of the UTF-16 code units: A is 0x41, B 0x42, a 0x61, b 0x62, and the last
    // value 0xE4.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b"),
                                  QString::fromUtf8("\xc3\xa4")}));
}

TEST(CDBConnection, EmptyStatementNeverReachesTheDriver)
{
    DbTestEnvironment env;
    DbLogCapture log;
    bool ok = true;
    // Blanks alone count as empty. The caller still gets a query object, but one without a
    // connection, so execute() below logs the assertion and returns false.
    CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("   "), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(query.connection(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("failed to makeQuery: empty statement ...")), 1);
    EXPECT_FALSE(query.execute());
    EXPECT_TRUE(log.contains(QStringLiteral("ASSERT: \"m_QueryConnection\"")));
}

TEST(CDBConnection, StatementCacheHandsOutOnePreparedStatementPerText)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE s (v INTEGER)")));
    CDBConnection* connection = CDBConnectionPool::aquireDefault();
    const int before = connection->statementCache()->size();
    bool ok = false;
    CDBQuery a = CDBQuery::makeCachedQuery(QStringLiteral("SELECT v FROM s WHERE v = ?"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(a.isPrepared());
    // Blanks around the text do not make a new entry: this call finds the one made for a, and the
    // size stays at before + 1.
    CDBQuery b = CDBQuery::makeCachedQuery(QStringLiteral("  SELECT v FROM s WHERE v = ?  "), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(connection->statementCache()->size(), before + 1);
    CDBQuery c = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT v FROM s"));
    EXPECT_FALSE(c.isPrepared());
    EXPECT_EQ(connection->statementCache()->size(), before + 1);

    // The switch is static and so holds for more than this connection. It has to be turned on
    // again for the tests that follow; the checks in between are EXPECTs, which do not return
    // early.
    CDBConnection::setStatementCacheEnabled(false);
    CDBQuery d = CDBQuery::makeCachedQuery(QStringLiteral("SELECT v FROM s WHERE v > ?"), &ok);
    EXPECT_TRUE(ok);
    // Without the cache the statement is still prepared; it is just not kept.
    EXPECT_TRUE(d.isPrepared());
    EXPECT_EQ(connection->statementCache()->size(), before + 1);
    CDBConnection::setStatementCacheEnabled(true);
}

TEST(CDBConnection, UniqueViolationIsADuplicateButNotNullIsAFailure)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE u (ID INTEGER PRIMARY KEY AUTOINCREMENT, k TEXT NOT NULL UNIQUE)")));
    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO u (k) VALUES (?)"));
    insert.bindString(0, QStringLiteral("one"));
    int rows = -1;
    // Starts as true so that the first execute() has to clear it.
    bool duplicate = true;
    ASSERT_TRUE(insert.execute(&rows, &duplicate));
    EXPECT_EQ(rows, 1);
    EXPECT_FALSE(duplicate);
    quint32 id = 0;
    EXPECT_TRUE(insert.getLastInsertRowID(&id));
    EXPECT_EQ(id, 1u);

    // The bound value stays from the first run, so this inserts "one" again. A unique violation
    // returns true with duplicate set and no rows; callers must look at the flag to tell it from a
    // real insert.
    ASSERT_TRUE(insert.execute(&rows, &duplicate));
    EXPECT_TRUE(duplicate);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(insert.numRows(), 0);
    {
        DbLogCapture log;
        EXPECT_FALSE(insert.checkRows(CDBQuery::Single));
        EXPECT_TRUE(log.contains(QStringLiteral("unexpected rowsAffected expected: 1 retrieved: 0")));
        // After the duplicate there is no new row id, and the earlier 1 in id is overwritten with
        // 0 so that it cannot be taken for the id of this insert.
        EXPECT_FALSE(insert.getLastInsertRowID(&id));
        EXPECT_EQ(id, 0u);
    }

    DbLogCapture log;
    // A null QString is bound as NULL and breaks the NOT NULL rule. That is a constraint error as
    // well, yet it must come back as a failure and not as a duplicate.
    insert.bindString(0, QString());
    EXPECT_FALSE(insert.execute(&rows, &duplicate));
    EXPECT_FALSE(duplicate);
    EXPECT_TRUE(log.contains(QStringLiteral("execute failed:")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM u")), 1);
}

TEST(CDBConnection, EachThreadHasItsOwnConnectionDroppedWhenTheThreadEnds)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    CDBConnection* mine = CDBConnectionPool::aquireDefault();
    // Taken after this thread has its own connection, so any difference later comes from the other
    // threads.
    const int before = CDBConnectionPool::count();
    CDBConnection* theirs = nullptr;
    int seenDuring = 0;
    dbRunOnThread([&] {
        theirs = CDBConnectionPool::aquireDefault();
        EXPECT_EQ(CDBConnectionPool::aquireDefault(), theirs);
        EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
        seenDuring = CDBConnectionPool::count();
    });
    // The other connection is already gone at this point; its pointer is compared but not
    // dereferenced.
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(seenDuring, before + 1);
    EXPECT_EQ(CDBConnectionPool::count(), before); // closed and dropped at thread end
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 1);

    // A QThread ends the same way.
    std::atomic<bool> ran{false};
    QThread* thread = QThread::create([&] {
        EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (2)")));
        ran = true;
    });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_TRUE(ran.load());
    // QThread::wait() may return before the ending thread has run its thread
    // storage destructors, which drop the connection.
    EXPECT_TRUE(qmWaitFor([before] { return CDBConnectionPool::count() == before; }));
}

namespace {
// A program thread stopped in the middle of its work: it holds a prepared
// statement and an open transaction until it is told to end.
class CDBConnectionTestWorker : public CBasicThread
{
public:
    CDBConnectionTestWorker()
        : CBasicThread(QStringLiteral("DbWorker"))
    { }
    // Lets runMethod() go on if the test leaves early at a failed ASSERT; otherwise the thread
    // would wait for m_Stop for good. After a normal end the extra release does no harm.
    ~CDBConnectionTestWorker() override { m_Stop.release(); }

    // Released by the worker once its insert is done inside the open transaction; m_Stop is the
    // way back, from the test to the worker.
    QSemaphore m_Working;
    QSemaphore m_Stop;

protected:
    void runMethod() override
    {
        CDBQuery count = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM t"));
        count.execute();
        // There is no commit on purpose: the transaction has to be open when the thread ends.
        CDBConnectionPool::aquireDefault()->beginTransaction();
        dbExec(QStringLiteral("INSERT INTO t (v) VALUES (7)"));
        m_Working.release();
        m_Stop.acquire();
    }
};
} // namespace

// A stopped program thread closes its connection before it reports itself
// finished: its exit destructors may run only after the stop has shut the
// database down and the process is exiting.
TEST(CDBConnection, StoppedProgramThreadClosesItsConnectionBeforeItFinishes)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    CDBConnectionPool::aquireDefault();
    const int before = CDBConnectionPool::count();
    CDBConnectionTestWorker worker;
    // Both start with values that fail the checks below, so a handler that never ran cannot pass.
    std::atomic<bool> heldAtFinish{true};
    std::atomic<int> countAtFinish{-1};
    // Runs on the ending thread, after its work and before its exit destructors.
    QObject::connect(&worker, &QThread::finished, [&] {
        // current() just looks the connection up. Asking with aquireDefault() would make a new one
        // and spoil the result.
        heldAtFinish = CDBConnectionPool::current() != nullptr;
        countAtFinish = CDBConnectionPool::count();
    });
    // Started after the connect, so the finished signal cannot be missed.
    worker.startThread();
    ASSERT_TRUE(worker.m_Working.tryAcquire(1, 600000));
    EXPECT_EQ(CDBConnectionPool::count(), before + 1);
    // The stop is requested while the worker is still held in its work; the release then lets it
    // return and go through the normal end of a stopped thread.
    worker.exitThread();
    worker.m_Stop.release();
    ASSERT_TRUE(worker.wait(600000));
    EXPECT_EQ(worker.threadState(), int(CBasicThread::eFinished));
    EXPECT_FALSE(heldAtFinish.load());
    EXPECT_EQ(countAtFinish.load(), before);
    // Its transaction was rolled back and the write lock is free.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 0);
    EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
}

TEST(CDBConnection, ThreadEndingInsideATransactionRollsBackAndFreesTheLock)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    dbRunOnThread([] {
        CDBConnection* c = CDBConnectionPool::aquireDefault();
        ASSERT_TRUE(c->beginTransaction());
        EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
        // Ends without commit.
    });
    // A read waits for another thread's transaction, so this line would not get through if the
    // ended thread had kept the write lock.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 0);
    EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (2)"))); // the lock is free
}

TEST(CDBConnection, ReadersRunTogetherOutsideTransactions)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
    // The read side is shared: a thread holding it does not keep another
    // thread from reading.
    std::atomic<bool> ready{false};
    std::atomic<bool> go{false};
    std::atomic<bool> done{false};
    std::atomic<int> read{-1};
    std::atomic<bool> holding{false};
    QmJoiningThread reader(
        [&] {
            // Done before the test takes the lock, so that the second count measures a plain read
            // and not the opening of a connection.
            dbCount(QStringLiteral("SELECT COUNT(*) FROM t")); // opens this thread's connection
            ready = true;
            qmWaitFor([&] { return go.load(); });
            read = dbCount(QStringLiteral("SELECT COUNT(*) FROM t"));
            done = true;
        },
        [&] {
            go = true;
            // The exchange lets one side alone do the unlock, whether the test reached its own
            // unlock or not.
            if (holding.exchange(false))
                CLocking::databaseLock().unlock();
        });
    ASSERT_TRUE(qmWaitFor([&] { return ready.load(); }));
    CLocking::databaseLock().lockForRead();
    holding = true;
    go = true;
    // The read has to finish while the lock is still held here; had it needed the write side, it
    // would wait until the unlock below and this check would time out.
    EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    // Cleared before the unlock, so that the reader's release function does not unlock a second
    // time.
    holding = false;
    CLocking::databaseLock().unlock();
    reader.join();
    EXPECT_EQ(read.load(), 1);
}

TEST(CDBConnection, SelectWaitsForAnotherThreadsTransaction)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    CDBConnection* c = CDBConnectionPool::aquireDefault();
    ASSERT_TRUE(c->beginTransaction());
    ASSERT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
    std::atomic<bool> done{false};
    std::atomic<int> seen{-1};
    QmJoiningThread reader(
        [&] {
            seen = dbCount(QStringLiteral("SELECT COUNT(*) FROM t"));
            done = true;
        },
        [&] {
            // If the test ends early, the rollback frees the write side and the blocked reader can
            // finish.
            if (c->isInTransaction())
                c->rollbackTransaction();
        });
    // Waits until the reader is really blocked. Checking done straight away could pass merely
    // because the thread had not started yet.
    ASSERT_TRUE(reader.waitUntilBlocked());
    EXPECT_FALSE(done.load()); // blocked by the write side
    ASSERT_TRUE(c->commitTransaction());
    EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
    reader.join();
    EXPECT_EQ(seen.load(), 1); // it sees the committed row
}

TEST(CDBConnection, ConcurrentWritersWithNestedTransactions)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE w (ID INTEGER PRIMARY KEY AUTOINCREMENT, t INTEGER, v INTEGER)")));
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            CDBConnection* c = CDBConnectionPool::aquireDefault();
            for (int i = 0; i < 50; ++i) {
                // The two begins nest: the inner commit ends a level, and the outer one writes the
                // rows and frees the lock.
                bool ok = c->beginTransaction() && c->beginTransaction();
                for (int k = 0; ok && k < 3; ++k) {
                    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO w (t, v) VALUES (?, ?)"));
                    insert.bind(0, t);
                    insert.bind(1, i);
                    ok = insert.execute();
                }
                // The commit stands on the left of && so that it runs even after a failed insert;
                // the other way round a level would stay open and block the other writers.
                ok = c->commitTransaction() && ok;
                ok = c->commitTransaction() && ok;
                if (!ok)
                    ++failures;
                // Reads between the writes.
                if (dbCount(QStringLiteral("SELECT COUNT(*) FROM w")) < 0)
                    ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
    // Four threads with 50 rounds of three rows make 600.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM w")), 4 * 50 * 3);
    // Every transaction's three rows are adjacent: writers never interleave.
    CDBQuery rows = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT t, v FROM w ORDER BY ID"));
    ASSERT_TRUE(rows.execute());
    int index = 0;
    int groupT = -1;
    int groupV = -1;
    while (rows.next()) {
        // Ids rise in insert order, so rows 0, 1 and 2 belong to one transaction, 3, 4 and 5 to
        // the next. The first of each three sets the expected thread and round, and the other two
        // must match it.
        if (index % 3 == 0) {
            groupT = rows.value(0).toInt();
            groupV = rows.value(1).toInt();
        } else {
            EXPECT_EQ(rows.value(0).toInt(), groupT);
            EXPECT_EQ(rows.value(1).toInt(), groupV);
        }
        ++index;
    }
}

TEST(CDBConnection, LastErrorTextIsKeptForDisplay)
{
    DbTestEnvironment env;
    DbLogCapture log;
    // The text is kept for the whole process, so an earlier test's error has to be cleared first.
    CDBConnection::setLastErrorText(QString());
    CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT * FROM no_such_table"));
    EXPECT_FALSE(query.execute());
    EXPECT_TRUE(CDBConnection::getLastErrorText().contains(QStringLiteral("no_such_table")));
    EXPECT_TRUE(log.contains(QStringLiteral("StatementError: [1]")));
}

TEST(CDBConnection, HolderOfTheWriteLockRunsItsOwnStatementsByCounting)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    // The statements and the nested transaction below take the lock again on the same thread. Each
    // adds to the count and takes it back, so a count of 1 remains for the manual lock before it
    // is released.
    CLocking::lockDatabaseForWrite();
    EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (1)")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 1);
    CDBConnection* c = CDBConnectionPool::aquireDefault();
    ASSERT_TRUE(c->beginTransaction());
    EXPECT_TRUE(dbExec(QStringLiteral("INSERT INTO t (v) VALUES (2)")));
    EXPECT_TRUE(c->commitTransaction());
    EXPECT_EQ(CLocking::databaseLock().lockCount(), 1);
    CLocking::unlockDatabase();
    EXPECT_FALSE(CLocking::databaseLock().isLockedByCurrentThread());
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 2);
}

TEST(CDBConnection, RemoveAllDropsEveryConnection)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    CDBConnection* before = CDBConnectionPool::aquireDefault();
    EXPECT_GE(CDBConnectionPool::count(), 1);
    CDBConnectionPool::removeAll();
    EXPECT_EQ(CDBConnectionPool::count(), 0);
    // Checked before the next statement, which would make a new connection for this thread.
    EXPECT_EQ(CDBConnectionPool::current(), nullptr);
    // The next use makes a new connection to the same file.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 0);
    EXPECT_NE(CDBConnectionPool::current(), nullptr);
    Q_UNUSED(before)
}

// Closing the database from one thread never deletes another thread's
// connection under it: that thread's next statement on the old connection
// fails cleanly (it would read a database that may be replaced), its next
// statement through the pool runs on a new connection, and the old one is
// deleted on its own thread when the thread ends.
TEST(CDBConnection, RemoveAllRetiresAnotherThreadsConnection)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    QSemaphore opened;
    QSemaphore removed;
    bool oldRefused = false;
    bool newRan = false;
    CDBConnection* old = nullptr;
    CDBConnection* fresh = nullptr;
    QmJoiningThread reader(
        [&] {
            old = CDBConnectionPool::aquireDefault();
            EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 0);
            opened.release();
            // The time-out keeps the thread from hanging. On a return here the results keep their
            // starting values, and the checks after join() fail.
            if (!removed.tryAcquire(1, 120000))
                return;
            EXPECT_TRUE(old->isRetired());
            bool made = false;
            // Made on the old connection directly, because a query through the pool would get a
            // new one and never touch the retired object.
            CDBQuery query = old->makeQuery(QStringLiteral("SELECT COUNT(*) FROM t"), false,
                                            CDBConnection::eNoRowLock, &made);
            oldRefused = !old->exec(query) && !old->isOpen();
            newRan = dbCount(QStringLiteral("SELECT COUNT(*) FROM t")) == 0;
            fresh = CDBConnectionPool::current();
        },
        [&] { removed.release(); });
    ASSERT_TRUE(opened.tryAcquire(1, 120000));
    CDBConnectionPool::removeAll();
    // The reader's connection object still exists here, but a retired connection no longer counts
    // as one of the pool's.
    EXPECT_EQ(CDBConnectionPool::count(), 0);
    removed.release();
    reader.join();
    EXPECT_TRUE(oldRefused);
    EXPECT_TRUE(newRan);
    EXPECT_NE(fresh, nullptr);
    // The old connection lives until its thread ends, so the new one was made beside it and cannot
    // have been given the same address.
    EXPECT_NE(fresh, old);
}

// Readers between statements while another thread closes the database again
// and again: every statement either runs or is refused, none crashes.
TEST(CDBConnection, ReadersSurviveTheDatabaseBeingClosedUnderThem)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
    std::atomic<bool> stop{false};
    std::atomic<int> statements{0};
    std::vector<std::unique_ptr<QmJoiningThread>> readers;
    for (int i = 0; i < 3; ++i) {
        readers.push_back(std::make_unique<QmJoiningThread>(
            [&] {
                while (!stop.load()) {
                    const int count = dbCount(QStringLiteral("SELECT COUNT(*) FROM t"));
                    // The table stays empty: 0 means the statement ran, -1 that it was refused.
                    // Another number would be a wrong result.
                    EXPECT_TRUE(count == 0 || count == -1) << count;
                    ++statements;
                }
            },
            [&] { stop = true; }));
    }
    for (int round = 0; round < 200; ++round) {
        CDBConnectionPool::removeAll();
        // Each round waits for three more statements, by whichever readers, so that the closings
        // fall among running statements. The loop gives up after 100000 sleeps of 50 microseconds,
        // at least five seconds.
        const int target = statements.load() + 3;
        for (int i = 0; i < 100000 && statements.load() < target; ++i)
            QThread::usleep(50);
    }
    stop = true;
    for (auto& reader : readers)
        reader->join();
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 0);
}

namespace {
// Waits for a flag with a generous time-out (a loaded machine), never for ever.
bool waitLongForFlagOfConnectionTest(const std::atomic<bool>& flag)
{
    // Sleeps for at least a minute in all; the flag is read once more at the end, so false means
    // that the time ran out.
    for (int i = 0; i < 60000 && !flag.load(); ++i)
        QThread::msleep(1);
    return flag.load();
}

bool insertOfConnectionTest(int v)
{
    CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO t (v) VALUES (?)"));
    insert.bind(0, v);
    return insert.execute();
}
} // namespace

// A connection closed in the middle of a transaction rolls it back and frees
// the process-wide write lock for the other threads; the levels its owner
// still ends fail (nothing of them was committed), and the connection works
// again afterwards.
TEST(CDBConnection, ClosingInATransactionRollsBackAndFreesTheWriteLock)
{
    struct Case
    {
        const char* name;
        // Closed by the driver's close, not the connection's: the owner's
        // next commit or rollback finds it closed.
        bool closedUnderIt;
        // Read just when closedUnderIt is set; in the other case the first end is a commit made
        // after the lock check.
        bool commitFirst;
    };
    const Case cases[] = {
        {"closed by the connection", false, true},
        {"closed under it, then committed", true, true},
        {"closed under it, then rolled back", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbTestEnvironment env;
        ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE t (v INTEGER)")));
        // The owner sets closed, this thread then tries the write lock and sets lockTaken, and the
        // owner goes on to use the connection again.
        std::atomic<bool> closed {false};
        std::atomic<bool> lockTaken {false};
        std::atomic<bool> ownerDone {false};
        // Each result starts as the opposite of what is expected, so an owner that never got into
        // its transaction fails the checks.
        bool firstEnd = true;
        bool secondEnd = true;
        bool heldAfterwards = true;
        bool statementAfterClose = true;
        bool usableAgain = false;
        int synchronous = 0;
        std::thread owner([&] {
            CDBConnection* connection = CDBConnectionPool::aquireDefault();
            if (connection->beginTransaction() && connection->beginTransaction() && insertOfConnectionTest(1)) {
                DbLogCapture log;
                if (c.closedUnderIt) {
                    // The cast calls QSqlDatabase's own close(), which knows nothing of levels or
                    // the lock. The owner's next commit or rollback has to find this out and free
                    // the lock, so it comes before closed is set.
                    static_cast<QSqlDatabase*>(connection)->close();
                    firstEnd = c.commitFirst ? connection->commitTransaction() : connection->rollbackTransaction();
                } else {
                    connection->close();
                }
                closed = true;
                waitLongForFlagOfConnectionTest(lockTaken);
                if (!c.closedUnderIt)
                    firstEnd = connection->commitTransaction();
                // One of the two levels is still to be ended here. The insert must fail, as it
                // would otherwise be written on its own outside the transaction its owner believes
                // in.
                statementAfterClose = insertOfConnectionTest(2);
                secondEnd = connection->rollbackTransaction();
                heldAfterwards = CLocking::databaseLock().isLockedByCurrentThread() || connection->isInTransaction();
                usableAgain
                    = connection->beginTransaction() && insertOfConnectionTest(3) && connection->commitTransaction();
                // Reopened with its settings.
                synchronous = connection->pragma(QStringLiteral("synchronous")).getFirstInt();
            }
            // Set again outside the condition, so that the test does not wait out its time when
            // the transaction could not be started.
            closed = true;
            ownerDone = true;
        });
        ASSERT_TRUE(waitLongForFlagOfConnectionTest(closed));
        // Fails after the time-out rather than hanging when the owner kept it.
        const bool locked = CLocking::databaseLock().readWriteLock().tryLockForWrite(30000);
        // What matters is that the lock could be had. It is given back before lockTaken is set,
        // because the owner needs it for its next transaction.
        if (locked)
            CLocking::databaseLock().readWriteLock().unlock();
        lockTaken = true;
        owner.join();
        EXPECT_TRUE(locked);
        EXPECT_TRUE(ownerDone.load());
        EXPECT_FALSE(firstEnd);
        EXPECT_FALSE(statementAfterClose);
        EXPECT_FALSE(secondEnd);
        EXPECT_FALSE(heldAfterwards);
        EXPECT_TRUE(usableAgain);
        EXPECT_EQ(synchronous, 2);
        // Row 1 was rolled back, row 2 refused and row 3 committed, so a single row with the value
        // 3 is left.
        EXPECT_EQ(dbCount(QStringLiteral("SELECT v FROM t")), 3);
        EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM t")), 1);
    }
}

TEST(CDBConnection, ReleasingTheCacheFreesItsPagesAndKeepsItsSize)
{
    DbTestEnvironment env;
    ASSERT_TRUE(dbExec(QStringLiteral("CREATE TABLE r (v INTEGER, t TEXT)")));
    CDBConnection* connection = CDBConnectionPool::aquireDefault();
    ASSERT_TRUE(connection->beginTransaction());
    // 2000 rows of 1000 characters are about 2 MB, well within a cache of 4096 pages of 4096 bytes
    // (16 MB), so the whole table can stay in memory.
    const QString text(1000, QLatin1Char('x'));
    for (int i = 0; i < 2000; ++i) {
        CDBQuery insert = CDBQuery::makeCachedQuery(QStringLiteral("INSERT INTO r (v, t) VALUES (?, ?)"));
        insert.bind(0, i);
        insert.bindString(1, text);
        ASSERT_TRUE(insert.execute());
    }
    // Never inside a transaction: its pages may still be needed.
    EXPECT_FALSE(connection->releaseCacheMemory());
    ASSERT_TRUE(connection->commitTransaction());
    // Summing the lengths reads every row, which brings the table's pages into the cache before it
    // is measured.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT SUM(LENGTH(t)) FROM r")), 2000 * 1000);
    const int filled = qmDbCacheUsed(connection);
    EXPECT_GT(filled, 1000 * 1000); // the table's pages, about 2 MB

    EXPECT_TRUE(connection->releaseCacheMemory());
    EXPECT_LT(qmDbCacheUsed(connection), filled / 10);
    // The cache keeps its size and fills again on use.
    EXPECT_EQ(connection->pragma(QStringLiteral("cache_size")).getFirstInt(), 4096);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT SUM(LENGTH(t)) FROM r")), 2000 * 1000);
    // The cache has to be full again here, or the check of the pool's form below would pass
    // without anything having been released.
    EXPECT_GT(qmDbCacheUsed(connection), 1000 * 1000);

    // The pool's form works on the calling thread's connection only, and on
    // a thread without one it does nothing.
    CDBConnectionPool::releaseCurrentCacheMemory();
    EXPECT_LT(qmDbCacheUsed(connection), filled / 10);
    const int connections = CDBConnectionPool::count();
    dbRunOnThread([connections] {
        CDBConnectionPool::releaseCurrentCacheMemory();
        // An unchanged count shows that the call did not open a connection merely to empty its
        // cache.
        EXPECT_EQ(CDBConnectionPool::count(), connections);
    });
}
