// The activity feed on a real Space: the count of new activities for the
// badges, the time window, the search inside details, the day-grouped sort
// and the navigation from a clicked row or detail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "ActivityTestUtil.h"
#include "core/CSpace.h"

namespace {

using A = CActivityListModel;
using K = CActivityFetchKey;

// Stores members, comments and file versions in a real Space at chosen times, fetches them through
// the feed model and checks the rows. A test that reads rows writes its events first, then creates
// the model and waits for the asynchronous answer, since the list is empty until then. The
// last-view time and the window length live in the application's settings, so the base fixture
// sets them before a test and puts them back afterwards. Event times count back from noon UTC
// today, which keeps events a few minutes apart on the same UTC day.
class ActivityListModelTest : public ActivityTest
{
public:
    // Waits for the model's answer to a full fetch of all Spaces.
    static bool fetched(A& model, bool userRequested = true)
    {
        // The spy has to exist before the refresh starts, or an answer delivered early would go
        // unseen and the wait would fail.
        QSignalSpy spy(&model, &CDataListModel::dataFetched);
        model.refreshGlobal(userRequested);
        return qmWaitFor([&] { return !spy.isEmpty(); });
    }

    static QStringList messages(const A& model)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts << model.getModelData(row).value(A::Message).toString();
        return texts;
    }

    // A fatal gtest assertion needs a function returning void, and it leaves just this helper: the
    // calling test goes on after a failure here.
    static void setLastView(const QDateTime& time)
    {
        ASSERT_TRUE(settings()->setSetting(ESetting::LastActivityViewTime, qlonglong(time.toMSecsSinceEpoch())));
    }
};

TEST_F(ActivityListModelTest, NewActivitiesAreCountedFromTheNewestEnd)
{
    // Four member rows on four days, newest first by default.
    int daysBack = 1;
    // The counter gives bob 1 day back, carol 2, dave 3 and erin 4, so bob's row is the newest and
    // erin's the oldest.
    for (const char* name : {"bob", "carol", "dave", "erin"})
        setTimes(addMember(QLatin1String(name)), QDateTime(), noon(daysBack++));
    struct Case
    {
        const char* name;
        A::SortType sort;
        QDateTime lastView;
        uint count;
    };
    // Erin joined at 12:00 four days back. A last view at 12:30 that day has seen her row but not
    // the three later ones, hence 3. Six days back lies before all four rows, and 12:30 today lies
    // after them.
    const Case cases[] = {
        {"newest first: the first three are new", A::NumericalDesc, noon(4, 30), 3},
        {"oldest first: counted from the last row back", A::NumericalAsc, noon(4, 30), 3},
        {"oldest first, everything new, the first row included", A::NumericalAsc, noon(6), 4},
        {"all seen", A::NumericalDesc, noon(0, 30), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case starts with a count of 0, so the signal count below belongs to
        // this case alone.
        A model(A::SSID_None, QStringLiteral("activity"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy counted(&model, &A::newActivitiesCountChanged);
        // The order is set before the fetch, so the new rows are counted in a list that already
        // has this order: from the first row under newest first, from the last under oldest first.
        model.sort(c.sort, false);
        setLastView(c.lastView);
        ASSERT_TRUE(fetched(model));
        ASSERT_EQ(model.rowCount(), 4);
        EXPECT_EQ(model.newActivitiesCount(), c.count);
        // With everything seen the count stays at its initial 0, so no signal is due. In the other
        // cases it goes from 0 straight to its final value in one step.
        EXPECT_EQ(counted.size(), c.count == 0 ? 0 : 1) << "announced only when it changes";
        // Looking at the feed marks everything as seen.
        model.updateLastViewTime();
        EXPECT_EQ(model.newActivitiesCount(), 0u);
    }
}

TEST_F(ActivityListModelTest, AOneSpaceFeedLeavesTheCountAlone)
{
    // Bob's join one day back is later than both last-view times set below, three and five days
    // back. It would count as new if a feed of one Space counted at all.
    setTimes(addMember(QStringLiteral("bob")), QDateTime(), noon(1));
    ASSERT_TRUE(m_Space->setLastViewTime(noon(3), false));
    setLastView(noon(5));
    A model(A::SSID_None, QStringLiteral("activity"));
    QSignalSpy spy(&model, &CDataListModel::dataFetched);
    // The fetched helper asks for all Spaces, so this test starts the fetch and waits for it by
    // itself.
    model.refreshSpace(spaceID());
    ASSERT_TRUE(qmWaitFor([&] { return !spy.isEmpty(); }));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.newActivitiesCount(), 0u);
}

TEST_F(ActivityListModelTest, TheWindowStartRefusesTheFutureAndStoresDays)
{
    A model(A::SSID_None, QStringLiteral("activity"));
    QSignalSpy changed(&model, &A::minActivityViewDateTimeChanged);
    model.setMinActivityViewDateTime(QDateTime::currentDateTime().addDays(1));
    // The fixture stored 7 before the test, so reading 7 shows that the refused date wrote
    // nothing.
    EXPECT_EQ(settings()->getInt(ESetting::ActivityViewInterval), 7);
    EXPECT_TRUE(changed.isEmpty());

    // One second past local midnight, three calendar days back. The setting keeps just the whole
    // days, here 3, and loses the time of day.
    const QDateTime threeDaysBack(QDate::currentDate().addDays(-3), QTime(0, 0, 1));
    model.setMinActivityViewDateTime(threeDaysBack);
    EXPECT_EQ(settings()->getString(ESetting::ActivityViewInterval), QStringLiteral("3"));
    ASSERT_EQ(changed.size(), 1);
    // The first signal carries the exact time passed in. The one that follows through the settings
    // carries a recomputed time, which is why the check after it compares dates alone.
    EXPECT_EQ(changed.first().first().toDateTime(), threeDaysBack);
    // The hub passes the change back: the window is recomputed from now.
    EXPECT_TRUE(qmWaitFor([&] { return changed.size() >= 2; }));
    EXPECT_EQ(model.minActivityViewDateTime().date(), QDate::currentDate().addDays(-3));

    // Another setting leaves the window alone.
    const int before = changed.size();
    settings()->setSetting(ESetting::LastActivityViewTime, qlonglong(12345));
    // Two rounds of events also deliver calls that were queued during the first round, so an
    // unwanted change signal would have arrived before the counts are compared.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.size(), before);
}

TEST_F(ActivityListModelTest, SearchNarrowsDetailsOrKeepsWholeRows)
{
    const Member bob = addMember(QStringLiteral("bob"));
    quint32 v = 0;
    row(QStringLiteral("/"), QStringLiteral("reports"), CDBFileFlag::Directory);
    const quint32 file = fileWithVersion(QStringLiteral("/reports/"), QStringLiteral("budget.ods"), 0, &v);
    // Neither comment text contains the word budget. The first search below can match this comment
    // through its file's path alone.
    comment(bob, file, v, noon(1), QStringLiteral("numbers look fine"));
    // File 0 and version 0 make this a comment on the Space itself. It falls on the same UTC day
    // as the one above, so both become details of a single row.
    comment(bob, 0, 0, noon(1, 1), QStringLiteral("welcome everyone"));
    setTimes(addMember(QStringLiteral("carol")), QDateTime(), noon(2));
    A model(A::SSID_None, QStringLiteral("activity"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(fetched(model));
    // One row holds bob's two comments and the other carol's join. Bob's own join time was left
    // empty, so it adds no row.
    ASSERT_EQ(model.rowCount(), 2);

    // The row ID is built from the Julian day in UTC, the user and the Space, so the test can find
    // the row wherever sorting or filtering puts it.
    const QString commentRow = QStringLiteral("comment_c_%1_%2_%3").arg(day(noon(1))).arg(bob.user).arg(spaceID());
    // The capitals check that case is ignored: the stored file name is budget.ods.
    model.search(QStringLiteral("BUDGET"), 0);
    model.startSearch();
    ASSERT_EQ(model.rowCount(), 1) << "only the path of one comment matches";
    const CModelData narrowed = model.getModelData(0);
    EXPECT_EQ(narrowed.value(A::ActivityID).toString(), commentRow);
    const QVariantList shown = narrowed.value(A::FilteredDetails).toList();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().toMap().value("DetailMessage").toString(), QStringLiteral("numbers look fine"));
    EXPECT_EQ(narrowed.value(A::Details).toList().size(), 2) << "the full details stay";

    model.search(QStringLiteral("welcome"), 0);
    model.startSearch();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.getModelData(0).value(A::FilteredDetails).toList().size(), 1) << "a new search starts from all";

    // The Space name belongs to the row as a whole and not to one detail, so a match keeps both of
    // bob's comments in the filtered list.
    model.search(m_Space->getSpaceName(), 0);
    model.startSearch();
    EXPECT_EQ(model.rowCount(), 2) << "the Space name keeps whole rows";
    EXPECT_EQ(model.getModelData(model.getRowByIDRole(commentRow)).value(A::FilteredDetails).toList().size(), 2);

    // Clearing the text brings all rows back without a call to startSearch.
    model.search(QString(), 0);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ActivityListModelTest, AlphabeticalSortKeepsTheDaysInOrder)
{
    setTimes(addMember(QStringLiteral("aaron")), QDateTime(), noon(2));
    const Member zoe = addMember(QStringLiteral("zoe"));
    comment(zoe, 0, 0, noon(1), QStringLiteral("hello"));
    // The join is five minutes later than the comment, so sorting by time, newest first, would put
    // it on top. The ascending check at the end expects the comment row there, which shows that
    // the text decides within a day.
    setTimes(zoe, QDateTime(), noon(1, 5));
    A model(A::SSID_None, QStringLiteral("activity"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(fetched(model));
    // Without the grouping by day, aaron's row would come first in ascending order. It has to stay
    // last in both directions, because the direction applies within a day and the newer day leads
    // either way.
    for (A::SortType sort : {A::AlphabeticalAsc, A::AlphabeticalDesc}) {
        model.sort(sort, false);
        ASSERT_EQ(model.rowCount(), 3);
        EXPECT_EQ(model.getModelData(2).value(A::Message).toString(), QStringLiteral("aaron joined Space."))
            << "yesterday's row below today's, whatever the messages say";
    }
    // The untranslated stored text sorts: "%1 added" before "zoe joined".
    model.sort(A::AlphabeticalAsc, false);
    // Just yesterday's two rows are compared here; the loop has already checked the third.
    EXPECT_EQ(messages(model).mid(0, 2),
              (QStringList {QStringLiteral("%1 added %n comment(s)."), QStringLiteral("zoe joined Space.")}));
}

TEST_F(ActivityListModelTest, ClicksOpenMembersCommentsAndFiles)
{
    const Member bob = addMember(QStringLiteral("bob"));
    setTimes(bob, QDateTime(), noon(2));
    // Carol joins one minute after bob, so the two joins share one row with two details.
    setTimes(addMember(QStringLiteral("carol")), QDateTime(), noon(2, 1));
    quint32 rootVersion = 0;
    const quint32 rootFile = fileWithVersion(QStringLiteral("/"), QStringLiteral("top.txt"), 0, &rootVersion);
    const quint32 folder = row(QStringLiteral("/"), QStringLiteral("deep"), CDBFileFlag::Directory);
    const quint32 deepFile = row(QStringLiteral("/deep/"), QStringLiteral("inner.txt"), 0);
    addedVersion(bob, rootFile, noon(1));
    // Both versions come from bob on one day and land in one row, so a click there needs the
    // detail to tell which file is meant.
    addedVersion(bob, deepFile, noon(1, 1));
    const quint32 spaceComment = comment(bob, 0, 0, noon(1, 2), QStringLiteral("hi"));
    A model(A::SSID_None, QStringLiteral("activity"));
    ASSERT_TRUE(fetched(model));
    QSignalSpy users(&model, &A::showUser);
    QSignalSpy versions(&model, &A::showFileVersion);
    QSignalSpy comments(&model, &A::showSpaceComment);

    // This ID has no user part, because the joins of one day are grouped across members.
    const CModelData members = model.getModelDataByIDRole(QStringLiteral("user_%1_%2").arg(day(noon(2))).arg(spaceID()));
    ASSERT_FALSE(members.isEmpty());
    // An empty map stands for a click on the row itself rather than on one of its details.
    model.activityClicked(members, QVariantMap());
    EXPECT_TRUE(users.isEmpty()) << "a group of several members names nobody";
    model.activityClicked(members, members.value(A::Details).toList().first().toMap());
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().at(0).toUInt(), spaceID());

    const CModelData commentRow = model.getModelDataByIDRole(
        QStringLiteral("comment_c_%1_%2_%3").arg(day(noon(1))).arg(bob.user).arg(spaceID()));
    model.activityClicked(commentRow, commentRow.value(A::Details).toList().first().toMap());
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments.first().at(3).toUInt(), spaceComment);

    const CModelData added = model.getModelDataByIDRole(
        QStringLiteral("version_c_%1_%2_%3").arg(day(noon(1))).arg(bob.user).arg(spaceID()));
    QVariantMap inRoot;
    QVariantMap inFolder;
    // The file ID tells the two details apart, so their order in the row does not matter. The
    // conditional picks one of the two maps and the assignment fills it.
    for (const QVariant& entry : added.value(A::Details).toList())
        (entry.toMap().value("FileID").toUInt() == rootFile ? inRoot : inFolder) = entry.toMap();
    model.activityClicked(added, inRoot);
    ASSERT_EQ(versions.size(), 1) << "a file in the root opens at once";
    // Taking the entry out empties the spy, so the checks after the next click see that click's
    // signal alone. The chain runs from the root folder to the file, here two entries.
    QVariantList chain = versions.takeFirst().at(5).toList();
    ASSERT_EQ(chain.size(), 2);
    EXPECT_EQ(chain.at(0).toMap().value("Name").toString(), QStringLiteral("/"));
    EXPECT_EQ(chain.at(1).toMap().value("FileID").toUInt(), rootFile);
    EXPECT_EQ(chain.at(1).toMap().value("Name").toString(), QStringLiteral("top.txt"));

    model.activityClicked(added, inFolder);
    // No events are processed between the click and this check, so a signal seen here would have
    // been sent before the folder chain was fetched.
    EXPECT_TRUE(versions.isEmpty()) << "a file in a folder waits for its folder chain";
    ASSERT_TRUE(qmWaitFor([&] { return !versions.isEmpty(); }));
    chain = versions.first().at(5).toList();
    QList<uint> ids;
    for (const QVariant& entry : chain)
        ids << entry.toMap().value("FileID").toUInt();
    EXPECT_TRUE(ids.contains(folder));
    EXPECT_EQ(ids.last(), deepFile);
}

TEST_F(ActivityListModelTest, NothingFetchedKeepsTheList)
{
    setTimes(addMember(QStringLiteral("bob")), QDateTime(), noon(1));
    // The position is set before the first fetch and stays the same until the second, which
    // therefore finds nothing newer.
    m_Space->record().LogPosition = QByteArray("1:10");
    A model(A::SSID_None, QStringLiteral("activity"));
    QSignalSpy fetchedSpy(&model, &CDataListModel::dataFetched);
    // Starts the timer and also the first fetch, so no refresh call is needed here.
    model.init();
    EXPECT_TRUE(model.timerRunning());
    ASSERT_TRUE(qmWaitFor([&] { return !fetchedSpy.isEmpty(); }));
    ASSERT_EQ(model.rowCount(), 1);
    // The next automatic check finds no log advanced: the rows stay.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // Both spies are created after the first answer, so the changes made while the list was first
    // filled are not counted.
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.refreshGlobal(false);
    // The wait ends when the model is idle again instead of relying on a fetched signal, and the
    // pause after it gives a late change to the list time to show.
    ASSERT_TRUE(qmWaitFor([&] { return !model.busy(); }));
    QTest::qWait(50);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(reset.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
}

// A time zone far east of UTC, for one test.
class TimeZoneGuard
{
public:
    // Both members are filled before the body overwrites the variable. Calling tzset makes the C
    // library take over the new value.
    explicit TimeZoneGuard(const char* zone)
        : m_Had(qEnvironmentVariableIsSet("TZ"))
        , m_Old(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs on each way out of the test, a failed ASSERT included, so the changed zone does not
    // reach later tests.
    ~TimeZoneGuard()
    {
        if (m_Had)
            qputenv("TZ", m_Old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // Needed besides the old value, because qgetenv returns an empty array for an unset variable
    // as well as for an empty one.
    bool m_Had;
    QByteArray m_Old;
};

TEST_F(ActivityListModelTest, OneUtcDayIsOneSectionInEveryTimeZone)
{
    // The sign in Etc zone names is reversed: GMT-14 lies 14 hours ahead of UTC. The guard comes
    // first so that the whole test runs in this zone.
    TimeZoneGuard zone("Etc/GMT-14");
    const Member bob = addMember(QStringLiteral("bob"));
    // 12:00 UTC is 02:00 of the next day here.
    setTimes(bob, QDateTime(), noon(2));
    comment(bob, 0, 0, noon(2, 1), QStringLiteral("hello"));
    A model(A::SSID_None, QStringLiteral("activity"));
    ASSERT_TRUE(fetched(model));
    ASSERT_EQ(model.rowCount(), 2);
    // Bob's join and his comment one minute later share a UTC day, so both rows must give the same
    // section text.
    EXPECT_EQ(model.data(model.index(0), A::Section), model.data(model.index(1), A::Section));
    EXPECT_EQ(model.data(model.index(0), A::Section).toString(),
              model.getModelData(0).value(A::DateSectionString).toString());
}

} // namespace
