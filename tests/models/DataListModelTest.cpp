/*
 * Feeds fetch results into list models and checks the row order, the exact row signals, the
 * selection and the current row that come out. Tests that feed results by hand use TestedModel,
 * whose QAbstractItemModelTester runs in Fatal mode, so an inconsistent row signal ends the run
 * even where no expectation looks. The merge tests feed one result, attach a recorder or spies,
 * and feed a second, so signals of the setup are not counted. The throttle tests have no fetcher
 * and count the requests that the model emits as signals. Tests with timers need the event loop to
 * run, which is why they wait through qmWaitFor.
 */
#include <memory>

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ListModelTestUtil.h"
#include "ModelSignalRecorder.h"
#include "QmTestUtil.h"

namespace {

using Rows = CModelDataList;

// A model without a fetcher, fed results directly, under the tester.
struct TestedModel
{
    explicit TestedModel(int sortType = CAbstractListModel::NumericalAsc)
        : model(nullptr, sortType)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    { }
    // The result is stamped with the model's current key, because onNewData refuses a result for
    // another key. Returns whether the model applied it.
    bool feed(const Rows& rows) { return model.onNewData(fullResult(model.key(), rows)); }

    // Must stay above the tester: members are built in this order and destroyed in reverse, so the
    // tester gets a live model and goes before it.
    CTestListModel model;
    QAbstractItemModelTester tester;
};

// Works on its own copy of the row, so shared rows such as those of kOneThreeFive can be passed in
// and stay as they are.
CModelData withNote(CModelData row, const QString& note)
{
    row.insert(CTestListModel::Note, note);
    return row;
}

// A model's own roles carry the scope, an underscore and the enum key with a small first letter:
// ItemID in scope "version" becomes "version_itemID". Section and Selected, which come from the
// base class, stay without the scope.
TEST(DataListModelTest, NamesItsRolesAfterItsScope)
{
    CTestListModel model(nullptr, CAbstractListModel::AlphabeticalAsc, CAbstractListModel::SSID_None,
                         QStringLiteral("version"));
    const QHash<int, QByteArray> roles = model.roleNames();
    EXPECT_EQ(roles.value(CTestListModel::ItemID), QByteArray("version_itemID"));
    EXPECT_EQ(roles.value(CTestListModel::Size), QByteArray("version_size"));
    EXPECT_EQ(roles.value(CAbstractListModel::Section), QByteArray("section"));
    EXPECT_EQ(roles.value(CAbstractListModel::Selected), QByteArray("selected"));
    // With an empty scope the underscore goes too, so Name becomes plain "name".
    EXPECT_EQ(CDataListModel::makeRoleNames(CTestListModel::staticMetaObject, QString()).value(CTestListModel::Name),
              QByteArray("name"));
}

TEST(DataListModelTest, AnswersRowsByNumberAndIdentity)
{
    TestedModel t;
    ASSERT_TRUE(t.feed({testRow(1, "a", 1), testRow(2, "b", 2), testRow(3, "c", 3)}));
    const QModelIndex second = t.model.index(1, 0);
    EXPECT_EQ(t.model.data(second, CAbstractListModel::Section).toString(), QStringLiteral("item"));
    EXPECT_EQ(t.model.getVariant(2).value(QStringLiteral("index")).toInt(), 2);
    // With true as second argument the map carries -1 as its index instead of the row number; the
    // row asked for is still 2.
    EXPECT_EQ(t.model.getVariant(2, true).value(QStringLiteral("index")).toInt(), -1);
    EXPECT_EQ(t.model.getVariant(2).value(QStringLiteral("item_name")).toString(), QStringLiteral("c"));
    EXPECT_TRUE(t.model.getVariant(99).isEmpty());
    EXPECT_EQ(t.model.getRowByIDRole(3), 2);
    EXPECT_EQ(t.model.getRowByIDRole(9), -1);
    // The answer has one entry for each identity asked for, in that order. The unknown 9 gives an
    // empty row instead of being skipped, so callers can match answers to questions by position.
    const Rows byIds = t.model.getModelDataByIDRoles({2, 9});
    ASSERT_EQ(byIds.size(), 2);
    EXPECT_EQ(byIds.at(0).value(CTestListModel::Name).toString(), QStringLiteral("b"));
    EXPECT_TRUE(byIds.at(1).isEmpty());
}

TEST(DataListModelTest, SelectingARowMakesItCurrentAndAnnouncesBothOnce)
{
    TestedModel t;
    t.feed({testRow(1, "a", 1), testRow(2, "b", 2), testRow(3, "c", 3)});
    QSignalSpy selection(&t.model, &CAbstractListModel::selectionChanged);
    QSignalSpy current(&t.model, &CAbstractListModel::currentIndexChanged);
    // Selecting through setData also moves the current row, so one call has to raise both signals,
    // each a single time.
    ASSERT_TRUE(t.model.setData(t.model.index(1, 0), true, CAbstractListModel::Selected));
    EXPECT_TRUE(t.model.data(t.model.index(1, 0), CAbstractListModel::Selected).toBool());
    EXPECT_EQ(selection.count(), 1);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 1);
    // A row number beyond the list leaves no current row.
    t.model.setCurrentIndex(5);
    ASSERT_EQ(current.count(), 2);
    EXPECT_EQ(current.at(1).at(0).toInt(), -1);
    // Row 7 is also beyond the three rows and comes down to -1, which the current row already is
    // after 5, so no third signal may follow.
    t.model.setCurrentIndex(7);
    EXPECT_EQ(current.count(), 2);
    t.model.clearSelection();
    EXPECT_EQ(selection.count(), 2);
    EXPECT_TRUE(t.model.getModelDataSelection().isEmpty());
}

struct MergeCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits only, as GoogleTest requires.
    const char* name;
    Rows before;
    Rows after;
    // The row signals in the order they are raised. Each range counts rows as the list stands at
    // that moment, after the signals before it, and not as it stood at the start.
    QStringList signalsSeen;
    // Comes last and has a default, so cases in numerical order can leave it out of their braces.
    int sortType = CAbstractListModel::NumericalAsc;
};

// The parameterised cases run as the suite Cases/MergeTest, so the plain TEST(MergeTest, ...)
// tests further down form a suite of their own and do not clash with this fixture.
class MergeTest : public ::testing::TestWithParam<MergeCase>
{ };

TEST_P(MergeTest, AnnouncesExactlyTheRowsThatDiffer)
{
    const MergeCase& c = GetParam();
    TestedModel t(c.sortType);
    t.feed(c.before);
    // Attached after the first feed, so the reset which fills the list is not part of what the
    // case expects.
    ModelSignalRecorder recorder(&t.model);
    QSignalSpy fetched(&t.model, &CDataListModel::dataFetched);
    ASSERT_TRUE(t.feed(c.after));
    EXPECT_EQ(recorder.seen, c.signalsSeen);
    // dataFetched comes once for each applied result, even when no row differs and the recorder
    // stays empty, so listeners can rely on it as the end of a fetch.
    EXPECT_EQ(fetched.count(), 1);
    // Whatever the signals, the list ends as the result.
    Rows expected = c.after;
    ASSERT_EQ(t.model.rowCount(), expected.size());
    QList<int> ids;
    for (const CModelData& row : expected)
        ids << row.value(CTestListModel::ItemID).toInt();
    // Works out the expected order from the sizes alone, looking each row up by its identity so
    // that the comparison does not depend on the model's row numbers.
    std::sort(ids.begin(), ids.end(), [&](int a, int b) {
        return t.model.getModelDataByIDRole(a).value(CTestListModel::Size).toLongLong()
               < t.model.getModelDataByIDRole(b).value(CTestListModel::Size).toLongLong();
    });
    // The ids were ordered by ascending size, which is the model's order under NumericalAsc only.
    // A case in text order is checked by its row count and contents.
    if (c.sortType == CAbstractListModel::NumericalAsc) {
        EXPECT_EQ(modelIds(t.model), ids);
    }
    // Compares whole rows, found by identity, so a role that was left over or lost in the merge
    // fails here in any sort order.
    for (const CModelData& row : expected)
        EXPECT_EQ(t.model.getModelDataByIDRole(row.value(CTestListModel::ItemID)), row);
}

// Size equals identity, and the gaps at 0, 2, 4 and from 6 on let a case insert rows before,
// between and after these.
const Rows kOneThreeFive{testRow(1, "one", 1), testRow(3, "three", 3), testRow(5, "five", 5)};

// Filling an empty list or emptying a filled one is one reset; other differences come as ranges of
// rows. RunsOfRows traced from 1,3,5: insert 0-0 gives 0,1,3,5; remove 1-1 gives 0,3,5; insert 1-1
// gives 0,2,3,5; remove 2-2 gives 0,2,5; insert 2-2 gives 0,2,4,5; insert 4-5 adds 6 and 7 in one
// signal. A new row thus goes in before the larger old row behind it is taken out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTest,
    ::testing::Values(
        MergeCase{"FirstRowsReset", {}, kOneThreeFive, {"reset"}},
        MergeCase{"EmptyResultResets", kOneThreeFive, {}, {"reset"}},
        MergeCase{"UnchangedListIsSilent", kOneThreeFive, kOneThreeFive, {}},
        MergeCase{"InsertThenRemove",
                  kOneThreeFive,
                  {testRow(1, "one", 1), testRow(2, "two", 2), testRow(5, "five", 5)},
                  {"insert 1-1", "remove 2-2"}},
        MergeCase{"OneChangedRole",
                  kOneThreeFive,
                  {withNote(testRow(1, "one", 1), "new"), testRow(3, "three", 3), testRow(5, "five", 5)},
                  {"changed 0-0 [item_note]"}},
        MergeCase{"ChangedRoleInTheOldRowOnly",
                  {withNote(testRow(1, "one", 1), "old"), testRow(3, "three", 3)},
                  {testRow(1, "one", 1), testRow(3, "three", 3)},
                  {"changed 0-0 [item_note]"}},
        MergeCase{"RunsOfRows",
                  kOneThreeFive,
                  {testRow(0, "zero", 0), testRow(2, "two", 2), testRow(4, "four", 4), testRow(5, "five", 5),
                   testRow(6, "six", 6), testRow(7, "seven", 7)},
                  {"insert 0-0", "remove 1-1", "insert 1-1", "remove 2-2", "insert 2-2", "insert 4-5"}},
        // Two rows of one sort value are told apart by their identity.
        MergeCase{"TiesRemoveTheRightRow",
                  {testRow(1, "x", 7), testRow(2, "x", 7)},
                  {testRow(2, "x", 7)},
                  {"remove 0-0"}},
        MergeCase{"TiesInsertTheRightRow",
                  {testRow(2, "x", 7)},
                  {testRow(1, "x", 7), testRow(2, "x", 7)},
                  {"insert 0-0"}},
        MergeCase{"ARenameInTextOrderIsAChange",
                  {testRow(1, "report", 1)},
                  {testRow(1, "Report", 1)},
                  {"changed 0-0 [item_name]"},
                  CAbstractListModel::AlphabeticalAsc}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return std::string(info.param.name); });

// A row that gains a role has changed: the roles of both rows count.
TEST(MergeTest, ARoleOnlyTheNewRowHasIsAChange)
{
    TestedModel t;
    t.feed(kOneThreeFive);
    ModelSignalRecorder recorder(&t.model);
    t.feed({withNote(testRow(1, "one", 1), "new"), testRow(3, "three", 3), testRow(5, "five", 5)});
    EXPECT_EQ(recorder.seen, QStringList{"changed 0-0 [item_note]"});
    EXPECT_EQ(t.model.getModelData(0).value(CTestListModel::Note).toString(), QStringLiteral("new"));
}

// A refresh usually brings the rows in the order of the one before; the
// model then takes the order it sorted them into last. Whatever changed in
// between must still come through, as if the rows were sorted afresh.
TEST(MergeTest, AResultInTheOrderOfTheLastOneEndsAsSortedAfresh)
{
    constexpr int kRows = 150; // text sorts by collation keys from 100 rows on
    // Brings the rows in the same raw order on each call, whatever has changed in them. That is
    // what makes each feed after the first a result in the order of the last one.
    const auto raw = [](const QMap<int, CModelData>& changed) {
        Rows rows;
        for (int i = 0; i < kRows; ++i) {
            // 37 and 150 share no factor, so i runs through each id from 0 to 149 exactly once,
            // scrambled but repeatable: 0, 37, 74, 111, 148, 35 and so on.
            const int id = (i * 37) % kRows;
            rows << changed.value(id, testRow(id, QStringLiteral("file %1").arg(id), id));
        }
        return rows;
    };
    // A new model has no earlier order to take over, so its sequence is the reference for the
    // model under test.
    const auto sortedAfresh = [](const Rows& rows, CAbstractListModel::SortType type) {
        CTestListModel fresh(nullptr, type);
        fresh.onNewData(fullResult(fresh.key(), rows));
        return modelIds(fresh);
    };
    TestedModel t(CAbstractListModel::AlphabeticalAsc);
    t.feed(raw({}));
    // Both row numbers are read before any step runs; later the rename moves rows, and the
    // expected signals need the places from before it.
    const int noteRow = t.model.getRowByIDRole(5);
    const int renamedRow = t.model.getRowByIDRole(7);

    struct Step
    {
        const char* what;
        QMap<int, CModelData> changed;
        QStringList signalsSeen;
        CAbstractListModel::SortType sortType;
    };
    // Each step feeds a complete result, so the steps after "a note" have to repeat this row.
    // Without it the row would lose its note and announce one more change.
    const CModelData noted = withNote(testRow(5, QStringLiteral("file 5"), 5), QStringLiteral("n"));
    // "zz" sorts behind every "file n". The row is removed from its old place first, which leaves
    // 149 rows, and then inserted at 149, the last row of 150.
    const CModelData renamed = testRow(7, QStringLiteral("zz"), 7);
    // Each step's rows differ from the step before by what it names.
    const QList<Step> steps {
        {"unchanged", {}, {}, CAbstractListModel::AlphabeticalAsc},
        {"a note", {{5, noted}}, {QStringLiteral("changed %1-%1 [item_note]").arg(noteRow)},
         CAbstractListModel::AlphabeticalAsc},
        {"a new name moves its row", {{5, noted}, {7, renamed}},
         {QStringLiteral("remove %1-%1").arg(renamedRow), QStringLiteral("insert %1-%1").arg(kRows - 1)},
         CAbstractListModel::AlphabeticalAsc},
        {"the same rows in the other direction", {{5, noted}, {7, renamed}}, {},
         CAbstractListModel::AlphabeticalDesc},
    };
    for (const Step& step : steps) {
        // Sorting before the recorder is attached keeps its signals out of the step. The feed
        // after it must use the new direction, although the raw rows come in the same order as
        // before.
        if (t.model.sortType() != step.sortType)
            t.model.sort(step.sortType, false);
        ModelSignalRecorder recorder(&t.model);
        const Rows rows = raw(step.changed);
        ASSERT_TRUE(t.feed(rows));
        EXPECT_EQ(recorder.seen, step.signalsSeen) << step.what;
        EXPECT_EQ(modelIds(t.model), sortedAfresh(rows, step.sortType)) << step.what;
        for (const CModelData& row : rows)
            EXPECT_EQ(t.model.getModelDataByIDRole(row.value(CTestListModel::ItemID)), row) << step.what;
    }
}

TEST(MergeTest, SelectionAndCurrentRowFollowTheirRowsAmongTies)
{
    TestedModel t;
    t.feed({testRow(1, "x", 7), testRow(2, "x", 7), testRow(3, "y", 9)});
    // Identities 1 and 2 both have size 7 and lie in that order, so row 1 is identity 2. Selecting
    // it makes it current as well.
    t.model.setData(t.model.index(1, 0), true, CAbstractListModel::Selected);
    ASSERT_EQ(t.model.getModelDataCurrentIndex().value(CTestListModel::ItemID).toInt(), 2);
    QSignalSpy selection(&t.model, &CAbstractListModel::selectionChanged);
    QSignalSpy current(&t.model, &CAbstractListModel::currentIndexChanged);
    QSignalSpy currentData(&t.model, &CDataListModel::currentIndexModelDataChanged);
    // The other row of the same size goes; the selected one changes its note.
    t.feed({withNote(testRow(2, "x", 7), "kept"), testRow(3, "y", 9)});
    EXPECT_EQ(t.model.getModelDataCurrentIndex().value(CTestListModel::ItemID).toInt(), 2);
    ASSERT_EQ(current.count(), 1);
    // With identity 1 gone, identity 2 moves from row 1 to row 0. The current row and the
    // selection must both follow the identity; keeping row number 1 would point them at identity
    // 3.
    EXPECT_EQ(current.at(0).at(0).toInt(), 0);
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).value<QSet<int>>(), QSet<int>{0});
    ASSERT_EQ(t.model.getModelDataSelection().size(), 1);
    EXPECT_EQ(t.model.getModelDataSelection().at(0).value(CTestListModel::ItemID).toInt(), 2);
    // The current row has moved and its note has changed, yet its data is announced only once,
    // with the new note already in it.
    ASSERT_EQ(currentData.count(), 1);
    EXPECT_EQ(currentData.at(0).at(0).value<CModelData>().value(CTestListModel::Note).toString(),
              QStringLiteral("kept"));
    // The selection is not written into the row itself, even though data() answers the Selected
    // role. Rows from a result do not carry that role, and whole rows are compared with them.
    EXPECT_FALSE(t.model.getModelData(0).contains(CAbstractListModel::Selected));
}

TEST(MergeTest, TheCurrentRowMovesWithInsertionsAndGoesWithItsRow)
{
    TestedModel t;
    t.feed(kOneThreeFive);
    t.model.setCurrentIndex(1);
    QSignalSpy current(&t.model, &CAbstractListModel::currentIndexChanged);
    // Identity 0 goes in before the current row, so identity 3 moves from row 1 to row 2 without
    // anyone setting it.
    t.feed({testRow(0, "zero", 0), testRow(1, "one", 1), testRow(3, "three", 3), testRow(5, "five", 5)});
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 2);
    t.feed({testRow(0, "zero", 0), testRow(5, "five", 5)});
    ASSERT_EQ(current.count(), 2);
    EXPECT_EQ(current.at(1).at(0).toInt(), -1);
    // When the current row's own row is removed, both arguments are -1; the row that takes its
    // place, identity 5, does not become current.
    EXPECT_EQ(current.at(1).at(1).toInt(), -1);
}

TEST(MergeTest, AResetDropsSelectionAndCurrentRow)
{
    TestedModel t;
    t.feed(kOneThreeFive);
    t.model.setData(t.model.index(0, 0), true, CAbstractListModel::Selected);
    QSignalSpy selection(&t.model, &CAbstractListModel::selectionChanged);
    QSignalSpy currentData(&t.model, &CDataListModel::currentIndexModelDataChanged);
    // Emptying the list is a reset, which names no removed rows, so the model has to drop the
    // selection and the current row itself and tell listeners about each.
    t.feed({});
    EXPECT_EQ(selection.count(), 1);
    EXPECT_FALSE(t.model.getModelDataCurrentIndex().size());
    EXPECT_EQ(currentData.count(), 1);
}

TEST(DataListModelTest, IgnoresResultsForAnotherKey)
{
    TestedModel t;
    QSignalSpy fetched(&t.model, &CDataListModel::dataFetched);
    EXPECT_FALSE(t.model.onNewData(fullResult(QStringLiteral("other"), kOneThreeFive)));
    // A default-made result is refused like one for another key. Neither raises dataFetched, so
    // listeners never take a refused result for a finished fetch.
    EXPECT_FALSE(t.model.onNewData(CFetchResult()));
    EXPECT_EQ(fetched.count(), 0);
    EXPECT_EQ(t.model.rowCount(), 0);
}

TEST(DataListModelTest, FetchResultEmptyOnlyAfterAnAppliedEmptyResult)
{
    TestedModel t;
    QSignalSpy emptyChanged(&t.model, &CAbstractListModel::fetchResultEmptyChanged);
    // Having no rows is not enough for the flag: before any result it is false, which lets a view
    // tell "nothing fetched yet" from "fetched and empty".
    EXPECT_FALSE(t.model.fetchResultEmpty());
    t.feed({});
    EXPECT_TRUE(t.model.fetchResultEmpty());
    EXPECT_EQ(emptyChanged.count(), 1);
    t.feed(kOneThreeFive);
    EXPECT_FALSE(t.model.fetchResultEmpty());
    // clear() leaves no rows either, but it is not a result, so the flag stays false.
    t.model.clear();
    EXPECT_EQ(t.model.rowCount(), 0);
    EXPECT_FALSE(t.model.fetchResultEmpty());
}

TEST(DataListModelTest, PartialResultsRemoveAppendAndPlaceRows)
{
    TestedModel t;
    t.feed(kOneThreeFive);
    CFetchResult partial(CFetchInfo::PartialFetch, t.model.key());
    // An empty row stands for an identity that no longer exists. From 1,3,5 this takes out 3, adds
    // 4 with size 4 and gives 5 the size 0, which moves it to the front: 5,1,4. Identity 8 was
    // never in the list, and its removal is passed over.
    QMap<QVariant, CModelData> rows;
    rows.insert(3, CModelData());
    rows.insert(4, testRow(4, "four", 4));
    rows.insert(5, testRow(5, "five", 0));
    rows.insert(8, CModelData());
    partial.setPartialModelData(rows);
    ASSERT_TRUE(t.model.onNewData(partial));
    EXPECT_EQ(modelIds(t.model), (QList<int>{5, 1, 4}));
    EXPECT_EQ(t.model.getRowByIDRole(4), 2);
}

// ---- Sending requests

class RequestingModel : public CTestListModel
{
public:
    // A running timer counts as well as a stored request, so false means that neither is left to
    // send something later.
    bool holdsARequest() const { return m_ThrottleTimer.isActive() || m_ThrottledRequest.isValid(); }
    bool gathersIdentities() const { return !m_PendingPartialKeys.isEmpty(); }
};

TEST(ThrottleTest, TenCallsMakeOneRequestNowAndOneAfterTheLast)
{
    // A burst is ten calls well within the throttle's interval. A loaded
    // machine may stop this thread in the middle of one: such a burst is not
    // one, and a fresh model gets another.
    std::unique_ptr<RequestingModel> model;
    std::unique_ptr<QSignalSpy> requests;
    QElapsedTimer sinceLast;
    bool quick = false;
    for (int attempt = 0; attempt < 20 && !quick; ++attempt) {
        model = std::make_unique<RequestingModel>();
        // fetchNewData is overloaded, so qOverload picks the signal that carries the request. The
        // spy is rebuilt with each model because it listens to that one object.
        requests
            = std::make_unique<QSignalSpy>(model.get(), qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
        QElapsedTimer burst;
        burst.start();
        for (int i = 0; i < 10; ++i) {
            model->refreshThrottled();
            // Restarted after each call, so in the end it measures from the last of the ten.
            sinceLast.start();
        }
        quick = burst.elapsed() < 100;
    }
    ASSERT_TRUE(quick) << "no burst of twenty was quick enough to test the throttle";
    // The first call goes out at once; the nine after it are held and come down to a single
    // request.
    EXPECT_EQ(requests->count(), 1);
    ASSERT_TRUE(qmWaitFor([&] { return requests->count() == 2; }));
    // Only a lower bound is checked, since a loaded machine can always be late.
    EXPECT_GE(sinceLast.elapsed(), 190);
    EXPECT_FALSE(model->holdsARequest());
    EXPECT_EQ(requests->at(1).at(0).value<CFetchRequest>(), CFetchRequest(CFetchInfo::FullFetch));
}

TEST(ThrottleTest, ADifferentRequestGoesOutAtOnce)
{
    RequestingModel model;
    QSignalSpy requests(&model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    model.refreshThrottled(QStringLiteral("a"));
    // Holding back applies to repeats of a request. Another key is another request, so it may not
    // wait behind "a", and the model's key changes with it.
    model.refreshThrottled(QStringLiteral("b"));
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(model.key(), QVariant(QStringLiteral("b")));
}

TEST(ThrottleTest, IdentitiesOfABurstGoOutAsOneRequest)
{
    RequestingModel model;
    QSignalSpy requests(&model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    QElapsedTimer sinceFirst;
    // Started before the first call, so the time it shows is never shorter than the model's own
    // wait since that call.
    sinceFirst.start();
    qint64 secondAt = -1;
    model.refreshThrottled(QVariantList{7, 8});
    QTimer::singleShot(40, &model, [&] {
        model.refreshThrottled(QVariantList{8, 9});
        // Read after the call: the model's own gathering clock, started
        // after this one, then shows at most as much.
        secondAt = sinceFirst.elapsed();
    });
    ASSERT_TRUE(qmWaitFor([&] { return requests.count() == 1; }));
    // A burst within 200 ms of its first identity is gathered for a second.
    if (secondAt <= 200) {
        EXPECT_GE(sinceFirst.elapsed(), 1000);
    }
    const CFetchRequest request = requests.at(0).at(0).value<CFetchRequest>();
    EXPECT_EQ(request.fetchType(), CFetchInfo::PartialFetch);
    // Identity 8 was asked for in both calls and appears once.
    EXPECT_EQ(request.keys(), (QVariantList{7, 8, 9}));
    EXPECT_FALSE(model.gathersIdentities());
}

TEST(ThrottleTest, AFullRefreshDropsTheGatheredIdentities)
{
    RequestingModel model;
    QSignalSpy requests(&model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    // The identity is only gathered here; no request has gone out yet. The full refresh sends the
    // one request counted below and makes a separate fetch of 7 needless.
    model.refreshThrottled(QVariantList{7});
    model.refresh();
    EXPECT_FALSE(model.gathersIdentities());
    ASSERT_EQ(requests.count(), 1);
    EXPECT_EQ(requests.at(0).at(0).value<CFetchRequest>().fetchType(), CFetchInfo::FullFetch);
}

TEST(ThrottleTest, ARefreshOfAnotherListDropsTheHeldRequestOfTheListLeft)
{
    RequestingModel model;
    QSignalSpy requests(&model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    // This refresh goes out at once and also starts the throttle, which is why the next call, for
    // the same list, is held.
    model.refresh(QStringLiteral("a"));
    model.refreshThrottled(); // a change notice right after: held
    ASSERT_TRUE(model.holdsARequest());
    model.refresh(QStringLiteral("b")); // the user opens another list
    // Nothing is held that could go out later.
    EXPECT_FALSE(model.holdsARequest());
    ASSERT_EQ(requests.count(), 2);
    EXPECT_EQ(requests.at(1).at(0).value<CFetchRequest>().key(), QVariant(QStringLiteral("b")));
    EXPECT_EQ(model.key(), QVariant(QStringLiteral("b")));
}

TEST(DataListModelTest, FetchesThroughItsFetcherAfterLogin)
{
    CLoginGate gate;
    CScriptedFetcher* fetcher = CTestListModel::makeFetcher();
    fetcher->setRows(QVariant(), kOneThreeFive);
    auto model = std::make_unique<CTestListModel>(fetcher, CAbstractListModel::NumericalAsc);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy fetched(model.get(), &CDataListModel::dataFetched);
    QSignalSpy busy(model.get(), &CAbstractListModel::busyChanged);
    model->init();
    ASSERT_TRUE(qmWaitFor([&] { return fetched.count() == 1; }));
    EXPECT_EQ(modelIds(*model), (QList<int>{1, 3, 5}));
    // The script changes first, then only 3 and 5 are asked for. The fetcher no longer has 3, so
    // that row goes, and 5 comes back with size 6; row 1 is not fetched again.
    fetcher->setRows(QVariant(), {testRow(1, "one", 1), testRow(5, "five", 6)});
    model->refresh(QVariantList{3, 5});
    ASSERT_TRUE(qmWaitFor([&] { return fetched.count() == 2; }));
    EXPECT_EQ(modelIds(*model), (QList<int>{1, 5}));
    EXPECT_EQ(model->getModelDataByIDRole(5).value(CTestListModel::Size).toInt(), 6);
    // The fetcher goes on its thread with its model.
    QPointer<CModelDataFetcher> watched(fetcher);
    model.reset();
    // The fetcher is not deleted within reset() but on its own thread, so the test waits until the
    // QPointer has become null.
    ASSERT_TRUE(qmWaitFor([&] { return watched.isNull(); }));
}

// ---- Sorting, search and filters

Rows numberedNames(int count)
{
    Rows rows;
    for (int n = count; n >= 1; --n)
        rows << testRow(n, QStringLiteral("File x%1").arg(n), n);
    // The rows were built from count down to 1; swapping the first with the middle one keeps the
    // input from being an exact reversal. For 99, row 0 holds 99 and row 49 holds 50 before the
    // swap. Needs a count of at least 1.
    std::swap(rows[0], rows[count / 2]);
    return rows;
}

class SortSizeTest : public ::testing::TestWithParam<int>
{ };

TEST_P(SortSizeTest, NamesWithNumbersSortByValue)
{
    TestedModel t(CAbstractListModel::AlphabeticalAsc);
    const int count = GetParam();
    t.feed(numberedNames(count));
    QList<int> ascending;
    for (int n = 1; n <= count; ++n)
        ascending << n;
    // By value "File x10" follows "File x9"; compared character by character it would come before
    // "File x2". Identity equals the number in the name, so the ids show the order directly.
    EXPECT_EQ(modelIds(t.model), ascending);
    t.model.sort(CAbstractListModel::AlphabeticalDesc, false);
    std::reverse(ascending.begin(), ascending.end());
    EXPECT_EQ(modelIds(t.model), ascending);
}

// 99 rows compare pairwise, 100 by collation keys.
INSTANTIATE_TEST_SUITE_P(Lengths, SortSizeTest, ::testing::Values(99, 100));

TEST(SortTest, EqualNamesKeepTheirIdentityOrderInBothPaths)
{
    // 3 rows take the pairwise path and 120 the collation keys. Neither count shares a factor with
    // 37, so the formula below gives each identity from 1 to count once; for 3 the rows arrive as
    // 1, 3, 2.
    for (int count : {3, 120}) {
        for (int sortType : {CAbstractListModel::AlphabeticalAsc, CAbstractListModel::AlphabeticalDesc}) {
            TestedModel t(sortType);
            Rows rows;
            for (int n = count; n >= 1; --n)
                rows << testRow((n * 37) % count + 1, QStringLiteral("same"), n);
            t.feed(rows);
            QList<int> ids;
            for (int n = 1; n <= count; ++n)
                ids << n;
            // Descending order reverses the ties too: equal names then run from the highest
            // identity to the lowest.
            if (sortType == CAbstractListModel::AlphabeticalDesc)
                std::reverse(ids.begin(), ids.end());
            EXPECT_EQ(modelIds(t.model), ids) << count;
        }
    }
}

TEST(SortTest, TextComparesNaturallyAndOtherValuesByVariantOrdering)
{
    using namespace CModelRowOrder;
    EXPECT_TRUE(variantLessThan(QVariant(QStringLiteral("x2")), QVariant(QStringLiteral("x10"))));
    EXPECT_TRUE(variantGreaterThan(QVariant(QStringLiteral("x10")), QVariant(QStringLiteral("x2"))));
    EXPECT_FALSE(variantLessThan(QVariant(5), QVariant(3)));
    const QVariant number(2);
    const QVariant text(QStringLiteral("10"));
    // A number against a text is not compared naturally but left to plainLessThan, so the test
    // asks for agreement with it and not for a fixed answer. Greater-than is the same comparison
    // with its arguments exchanged.
    EXPECT_EQ(variantLessThan(number, text), plainLessThan(number, text));
    EXPECT_EQ(variantGreaterThan(number, text), plainLessThan(text, number));
}

TEST(SortTest, SavesTheChosenOrderOnlyWhenAsked)
{
    QmTestDir settingsDir;
    // Applies to the whole process for QSettings objects made from here on. Qt ignores this path
    // for the native format on Windows and macOS, so the key is also removed at the end of the
    // test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    {
        TestedModel t(CAbstractListModel::AlphabeticalAsc);
        CTestListModel trash(nullptr, CAbstractListModel::AlphabeticalAsc, CAbstractListModel::SSID_Trash);
        trash.sort(CAbstractListModel::NumericalDesc, true);
        EXPECT_EQ(QSettings().value(QStringLiteral("qml/qmlSortSettings_6")).toInt(), 3);
        // This order applies to the model but is not saved, so the stored value stays that of
        // NumericalDesc.
        trash.sort(CAbstractListModel::AlphabeticalDesc, false);
        EXPECT_EQ(QSettings().value(QStringLiteral("qml/qmlSortSettings_6")).toInt(), 3);
    }
    // The saved order wins over the one given to the constructor.
    CTestListModel later(nullptr, CAbstractListModel::AlphabeticalAsc, CAbstractListModel::SSID_Trash);
    EXPECT_EQ(later.sortType(), CAbstractListModel::NumericalDesc);
    QSettings().remove(QStringLiteral("qml/qmlSortSettings_6"));
}

TEST(SortTest, TheAppliedOrderIsNotAppliedAgain)
{
    TestedModel t(CAbstractListModel::NumericalAsc);
    t.feed(kOneThreeFive);
    t.model.sort(CAbstractListModel::NumericalDesc, false);
    ModelSignalRecorder recorder(&t.model);
    QSignalSpy sortType(&t.model, &CAbstractListModel::sortTypeChanged);
    t.model.sort(CAbstractListModel::NumericalDesc, false);
    EXPECT_EQ(sortType.count(), 0);
    EXPECT_TRUE(recorder.seen.isEmpty());
}

TEST(SortTest, SelectionAndCurrentRowFollowAReSort)
{
    TestedModel t(CAbstractListModel::NumericalAsc);
    t.feed(kOneThreeFive);
    t.model.setData(t.model.index(0, 0), true, CAbstractListModel::Selected);
    t.model.sort(CAbstractListModel::NumericalDesc, false);
    EXPECT_EQ(modelIds(t.model), (QList<int>{5, 3, 1}));
    // Identity 1 moves from row 0 to row 2 when the order turns to 5,3,1, and takes both marks
    // with it.
    EXPECT_EQ(t.model.getVariantCurrentIndex().value(QStringLiteral("index")).toInt(), 2);
    EXPECT_TRUE(t.model.data(t.model.index(2, 0), CAbstractListModel::Selected).toBool());
}

TEST(SearchTest, SearchesTypedTogetherRunOnceASecondAfterTheLast)
{
    TestedModel t(CAbstractListModel::NumericalAsc);
    t.feed(kOneThreeFive);
    QElapsedTimer sinceLast;
    t.model.search(QStringLiteral("t"));
    QTimer::singleShot(500, &t.model, [&] {
        t.model.search(QStringLiteral("THR"));
        sinceLast.start();
    });
    // The first search alone would run about 500 ms after the second call, so the time checked
    // next also shows that the second call restarted the wait.
    ASSERT_TRUE(qmWaitFor([&] { return t.model.searchRuns == 1; }));
    // A coarse timer may fire up to 5 % early.
    EXPECT_GE(sinceLast.elapsed(), 940);
    EXPECT_EQ(modelIds(t.model), QList<int>{3});
    // Clearing the field shows every row at once.
    t.model.search(QString());
    // An empty text does not wait for the timer: the run has already been counted when search()
    // returns.
    EXPECT_EQ(t.model.searchRuns, 2);
    EXPECT_EQ(modelIds(t.model), (QList<int>{1, 3, 5}));
}

TEST(FilterTest, RowsLeaveAndEnterTheViewWithRowSignals)
{
    TestedModel t(CAbstractListModel::NumericalAsc);
    t.feed(kOneThreeFive);
    t.model.setCurrentIndex(2);
    ModelSignalRecorder recorder(&t.model);
    // Text filters match any part of the value without regard to case, so "IV" finds "five". Rows
    // 0 and 1 leave as one range, and the current row stays with identity 5, now at row 0.
    t.model.filter(CTestListModel::Name, QStringLiteral("IV"));
    EXPECT_TRUE(t.model.isFiltered());
    EXPECT_EQ(modelIds(t.model), QList<int>{5});
    EXPECT_EQ(t.model.getModelDataCurrentIndex().value(CTestListModel::ItemID).toInt(), 5);
    t.model.filter(CTestListModel::Name, QString());
    EXPECT_FALSE(t.model.isFiltered());
    EXPECT_EQ(modelIds(t.model), (QList<int>{1, 3, 5}));
    EXPECT_EQ(recorder.seen, (QStringList{"remove 0-1", "insert 0-1"}));
    t.model.filter(CTestListModel::Name, QRegularExpression(QStringLiteral("^t")));
    EXPECT_EQ(modelIds(t.model), QList<int>{3});
    // A lone bracket is not a valid expression. It hides nothing, so all three rows are back.
    t.model.filter(CTestListModel::Name, QRegularExpression(QStringLiteral("(")));
    EXPECT_EQ(t.model.rowCount(), 3);
}

TEST(FilterTest, PartialUpdatesAfterASortOfAFilteredModelChangeTheRightRows)
{
    TestedModel t(CAbstractListModel::NumericalAsc);
    t.feed(kOneThreeFive);
    // All three names contain an "e", so no row is hidden, yet the model is filtered while it
    // sorts.
    t.model.filter(CTestListModel::Name, QStringLiteral("e"));
    t.model.sort(CAbstractListModel::NumericalDesc, false);
    CFetchResult partial(CFetchInfo::PartialFetch, t.model.key());
    partial.setPartialModelData({{1, withNote(testRow(1, "one", 1), "seen")}});
    t.model.onNewData(partial);
    EXPECT_EQ(modelIds(t.model), (QList<int>{5, 3, 1}));
    EXPECT_EQ(t.model.getModelDataByIDRole(1).value(CTestListModel::Note).toString(), QStringLiteral("seen"));
    // Identity 1 started at row 0, where 5 stands after the sort. An update placed by the old row
    // number would put the note on 5.
    EXPECT_FALSE(t.model.getModelDataByIDRole(5).contains(CTestListModel::Note));
}

} // namespace
