// The Space list model: grouping, unread archived Spaces, search, the hub's
// refreshes, phase classes.
#include <QAbstractItemModelTester>
#include <gtest/gtest.h>

#include "SpaceListTestUtil.h"

namespace {

using M = CSpaceListModel;

CModelData listRow(uint id, const QString& name, int type, bool unread = false)
{
    return CModelData{{M::ID, id}, {M::Type, type}, {M::Name, name}, {M::Unread, unread},
                      {M::RecentActivityTimeDouble, double(id)}};
}

CFetchResult resultFor(const CDataListModel& model, const CModelDataList& rows)
{
    CFetchResult result(CFetchInfo::FullFetch, model.key());
    result.setModelDataList(rows);
    return result;
}

QStringList names(const CDataListModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row)
        list << model.getModelData(row).value(M::Name).toString();
    return list;
}

class SpaceListModelTest : public SpaceListTest
{ };

TEST_F(SpaceListModelTest, InactiveSpacesListBeforeArchivedOnesInEveryOrder)
{
    QmSpaceList model(M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // A row of an unknown type is kept and goes last.
    const CModelDataList rows{listRow(1, QStringLiteral("Alpha"), M::ArchivedSpace),
                              listRow(2, QStringLiteral("Delta"), M::InactiveSpace),
                              listRow(3, QStringLiteral("Beta"), 7),
                              listRow(4, QStringLiteral("Gamma"), M::ArchivedSpace),
                              listRow(5, QStringLiteral("Charlie"), M::InactiveSpace)};
    const struct
    {
        M::SortType sort;
        QStringList expected;
    } orders[] = {
        {M::AlphabeticalAsc, {"Charlie", "Delta", "Alpha", "Gamma", "Beta"}},
        {M::AlphabeticalDesc, {"Delta", "Charlie", "Gamma", "Alpha", "Beta"}},
        {M::NumericalAsc, {"Delta", "Charlie", "Alpha", "Gamma", "Beta"}},
        {M::NumericalDesc, {"Charlie", "Delta", "Gamma", "Alpha", "Beta"}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.sort);
        model.sort(order.sort, false);
        ASSERT_TRUE(model.applyFetchResult(resultFor(model, rows), false));
        EXPECT_EQ(names(model), order.expected);
        // The pair overload groups the same way.
        QList<QPair<CModelData, int>> pairs;
        for (int i = 0; i < rows.size(); ++i)
            pairs << qMakePair(rows.at(i), i);
        model.dataSort(pairs, order.sort <= M::AlphabeticalDesc ? M::Name : M::RecentActivityTimeDouble,
                       order.sort == M::AlphabeticalDesc || order.sort == M::NumericalDesc ? Qt::DescendingOrder
                                                                                         : Qt::AscendingOrder);
        QStringList paired;
        for (const auto& pair : pairs)
            paired << pair.first.value(M::Name).toString();
        EXPECT_EQ(paired, order.expected);
    }
    EXPECT_EQ(model.data(model.index(0), M::Section).toString(), QStringLiteral("InactiveSpace"));
    EXPECT_EQ(model.data(model.index(4), M::Section).toString(), QStringLiteral("7"));
}

TEST_F(SpaceListModelTest, NamesSubTitlesAndOwnersSortAsTextFromQml)
{
    QmSpaceList model(M::ActiveSpaces, M::SSID_None, QStringLiteral("space"));
    for (const char* roleName : {"Name", "SubTitle", "OwnerDisplayName"}) {
        SCOPED_TRACE(roleName);
        const QString key = QLatin1String(roleName);
        // Enough rows for the collated sort; case is ignored, numbers count as numbers.
        QVariantList rows;
        for (int i = 0; i < 110; ++i)
            rows << QVariantMap{{key, QStringLiteral("Owner %1").arg(i)}};
        for (const char* name : {"bob", "Carol", "alice"})
            rows << QVariantMap{{key, QLatin1String(name)}};
        model.dataSort(rows, key, Qt::AscendingOrder);
        QStringList sorted;
        for (const QVariant& row : qAsConst(rows))
            sorted << row.toMap().value(key).toString();
        EXPECT_EQ(sorted.mid(0, 5), (QStringList{"alice", "bob", "Carol", "Owner 0", "Owner 1"}));
        EXPECT_LT(sorted.indexOf(QStringLiteral("Owner 9")), sorted.indexOf(QStringLiteral("Owner 10")));
    }
}

TEST_F(SpaceListModelTest, UnreadArchivedSpacesAreCountedOnce)
{
    QmSpaceList model(M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
    QSignalSpy changed(&model, &CSpaceListModel::unreadArchivedSpacesCountChanged);
    const CModelDataList rows{listRow(1, QStringLiteral("A"), M::ArchivedSpace, true),
                              listRow(2, QStringLiteral("B"), M::ArchivedSpace, true),
                              listRow(3, QStringLiteral("C"), M::ArchivedSpace, true),
                              listRow(4, QStringLiteral("D"), M::InactiveSpace, false)};
    ASSERT_TRUE(model.onNewData(resultFor(model, rows)));
    EXPECT_EQ(model.unreadArchivedSpacesCount(), 3u);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().toUInt(), 3u);
    ASSERT_TRUE(model.onNewData(resultFor(model, rows)));
    EXPECT_EQ(changed.count(), 1);

    // A list without inactive Spaces keeps no count.
    QmSpaceList active(M::ActiveSpaces, M::SSID_None, QStringLiteral("space"));
    ASSERT_TRUE(active.onNewData(resultFor(active, rows)));
    EXPECT_EQ(active.unreadArchivedSpacesCount(), 0u);
}

TEST_F(SpaceListModelTest, MarkAsReadClearsTheUnreadFlags)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Old"), 0x7FF, CSpace::P_ARCHIVED);
    ASSERT_TRUE(space->setFlags(space->getFlags() | 0x2));
    QmSpaceList model(M::InactiveSpaces, M::SSID_None, QStringLiteral("space"));
    model.refresh();
    ASSERT_TRUE(qmWaitFor([&] { return model.unreadArchivedSpacesCount() == 1; }));
    model.markAsRead();
    EXPECT_TRUE(qmWaitFor([&] { return (space->getFlags() & 0x2) == 0; }));
}

TEST_F(SpaceListModelTest, ASearchFilterOfTheFileSectionsFindsNoSpace)
{
    QmSpaceList model(M::ActiveSpaces, M::SSID_None, QStringLiteral("space"));
    ASSERT_TRUE(model.applyFetchResult(resultFor(model, {listRow(1, QStringLiteral("xray"), M::ActiveSpace),
                                                         listRow(2, QStringLiteral("yak"), M::ActiveSpace)}),
                                       false));
    model.search(QStringLiteral("x"), 1);
    model.startSearch();
    EXPECT_EQ(model.rowCount(), 0);
    model.search(QStringLiteral("x"), 0);
    model.startSearch();
    EXPECT_EQ(names(model), QStringList{"xray"});
}

TEST_F(SpaceListModelTest, NewActivitiesRefreshAllButTheTrashList)
{
    const struct
    {
        M::SpaceFilters filters;
        bool refreshes;
    } cases[] = {{M::ActiveSpaces, true},
                 {M::ActiveSpaces | M::InactiveSpaces, true},
                 {M::ActiveSpaces | M::InactiveSpaces | M::HasTrashedPaths, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.filters));
        QmSpaceList model(c.filters, M::SSID_None, QStringLiteral("space"));
        // Answered, so that the throttle starts from a quiet list.
        model.refresh();
        ASSERT_TRUE(qmWaitFor([&] { return !model.fetchResultEmpty() || model.rowCount() == 0; }));
        model.onNewActivities(1);
        EXPECT_EQ(model.throttlePending(), c.refreshes);
    }
}

TEST_F(SpaceListModelTest, PhaseClasses)
{
    const struct
    {
        int phase;
        bool activeOrUnpurging;
        bool active;
        bool leavingOrDelete;
    } phases[] = {{0, false, false, false}, {5, true, true, false},   {7, false, false, false},
                  {8, false, false, true},  {16, false, false, true}, {23, true, true, false},
                  {24, true, false, false}, {26, true, false, false}, {29, false, false, false},
                  {30, false, false, true}};
    for (const auto& p : phases) {
        SCOPED_TRACE(p.phase);
        EXPECT_EQ(M::isActiveOrUnpurgingPhase(p.phase), p.activeOrUnpurging);
        EXPECT_EQ(M::isActivePhase(p.phase), p.active);
        EXPECT_EQ(M::isLeavingOrDeletePhase(p.phase), p.leavingOrDelete);
    }
}

TEST_F(SpaceListModelTest, ExistingFoldersAreAbsolute)
{
    QmSpaceList model(M::ActiveSpaces, M::SSID_None, QStringLiteral("space"));
    QDir().mkpath(m_Dir.filePath(QStringLiteral("here")));
    EXPECT_TRUE(model.isExistingFolder(m_Dir.filePath(QStringLiteral("here"))));
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_Dir.path());
    EXPECT_FALSE(model.isExistingFolder(QStringLiteral("here")));
    QDir::setCurrent(before);
    EXPECT_EQ(model.createChildModel(12345), nullptr);
}

TEST_F(SpaceListModelTest, RealSpacesReachTheRows)
{
    QSharedPointer<CSpace> space = makeLocalSpace(QStringLiteral("Reports"));
    QmSpaceList model(M::ActiveSpaces, M::SSID_None, QStringLiteral("space"));
    model.refresh();
    ASSERT_TRUE(qmWaitFor([&] { return model.rowCount() == 1; }));
    EXPECT_EQ(model.roleNames().value(M::SpaceRootParent), QByteArray("space_spaceRootParent"));
    EXPECT_EQ(model.data(model.index(0), M::Name).toString(), QStringLiteral("Reports"));
    EXPECT_EQ(model.data(model.index(0), M::SpaceRoot).toString(), spacesFolder() + QStringLiteral("/Reports"));
}

} // namespace
