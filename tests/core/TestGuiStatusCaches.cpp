// The version status cache (comments and publications of each Space) and the
// trash status cache.

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "QmTestDatabase.h"
#include "core/CDatabaseWriteLocker.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CTrashStatusCache.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"

namespace guistatuscachestest {

// Sets both the expiry time and the flags, so an entry published with this meta has both parts
// given. An invalid QDateTime() for expiry means that the publication never runs out.
CPublishNameMeta publishMeta(const QDateTime& expiry, uint flags, const QString& name = QStringLiteral("pub"))
{
    CPublishNameMeta meta(name);
    meta.setExpiryTime(expiry);
    meta.setFlags(flags);
    return meta;
}

// The database belongs to the fixture, but the caches come from instance() and nothing here clears
// them. Each test therefore works on a Space number of its own (1, 9, 2, 3, 4, 6 and 5); a new
// test should take an unused one, or it may meet entries left by another.
class GuiStatusCaches : public ::testing::Test
{
protected:
    // Declared first because members are initialised in this order: the database is set up before
    // instance() is asked for the caches.
    QmTestDatabase m_Db {QmTestDatabase::eFullSchema};
    CGuiVersionStatusCache* m_Status = CGuiVersionStatusCache::instance();
    CTrashStatusCache* m_Trash = CTrashStatusCache::instance();

    // The row goes straight to the database, so the cache learns of it only by a load. ASSERT_TRUE
    // in this helper returns from the helper alone; the calling test runs on after a failure.
    static void addComment(quint32 space, quint32 file, quint32 version, bool deleted = false)
    {
        // Runs on over all tests of the process, so no two comments share an ID: "C-1", "C-2" and
        // so on.
        static int s_Serial = 0;
        quint32 id = 0;
        ASSERT_TRUE(CDBAPI().insertComment(space, file, version, 1, QDateTime::currentDateTimeUtc(),
            "C-" + QByteArray::number(++s_Serial), QStringLiteral("hi"), &id));
        if (deleted) {
            // Deletes by the ID that insertComment gave back, so a load finds a comment that was
            // there and is gone.
            ASSERT_TRUE(CDBAPI().deleteComment(id, 2, QDateTime::currentDateTimeUtc()));
        }
    }
    // The name follows from the version, so version 50 is found again as "v50". The 5 and the 3
    // come back from getPublishInfo() as the flags and the given mask.
    static void addPublication(quint32 space, quint32 file, quint32 version, const QDateTime& expiry)
    {
        ASSERT_TRUE(CDBAPI().setPublishedVersion(space, file, version, 1, QDateTime::currentDateTimeUtc(), expiry, 5, 3,
            0, QDateTime(), QStringLiteral("v%1").arg(version)));
    }
};

TEST_F(GuiStatusCaches, LoadTakesOnlyLiveCommentsAndPublications)
{
    // File 0 with version 0 is a comment on the Space itself, not on a file.
    addComment(1, 0, 0);
    addComment(1, 5, 50);
    addComment(1, 6, 60, true);
    addPublication(1, 5, 50, QDateTime());
    addPublication(1, 6, 60, QDateTime());
    ASSERT_TRUE(CDBAPI().unpublishVersion(1, 6, 60, 1, QDateTime::currentDateTimeUtc()));
    // Expired a day ago but never withdrawn, so the load has to judge it by its time.
    addPublication(1, 7, 70, QDateTime::currentDateTimeUtc().addDays(-1));
    addPublication(1, 8, 80, QDateTime::currentDateTimeUtc().addDays(1));
    // Has to follow the inserts, which bypass the cache.
    m_Status->loadSpaces({1});

    EXPECT_TRUE(m_Status->hasSpaceComments(1));
    EXPECT_TRUE(m_Status->hasFileComments(1, 5));
    EXPECT_TRUE(m_Status->hasVersionComments(1, 5, 50));
    EXPECT_FALSE(m_Status->hasFileComments(1, 6));
    EXPECT_TRUE(m_Status->isPublished(1, 5, 50));
    // Withdrawn or expired: never published.
    EXPECT_FALSE(m_Status->isPublished(1, 6, 60));
    EXPECT_FALSE(m_Status->hasPublishedFileVersions(1, 6));
    EXPECT_FALSE(m_Status->isPublished(1, 7, 70));
    EXPECT_TRUE(m_Status->isPublished(1, 8, 80));
    CPublishNameMeta meta;
    ASSERT_TRUE(m_Status->getPublishInfo(1, 5, 50, meta));
    EXPECT_EQ(meta.name(), QStringLiteral("v50"));
    EXPECT_EQ(meta.flags(), 5u);
    EXPECT_EQ(meta.givenMask(), 3u);
    EXPECT_FALSE(meta.expiryTime().isValid());

    // The hub's word that the Space changed reads it again.
    ASSERT_TRUE(CDBAPI().unpublishVersion(1, 5, 50, 1, QDateTime::currentDateTimeUtc()));
    // The row was withdrawn behind the cache's back; without this signal the cache would have no
    // reason to drop version 50.
    emit CSwitchBoard::instance()->doSpaceModified(1);
    // The new reading may come later through the event loop, which QTRY_VERIFY keeps running while
    // it polls.
    QTRY_VERIFY(!m_Status->isPublished(1, 5, 50));
    // meta still holds "v50" and mask 3 from the call above, so the next checks show that a failed
    // question clears it.
    EXPECT_FALSE(m_Status->getPublishInfo(1, 5, 50, meta));
    EXPECT_TRUE(meta.name().isEmpty());
    EXPECT_EQ(meta.givenMask(), 0u);
}

// A reload reads the rows without the cache's lock and puts the new tables
// in at once: a question meanwhile gets the old answer or the new one.
TEST_F(GuiStatusCaches, ReadersDuringAReloadSeeTheOldOrTheNewTables)
{
    {
        // One transaction holds all 4000 rows, so they are committed together and not one by one.
        CDBTransactionGuard transaction;
        ASSERT_TRUE(transaction.begin());
        // File i has just version i, which is why the reader can expect a count of exactly 1 for
        // file 3.
        for (quint32 i = 1; i <= 2000; ++i) {
            addComment(9, i, i);
            addPublication(9, i, i, QDateTime::currentDateTimeUtc().addDays(1));
        }
        ASSERT_TRUE(transaction.commit());
    }
    m_Status->loadSpaces({9});
    // The reader counts every false answer as missing, so the rows must be in the cache before it
    // starts.
    ASSERT_TRUE(m_Status->isPublished(9, 1, 1));

    std::atomic<bool> stop {false};
    std::atomic<int> answers {0};
    std::atomic<int> missing {0};
    std::thread reader([&] {
        while (!stop.load()) {
            // These are four separate questions, and a reload may put in its tables between two of
            // them. That does no harm, because the rows asked about are in the old tables and in
            // the new ones.
            const bool known = m_Status->hasVersionComments(9, 1, 1) && m_Status->hasFileComments(9, 2000)
                && m_Status->isPublished(9, 1000, 1000) && m_Status->getPublishedVersionCount(9, 3) == 1;
            if (!known)
                ++missing;
            ++answers;
        }
    });
    // Each reload brings something new, so the tables really are replaced.
    for (quint32 round = 1; round <= 8; ++round) {
        // Files 5001 to 5008 lie outside 1 to 2000, so the reloads never change a row that the
        // reader asks about.
        addComment(9, 5000 + round, 1);
        addPublication(9, 5000 + round, 1, QDateTime());
        m_Status->loadSpaces({9});
        // EXPECT and not ASSERT while the reader runs: leaving the test here would destroy a
        // thread that is not joined, and std::terminate would end the whole process.
        EXPECT_TRUE(m_Status->hasFileComments(9, 5000 + round));
        EXPECT_TRUE(m_Status->isPublished(9, 5000 + round, 1));
    }
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(60);
    // On a busy machine the reloads may be over before the reader has run once. Without an answer,
    // zero missing ones would prove nothing; the 60 seconds keep a stuck reader from holding this
    // loop for ever.
    while (answers.load() == 0 && QDateTime::currentDateTimeUtc() < until)
        std::this_thread::yield();
    // Must come before join(), since the reader ends only on this flag.
    stop = true;
    reader.join();
    EXPECT_GT(answers.load(), 0);
    EXPECT_EQ(missing.load(), 0);
}

TEST_F(GuiStatusCaches, ExpiredPublicationsDropOutWithoutATimer)
{
    // Three cases: version 10 has run out on arrival, 11 never runs out, and 12 does so after 300
    // ms.
    m_Status->onFileVersionPublished(2, 1, 10, publishMeta(QDateTime::currentDateTimeUtc().addSecs(-5), 1));
    m_Status->onFileVersionPublished(2, 1, 11, publishMeta(QDateTime(), 1));
    m_Status->onFileVersionPublished(2, 1, 12, publishMeta(QDateTime::currentDateTimeUtc().addMSecs(300), 1));
    EXPECT_FALSE(m_Status->isPublished(2, 1, 10));
    EXPECT_EQ(m_Status->getPublishedVersionCount(2, 1), 2u);
    // Only the questions purge: polled without an event loop.
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(60);
    // Ends as soon as the expiry shows. The limit turns a publication that never drops out into a
    // failed check below instead of a hang.
    while (m_Status->isPublished(2, 1, 12) && QDateTime::currentDateTimeUtc() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(m_Status->isPublished(2, 1, 12));
    EXPECT_TRUE(m_Status->isPublished(2, 1, 11));
    EXPECT_EQ(m_Status->getPublishedVersionCount(2, 1), 1u);
    m_Status->onFileVersionUnpublished(2, 1, 11);
    // Version 11 was the last one left, so the Space as a whole must answer no as well.
    EXPECT_FALSE(m_Status->hasPublishedVersions(2));
}

TEST_F(GuiStatusCaches, PublishMetaChangesSetOnlyTheGivenParts)
{
    CPublishMeta flagsOnly;
    flagsOnly.setFlags(9);
    // Version 10 was never published here: the change alone makes an entry, in which only the
    // flags count as given.
    m_Status->onFileVersionPublishMetaChanged(3, 1, 10, flagsOnly);
    CPublishNameMeta meta;
    ASSERT_TRUE(m_Status->getPublishInfo(3, 1, 10, meta));
    EXPECT_EQ(meta.givenMask(), uint(CPublishMeta::eFlagsGiven));
    EXPECT_EQ(meta.flags(), 9u);

    // A change of the flags alone keeps the expiry time in force.
    m_Status->onFileVersionPublished(3, 1, 11, publishMeta(QDateTime::currentDateTimeUtc().addMSecs(300), 1));
    // The flags are merged into the entry, so the mask stays 3 and the 300 ms go on running.
    m_Status->onFileVersionPublishMetaChanged(3, 1, 11, flagsOnly);
    ASSERT_TRUE(m_Status->getPublishInfo(3, 1, 11, meta));
    EXPECT_EQ(meta.givenMask(), 3u);
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(60);
    while (m_Status->isPublished(3, 1, 11) && QDateTime::currentDateTimeUtc() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(m_Status->isPublished(3, 1, 11));

    // A new expiry time replaces the old one in the schedule.
    m_Status->onFileVersionPublished(3, 1, 12, publishMeta(QDateTime::currentDateTimeUtc().addSecs(-5), 1));
    CPublishMeta later;
    later.setExpiryTime(QDateTime::currentDateTimeUtc().addDays(1));
    // No question is asked between the two calls. It would purge the expired entry, and the change
    // would start a new one instead of moving the time of the old.
    m_Status->onFileVersionPublishMetaChanged(3, 1, 12, later);
    EXPECT_TRUE(m_Status->isPublished(3, 1, 12));
}

TEST_F(GuiStatusCaches, CommentLevelsGoWhenEmpty)
{
    m_Status->onFileVersionCommented(4, 2, 20, 100);
    EXPECT_TRUE(m_Status->hasFileComments(4, 2));
    // Takes back comment 100, the only one, so version, file and Space must all turn to no.
    m_Status->onFileVersionUncomment(4, 2, 20, 100);
    EXPECT_FALSE(m_Status->hasFileComments(4, 2));
    EXPECT_FALSE(m_Status->hasSpaceComments(4));
    EXPECT_FALSE(m_Status->hasVersionComments(4, 2, 20));

    m_Status->onFileVersionCommented(4, 0, 0, 101);
    EXPECT_TRUE(m_Status->hasSpaceComments(4));
    EXPECT_FALSE(m_Status->hasFileComments(4, 2));
    // The comment stored under file 0 belongs to the Space, so file 0 must not pass for a
    // commented file.
    EXPECT_FALSE(m_Status->hasFileComments(4, 0));
    m_Status->onFileVersionCommented(4, 3, 30, 102);
    // Drops all comments of file 3 without naming their IDs; comment 101 on the Space has to
    // survive.
    m_Status->onFileCommentsDeleted(4, 3);
    EXPECT_FALSE(m_Status->hasVersionComments(4, 3, 30));
    EXPECT_TRUE(m_Status->hasSpaceComments(4));
}

// Rows read in any order and the hub's changes afterwards give the answers
// of plain sets of comments and publications, for every file and version.
TEST_F(GuiStatusCaches, AnswersFollowLoadedRowsAndChangesInAnyOrder)
{
    // The fixed seed gives the same sequence in every run, so a failure can be repeated.
    std::mt19937 random(73);
    const auto below = [&random](quint32 n) { return quint32(random() % n); };
    // Sorted by file, then version, then comment: lower_bound with zeros in the later places finds
    // the first comment of a file or of a version.
    std::set<std::tuple<quint32, quint32, quint32>> comments; // file, version, comment
    std::map<std::pair<quint32, quint32>, QString> publications;
    {
        CDBTransactionGuard transaction;
        ASSERT_TRUE(transaction.begin());
        for (int i = 0; i < 300; ++i) {
            // Files 0 to 29 and versions 0 to 3 are loaded, while check() asks for files up to 31
            // and versions up to 4, so it also covers places without rows.
            const quint32 file = below(30);
            const quint32 version = below(4);
            quint32 id = 0;
            ASSERT_TRUE(CDBAPI().insertComment(6, file, version, 1, QDateTime::currentDateTimeUtc(),
                "O-" + QByteArray::number(i), QStringLiteral("hi"), &id));
            comments.insert(std::make_tuple(file, version, id));
            if (below(3) == 0) {
                addPublication(6, file, version, QDateTime::currentDateTimeUtc().addDays(1));
                // A pair drawn twice is published twice under the same name, and the map keeps one
                // entry, as the cache must.
                publications[{file, version}] = QStringLiteral("v%1").arg(version);
            }
        }
        ASSERT_TRUE(transaction.commit());
    }
    m_Status->loadSpaces({6});

    // An ASSERT in here leaves only the lambda, so the changes go on after a failed check. The
    // stage in the message tells which call it was.
    const auto check = [&](const char* stage) {
        for (quint32 file = 0; file < 32; ++file) {
            bool fileCommented = false;
            unsigned published = 0;
            for (quint32 version = 0; version < 5; ++version) {
                // For file 3 and version 2 this finds the first entry from (3, 2, 0) on. If that
                // is (3, 4, 7), the version differs and version 2 has no comment.
                const auto first = comments.lower_bound(std::make_tuple(file, version, 0u));
                const bool versionCommented = first != comments.end() && std::get<0>(*first) == file
                    && std::get<1>(*first) == version;
                fileCommented |= versionCommented;
                ASSERT_EQ(m_Status->hasVersionComments(6, file, version), versionCommented)
                    << stage << " " << file << "/" << version;
                const auto found = publications.find({file, version});
                CPublishNameMeta meta;
                ASSERT_EQ(m_Status->getPublishInfo(6, file, version, meta), found != publications.end())
                    << stage << " " << file << "/" << version;
                if (found != publications.end()) {
                    ++published;
                    EXPECT_EQ(meta.name(), found->second);
                }
            }
            // Comments under file 0 are in the set too, but the cache counts them for the Space,
            // hence the exception.
            ASSERT_EQ(m_Status->hasFileComments(6, file), fileCommented && file != 0) << stage << " " << file;
            ASSERT_EQ(m_Status->getPublishedVersionCount(6, file), published) << stage << " " << file;
        }
        ASSERT_EQ(m_Status->hasPublishedVersions(6), !publications.empty()) << stage;
    };
    check("loaded");

    for (quint32 step = 0; step < 400; ++step) {
        const quint32 file = below(32);
        const quint32 version = below(5);
        switch (below(5)) {
        case 0: {
            // Only 50 IDs, so the same comment can be reported twice for one version. The set
            // ignores the second report, and one removal must then be enough for the cache too.
            const quint32 id = 100000 + below(50);
            m_Status->onFileVersionCommented(6, file, version, id);
            comments.insert(std::make_tuple(file, version, id));
            break;
        }
        case 1: {
            // Takes the first comment at or after the drawn file, so the cache is asked to remove
            // one that exists: with none on file 12, it may be one of file 13.
            const auto first = comments.lower_bound(std::make_tuple(file, 0u, 0u));
            if (first != comments.end()) {
                // A copy of the entry, so the values do not depend on the element that is erased
                // below.
                const auto [f, v, id] = *first;
                m_Status->onFileVersionUncomment(6, f, v, id);
                comments.erase(first);
            }
            break;
        }
        case 2:
            // Also runs for files without comments; both bounds are then equal and the set loses
            // nothing.
            m_Status->onFileCommentsDeleted(6, file);
            comments.erase(comments.lower_bound(std::make_tuple(file, 0u, 0u)),
                comments.lower_bound(std::make_tuple(file + 1, 0u, 0u)));
            break;
        case 3: {
            const QString name = QStringLiteral("s%1").arg(step);
            // The name carries the step, so publishing a version again shows whether the new meta
            // replaced the old. Without an expiry time, nothing drops out by itself during the
            // run.
            m_Status->onFileVersionPublished(6, file, version, publishMeta(QDateTime(), 1, name));
            publications[{file, version}] = name;
            break;
        }
        default:
            m_Status->onFileVersionUnpublished(6, file, version);
            publications.erase({file, version});
            break;
        }
        // Checks after steps 0, 20 and so on up to 380; the last call covers the steps after that.
        if (step % 20 == 0)
            check("changed");
    }
    check("at the end");
}

TEST_F(GuiStatusCaches, TrashStatusIsReadAgainAfterAChange)
{
    quint32 id = 0;
    ASSERT_TRUE(CDBAPI().insertFile(
        5, 1, 0, 0, 0, QStringLiteral("/"), QStringLiteral("a"), "G-a", 1.0, 0.0, 0, CDBFileFlag::Visible, 0, 0, &id));
    EXPECT_EQ(m_Trash->getTrashStatus(5), 1);
    // Only the database changes here. The next answer is still 1, which shows that it comes from
    // the cache.
    ASSERT_TRUE(CDBAPI().setFileFlags(id, CDBFileFlag::Visible | CDBFileFlag::Trashed));
    EXPECT_EQ(m_Trash->getTrashStatus(5), 1);
    // Must listen before the signal below is sent, or the change could be missed.
    QSignalSpy changed(m_Trash, &CTrashStatusCache::trashStatusChanged);
    emit CSwitchBoard::instance()->trashContentChanged(5);
    QTRY_COMPARE(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toUInt(), 5u);
    EXPECT_EQ(m_Trash->getTrashStatus(5), 2);
}

// A receiver may ask again at once, on the emitting thread; a writer that
// holds the database lock may ask while another thread's question waits for
// that lock. Run in a child so that a deadlock fails the test.
TEST(TrashStatusCacheLocks, AskingFromReceiversAndWritersDoesNotDeadlock)
{
    QmTestDir dir;
    // The child's return value names the step that failed: 2 for the tables, 3 for the receiver, 4
    // for the transaction, 5 for the writer's answer.
    const QmChildRun result = qmRunWithDatabaseInChild(dir.path(), [] {
        CCreateDatabase create;
        if (!create.createTables() || !create.createIndexes())
            return 2;
        CTrashStatusCache* trash = CTrashStatusCache::instance();
        int answered = 0;
        // A direct connection runs the lambda inside the emit. If the cache still held its lock
        // there, this question would wait for its own thread.
        QObject::connect(
            trash, &CTrashStatusCache::trashStatusChanged, trash,
            [&](uint space) { answered = trash->getTrashStatus(space); }, Qt::DirectConnection);
        trash->onTrashContentChanged(7);
        // answered starts at 0, so this also fails if the receiver was never called.
        if (answered != 1)
            return 3;

        std::atomic<pid_t> askerId {0};
        int fromWriter = 0;
        {
            // From here on this thread holds the database lock.
            CDBTransactionGuard transaction;
            if (!transaction.begin())
                return 4;
            std::thread asker([&] {
                askerId = qmCurrentThreadId();
                trash->getTrashStatus(8); // waits for the transaction
            });
            // Goes on only once the asker has given its thread ID and sleeps, that is, waits for
            // the database. Asking earlier could miss the situation under test.
            while (askerId.load() == 0 || !qmThreadSleeps(askerId.load()))
                std::this_thread::yield();
            // Another Space than the asker's, so the answer has to be read too. If the asker kept
            // the cache's lock while it waits, neither thread could go on.
            fromWriter = trash->getTrashStatus(9);
            // Must come before join(): the asker waits for the end of this transaction.
            transaction.commit();
            asker.join();
        }
        return fromWriter == 1 ? 0 : 5;
    });
    EXPECT_TRUE(result.succeeded()) << result.describe();
}

} // namespace guistatuscachestest
