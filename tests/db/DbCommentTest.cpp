/*
 * Exercises the CDBAPI calls for comments, published versions, registrations, queued server
 * messages and notifications. Each test creates its own schema, writes through the API and reads
 * back through API queries or plain SQL. The steps build on each other, so the expected counts and
 * ID lists hold only at their place in the sequence. Times and IDs are chosen so that sorting by
 * one gives a different order than sorting by the other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "DbStatementSupport.h"
#include "db/CDBAPI.h"

namespace {
// Small millisecond values keep the expectations readable and come back unchanged, as 4000 does
// from DeleteTime below.
QDateTime timeOfCommentTest(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
} // namespace

TEST(DbComment, InsertReadDeleteAndCount)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 onSpace = 0, onFile = 0, onVersion = 0, later = 0;
    // File and version 0 put a comment on the Space itself, 5 and 0 on file 5, 5 and 7 on version
    // 7 of that file. The version comment is inserted after the file comment but has the earlier
    // time, 1500 against 2000.
    ASSERT_TRUE(api.insertComment(1, 0, 0, 9, timeOfCommentTest(1000), "c1", QStringLiteral("hello"), &onSpace));
    ASSERT_TRUE(api.insertComment(1, 5, 0, 9, timeOfCommentTest(2000), "c2", QStringLiteral("file"), &onFile));
    ASSERT_TRUE(api.insertComment(1, 5, 7, 9, timeOfCommentTest(1500), "c3", QStringLiteral("version"), &onVersion));
    ASSERT_TRUE(api.insertComment(1, 0, 0, 9, timeOfCommentTest(3000), "c4", QStringLiteral("later"), &later));
    EXPECT_GT(onSpace, 0u);
    // Starts at 5 so that the check can see the failed insert resetting it to 0.
    quint32 dup = 5;
    {
        DbLogCapture log;
        EXPECT_FALSE(api.insertComment(1, 0, 0, 9, timeOfCommentTest(1), "c1", QStringLiteral("again"), &dup));
        EXPECT_EQ(dup, 0u);
    }
    CDBQuery byGlobal = api.getCommentByGlobalID("c2");
    EXPECT_EQ(dbIdsOf(byGlobal), QList<quint32>{onFile});
    CDBQuery one = api.getComment(onVersion);
    ASSERT_TRUE(one.next());
    EXPECT_EQ(one.getString(QStringLiteral("Comment")), QStringLiteral("version"));
    CDBQuery ofFile = api.getCommentsOfFile(5);
    // Comments of a file include those on its versions and come oldest first: 1500 before 2000.
    EXPECT_EQ(dbIdsOf(ofFile), (QList<quint32>{onVersion, onFile}));
    CDBQuery ofSpace = api.getSpaceComments(1);
    // Comments of a Space come newest first and leave out those on its files.
    EXPECT_EQ(dbIdsOf(ofSpace), (QList<quint32>{later, onSpace}));
    // Two rows at most, starting after the ID onSpace. The order is by ID, since by time the
    // version comment would come first; the limit cuts off the fourth comment.
    CDBQuery page = api.getCommentsOfSpaces({1, 2}, 2, onSpace);
    EXPECT_EQ(dbIdsOf(page), (QList<quint32>{onFile, onVersion}));

    // Exactly at the time: read but not counted; created and deleted after: 2.
    EXPECT_EQ(api.getSpaceCommentsChangedSince(1, timeOfCommentTest(1000)), 1);
    ASSERT_TRUE(api.deleteComment(later, 9, timeOfCommentTest(4000)));
    // The creation at 3000 and the deletion at 4000 of the same comment count as two changes. The
    // comments on file 5 are newer than 1000 as well but are not counted here.
    EXPECT_EQ(api.getSpaceCommentsChangedSince(1, timeOfCommentTest(1000)), 2);
    EXPECT_EQ(api.getSpaceCommentsChangedSince(1, timeOfCommentTest(5000)), 0);
    // A deletion keeps the row: the text becomes NULL, and deleter and time are filled in.
    CDBQuery deleted = api.getComment(later);
    ASSERT_TRUE(deleted.next());
    EXPECT_TRUE(deleted.value(QStringLiteral("Comment")).isNull());
    EXPECT_EQ(deleted.getInt(QStringLiteral("DeleterID")), 9);
    EXPECT_EQ(deleted.getDouble(QStringLiteral("DeleteTime")), 4000.0);
    // Deleting an ID that does not exist is no error.
    ASSERT_TRUE(api.deleteComment(9999, 1, timeOfCommentTest(1)));

    // The limit is inclusive here: the comment created exactly at 2000 is returned, those of 1000
    // and 1500 are not. The IDs are sorted first, so the test does not depend on the order of the
    // rows.
    CDBQuery changed = api.getCommentsChangedSince({1}, timeOfCommentTest(2000));
    QList<quint32> changedIds = dbIdsOf(changed);
    std::sort(changedIds.begin(), changedIds.end());
    EXPECT_EQ(changedIds, (QList<quint32>{onFile, later}));
    CDBQuery none = api.getCommentsChangedSince({}, timeOfCommentTest(0));
    EXPECT_FALSE(none.next());

    // Removes the file's comment and the one on its version. The two Space comments stay, the
    // deleted one included.
    ASSERT_TRUE(api.deleteCommentsOfFile(5));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_comment")), 2);
}

TEST(DbComment, PublicationsInsertUpdateExpireWithdraw)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(api.setPublishedVersion(1, 5, 7, 2, now, QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("pub")));
    // A second call for the same version replaces the values of the existing row instead of adding
    // another.
    ASSERT_TRUE(api.setPublishedVersion(1, 5, 7, 3, now, now.addDays(1), 4, 3, 0, QDateTime(), QStringLiteral("pub2")));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_publishedversion")), 1);
    EXPECT_EQ(dbValue(QStringLiteral("SELECT PublishName FROM tbl_publishedversion")).toString(), QStringLiteral("pub2"));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT PublishFlags FROM tbl_publishedversion")).toInt(), 4);

    // The last argument selects what is written: with 2 the flags change to 6, while the null
    // expiry is ignored and the time from the earlier call stays.
    ASSERT_TRUE(api.updatePublishedVersion(1, 5, 7, QDateTime(), 6, 2));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT PublishFlags FROM tbl_publishedversion")).toInt(), 6);
    EXPECT_GT(dbValue(QStringLiteral("SELECT ExpiryTime FROM tbl_publishedversion")).toDouble(), 0.0);
    ASSERT_TRUE(api.updatePublishedVersion(1, 5, 7, QDateTime(), 0, 0));
    // An update that meets no publication still reports success.
    ASSERT_TRUE(api.updatePublishedVersion(9, 9, 9, now, 1, 3));

    // Belongs to the same file 5 but expired a minute ago, so queries for active publications must
    // skip it.
    ASSERT_TRUE(api.setPublishedVersion(1, 5, 8, 2, now, now.addSecs(-60), 0, 1, 0, QDateTime(), QStringLiteral("old")));
    ASSERT_TRUE(api.setPublishedVersion(2, 6, 9, 2, now, QDateTime(), 0, 0, 0, QDateTime(), QStringLiteral("other")));
    CDBQuery ofVersion = api.getActivePublicationOfVersion(7);
    EXPECT_EQ(dbIdsOf(ofVersion).size(), 1);
    CDBQuery expired = api.getActivePublicationOfVersion(8);
    EXPECT_FALSE(expired.next());
    CDBQuery ofFile = api.getActivePublicationsOfFile(5);
    EXPECT_EQ(dbIdsOf(ofFile).size(), 1);
    CDBQuery one = api.getPublishedVersions({1}, 0, 0);
    EXPECT_EQ(one.boundValues().size(), 2);
    EXPECT_EQ(dbIdsOf(one).size(), 1);
    CDBQuery both = api.getPublishedVersions({1, 2}, 0, 0);
    EXPECT_EQ(dbIdsOf(both).size(), 2);
    // An empty Space list gives an active query without rows, so callers can step through it as
    // usual.
    CDBQuery none = api.getPublishedVersions({}, 0, 0);
    EXPECT_TRUE(none.isActive());
    EXPECT_FALSE(none.next());

    // Withdrawing clears the flags and ends the publication but keeps its row, hence still 3 rows.
    ASSERT_TRUE(api.unpublishVersion(1, 5, 7, 4, now));
    CDBQuery withdrawn = api.getActivePublicationOfVersion(7);
    EXPECT_FALSE(withdrawn.next());
    EXPECT_EQ(dbValue(QStringLiteral("SELECT PublishFlags FROM tbl_publishedversion WHERE VersionID = 7")).toInt(), 0);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_publishedversion")), 3);
    // Versions 7 and 8 both belong to file 5; the publication of Space 2 remains.
    ASSERT_TRUE(api.deletePublicationsOfFile(5));
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_publishedversion")), 1);
}

TEST(DbJob, LoginsJobsAndNotifications)
{
    DbSchemaEnvironment env;
    ASSERT_TRUE(env.isCreated());
    CDBAPI api;
    quint32 a = 0, b = 0;
    ASSERT_TRUE(api.insertRegistration(&a, QStringLiteral("ann"), QStringLiteral("ann@x"), 4, "login", "servers", QByteArray()));
    ASSERT_TRUE(api.insertRegistration(&b, QStringLiteral("bob"), QStringLiteral("bob@x"), 1 | 8, "l2", "s2", "r2"));
    CDBQuery all = api.getRegistrations(0);
    EXPECT_EQ(dbIdsOf(all), (QList<quint32>{a, b}));
    CDBQuery one = api.getRegistrations(a);
    EXPECT_EQ(dbIdsOf(one), QList<quint32>{a});
    // The same finder matches on either the mail address or the user name.
    CDBQuery byMail = api.findRegistration(QStringLiteral("bob@x"));
    EXPECT_EQ(dbIdsOf(byMail), QList<quint32>{b});
    CDBQuery byName = api.findRegistration(QStringLiteral("ann"));
    EXPECT_EQ(dbIdsOf(byName), QList<quint32>{a});

    // Bit 1 marks the current login and moves from b to a without touching the other bits: a goes
    // from 4 to 5, b from 9 to 8.
    api.setCurrentLogin(a);
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Current FROM tbl_registration WHERE ID = %1").arg(a)).toInt(), 5);
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Current FROM tbl_registration WHERE ID = %1").arg(b)).toInt(), 8);
    // An unknown ID still clears the mark, so no login is current afterwards.
    api.setCurrentLogin(999);
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_registration WHERE (Current & 1) != 0")), 0);

    ASSERT_TRUE(api.setRegistrationLogin(a, QStringLiteral("anne"), QStringLiteral("anne@x"), "login2"));
    ASSERT_TRUE(api.setRegistrationServerList(a, "servers2"));
    ASSERT_TRUE(api.setRegistrationRepoData(a, "repo"));
    CDBQuery row = api.getRegistrations(a);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getString(QStringLiteral("UserRegName")), QStringLiteral("anne"));
    EXPECT_EQ(row.getByteArray(QStringLiteral("LoginData")), QByteArray("login2"));
    EXPECT_EQ(row.getByteArray(QStringLiteral("RegServerList")), QByteArray("servers2"));
    EXPECT_EQ(row.getByteArray(QStringLiteral("RegRepoData")), QByteArray("repo"));

    ASSERT_TRUE(api.insertRegServerMessage(a, 3, 0, "job1"));
    ASSERT_TRUE(api.insertRegServerMessage(b, 3, 1, "other"));
    ASSERT_TRUE(api.insertRegServerMessage(a, 4, 2, "job2"));
    // The jobs are read after a reopen, so they have to come from the database itself.
    env.reopen();
    QList<QByteArray> jobs;
    quint32 after = 0;
    for (;;) {
        CDBQuery next = api.getNextRegServerMessage(a, after);
        if (!next.next())
            break;
        // The ID just read is the position for the next call. The message of b lies between the
        // two jobs and must be passed over.
        after = next.getUInt(QStringLiteral("ID"));
        jobs << next.getByteArray(QStringLiteral("MessageText"));
    }
    EXPECT_EQ(jobs, (QList<QByteArray>{"job1", "job2"}));
    // The loop leaves before it changes the position, so after is still the ID of job2.
    ASSERT_TRUE(api.deleteRows(QStringLiteral("tbl_regservermessage"), QStringLiteral("ID"), after));
    // Position 0 starts from the beginning again; reading a message does not remove it.
    CDBQuery first = api.getNextRegServerMessage(a, 0);
    ASSERT_TRUE(first.next());
    EXPECT_EQ(first.getByteArray(QStringLiteral("MessageText")), QByteArray("job1"));

    ASSERT_TRUE(api.insertNotificationMessage(a, 3, 5, 6, QDateTime::fromMSecsSinceEpoch(10, Qt::UTC),
                                              QStringLiteral("subj"), QStringLiteral("text"), QStringLiteral("r1;r2")));
    ASSERT_TRUE(api.insertNotificationMessage(a, 3, 0, 0, QDateTime(), QStringLiteral("s2"), QString(), QStringLiteral("r")));
    CDBQuery messages = api.getNotificationMessages(a);
    const QList<quint32> ids = dbIdsOf(messages);
    // Has to stop the test on a wrong size, because ids[0] is used below.
    ASSERT_EQ(ids.size(), 2);
    // The insert calls take no type, yet both rows are stored with Type 1.
    EXPECT_EQ(dbCount(QStringLiteral("SELECT COUNT(*) FROM tbl_notificationmessage WHERE Type = 1")), 2);
    ASSERT_TRUE(api.setNotificationReceivers(ids[0], QStringLiteral("r2")));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT Receivers FROM tbl_notificationmessage WHERE ID = %1").arg(ids[0])).toString(),
              QStringLiteral("r2"));
}
