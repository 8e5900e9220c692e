// The activity rows as the fetcher builds them from a real Space's members,
// comments, versions and publications: grouping by UTC day, kind and member,
// the window's lower bound, expiries, and the cheap automatic check.
#include <gtest/gtest.h>

#include "ActivityTestUtil.h"
#include "core/CSpace.h"

namespace {

using A = CActivityListModel;
using K = CActivityFetchKey;

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class ActivityFetcherTest : public ActivityTest
{ };

// A row as it should come out. The message is either a finished text or a pattern whose %1 is
// filled from userName and whose %n is a count. With details at 0 the row must also report that it
// has none.
struct Expected
{
    QString id;
    int type;
    QString message;
    QString userName;
    int details;
};

struct EventCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Creates the events in the running test's Space and returns the rows they should give. The
    // rows cannot be constants in the table, because their IDs contain the day and the IDs of the
    // Space and the members.
    std::function<QList<Expected>(ActivityTest&)> arrange;
};

// Contains no member, which is why joins of different people on one day end up in the same row.
QString memberRowID(const QDateTime& time, quint32 space)
{
    return QStringLiteral("user_%1_%2").arg(ActivityTest::day(time)).arg(space);
}

// The part of the ID that follows a prefix such as "comment_c_". With the member in it, two
// people's comments on one day make two rows.
QString groupOf(const QDateTime& time, quint32 user, quint32 space)
{
    return QStringLiteral("%1_%2_%3").arg(ActivityTest::day(time)).arg(user).arg(space);
}

// Events made on the Space against the rows they give.
const EventCase kEventCases[] = {
    {"ThreeJoinsInOneDay",
        [](ActivityTest& t) {
            // The joins are a minute apart but on one day, so they give a single row with three
            // details. The empty first time means that nobody was invited, and no invitation is
            // counted.
            int minute = 0;
            for (const char* name : {"bob", "carol", "dave"})
                ActivityTest::setTimes(t.addMember(QLatin1String(name)), QDateTime(), ActivityTest::noon(1, minute++));
            return QList<Expected> {{memberRowID(ActivityTest::noon(1), t.spaceID()), A::UserActivities,
                QStringLiteral("%n user activity(s)."), QString(), 3}};
        }},
    {"InvitedYesterdayJoinedToday",
        [](ActivityTest& t) {
            // One member, but two days and therefore two rows. Each holds a single event, so the
            // name is already in the text and there are no details.
            ActivityTest::setTimes(t.addMember(QStringLiteral("bob")), ActivityTest::noon(2), ActivityTest::noon(1));
            return QList<Expected> {{memberRowID(ActivityTest::noon(2), t.spaceID()), A::UserActivities,
                                        QStringLiteral("bob invited to Space."), QString(), 0},
                {memberRowID(ActivityTest::noon(1), t.spaceID()), A::UserActivities,
                    QStringLiteral("bob joined Space."), QString(), 0}};
        }},
    {"CommentMadeAndDeletedTheSameDay",
        [](ActivityTest& t) {
            const ActivityTest::Member bob = t.addMember(QStringLiteral("bob"));
            quint32 v = 0;
            // The file and its version are only needed to carry the comment. They must not add a
            // row of their own, since the number of rows is compared exactly.
            const quint32 file = t.fileWithVersion(QStringLiteral("/"), QStringLiteral("notes.txt"), 0, &v);
            const quint32 id = t.comment(bob, file, v, ActivityTest::noon(1), QStringLiteral("first"));
            // Deleting the comment later that day does not cancel its creation. The two kinds have
            // separate prefixes and give one row each, both for bob, whose device did the
            // deleting.
            EXPECT_TRUE(CDBAPI().deleteComment(id, bob.device, ActivityTest::noon(1, 30)));
            const QString group = groupOf(ActivityTest::noon(1), bob.user, t.spaceID());
            return QList<Expected> {{QStringLiteral("comment_c_") + group, A::CommentCreated,
                                        QStringLiteral("%1 added %n comment(s)."), QStringLiteral("bob"), 1},
                {QStringLiteral("comment_d_") + group, A::CommentDeleted, QStringLiteral("%1 deleted %n comment(s)."),
                    QStringLiteral("bob"), 1}};
        }},
    {"PastExpiry",
        [](ActivityTest& t) {
            quint32 v = 0;
            const quint32 file = t.fileWithVersion(QStringLiteral("/"), QStringLiteral("plan.pdf"), 0, &v);
            // Published on one day and expired two days later, which makes two rows. The expiry is
            // nobody's action, so its ID has no member and its user name is empty.
            t.publish(t.local(), file, v, ActivityTest::noon(5), ActivityTest::noon(3), QStringLiteral("plan.pdf"));
            return QList<Expected> {{QStringLiteral("publish_p_") + groupOf(ActivityTest::noon(5), t.local().user,
                                                                              t.spaceID()),
                                        A::VersionPublished, QStringLiteral("%1 published %n file version(s)."),
                                        QStringLiteral("alice"), 1},
                {QStringLiteral("publish_e_%1_%2").arg(ActivityTest::day(ActivityTest::noon(3))).arg(t.spaceID()),
                    A::VersionExpired, QStringLiteral("%n file version(s) expired."), QString(), 1}};
        }},
    {"VersionsAddedAndDeleted",
        [](ActivityTest& t) {
            const ActivityTest::Member bob = t.addMember(QStringLiteral("bob"));
            const quint32 file = t.row(QStringLiteral("/"), QStringLiteral("a.txt"), 0);
            // This version and the next are a minute apart and by the same member, so they share a
            // row with two details.
            t.addedVersion(bob, file, ActivityTest::noon(2));
            const quint32 second = t.addedVersion(bob, file, ActivityTest::noon(2, 1));
            // Deleted from the local device, so the deletion is listed under alice although bob
            // added the version. It still counts among bob's two added versions.
            EXPECT_TRUE(CDBAPI().setVersionDeleted(second, 0, t.local().device, ActivityTest::noon(1)));
            return QList<Expected> {{QStringLiteral("version_c_") + groupOf(ActivityTest::noon(2), bob.user,
                                                                              t.spaceID()),
                                        A::VersionAdded, QStringLiteral("%1 added %n new file version(s)."),
                                        QStringLiteral("bob"), 2},
                {QStringLiteral("version_d_") + groupOf(ActivityTest::noon(1), t.local().user, t.spaceID()),
                    A::VersionDeleted, QStringLiteral("%1 deleted %n file version(s)."), QStringLiteral("alice"), 1}};
        }},
};

class ActivityEventTest : public ActivityTest, public ::testing::WithParamInterface<EventCase>
{ };

TEST_P(ActivityEventTest, EventsBecomeRowsByDayKindAndMember)
{
    // Has to run before the fetch, as it is what puts the events into the Space.
    const QList<Expected> expected = GetParam().arrange(*this);
    CActivityModelDataFetcher fetcher;
    const CFetchResult result = fetchOnce(fetcher, K::AllSpacesFetch);
    ASSERT_EQ(result.fetchType(), CFetchInfo::FullFetch);
    const CModelDataList rows = result.modelDataList();
    // Collected only for the failure messages, to show which rows came instead of the expected
    // ones.
    QStringList ids;
    for (const CModelData& row : rows)
        ids << row.value(A::ActivityID).toString();
    // Catches surplus rows, which the loop below would miss because it looks up expected IDs only.
    // The order of the rows is not checked.
    EXPECT_EQ(rows.size(), expected.size()) << qPrintable(ids.join(QLatin1Char(' ')));
    for (const Expected& e : expected) {
        const CModelData row = rowByID(rows, e.id);
        // An unknown ID gives an empty row. Stopping here avoids a series of misleading failures
        // on its missing values.
        ASSERT_FALSE(row.isEmpty()) << qPrintable(e.id) << " in " << qPrintable(ids.join(QLatin1Char(' ')));
        EXPECT_EQ(row.value(A::Type).toInt(), e.type);
        EXPECT_EQ(row.value(A::Message).toString(), e.message);
        EXPECT_EQ(row.value(A::MessageUserName).toString(), e.userName);
        EXPECT_EQ(row.value(A::Details).toList().size(), e.details);
        EXPECT_EQ(row.value(A::HasDetails).toBool(), e.details > 0);
        EXPECT_EQ(row.value(A::SpaceID).toUInt(), spaceID());
    }
}

// The last argument names each test after its case instead of its index in the table.
INSTANTIATE_TEST_SUITE_P(Events, ActivityEventTest, ::testing::ValuesIn(kEventCases),
                         [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

TEST_F(ActivityFetcherTest, OneJoinIsAFinishedRowAndSeveralAreAGroup)
{
    const Member bob = addMember(QStringLiteral("bob"));
    setTimes(bob, QDateTime(), noon(1));
    CActivityModelDataFetcher fetcher;
    CModelDataList rows = fetchOnce(fetcher, K::AllSpacesFetch).modelDataList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(A::IconUrl).toString(), QStringLiteral("ic_activ_user"));
    EXPECT_EQ(rows.first().value(A::UserID).toUInt(), bob.user);

    // These joins fall on the same day as bob's, so the next fetch must turn the existing row into
    // a group rather than add rows.
    for (const char* name : {"carol", "dave"})
        setTimes(addMember(QLatin1String(name)), QDateTime(), noon(1, 5));
    rows = fetchOnce(fetcher, K::AllSpacesFetch).modelDataList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(A::IconUrl).toString(), QStringLiteral("ic_activ_group"));
    // A group belongs to no single member, so the user ID falls back to 0.
    EXPECT_EQ(rows.first().value(A::UserID).toUInt(), 0u);
    // The row carries the time of its latest event, not that of bob's earlier join.
    EXPECT_EQ(rows.first().value(A::Timestamp).toDateTime(), noon(1, 5));
}

TEST_F(ActivityFetcherTest, AnEventAtTheBoundIsLeftOutAndAFutureExpiryOnlyMovesTheRecentTime)
{
    const QDateTime bound = CActivityModelDataFetcher::globalLowerBound();
    // The bound itself is excluded: bob joins exactly on it and gives no row, while carol, one
    // millisecond later, does.
    setTimes(addMember(QStringLiteral("bob")), QDateTime(), bound);
    setTimes(addMember(QStringLiteral("carol")), QDateTime(), bound.addMSecs(1));
    quint32 v = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("plan.pdf"), 0, &v);
    const QDateTime future = QDateTime::currentDateTimeUtc().addDays(3);
    // Neither end of this publication may give a row: it was published exactly at the bound, and
    // its expiry is still three days ahead.
    publish(local(), file, v, bound, future, QStringLiteral("plan.pdf"));

    CActivityModelDataFetcher fetcher;
    const CModelDataList rows = fetchOnce(fetcher, K::AllSpacesFetch).modelDataList();
    ASSERT_EQ(rows.size(), 1) << "only carol's join lies after the bound";
    EXPECT_EQ(rows.first().value(A::Message).toString(), QStringLiteral("carol joined Space."));
    // The expiry counts for the Space's recent time although it has not happened yet and has no
    // row.
    EXPECT_EQ(m_Space->getRecentActivityTime().toMSecsSinceEpoch(), future.toMSecsSinceEpoch());
}

TEST_F(ActivityFetcherTest, DetailsNameTheFileAndThePublicationName)
{
    quint32 v = 0;
    row(QStringLiteral("/"), QStringLiteral("docs"), CDBFileFlag::Directory);
    // The folder is passed with a trailing slash, and the path expected further down must still
    // have just one: /docs/plan.pdf.
    const quint32 file = fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("plan.pdf"), 0, &v);
    comment(local(), file, v, noon(1), QStringLiteral("<b>look</b>"));
    // File and version 0 make this a comment on the Space itself, so its detail has no path to
    // show.
    comment(local(), 0, 0, noon(1, 1), QStringLiteral("on the Space"));
    publish(local(), file, v, noon(1, 2), QDateTime(), QStringLiteral("public.pdf"));
    CActivityModelDataFetcher fetcher;
    const CModelDataList rows = fetchOnce(fetcher, K::AllSpacesFetch).modelDataList();
    // Day, member and Space are the same for the comments and the publication, so this one group
    // serves both lookups and only the prefix differs.
    const QString group = QStringLiteral("%1_%2_%3").arg(day(noon(1))).arg(local().user).arg(spaceID());
    const QVariantList comments = rowByID(rows, QStringLiteral("comment_c_") + group).value(A::Details).toList();
    ASSERT_EQ(comments.size(), 2);
    QVariantMap onFile;
    QVariantMap onSpace;
    // Sorted by file ID so that the test does not depend on the order of the details. If both
    // named the same file, one map would stay empty and the checks below would fail.
    for (const QVariant& entry : comments)
        (entry.toMap().value("FileID").toUInt() == file ? onFile : onSpace) = entry.toMap();
    EXPECT_EQ(onFile.value("DetailMessage").toString(), QStringLiteral("<b>look</b>")) << "peer text as it is";
    EXPECT_TRUE(onFile.value("HasSubDetail").toBool());
    EXPECT_EQ(onFile.value("DetailSubMessage").toString(), QStringLiteral("/docs/plan.pdf"));
    // Shortening in the middle keeps both the start of the path and the file name readable.
    EXPECT_EQ(onFile.value("DetailSubMessageElideMode").toInt(), int(Qt::ElideMiddle));
    EXPECT_EQ(onSpace.value("DetailMessage").toString(), QStringLiteral("on the Space"));
    EXPECT_FALSE(onSpace.value("HasSubDetail").toBool());
    EXPECT_EQ(onSpace.value("VersionID").toUInt(), 0u);
    const QVariantList published = rowByID(rows, QStringLiteral("publish_p_") + group).value(A::Details).toList();
    ASSERT_EQ(published.size(), 1);
    // The publication has a name of its own, public.pdf. The detail shows that name, while
    // FilePathAndName still leads to the file in the Space.
    EXPECT_EQ(published.first().toMap().value("DetailSubMessage").toString(), QStringLiteral("published as: public.pdf"));
    EXPECT_EQ(published.first().toMap().value("FilePathAndName").toString(), QStringLiteral("/docs/plan.pdf"));
}

TEST_F(ActivityFetcherTest, TheAutomaticCheckAnswersNothingUntilALogAdvances)
{
    setTimes(addMember(QStringLiteral("bob")), QDateTime(), noon(1));
    m_Space->record().LogPosition = QByteArray("1:100");
    CActivityModelDataFetcher fetcher;
    const CFetchResult first = fetchOnce(fetcher, K::AllSpacesBackgroundFetch);
    EXPECT_EQ(first.fetchType(), CFetchInfo::FullFetch) << "no positions stored yet: a full fetch";
    EXPECT_EQ(first.modelDataList().size(), 1);
    // The log position is still the one seen by the previous fetch, so the automatic check has
    // nothing to answer.
    EXPECT_EQ(fetchOnce(fetcher, K::AllSpacesBackgroundFetch).fetchType(), CFetchInfo::NoFetch);
    // A fetch asked for by the user is not held back by an unchanged position.
    EXPECT_EQ(fetchOnce(fetcher, K::AllSpacesFetch).fetchType(), CFetchInfo::FullFetch) << "asked by the user";
    m_Space->record().LogPosition = QByteArray("1:200");
    EXPECT_EQ(fetchOnce(fetcher, K::AllSpacesBackgroundFetch).fetchType(), CFetchInfo::FullFetch);
    // The fetch before this one took note of the new position, so one advance of the log leads to
    // one full fetch only.
    EXPECT_EQ(fetchOnce(fetcher, K::AllSpacesBackgroundFetch).fetchType(), CFetchInfo::NoFetch);
}

TEST_F(ActivityFetcherTest, ASingleSpaceFetchReadsSinceTheLastViewAndClearsTheCount)
{
    setTimes(addMember(QStringLiteral("bob")), QDateTime(), noon(3));
    setTimes(addMember(QStringLiteral("carol")), QDateTime(), noon(1));
    // Lies between the two joins: bob's on day 3 was already seen, carol's on day 1 is new.
    ASSERT_TRUE(m_Space->setLastViewTime(noon(2), false));
    // Starts above 0 so that the reset done by the fetch can be seen.
    ASSERT_TRUE(m_Space->setNewActivityCount(4));
    CActivityModelDataFetcher fetcher;
    const CModelDataList rows = fetchOnce(fetcher, K::SingleSpaceFetch, spaceID()).modelDataList();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(A::Message).toString(), QStringLiteral("carol joined Space."));
    EXPECT_EQ(m_Space->getNewActivityCount(), 0);
    // An ID that matches no Space is answered with no fetch, not with a full fetch that happens to
    // be empty.
    EXPECT_EQ(fetchOnce(fetcher, K::SingleSpaceFetch, 999999).fetchType(), CFetchInfo::NoFetch)
        << "an unknown Space";
}

} // namespace
