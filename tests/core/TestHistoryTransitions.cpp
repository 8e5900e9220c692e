// How history rows move from status to status.
#include "HistoryTestUtil.h"

#include <QDomDocument>

#include "QmLogCapture.h"
#include "db/CDBTransactionGuard.h"

namespace {
// The values are positions: historyTransitionOpName uses them as indexes into its name list. A new
// operation must go in at the same place in both, or the failure messages name the wrong one.
enum HistoryTransitionOp {
    eHtComplete,
    eHtFail,
    eHtDelayed,
    eHtDelayByResource,
    eHtUploadFinished,
    eHtTransferError,
    eHtTransferOk,
    eHtDelayFs,
    eHtOwnReadBack,
    eHtOwnMemberReadBack
};

// Looks the name up by enumerator value for the failure messages, so eHtDelayFs, the eighth
// enumerator with value 7, gives "delayEventFs". The caller must pass a declared enumerator, as
// the index is used as it comes.
const char* historyTransitionOpName(HistoryTransitionOp op)
{
    static const char* const names[] = {"complete", "fail", "delayed", "delayByResourceID", "uploadFinished",
        "transfer error", "transfer ok", "delayEventFs", "own read-back", "own member read-back"};
    return names[op];
}

// Returns the text of the first "Error" element directly below the root. An empty result can mean
// that there is no such element, that it has no text, or that the details are not XML at all.
QString historyTransitionError(const QString& details)
{
    QDomDocument document;
    // Plain text such as "no route", which failHistoryEvent stores as the whole details, does not
    // parse and ends here. That is why the eHtFail cases below expect an empty error although
    // their rows do carry a message.
    if (!document.setContent(details))
        return QString();
    return document.documentElement().firstChildElement(QStringLiteral("Error")).text();
}

// Changes the database directly, without telling history(). It returns void because ASSERT_TRUE
// needs that; a failed statement ends this helper but not the test that called it.
void historyExec(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    ASSERT_TRUE(query.execute()) << qPrintable(sql);
}
} // namespace

using HistoryTransitionsTest = HistoryTest;

// Seeds one row per case in a single Space, runs one operation on it and compares the stored row
// with what history() reports. Each row has its own resource, so the operations that search by
// resource reach just the row of their case.
TEST_F(HistoryTransitionsTest, EveryTransitionFromASeededRow)
{
    addSpace(41, QStringLiteral("Alpha"));
    // Marks a case whose row must be removed. It is compared before any status check, because a
    // removed row has no status to read.
    constexpr int kDeleted = -1;
    struct Case
    {
        int from;
        HistoryTransitionOp op;
        int to; // kDeleted: the row is gone
        QString error; // the "Error" element the details must hold; empty: none
    };
    // The same text comes back in two forms: failHistoryEvent stores it bare as the whole details,
    // while a failed transferResult puts it into an "Error" element.
    const QString failure = QStringLiteral("no route");
    // Read as paths, an upload goes UPLOAD_QUEUED, UPLOADED, CONFIRMED, DONE by way of
    // uploadFinished, the own read-back and completion. If it is delayed, the read-back comes
    // first: UPLOAD_DELAYED, CONFIRMED_DELAYED, and uploadFinished then leads straight to DONE.
    // Cases with equal from and to pin down operations that must leave the status alone.
    const Case cases[] = {
        {History::H_S_NEW, eHtComplete, kDeleted, {}},
        {History::H_S_DELAYED, eHtComplete, kDeleted, {}},
        {History::H_S_SENDING, eHtComplete, kDeleted, {}},
        {History::H_S_CONFIRMED, eHtComplete, History::H_S_DONE, {}},
        {History::H_S_MEMBER_CONFIRMED, eHtComplete, History::H_S_MEMBER_DONE, {}},
        {History::H_S_RECEIVED, eHtComplete, History::H_S_RECEIVED_DONE, {}},
        {History::H_S_RECEIVED_DOWNLOAD_FAILED, eHtComplete, History::H_S_RECEIVED_FAILED, {}},
        {History::H_S_MEMBER_RECEIVED, eHtComplete, History::H_S_MEMBER_RECEIVED_DONE, {}},
        {History::H_S_UPLOAD_QUEUED, eHtComplete, History::H_S_UPLOAD_QUEUED, {}},
        {History::H_S_DONE, eHtComplete, History::H_S_DONE, {}},
        {History::H_S_UPLOAD_QUEUED, eHtFail, History::H_S_FAILED, {}},
        {History::H_S_UPLOAD_DELAYED, eHtFail, History::H_S_FAILED, {}},
        {History::H_S_UPLOADED, eHtFail, History::H_S_FAILED, {}},
        {History::H_S_SENDING, eHtFail, History::H_S_MEMBER_FAILED, {}},
        {History::H_S_MEMBER_QUEUED, eHtFail, History::H_S_MEMBER_FAILED, {}},
        {History::H_S_RECEIVED_DOWNLOAD_FAILED, eHtFail, History::H_S_RECEIVED_FAILED, {}},
        {History::H_S_DONE, eHtFail, History::H_S_DONE, {}},
        {History::H_S_UPLOAD_QUEUED, eHtDelayed, History::H_S_UPLOAD_DELAYED, {}},
        {History::H_S_UPLOADED, eHtDelayed, History::H_S_UPLOADED, {}},
        {History::H_S_UPLOAD_QUEUED, eHtDelayByResource, History::H_S_UPLOAD_DELAYED, {}},
        {History::H_S_UPLOAD_QUEUED, eHtUploadFinished, History::H_S_UPLOADED, {}},
        {History::H_S_CONFIRMED_DELAYED, eHtUploadFinished, History::H_S_DONE, {}},
        {History::H_S_UPLOAD_DELAYED, eHtUploadFinished, History::H_S_UPLOAD_DELAYED, {}},
        {History::H_S_DONE, eHtTransferError, History::H_S_DONE_TRANSFER_FAILED, failure},
        {History::H_S_RECEIVED, eHtTransferError, History::H_S_RECEIVED_DOWNLOAD_FAILED, failure},
        {History::H_S_RECEIVED_DONE, eHtTransferError, History::H_S_RECEIVED_FAILED, failure},
        {History::H_S_UPLOAD_QUEUED, eHtTransferError, History::H_S_UPLOAD_QUEUED, {}},
        {History::H_S_DONE_TRANSFER_FAILED, eHtTransferOk, History::H_S_DONE, {}},
        {History::H_S_FAILED, eHtTransferOk, History::H_S_DONE, {}},
        {History::H_S_RECEIVED_DOWNLOAD_FAILED, eHtTransferOk, History::H_S_RECEIVED, {}},
        {History::H_S_RECEIVED_FAILED, eHtTransferOk, History::H_S_RECEIVED_DONE, {}},
        {History::H_S_NEW, eHtDelayFs, History::H_S_DELAYED, {}},
        {History::H_S_UPLOAD_DELAYED, eHtOwnReadBack, History::H_S_CONFIRMED_DELAYED, {}},
        {History::H_S_UPLOADED, eHtOwnReadBack, History::H_S_CONFIRMED, {}},
        {History::H_S_MEMBER_QUEUED, eHtOwnMemberReadBack, History::H_S_MEMBER_CONFIRMED, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QByteArray resource = "TR-" + QByteArray::number(++n);
        // Details the transfer results must either keep or clear.
        const QString seededDetails = QStringLiteral("<Details>\n <VersionNo>1</VersionNo>\n</Details>\n");
        // The seeded details hold a version number but no "Error" element, so an error found after
        // the operation must have been written by it.
        const quint32 id
            = seedRow(41, c.from, resource, QStringLiteral("/t%1").arg(n), History::H_E_NEW_VERSION, seededDetails);
        // Created anew for each case, so that the check for the delay message further down looks
        // at the output of this case and not at that of an earlier one.
        QmLogCapture log;
        bool ok = false;
        switch (c.op) {
        case eHtComplete: ok = history()->completeHistoryEvent(id, 0, 0, QString(), QString()); break;
        case eHtFail: ok = history()->failHistoryEvent(id, failure); break;
        case eHtDelayed: ok = history()->historyEventDelayed(id); break;
        case eHtDelayByResource: ok = history()->delayByResourceID(resource); break;
        case eHtUploadFinished: ok = history()->uploadFinished(resource); break;
        case eHtTransferError: ok = history()->transferResult(resource, 9, failure); break;
        case eHtTransferOk: ok = history()->transferResult(resource, 0, QString()); break;
        // delayEventFs takes an event and finds the row through the history ID in its header. The
        // braces are needed because the later case labels may not jump past the initialisation of
        // a local variable.
        case eHtDelayFs: {
            CEvent event(CEventType::ET_FS_FileModified);
            event.header.setHistoryID(id);
            ok = history()->delayEventFs(event);
            break;
        }
        // Both read-backs make the same call and differ in the requested status. The result also
        // depends on the old one: CONFIRMED requested for an UPLOAD_DELAYED row gives
        // CONFIRMED_DELAYED, for an UPLOADED row CONFIRMED.
        case eHtOwnReadBack:
        case eHtOwnMemberReadBack:
            ok = history()->updateHistoryEvent(id,
                c.op == eHtOwnReadBack ? History::H_S_CONFIRMED : History::H_S_MEMBER_CONFIRMED, 0, 0, QString(),
                QString(), true);
            break;
        }
        const char* name = historyTransitionOpName(c.op);
        // An operation that does not suit the status still reports success: failing a DONE row
        // returns true and leaves it DONE.
        EXPECT_TRUE(ok) << c.from << " " << name;
        const HistoryTestRow row = readRow(id);
        // A removed row must be gone from the table, from the cache and from the in-progress
        // counts. The rest of the loop reads fields of the row, so it is skipped.
        if (c.to == kDeleted) {
            EXPECT_FALSE(row.exists) << c.from << " " << name;
            EXPECT_FALSE(history()->isCached(id)) << c.from << " " << name;
            EXPECT_EQ(history()->inProgressClass(id), 0) << c.from << " " << name;
            continue;
        }
        EXPECT_EQ(row.status, c.to) << c.from << " " << name;
        // Asks history() as well as the table, so a change that reached just one of the two shows
        // up here.
        EXPECT_EQ(history()->getHistoryEvent(id).getStatus(), c.to) << c.from << " " << name;
        EXPECT_EQ(historyTransitionError(row.details), c.error) << c.from << " " << name;
        // A good result after a failed one empties the details completely, including the seeded
        // version number, and does not merely take out the error.
        if (c.op == eHtTransferOk && c.to != c.from) {
            EXPECT_TRUE(row.details.isEmpty()) << c.from << " " << name;
        }
        // The bare message replaces the seeded XML. The DONE row is left out because failing it
        // changes nothing.
        if (c.op == eHtFail && c.to != c.from) {
            EXPECT_EQ(row.details, failure) << c.from << " " << name;
        }
        // This has no condition on the status, so it also covers the UPLOAD_DELAYED row that
        // uploadFinished leaves where it is.
        if (c.op == eHtUploadFinished) {
            EXPECT_GT(row.lastActiveTime, 1000.0) << c.from << " " << name;
        }
        // Applies to the UPLOADED row: delaying it returns true and keeps the status, so the log
        // message is the sign that the request was turned down.
        if (c.op == eHtDelayed && c.to == c.from) {
            EXPECT_TRUE(log.contains(QStringLiteral("Trying to delay history event with invalid status")));
        }
    }
}

// One resource can belong to several rows, and a transfer result must reach them all, moving each
// according to its own status.
TEST_F(HistoryTransitionsTest, ATransferErrorAndALaterSuccessOnOneResource)
{
    addSpace(42, QStringLiteral("Alpha"));
    const quint32 a = seedRow(42, History::H_S_DONE, "SHARED");
    const quint32 b = seedRow(42, History::H_S_RECEIVED, "SHARED");
    ASSERT_TRUE(history()->transferResult("SHARED", 3, QStringLiteral("disk full")));
    EXPECT_EQ(readRow(a).status, int(History::H_S_DONE_TRANSFER_FAILED));
    EXPECT_EQ(historyTransitionError(readRow(a).details), QStringLiteral("disk full"));
    EXPECT_EQ(readRow(b).status, int(History::H_S_RECEIVED_DOWNLOAD_FAILED));
    // Code 0 takes each row back to where it was before the error, DONE and RECEIVED, rather than
    // giving both the same status.
    ASSERT_TRUE(history()->transferResult("SHARED", 0, QString()));
    EXPECT_EQ(readRow(a).status, int(History::H_S_DONE));
    EXPECT_TRUE(readRow(a).details.isEmpty());
    EXPECT_EQ(readRow(b).status, int(History::H_S_RECEIVED));
    EXPECT_EQ(history()->downloadCount(), 1);

    // Rows without a resource follow no transfer.
    const quint32 none = seedRow(42, History::H_S_DONE, QByteArray(""));
    // The two statuses are chosen to be movable: with a real resource, a transfer error would
    // change DONE, and a delay or a finished upload would change UPLOAD_QUEUED. If the empty
    // resource were matched like any other, these rows would move.
    const quint32 queued = seedRow(42, History::H_S_UPLOAD_QUEUED, QByteArray(""));
    EXPECT_TRUE(history()->transferResult(QByteArray(""), 3, QStringLiteral("disk full")));
    EXPECT_TRUE(history()->delayByResourceID(QByteArray("")));
    EXPECT_TRUE(history()->uploadFinished(QByteArray("")));
    EXPECT_EQ(readRow(none).status, int(History::H_S_DONE));
    EXPECT_EQ(readRow(queued).status, int(History::H_S_UPLOAD_QUEUED));
}

// Calls reachedEndOfLog four times: with nothing in progress, with an event still queued, with
// idle queues, and once more after the rows were closed. Just the third call may change anything.
TEST_F(HistoryTransitionsTest, TheEndOfALogClosesRowsOnlyWhenTheQueuesAreIdle)
{
    addSpace(43, QStringLiteral("Alpha"));
    struct Case
    {
        int from;
        int to;
        bool error;
    };
    // UPLOADED and MEMBER_QUEUED rows were never confirmed and close as failed; the two delayed
    // statuses and DONE stay. UPLOADED has to remain the first entry, because ids.first() is used
    // below as the row that must not move too early and as the one counted upload.
    const Case cases[] = {
        {History::H_S_UPLOADED, History::H_S_FAILED, true},
        {History::H_S_MEMBER_QUEUED, History::H_S_MEMBER_FAILED, true},
        {History::H_S_UPLOAD_QUEUED, History::H_S_DONE, false},
        {History::H_S_CONFIRMED, History::H_S_DONE, false},
        {History::H_S_MEMBER_CONFIRMED, History::H_S_MEMBER_DONE, false},
        {History::H_S_RECEIVED, History::H_S_RECEIVED_DONE, false},
        {History::H_S_RECEIVED_DOWNLOAD_FAILED, History::H_S_RECEIVED_FAILED, false},
        {History::H_S_MEMBER_RECEIVED, History::H_S_MEMBER_RECEIVED_DONE, false},
        {History::H_S_UPLOAD_DELAYED, History::H_S_UPLOAD_DELAYED, false},
        {History::H_S_CONFIRMED_DELAYED, History::H_S_CONFIRMED_DELAYED, false},
        {History::H_S_DONE, History::H_S_DONE, false},
    };
    QList<quint32> ids;
    for (const Case& c : cases)
        ids.append(seedRow(43, c.from, QByteArray(), QStringLiteral("/e%1").arg(ids.size()), History::H_E_NEW_VERSION,
            QStringLiteral("<Details>\n <VersionNo>2</VersionNo>\n</Details>\n")));
    // A row of another Space stays as it is.
    const quint32 elsewhere = seedRow(44, History::H_S_UPLOADED);

    // Nothing counted in progress yet: nothing happens.
    makeQueuesIdle(43);
    history()->reachedEndOfLog(43);
    EXPECT_EQ(readRow(ids.first()).status, int(History::H_S_UPLOADED));

    // Called for its side effect: reading the row through history() puts it into the upload count,
    // which meets the first condition for closing rows.
    history()->getHistoryEvent(ids.first());
    ASSERT_EQ(history()->uploadCount(), 1);
    // An event still waits in a queue of the Space: nothing happens.
    EventLevels::instance()->increment(43, 1);
    history()->reachedEndOfLog(43);
    EXPECT_EQ(readRow(ids.first()).status, int(History::H_S_UPLOADED));

    makeQueuesIdle(43);
    // Taken before the late row is inserted. That row gets its ID by hand, mark + 1, to lie just
    // beyond the mark.
    const quint32 mark = EventLevels::instance()->currentHistoryID();
    // A row newer than the mark stays as it is.
    historyExec(
        QStringLiteral("INSERT INTO tbl_history (ID, SpaceID, Origin, Event, Status, StartTime, LastActiveTime, "
                       "SpaceName, Subject) VALUES (%1, 43, 2, 3, 130, 1, 1, 'Alpha', '/late')")
            .arg(mark + 1));
    // Starts after the two calls without effect, so the count of messages below belongs to the
    // call that closes the rows.
    QmLogCapture log;
    history()->reachedEndOfLog(43);
    for (int i = 0; i < ids.size(); ++i) {
        const HistoryTestRow row = readRow(ids.at(i));
        EXPECT_EQ(row.status, cases[i].to) << cases[i].from;
        if (cases[i].error) {
            EXPECT_EQ(historyTransitionError(row.details), QStringLiteral("Unable to verify event transfer"))
                << cases[i].from;
            // The error is added to the existing XML, so the version number survives; rows that
            // close normally lose their details instead.
            EXPECT_TRUE(row.details.contains(QStringLiteral("<VersionNo>2</VersionNo>"))) << cases[i].from;
        } else if (cases[i].to != cases[i].from) {
            EXPECT_TRUE(row.details.isEmpty()) << cases[i].from;
        }
    }
    EXPECT_EQ(readRow(mark + 1).status, int(History::H_S_UPLOADED));
    EXPECT_EQ(readRow(elsewhere).status, int(History::H_S_UPLOADED));
    // Eight of the eleven cases change their status. The three that stay must not be logged as
    // completed.
    EXPECT_EQ(log.count(QStringLiteral("SET History Event TO COMPLETE")), 8);
    EXPECT_EQ(history()->uploadCount(), 0);

    // The mark was handed back and cleared: a second end of the log does nothing.
    history()->getHistoryEvent(mark + 1);
    // Reading the late row has put it in progress and the queues are still idle, so the missing
    // mark is what holds this call back.
    history()->reachedEndOfLog(43);
    EXPECT_EQ(readRow(mark + 1).status, int(History::H_S_UPLOADED));
}

// Rows still on their way out fail with the deletion as the reason, while RECEIVED and CONFIRMED
// rows are left alone. A repeated call for the same Space soon afterwards is ignored.
TEST_F(HistoryTransitionsTest, ADeletedSpaceFailsItsPendingRowsAtMostOnceIn80Seconds)
{
    addSpace(45, QStringLiteral("Alpha"));
    struct Case
    {
        int from;
        int to;
    };
    const Case cases[] = {
        {History::H_S_UPLOAD_QUEUED, History::H_S_FAILED},
        {History::H_S_UPLOAD_DELAYED, History::H_S_FAILED},
        {History::H_S_UPLOADED, History::H_S_FAILED},
        {History::H_S_SENDING, History::H_S_MEMBER_FAILED},
        {History::H_S_MEMBER_QUEUED, History::H_S_MEMBER_FAILED},
        {History::H_S_RECEIVED, History::H_S_RECEIVED},
        {History::H_S_CONFIRMED, History::H_S_CONFIRMED},
    };
    QList<quint32> ids;
    for (const Case& c : cases)
        ids.append(seedRow(45, c.from));
    const quint32 otherSpace = seedRow(46, History::H_S_UPLOAD_QUEUED);
    history()->spaceDeleted(45);
    for (int i = 0; i < ids.size(); ++i) {
        const HistoryTestRow row = readRow(ids.at(i));
        EXPECT_EQ(row.status, cases[i].to) << cases[i].from;
        // The message is stored as plain text and contains the Space's name, which comes from the
        // addSpace call above.
        if (cases[i].to != cases[i].from) {
            EXPECT_EQ(row.details, QStringLiteral("Space Alpha has been deleted"));
        }
    }
    EXPECT_EQ(readRow(otherSpace).status, int(History::H_S_UPLOAD_QUEUED));

    // This status failed in the first call, so if the row stays queued, the second call was
    // ignored. The test relies on both calls falling within the 80 seconds.
    const quint32 later = seedRow(45, History::H_S_UPLOAD_QUEUED);
    history()->spaceDeleted(45);
    EXPECT_EQ(readRow(later).status, int(History::H_S_UPLOAD_QUEUED));
    // An unknown Space: nothing.
    history()->spaceDeleted(4711);
    EXPECT_EQ(readRow(otherSpace).status, int(History::H_S_UPLOAD_QUEUED));
}

TEST_F(HistoryTransitionsTest, ClosingTheTransfersOfASpaceEndsItsCountsButNotRunningTransfers)
{
    addSpace(47, QStringLiteral("Alpha"));
    const quint32 idle = seedRow(47, History::H_S_UPLOADED, "IDLE");
    const quint32 running = seedRow(47, History::H_S_RECEIVED, "RUNNING");
    // Reports this resource as being downloaded. It is what separates the two rows when the
    // Space's transfers are closed.
    transfers().set("RUNNING", IResourceTransferState::eDownloading);
    // Seeding alone does not count a row; these two reads bring them into the upload and download
    // counts.
    history()->getHistoryEvent(idle);
    history()->getHistoryEvent(running);
    ASSERT_EQ(history()->uploadCount(), 1);
    ASSERT_EQ(history()->downloadCount(), 1);
    history()->closeSpaceTransfers(47);
    EXPECT_EQ(history()->uploadCount(), 0);
    EXPECT_EQ(history()->downloadCount(), 1);
    // Closing takes the row out of the count but does not change its status. The counts are
    // checked before the read that follows, since getHistoryEvent is what adds rows to them.
    EXPECT_EQ(readRow(idle).status, int(History::H_S_UPLOADED));
    EXPECT_EQ(history()->getHistoryEvent(idle).getStatus(), int(History::H_S_UPLOADED));
}

// A transfer result covering two rows must apply to both or to neither, in the table as well as in
// the cache.
TEST_F(HistoryTransitionsTest, AFailedRowUpdateInsideATransferResultCommitsNothing)
{
    addSpace(48, QStringLiteral("Alpha"));
    const quint32 a = seedRow(48, History::H_S_DONE, "BROKEN");
    const quint32 b = seedRow(48, History::H_S_RECEIVED, "BROKEN");
    // The second row cannot be written.
    historyExec(QStringLiteral("CREATE TRIGGER history_test_refuse BEFORE UPDATE ON tbl_history WHEN OLD.ID = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(b));
    // In SQLite, RAISE(ABORT) undoes just the refused statement and leaves the transaction open.
    // An update of the first row made before it would therefore remain unless transferResult rolls
    // back the whole transaction.
    EXPECT_FALSE(history()->transferResult("BROKEN", 4, QStringLiteral("lost")));
    historyExec(QStringLiteral("DROP TRIGGER history_test_refuse"));
    EXPECT_EQ(readRow(a).status, int(History::H_S_DONE));
    EXPECT_EQ(readRow(b).status, int(History::H_S_RECEIVED));
    // The cached events must not be ahead of the table: after the rollback they still show the old
    // statuses, and the download stays counted.
    EXPECT_EQ(history()->getHistoryEvent(a).getStatus(), int(History::H_S_DONE));
    EXPECT_EQ(history()->getHistoryEvent(b).getStatus(), int(History::H_S_RECEIVED));
    EXPECT_EQ(history()->downloadCount(), 1);
}
