#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ListModelTestUtil.h"
#include "ModelSignalRecorder.h"
#include "QmTestUtil.h"
#include "models/CSectionListModel.h"

namespace {

using Rows = CModelDataList;

// A second kind of child, with roles of its own.
class CTestOtherListModel : public CDataListModel
{
    Q_OBJECT

public:
    enum Role { OtherID = Qt::UserRole + 3, Title = Qt::UserRole + 4 };
    Q_ENUM(Role)

    explicit CTestOtherListModel(const QString& scope)
        : CDataListModel(scope, makeRoleNames(staticMetaObject, scope), nullptr, NumericalAsc, SSID_None)
    { }

protected:
    int sortRole() const override { return OtherID; }
    bool sortsAsText(const QString&) const override { return false; }
    bool sortsAsText(int) const override { return false; }
};

class CTestSectionModel : public CSectionListModel
{
public:
    CTestSectionModel(CTestListModel* first, CTestOtherListModel* second)
        : CSectionListModel({first, second})
    { }
    SortType sortType() const override { return m_SectionModels.first()->sortType(); }
};

Rows rowsOf(int count, int firstId = 1)
{
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows << testRow(firstId + i, QStringLiteral("n%1").arg(i), firstId + i);
    return rows;
}

Rows otherRows(int count)
{
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows << CModelData{{CTestOtherListModel::OtherID, 100 + i},
                           {CTestOtherListModel::Title, QStringLiteral("t%1").arg(i)}};
    return rows;
}

struct Sections
{
    Sections()
        : first(new CTestListModel(nullptr, CAbstractListModel::NumericalAsc, CAbstractListModel::SSID_None,
                                   QStringLiteral("space")))
        , second(new CTestOtherListModel(QStringLiteral("file")))
        , model(first, second)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    { }
    int role(const char* name) const { return model.roleNames().key(QByteArray(name), -1); }

    CTestListModel* first;
    CTestOtherListModel* second;
    CTestSectionModel model;
    QAbstractItemModelTester tester;
};

TEST(SectionListModelTest, NumbersTheChildrensRolesByName)
{
    Sections s;
    const QHash<int, QByteArray> roles = s.model.roleNames();
    EXPECT_EQ(roles.value(CAbstractListModel::Section), QByteArray("section"));
    EXPECT_EQ(roles.value(CAbstractListModel::Selected), QByteArray("selected"));
    EXPECT_EQ(roles.size(), 2 + 4 + 2);
    // No role of the list is one that views give a meaning of their own.
    for (auto it = roles.cbegin(); it != roles.cend(); ++it)
        EXPECT_GT(it.key(), int(Qt::UserRole)) << it.value().constData();
    EXPECT_EQ(s.model.roleNumber(QStringLiteral("file_title")), s.role("file_title"));
    EXPECT_EQ(s.model.roleNumber(QStringLiteral("selected")), int(CAbstractListModel::Selected));
    EXPECT_EQ(s.model.roleNumber(QStringLiteral("nothing")), -1);
    EXPECT_EQ(s.model.getSectionCount(), 2);
    EXPECT_EQ(s.model.getSectionname(1), QStringLiteral("file"));
    EXPECT_EQ(s.model.getSectionIndex(QStringLiteral("file")), 1);
    EXPECT_EQ(s.model.getSectionIndex(QStringLiteral("nothing")), -1);
    EXPECT_EQ(s.model.getSectionname(5), QString());
}

TEST(SectionListModelTest, MapsRowsAcrossSections)
{
    Sections s;
    s.first->onNewData(fullResult(QVariant(), rowsOf(3)));
    s.second->onNewData(fullResult(QVariant(), otherRows(2)));
    ASSERT_EQ(s.model.rowCount(), 5);
    const QModelIndex fourth = s.model.index(3, 0);
    EXPECT_EQ(s.model.data(fourth, s.role("file_otherID")).toInt(), 100);
    EXPECT_EQ(s.model.data(fourth, CAbstractListModel::Section).toString(), QStringLiteral("file"));
    EXPECT_EQ(s.model.getRowByIDRole(1, 100), 3);
    EXPECT_EQ(s.model.getRowByIDRole(1, 1), -1);
    EXPECT_EQ(s.model.getRowByIDRole(0, 2), 1);
    EXPECT_EQ(s.model.getModelData(4).value(CTestOtherListModel::Title).toString(), QStringLiteral("t1"));
    EXPECT_TRUE(s.model.getModelData(9).isEmpty());
    // A row has no value for the roles of another section.
    EXPECT_FALSE(s.model.data(s.model.index(0, 0), s.role("file_title")).isValid());
    EXPECT_EQ(s.model.data(s.model.index(0, 0), s.role("space_name")).toString(), QStringLiteral("n0"));
}

TEST(SectionListModelTest, AnEmptyFirstSectionTakesNoRows)
{
    Sections s;
    s.second->onNewData(fullResult(QVariant(), otherRows(2)));
    EXPECT_EQ(s.model.getModelData(0).value(CTestOtherListModel::OtherID).toInt(), 100);
    EXPECT_EQ(s.model.getRowByIDRole(1, 101), 1);
}

TEST(SectionListModelTest, ForwardsChildSignalsShifted)
{
    Sections s;
    s.first->onNewData(fullResult(QVariant(), rowsOf(5)));
    s.second->onNewData(fullResult(QVariant(), otherRows(1)));
    ModelSignalRecorder recorder(&s.model);
    Rows more = otherRows(3);
    s.second->onNewData(fullResult(QVariant(), more));
    EXPECT_EQ(recorder.seen, QStringList{"insert 6-7"});
    recorder.seen.clear();
    more[1].insert(CTestOtherListModel::Title, QStringLiteral("renamed"));
    s.second->onNewData(fullResult(QVariant(), more));
    EXPECT_EQ(recorder.seen, QStringList{QStringLiteral("changed 6-6 [file_title]")});
    recorder.seen.clear();
    // A reset of one child resets the whole list.
    s.first->onNewData(fullResult(QVariant(), {}));
    EXPECT_EQ(recorder.seen, QStringList{"reset"});
    EXPECT_EQ(s.model.rowCount(), 3);
}

TEST(SectionListModelTest, InsertsOfALaterSectionFollowTheEarlierRows)
{
    Sections s;
    s.first->onNewData(fullResult(QVariant(), rowsOf(5)));
    s.second->onNewData(fullResult(QVariant(), otherRows(1)));
    s.second->onNewData(fullResult(QVariant(), otherRows(1) + Rows{CModelData{{CTestOtherListModel::OtherID, 90}}, CModelData{{CTestOtherListModel::OtherID, 95}}}));
    ModelSignalRecorder recorder(&s.model);
    s.second->onNewData(fullResult(QVariant(), otherRows(1)));
    s.second->onNewData(fullResult(QVariant(), Rows{CModelData{{CTestOtherListModel::OtherID, 1}}, CModelData{{CTestOtherListModel::OtherID, 2}}} + otherRows(1)));
    EXPECT_EQ(recorder.seen, (QStringList{"remove 5-6", "insert 5-6"}));
}

TEST(SectionListModelTest, OnlyOneSectionHoldsTheCurrentRow)
{
    Sections s;
    s.first->onNewData(fullResult(QVariant(), rowsOf(3)));
    s.second->onNewData(fullResult(QVariant(), otherRows(2)));
    s.model.setCurrentIndex(1);
    QSignalSpy current(&s.model, &CAbstractListModel::currentIndexChanged);
    s.model.setCurrentIndex(4);
    ASSERT_EQ(current.count(), 1);
    EXPECT_EQ(current.at(0).at(0).toInt(), 4);
    EXPECT_FALSE(s.first->getModelDataCurrentIndex().size());
    EXPECT_EQ(s.model.getModelDataCurrentIndex().value(CTestOtherListModel::OtherID).toInt(), 101);
    s.model.clearCurrentIndex();
    ASSERT_EQ(current.count(), 2);
    EXPECT_EQ(current.at(1).at(0).toInt(), -1);
}

TEST(SectionListModelTest, ALayoutChangeOfAChildKeepsIndexesOnTheirRows)
{
    Sections s;
    s.first->onNewData(fullResult(QVariant(), rowsOf(3)));
    s.second->onNewData(fullResult(QVariant(), otherRows(2)));
    QPersistentModelIndex onFirst(s.model.index(0, 0));
    QPersistentModelIndex onSecond(s.model.index(3, 0));
    s.first->sort(CAbstractListModel::NumericalDesc, false);
    EXPECT_EQ(onFirst.row(), 2);
    EXPECT_EQ(onSecond.row(), 3);
    EXPECT_EQ(s.model.getModelData(0).value(CTestListModel::ItemID).toInt(), 3);
}

TEST(SectionListModelTest, RefreshesOneKeyPerSection)
{
    Sections s;
    QSignalSpy firstRequests(s.first, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    QSignalSpy secondRequests(s.second, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    s.model.refresh(QVariantList{1});
    EXPECT_EQ(firstRequests.count() + secondRequests.count(), 0);
    s.model.refresh(QVariantList{QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(s.model.key(0), QVariant(QStringLiteral("a")));
    EXPECT_EQ(s.model.key(1), QVariant(QStringLiteral("b")));
    s.model.refresh(1);
    EXPECT_EQ(secondRequests.count(), 2);
    EXPECT_FALSE(s.model.key(7).isValid());
}

TEST(SectionListModelTest, SelectionsAndEmptinessComeFromTheChildren)
{
    Sections s;
    EXPECT_FALSE(s.model.fetchResultEmpty());
    s.first->onNewData(fullResult(QVariant(), {}));
    s.second->onNewData(fullResult(QVariant(), {}));
    EXPECT_TRUE(s.model.fetchResultEmpty());
    s.first->onNewData(fullResult(QVariant(), rowsOf(2)));
    s.second->onNewData(fullResult(QVariant(), otherRows(2)));
    s.model.setData(s.model.index(0, 0), true, CAbstractListModel::Selected);
    s.model.setData(s.model.index(3, 0), true, CAbstractListModel::Selected);
    EXPECT_EQ(s.model.getModelDataSelection().size(), 2);
    EXPECT_EQ(s.model.getVariantSelection(1).size(), 1);
    EXPECT_TRUE(s.model.data(s.model.index(3, 0), CAbstractListModel::Selected).toBool());
    s.model.clearSelection();
    EXPECT_TRUE(s.model.getModelDataSelection().isEmpty());
}

} // namespace

#include "SectionListModelTest.moc"
