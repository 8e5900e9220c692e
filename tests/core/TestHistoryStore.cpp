// The history store: rows and their mirror in memory, the counts of
// activities in progress, transactions, details and the cache bound.
#include "HistoryTestUtil.h"

#include <QDomDocument>

#include <atomic>
#include <memory>
#include <vector>

#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "core/CHistoryFilterTask.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"

namespace {
// The blob becomes the resource ID of the event. Tests that need to find the row again by its
// resource, as uploadFinished() does, pass a different blob for each event.
CEvent historyStoreUploadEvent(const QByteArray& blob)
{
    CEvent event = HistoryTest::makeEvent(CEventType::ET_CreateFileVersion);
    event.createFileVersion.setFilePath(QStringLiteral("/docs"));
    event.createFileVersion.setFileName(QStringLiteral("plan.txt"));
    event.createFileVersion.setResourceGlobalID(blob);
    event.createFileVersion.setFileSize(42);
    return event;
}
} // namespace

using HistoryStoreTest = HistoryTest;

TEST_F(HistoryStoreTest, RowsOfATransactionReachMemoryOnlyAfterItsCommit)
{
    auto space = addSpace(11, QStringLiteral("Alpha"));
    QSignalSpy added(CSwitchBoard::instance(), &CSwitchBoard::doHistoryMessageAdded);
    CEvent event = historyStoreUploadEvent("BLOB-1");
    quint32 id = 0;
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        {
            // As the outgoing queue does it: a nested level of the caller's transaction.
            CDBTransactionGuard inner;
            ASSERT_TRUE(inner.begin());
            ASSERT_TRUE(history()->addOutgoingEvent(*space, event, 0, 0, 0, QString(), QString()));
            ASSERT_TRUE(inner.commit());
        }
        // The row's ID is written into the event when the row is inserted, so it is known before
        // the commit.
        id = event.getUInt(CEventAttributeBase::AK_HistoryID);
        ASSERT_NE(id, 0u);
        // The inner commit ended a nested level only. The outer transaction could still roll back,
        // so the record must be neither cached nor counted yet.
        EXPECT_FALSE(history()->isCached(id));
        EXPECT_EQ(history()->uploadCount(), 0);
        ASSERT_TRUE(outer.commit());
    }
    EXPECT_TRUE(history()->isCached(id));
    EXPECT_TRUE(history()->isSelected(id));
    EXPECT_EQ(history()->inProgressClass(id), int(History::H_C_UPLOAD));
    EXPECT_EQ(history()->uploadCount(), 1);
    EXPECT_NE(history()->messageIDOf(id), 0u);
    // The signal may arrive after the commit has returned, so it is waited for, unlike the state
    // in memory, which is complete at once.
    EXPECT_TRUE(qmWaitFor([&] { return added.count() == 1; }));
}

TEST_F(HistoryStoreTest, ARolledBackRowLeavesNothingInMemory)
{
    auto space = addSpace(12, QStringLiteral("Alpha"));
    QSignalSpy added(CSwitchBoard::instance(), &CSwitchBoard::doHistoryMessageAdded);
    QSignalSpy records(CSwitchBoard::instance(), &CSwitchBoard::doHistoryRecordChanged);
    // Compared as a difference, so the test does not depend on the fixture starting without
    // messages.
    const int messagesBefore = history()->messageCount();
    CEvent event = historyStoreUploadEvent("BLOB-2");
    quint32 id = 0;
    quint32 invitation = 0;
    {
        CDBTransactionGuard outer;
        ASSERT_TRUE(outer.begin());
        {
            CDBTransactionGuard inner;
            ASSERT_TRUE(inner.begin());
            ASSERT_TRUE(history()->addOutgoingEvent(*space, event, 0, 0, 0, QString(), QString()));
            ASSERT_TRUE(inner.commit());
        }
        // This row is added directly in the outer transaction, without a nested guard. Rows of
        // both kinds have to vanish with the rollback.
        ASSERT_TRUE(history()->addInvitation(12, false, QStringLiteral("Bob"), &invitation, 0));
        id = event.getUInt(CEventAttributeBase::AK_HistoryID);
        ASSERT_NE(id, 0u);
        // A read inside the transaction loads the row it sees.
        EXPECT_EQ(history()->getHistoryEvent(id).getStatus(), int(History::H_S_UPLOAD_QUEUED));
        // The caller gives up: the guard rolls everything back.
    }
    // The read above had brought an uncommitted row into memory. The rollback therefore has to
    // take a loaded record out again, with its selection, message and count, and not just forget
    // publications that were waiting for the commit.
    EXPECT_FALSE(readRow(id).exists);
    EXPECT_FALSE(readRow(invitation).exists);
    EXPECT_FALSE(history()->isCached(id));
    EXPECT_FALSE(history()->isCached(invitation));
    EXPECT_FALSE(history()->isSelected(id));
    EXPECT_EQ(history()->messageIDOf(id), 0u);
    EXPECT_EQ(history()->messageCount(), messagesBefore);
    EXPECT_EQ(history()->uploadCount(), 0);
    EXPECT_EQ(history()->inProgressClass(id), 0);
    // A read that finds no row returns a record with the ID 0.
    EXPECT_EQ(history()->getHistoryEvent(id).getHistoryID(), 0u);
    // Whatever the hub was told, it ends with no message of the row.
    deliverSignals();
    EXPECT_EQ(history()->messageCount(), messagesBefore);
}

TEST_F(HistoryStoreTest, ARolledBackUpdateIsReadAgainFromTheRow)
{
    addSpace(13, QStringLiteral("Alpha"));
    const quint32 id = seedRow(13, History::H_S_UPLOAD_QUEUED);
    // This read loads the record and counts it as an upload, so there is a state in memory that
    // the failed transaction could damage.
    ASSERT_EQ(history()->getHistoryEvent(id).getStatus(), int(History::H_S_UPLOAD_QUEUED));
    EXPECT_EQ(history()->uploadCount(), 1);
    {
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        // The failure would take the row out of the uploads. Since the guard ends without a
        // commit, status and count must both return to what the row says.
        ASSERT_TRUE(history()->failHistoryEvent(id, QStringLiteral("gone")));
    }
    EXPECT_EQ(readRow(id).status, int(History::H_S_UPLOAD_QUEUED));
    EXPECT_EQ(history()->getHistoryEvent(id).getStatus(), int(History::H_S_UPLOAD_QUEUED));
    EXPECT_EQ(history()->uploadCount(), 1);
}

TEST_F(HistoryStoreTest, UpdateWritesWhatItIsGivenAndKeepsTheRest)
{
    addSpace(14, QStringLiteral("Alpha"));
    struct Case
    {
        int stored;
        int given;
        int expected;
    };
    // The stored status matters in one of these pairs: CONFIRMED on a row stored as UPLOAD_DELAYED
    // becomes CONFIRMED_DELAYED. The last case shows that UPLOAD_DELAYED does not change an
    // incoming UPLOADED.
    const Case cases[] = {
        {History::H_S_UPLOAD_DELAYED, History::H_S_CONFIRMED, History::H_S_CONFIRMED_DELAYED},
        {History::H_S_UPLOAD_QUEUED, History::H_S_CONFIRMED, History::H_S_CONFIRMED},
        {History::H_S_UPLOADED, History::H_S_CONFIRMED, History::H_S_CONFIRMED},
        {History::H_S_UPLOAD_DELAYED, History::H_S_UPLOADED, History::H_S_UPLOADED},
    };
    for (const Case& c : cases) {
        const quint32 id = seedRow(
            14, c.stored, QByteArray(), QStringLiteral("/s.txt"), History::H_E_NEW_VERSION, QStringLiteral("d0"));
        // Starts as the opposite of the expected answer, so the check fails if the call leaves it
        // untouched.
        bool found = false;
        ASSERT_TRUE(history()->updateHistoryEvent(id, c.given, 0, 0, QString(), QString(), false, &found));
        EXPECT_TRUE(found);
        const HistoryTestRow row = readRow(id);
        EXPECT_EQ(row.status, c.expected) << c.stored << " " << c.given;
        // The record in memory must show the merged status too, not the one that was given.
        EXPECT_EQ(history()->getHistoryEvent(id).getStatus(), c.expected);
        EXPECT_EQ(row.subject, QStringLiteral("/s.txt"));
        EXPECT_EQ(row.details, QStringLiteral("d0"));
        EXPECT_GT(row.lastActiveTime, 1000.0);
    }

    const quint32 id = seedRow(14, History::H_S_CONFIRMED, QByteArray(), QStringLiteral("/s.txt"),
        History::H_E_NEW_VERSION, QStringLiteral("d0"));
    // An empty string that is not null clears the details, whereas the null QString in the next
    // argument keeps the Subject. QString() and QStringLiteral("") are therefore not
    // interchangeable here.
    ASSERT_TRUE(history()->updateHistoryEvent(id, History::H_S_CONFIRMED, 7, 8, QStringLiteral(""), QString(), false));
    EXPECT_TRUE(readRow(id).details.isEmpty());
    // An ID given as 0 keeps the stored one, in the row as in memory.
    ASSERT_TRUE(history()->updateHistoryEvent(id, History::H_S_DONE, 0, 9, QString(), QString(), false));
    // The stored pair was 7 and 8. The update gave 0 and 9, so the file ID stays 7 and the version
    // ID becomes 9.
    EXPECT_EQ(readRow(id).fileID, 7u);
    EXPECT_EQ(readRow(id).versionID, 9u);
    EXPECT_EQ(history()->getHistoryEvent(id).getHistFileID(), 7u);

    const int before = countRows(QStringLiteral("tbl_history"));
    bool found = true;
    // An ID without a row is no error: the call returns true, reports the miss through found and
    // inserts nothing.
    EXPECT_TRUE(history()->updateHistoryEvent(
        999999, History::H_S_DONE, 1, 1, QStringLiteral("x"), QStringLiteral("y"), true, &found));
    EXPECT_FALSE(found);
    EXPECT_FALSE(readRow(999999).exists);
    EXPECT_EQ(countRows(QStringLiteral("tbl_history")), before);
}

TEST_F(HistoryStoreTest, TransfersOfTheResourceDecideWhatARowCountsAs)
{
    addSpace(15, QStringLiteral("Alpha"));
    struct Case
    {
        int status;
        int transferState;
        int expectedClass;
    };
    // A waiting or running transfer outweighs the status, so a DONE row counts as an upload while
    // its resource is uploading and as a download while it is downloading. With eNone, and with
    // the 7 of the sixth case, the expected class is the one the status has by itself. The table
    // comes to three uploads, three downloads and one row that counts as neither.
    const Case cases[] = {
        {History::H_S_DONE, IResourceTransferState::eUploadWaiting, History::H_C_UPLOAD},
        {History::H_S_DONE, IResourceTransferState::eUploading, History::H_C_UPLOAD},
        {History::H_S_RECEIVED_DONE, IResourceTransferState::eDownloadWaiting, History::H_C_DOWNLOAD},
        {History::H_S_DONE, IResourceTransferState::eDownloading, History::H_C_DOWNLOAD},
        {History::H_S_UPLOADED, IResourceTransferState::eNone, History::H_C_UPLOAD},
        {History::H_S_RECEIVED, 7, History::H_C_DOWNLOAD},
        {History::H_S_FAILED, IResourceTransferState::eNone, History::H_C_NONE},
    };
    int uploads = 0;
    int downloads = 0;
    int n = 0;
    for (const Case& c : cases) {
        const QByteArray resource = "RES-" + QByteArray::number(++n);
        // The transfer is set before the row is read, because loading the record is what combines
        // the two and counts it.
        transfers().set(resource, c.transferState, 5000.0);
        const quint32 id = seedRow(15, c.status, resource);
        // Reading the row puts it into memory; without this there would be no class to ask for.
        const CHistoryEvent record = history()->getHistoryEvent(id);
        EXPECT_EQ(history()->inProgressClass(id), c.expectedClass) << c.status << " " << c.transferState;
        uploads += c.expectedClass == History::H_C_UPLOAD ? 1 : 0;
        downloads += c.expectedClass == History::H_C_DOWNLOAD ? 1 : 0;
        // The transfer's last activity raises the record's.
        EXPECT_EQ(record.getLastActiveTime(), 5000.0);
    }
    EXPECT_EQ(history()->uploadCount(), uploads);
    EXPECT_EQ(history()->downloadCount(), downloads);

    // The transfer ends: published again, the row counts by its own status.
    transfers().set("RES-1", IResourceTransferState::eNone);
    // RES-1 belongs to the first case, a DONE row that counted because its upload was waiting.
    // Without the transfer it counts as nothing, and the uploads go from 3 to 2.
    history()->updateByResourceID("RES-1");
    EXPECT_EQ(history()->uploadCount(), uploads - 1);
}

TEST_F(HistoryStoreTest, InitHistoryDropsRowsLeftNewDelayedOrSending)
{
    // The history is closed while the rows are seeded, so that initHistory() finds them as
    // leftovers of an earlier run.
    history()->closeHistory();
    const int statuses[] = {History::H_S_NEW, History::H_S_DELAYED, History::H_S_SENDING, History::H_S_UPLOAD_QUEUED,
        History::H_S_MEMBER_QUEUED, History::H_S_RECEIVED, History::H_S_DONE};
    QList<quint32> ids;
    for (int status : statuses)
        ids.append(seedRow(16, status));
    history()->initHistory();
    EXPECT_TRUE(history()->checkHistoryInitialized());
    // The order of the array matters: the first three statuses are the ones whose rows are
    // dropped, so rows from index 3 on must still exist.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(readRow(ids.at(i)).exists, i >= 3) << statuses[i];
}

TEST_F(HistoryStoreTest, DetailsValuesGoIntoOneDocument)
{
    struct Case
    {
        QString before;
        QString key;
        QString value;
        QStringList expectedChildren; // "name=text"
    };
    const QString doc = QStringLiteral("<Details>\n <VersionNo>2</VersionNo>\n <Error>e</Error>\n</Details>\n");
    // Plain text such as "x" is kept as the Error element of a new document. A value that is
    // already there is replaced, and its element moves to the end: VersionNo stood before Error
    // and comes after it with the value 4. The unfinished "<Details" must still give a document
    // that parses.
    const Case cases[] = {
        {QStringLiteral("x"), QStringLiteral("VersionNo"), QStringLiteral("3"),
            {QStringLiteral("Error=x"), QStringLiteral("VersionNo=3")}},
        {QString(), QStringLiteral("VersionNo"), QStringLiteral("3"), {QStringLiteral("VersionNo=3")}},
        {doc, QStringLiteral("VersionNo"), QStringLiteral("4"),
            {QStringLiteral("Error=e"), QStringLiteral("VersionNo=4")}},
        {QStringLiteral("<Details"), QStringLiteral("Error"), QStringLiteral("y"), {QStringLiteral("Error=y")}},
    };
    for (const Case& c : cases) {
        QString details = c.before;
        CHistory::setDetailsValue(details, c.key, c.value);
        QDomDocument parsed;
        ASSERT_TRUE(parsed.setContent(details)) << qPrintable(details);
        EXPECT_EQ(parsed.documentElement().tagName(), QStringLiteral("Details"));
        QStringList children;
        // Walks over elements only, so the line breaks and indentation between them do not count
        // as children.
        for (QDomElement e = parsed.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            children.append(e.tagName() + QLatin1Char('=') + e.text());
        EXPECT_EQ(children, c.expectedChildren) << qPrintable(c.before);
        // The children stand on lines of their own, indented by one space.
        EXPECT_TRUE(details.contains(QStringLiteral("\n <"))) << qPrintable(details);
    }
}

TEST_F(HistoryStoreTest, TheCacheIsTrimmedToUnder876WithoutTouchingSelectedOrCountedRecords)
{
    // 1001 records loaded (not new), then a sequence counter of 1600 by
    // publishing one record again and again.
    QList<quint32> ids;
    for (int i = 0; i < 1001; ++i) {
        // These records go straight into memory and have no rows. Published as not new, they are
        // cached without being selected; the first ten count as uploads.
        CHistoryEvent record;
        record.setHistoryID(static_cast<quint32>(100000 + i));
        record.setSpaceID(17);
        record.setStatus(i < 10 ? History::H_S_UPLOADED : History::H_S_DONE);
        record.setSubject(QStringLiteral("/f%1").arg(i));
        history()->publishHistoryEvent(record, false);
        ids.append(record.getHistoryID());
    }
    const CHistoryEvent hot = history()->getHistoryEvent(ids.last());
    // Publishing one record repeatedly raises the counter by one each time but adds nothing to the
    // cache, which stays at 1001. The selection holds just this record.
    for (int i = 0; i < 1600; ++i)
        history()->publishHistoryEvent(hot, true);
    ASSERT_EQ(history()->sequenceCounter(), 1600u);
    ASSERT_EQ(history()->cachedCount(), 1001);
    EXPECT_EQ(history()->uploadCount(), 10);

    history()->trimHistoryCache();
    // 875 is the largest size under 876, so 126 of the 1001 records leave.
    EXPECT_EQ(history()->cachedCount(), 875);
    EXPECT_TRUE(history()->isCached(hot.getHistoryID()));
    EXPECT_TRUE(history()->isSelected(hot.getHistoryID()));
    // Trimmed records keep their counts: their rows are still in progress.
    EXPECT_EQ(history()->uploadCount(), 10);
    // A cache already within the bound is left as it is.
    history()->trimHistoryCache();
    EXPECT_EQ(history()->cachedCount(), 875);
}

TEST_F(HistoryStoreTest, ARowDeletedInTheTransactionThatMadeItIsNotPublishedAtItsCommit)
{
    auto space = addSpace(18, QStringLiteral("Alpha"));
    CEvent created(CEventType::ET_FS_FileCreated);
    created.fsFileCreated.setFSFilePath(QStringLiteral("/a"));
    created.fsFileCreated.setFSFileName(QStringLiteral("tmp.txt"));
    created.setBool(CEventAttributeBase::AK_FS_IsDirectory, false);
    quint32 id = 0;
    {
        CDBTransactionGuard guard;
        ASSERT_TRUE(guard.begin());
        ASSERT_TRUE(history()->addFSEvent(*space, created));
        id = created.getUInt(CEventAttributeBase::AK_HistoryID);
        // Completing the event deletes the row that addFSEvent() wrote a moment ago. The
        // publication still waiting for the commit must go with it, or memory would show a record
        // without a row.
        ASSERT_TRUE(history()->eventComplete(*space, created));
        ASSERT_TRUE(guard.commit());
    }
    EXPECT_FALSE(readRow(id).exists);
    EXPECT_FALSE(history()->isCached(id));
    EXPECT_EQ(history()->uploadCount(), 0);
    EXPECT_EQ(history()->messageIDOf(id), 0u);
}

TEST_F(HistoryStoreTest, ConcurrentWritersKeepMemoryAndRowsInStep)
{
    auto space = addSpace(20, QStringLiteral("Alpha"));
    constexpr int kThreads = 4;
    constexpr int kRounds = 30;
    // Guards the two lists, which all threads append to; the failure counter is atomic and needs
    // no lock.
    QMutex listMutex;
    QList<quint32> committed;
    QList<quint32> rolledBack;
    std::atomic<int> failures {0};
    {
        std::vector<std::unique_ptr<QmJoiningThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value because the loop goes on changing t.
            // Everything else is captured by reference and outlives the threads, which are joined
            // in this same block.
            threads.push_back(std::make_unique<QmJoiningThread>([&, t] {
                for (int r = 0; r < kRounds; ++r) {
                    const QByteArray blob = "C-" + QByteArray::number(t) + "-" + QByteArray::number(r);
                    CEvent event = historyStoreUploadEvent(blob);
                    // Rounds 0, 3, 6 and so on are rolled back. Of the 30 rounds of a thread 20
                    // are committed, which makes 80 of 120 in all.
                    const bool keep = r % 3 != 0;
                    quint32 id = 0;
                    {
                        CDBTransactionGuard guard;
                        if (!guard.begin()) {
                            ++failures;
                            // This round enters neither list, so besides the failure counter the
                            // sum of the list sizes shows it as well.
                            continue;
                        }
                        if (!history()->addOutgoingEvent(*space, event, 0, 0, 0, QString(), QString()))
                            ++failures;
                        id = event.getUInt(CEventAttributeBase::AK_HistoryID);
                        // The upload ends in the same transaction for every other row.
                        if (r % 2 == 0 && !history()->uploadFinished(blob))
                            ++failures;
                        // When keep is false nothing is committed, and the guard rolls back at the
                        // end of the block.
                        if (keep && !guard.commit())
                            ++failures;
                    }
                    // Locked after the guard is gone, so no thread waits for the list with a
                    // transaction open, and an ID is listed when its outcome is settled.
                    QMutexLocker locker(&listMutex);
                    (keep ? committed : rolledBack).append(id);
                }
                // Done by the thread itself as its last step, when none of its guards is left.
                CDBConnectionPool::removeCurrent();
            }));
        }
        // After the joins no thread writes any more, so the lists can be read below without the
        // mutex.
        for (auto& thread : threads)
            thread->join();
    }
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(committed.size() + rolledBack.size(), kThreads * kRounds);
    int uploads = 0;
    for (quint32 id : qAsConst(committed)) {
        const HistoryTestRow row = readRow(id);
        ASSERT_TRUE(row.exists) << id;
        EXPECT_TRUE(history()->isCached(id)) << id;
        EXPECT_EQ(history()->getHistoryEvent(id).getStatus(), row.status) << id;
        // Counted from the rows alone, to be compared with the counter that the history kept while
        // four threads were writing.
        uploads += CHistory::statusClass(row.status) == History::H_C_UPLOAD ? 1 : 0;
    }
    for (quint32 id : qAsConst(rolledBack)) {
        // The ID of a rolled-back row is given out again.
        if (committed.contains(id))
            continue;
        EXPECT_FALSE(readRow(id).exists) << id;
        EXPECT_FALSE(history()->isCached(id)) << id;
    }
    EXPECT_EQ(history()->uploadCount(), uploads);
    // A finished upload still belongs to the upload class, so the committed rows that went through
    // uploadFinished() count like the others.
    EXPECT_EQ(uploads, committed.size());
}

TEST_F(HistoryStoreTest, TheFilterTaskEndsAtOnce)
{
    CHistoryFilterTask* task = history()->filterTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->typeCode(), 10);
    EXPECT_EQ(task->name(), QStringLiteral("CHistoryFilterTask"));
    EXPECT_TRUE(task->description().isEmpty());
    EXPECT_EQ(task->timeLimit(), qint64(CTask::NoTimeLimit));
    const int runs = task->runCount();
    const int selected = history()->selectedRecords().size();
    // Called directly and not through a queue, so the result can be checked at once: one more run,
    // and a selection of the same size.
    task->performTask();
    EXPECT_EQ(task->runCount(), runs + 1);
    EXPECT_EQ(history()->selectedRecords().size(), selected);
}
