// The transfer rows from the real transfer manager: one row per Space and
// direction, the "..." entry only beyond the limit, progress in place, and
// the notices followed from the start, also by a list never initialised.
#include <gtest/gtest.h>

#include "ActivityTestUtil.h"
#include "models/CTransferActivityListModel.h"
#include "models/CTransferListModel.h"
#include "transfer/CTransferManager.h"

namespace {

using T = CTransferListModel;

class QmTransferList : public CTransferListModel
{
public:
    using CTransferListModel::CTransferListModel;
    bool throttlePending() const { return m_ThrottleTimer.isActive(); }
};

class TransferListModelTest : public ActivityTest
{
public:
    void TearDown() override
    {
        for (quint32 space : m_Spaces)
            CTransferManager::instance()->removeSpace(space, true);
        QCoreApplication::processEvents();
        ActivityTest::TearDown();
    }

    // A resource of the Space carrying that many new versions of files "f<n>".
    QByteArray resource(int versions, quint32 space = 0)
    {
        const quint32 sid = space ? space : spaceID();
        const QByteArray id = QByteArray("RES") + QByteArray::number(++m_Resources) + "_" + QByteArray::number(sid);
        for (int i = 0; i < versions; ++i) {
            const quint32 file = row(QStringLiteral("/"), QStringLiteral("f%1_%2.txt").arg(m_Resources).arg(i), 0, 0.0,
                                     sid);
            quint32 v = 0;
            EXPECT_TRUE(CDBAPI().insertVersion(sid, file, 0, 0, local().device, 0, 1.6e12, 0.0, 0.0, 0.0, 10, 1, 0,
                                               QByteArray("fp"), id + "_" + QByteArray::number(i), id, &v));
        }
        if (!m_Spaces.contains(sid))
            m_Spaces << sid;
        return id;
    }
    void upload(const QByteArray& id, quint32 space = 0)
    {
        CTransferManager::instance()->addQueuedUpload(++m_Rows, space ? space : spaceID(), id, 1.6e12);
    }
    void download(const QByteArray& id, quint32 space = 0)
    {
        CTransferManager::instance()->downloadStarted(++m_Rows, space ? space : spaceID(), id, nullptr);
    }

    static bool fetched(CDataListModel& model, const QVariant& key = QVariant())
    {
        QSignalSpy spy(&model, &CDataListModel::dataFetched);
        model.refresh(key);
        return qmWaitFor([&] { return !spy.isEmpty(); });
    }

    static QStringList ids(const CAbstractListModel& model, int role)
    {
        QStringList list;
        for (int row = 0; row < model.rowCount(); ++row)
            list << model.data(model.index(row), role).toString();
        return list;
    }

    QList<quint32> m_Spaces;
    int m_Resources = 0;
    int m_Rows = 0;
};

TEST_F(TransferListModelTest, OneRowPerSpaceAndDirectionUploadsFirst)
{
    download(resource(1));
    upload(resource(1));
    upload(resource(2));
    QmTransferList model(T::SSID_None, QStringLiteral("transfer"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(fetched(model));
    const QString sid = QString::number(spaceID());
    EXPECT_EQ(ids(model, T::TransferID), (QStringList {"0_" + sid, "1_" + sid}));
    EXPECT_EQ(ids(model, T::Message),
              (QStringList {QStringLiteral("3 file(s) uploading."), QStringLiteral("1 file(s) downloading.")}));
    EXPECT_EQ(ids(model, T::IconUrl), (QStringList {"ic_kontext_aktiv", "ic_kontext_offline"}));
    const QString name = m_Space->getSpaceName();
    EXPECT_EQ(ids(model, T::SpaceName), (QStringList {name, name}));
    EXPECT_EQ(ids(model, T::Section), (QStringList {"Transfers", "Transfers"}));
}

TEST_F(TransferListModelTest, OnlyVersionsBeyondTheLimitAreSummedUp)
{
    struct Case
    {
        int versions;
        int entries;
        bool more;
    };
    for (const Case& c : {Case {60, 60, false}, Case {61, 61, true}}) {
        SCOPED_TRACE(c.versions);
        const QByteArray id = resource(c.versions);
        upload(id);
        QmTransferList model(T::SSID_None, QStringLiteral("transfer"));
        ASSERT_TRUE(fetched(model));
        ASSERT_EQ(model.rowCount(), 1);
        const CModelData row = model.getModelData(0);
        const QVariantList details = row.value(T::Details).toList();
        EXPECT_EQ(details.size(), c.more ? 61 : 60);
        EXPECT_EQ(details.last().toMap().value("DetailMessage").toString() == QLatin1String("..."), c.more);
        EXPECT_EQ(row.value(T::Message).toString(), QStringLiteral("%1 file(s) uploading.").arg(c.versions));
        // One transfer behind all entries: its progress is the row's, "..." or not.
        CTransferManager::instance()->setProgress(id, 25, 100);
        ASSERT_TRUE(qmWaitFor([&] { return model.getModelData(0).value(T::TransferProgress).toDouble() > 0.2; }));
        EXPECT_DOUBLE_EQ(model.getModelData(0).value(T::Details).toList().first().toMap().value("TransferProgress").toDouble(),
                         0.25);
        CTransferManager::instance()->removeSpace(spaceID(), false);
    }
}

TEST_F(TransferListModelTest, ProgressChangesRowsInPlace)
{
    const QByteArray first = resource(1);
    const QByteArray second = resource(1);
    upload(first);
    upload(second);
    QmTransferList model(T::SSID_None, QStringLiteral("transfer"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(fetched(model));
    const auto entryProgress = [&model] {
        QList<double> progress;
        for (const QVariant& entry : model.getModelData(0).value(T::Details).toList())
            progress << entry.toMap().value("TransferProgress").toDouble();
        return progress;
    };
    EXPECT_EQ(entryProgress(), (QList<double> {-0.01, -0.01})) << "no size known yet";
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    CTransferManager::instance()->setProgress(first, 50, 100);
    ASSERT_TRUE(qmWaitFor([&] { return !changed.isEmpty(); }));
    EXPECT_DOUBLE_EQ(model.getModelData(0).value(T::TransferProgress).toDouble(), 0.0)
        << "two transfers: the row keeps its value";
    EXPECT_EQ(entryProgress(), (QList<double> {0.5, -0.01}));
    CTransferManager::instance()->setProgress(second, 30, 100);
    ASSERT_TRUE(qmWaitFor([&] { return entryProgress() == QList<double> {0.5, 0.3}; }));
    EXPECT_TRUE(inserted.isEmpty());
}

// A list fetched while its transfers are under way shows how far they have
// come: a transfer the server holds sends no further notice.
TEST_F(TransferListModelTest, AListFetchedMidwayShowsTheProgressSoFar)
{
    struct Case
    {
        const char* name;
        QList<qint64> done; // per transfer, of 100 bytes; -1: no size known yet
        double row;
        QList<double> entries;
    };
    const Case cases[] = {
        {"one transfer", {40}, 0.4, {0.4, 0.4}},
        {"one without a size", {-1}, 0.0, {0.0, 0.0}},
        {"two transfers", {40, 70}, 0.0, {0.4, 0.4, 0.7, 0.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (qint64 done : c.done) {
            const QByteArray id = resource(2);
            download(id);
            if (done >= 0)
                CTransferManager::instance()->setProgress(id, done, 100);
        }
        QmTransferList model(T::SSID_None, QStringLiteral("transfer"));
        ASSERT_TRUE(fetched(model));
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_DOUBLE_EQ(model.getModelData(0).value(T::TransferProgress).toDouble(), c.row);
        QList<double> entries;
        for (const QVariant& entry : model.getModelData(0).value(T::Details).toList())
            entries << entry.toMap().value("TransferProgress").toDouble();
        EXPECT_EQ(entries, c.entries);
        CTransferManager::instance()->removeSpace(spaceID(), false);
    }
}

TEST_F(TransferListModelTest, ASpaceListFollowsItsSpaceFromTheStart)
{
    const quint32 other = addQuietSpace(spaceID() + 500)->getSpaceID();
    // Never initialised, only refreshed for its Space, as the Space feed is.
    QmTransferList model(T::SSID_None, QStringLiteral("transfer"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(fetched(model, QVariant::fromValue(uint(spaceID()))));
    EXPECT_EQ(model.rowCount(), 0);
    const QByteArray mine = resource(2);
    upload(mine);
    ASSERT_TRUE(qmWaitFor([&] { return model.rowCount() == 1; })) << "a new transfer refetches the list";

    const QByteArray theirs = resource(1, other);
    upload(theirs, other);
    ASSERT_TRUE(qmWaitFor([&] { return !model.throttlePending() && !model.busy(); }));
    CTransferManager::instance()->setProgress(theirs, 10, 100);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.throttlePending()) << "another Space's notice is ignored";
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.getModelData(0).value(T::SpaceID).toUInt(), spaceID());

    CTransferManager::instance()->setProgress(mine, 40, 100);
    ASSERT_TRUE(qmWaitFor([&] { return model.getModelData(0).value(T::TransferProgress).toDouble() > 0.3; }));
}

TEST_F(TransferListModelTest, SectionsSortActivitiesOnlyAndFollowOneSpace)
{
    const quint32 other = addQuietSpace(spaceID() + 700)->getSpaceID();
    upload(resource(1));
    upload(resource(1, other), other);
    setTimes(addMember(QStringLiteral("bob")), QDateTime(), noon(2));
    setTimes(addMember(QStringLiteral("carol")), QDateTime(), noon(1));
    CTransferActivityListModel sections(T::SSID_None);
    QAbstractItemModelTester tester(&sections, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy activities(sections.activityListModel(), &CDataListModel::dataFetched);
    QSignalSpy transfers(sections.transferListModel(), &CDataListModel::dataFetched);
    sections.refreshGlobal(true);
    ASSERT_TRUE(qmWaitFor([&] { return !activities.isEmpty() && !transfers.isEmpty(); }));
    ASSERT_EQ(sections.rowCount(), 4);
    const QStringList before = ids(sections, CAbstractListModel::Section);
    EXPECT_EQ(before.mid(0, 2), (QStringList {"Transfers", "Transfers"}));
    const int messageRole = sections.roleNames().key("activity_message");
    const int transferRole = sections.roleNames().key("transfer_transferID");
    const QStringList transferOrder = ids(sections, transferRole).mid(0, 2);
    EXPECT_EQ(ids(sections, messageRole).mid(2),
              (QStringList {QStringLiteral("carol joined Space."), QStringLiteral("bob joined Space.")}));
    sections.sort(CAbstractListModel::NumericalAsc, false);
    EXPECT_EQ(sections.sortType(), CAbstractListModel::NumericalAsc);
    EXPECT_EQ(ids(sections, transferRole).mid(0, 2), transferOrder) << "transfers keep their order and stay first";
    EXPECT_EQ(ids(sections, messageRole).mid(2),
              (QStringList {QStringLiteral("bob joined Space."), QStringLiteral("carol joined Space.")}));

    activities.clear();
    transfers.clear();
    sections.refreshSpace(other);
    ASSERT_TRUE(qmWaitFor([&] { return !activities.isEmpty() && !transfers.isEmpty(); }));
    EXPECT_EQ(ids(sections, CAbstractListModel::Section), (QStringList {"Transfers"}))
        << "only the other Space's upload; it has no activity";
    EXPECT_EQ(ids(sections, transferRole), (QStringList {QStringLiteral("0_%1").arg(other)}));
}

} // namespace
