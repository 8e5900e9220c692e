// The comment list of a file or a Space on a real Space: rows from the
// comment table, who may remove which comment, and comments added and
// removed through event groups.
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "VersionListTestUtil.h"
#include "core/CGuiVersionStatusCache.h"
#include "models/CFileCommentListModel.h"
#include "models/CFileCommentModelDataFetcher.h"

namespace {
using C = CFileCommentListModel;
} // namespace

class CommentListModelTest : public VersionListTest
{
public:
    // A second member of the Space with one device; returns the device.
    quint32 member(const QString& name, quint32 rights)
    {
        CDBAPI api;
        quint32 address = 0;
        quint32 user = 0;
        quint32 device = 0;
        EXPECT_TRUE(api.insertAddress(4712, name, QString(), name + QStringLiteral("@example.org"), 0, QString(),
                                      &address));
        EXPECT_TRUE(api.insertUser(spaceID(), address, CSpaceUser::U_ACTIVE, QDateTime::currentDateTimeUtc(), rights,
                                   &user));
        EXPECT_TRUE(api.insertDevice(user, QStringLiteral("B00000000000000000000000000000%1").arg(++m_Devices, 2, 10,
                                                                                               QLatin1Char('0')),
                                     0, 1, QDateTime::currentDateTimeUtc(), 1, QStringLiteral("laptop"),
                                     QStringLiteral("linux"), &device));
        EXPECT_TRUE(m_Space->loadMembers());
        return device;
    }
    quint32 comment(quint32 fileID, quint32 versionID, quint32 creator, const QString& text)
    {
        quint32 id = 0;
        const int n = ++m_Counter;
        EXPECT_TRUE(CDBAPI().insertComment(spaceID(), fileID, versionID, creator,
                                           QDateTime::fromMSecsSinceEpoch(1600000002000LL + n, Qt::UTC),
                                           QByteArray("CG") + QByteArray::number(n), text, &id));
        if (fileID)
            CGuiVersionStatusCache::instance()->onFileVersionCommented(spaceID(), fileID, versionID, id);
        return id;
    }
    quint32 localDevice() const { return m_Space->record().LocalDevice; }
    // The comment list of a file (or of the Space for 0) with its rows in.
    std::unique_ptr<C> commentModel(quint32 fileID)
    {
        auto model = std::make_unique<C>();
        QSignalSpy fetched(model.get(), &CDataListModel::dataFetched);
        QSignalSpy rights(model.get(), &C::canCommentChanged);
        model->setSpaceAndFileID(spaceID(), fileID);
        EXPECT_TRUE(qmWaitFor([&] { return fetched.size() >= 2 && !rights.isEmpty(); }));
        return model;
    }
    static QStringList texts(const CDataListModel& model)
    {
        QStringList result;
        for (int row = 0; row < model.rowCount(); ++row)
            result << model.getModelData(row).value(C::Comment).toString();
        return result;
    }

    int m_Devices = 0;
};

TEST_F(CommentListModelTest, RowsOfAFileAndOfTheSpace)
{
    const quint32 file = row(QStringLiteral("/"), QStringLiteral("paper.txt"), 0);
    const quint32 numbered = version(file, 1);
    const quint32 pending = version(file, 0);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file, pending));
    const quint32 bob = member(QStringLiteral("bob"), 0x541);
    const quint32 first = comment(file, numbered, bob, QStringLiteral("<b>bold</b> claim"));
    const quint32 second = comment(file, pending, localDevice(), QStringLiteral("later"));
    const quint32 gone = comment(file, numbered, bob, QStringLiteral("regret"));
    ASSERT_TRUE(CDBAPI().deleteComment(gone, bob, QDateTime::currentDateTimeUtc()));
    const quint32 spaceNote = comment(0, 0, bob, QStringLiteral("hello all"));

    auto model = commentModel(file);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Oldest first by default.
    EXPECT_EQ(texts(*model), QStringList({"<b>bold</b> claim", "later", "(Deleted)"}));
    const struct
    {
        quint32 comment;
        int role;
        QVariant expected;
    } cases[] = {
        {first, C::VersionNumber, 1u},
        {first, C::VersionDisplayNumber, QStringLiteral("1")},
        {first, C::CreatorDisplayName, QStringLiteral("bob")},
        {first, C::AuthorInit, QStringLiteral("bo")},
        {first, C::IsDeleted, false},
        {second, C::VersionDisplayNumber, QStringLiteral("2 (*)")},
        {gone, C::IsDeleted, true},
        {gone, C::CanRemoveComment, false},
        {gone, C::DeleterDisplayName, QStringLiteral("bob")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("comment %1 role %2").arg(c.comment).arg(c.role).toStdString());
        const CModelData r = model->getModelDataByIDRole(QVariant::fromValue(uint(c.comment)));
        ASSERT_TRUE(r.contains(c.role));
        EXPECT_EQ(r.value(c.role), c.expected);
    }
    EXPECT_TRUE(model->getModelDataByIDRole(QVariant::fromValue(uint(gone))).value(C::DeleteTime).toDateTime().isValid());

    auto space = commentModel(0);
    ASSERT_EQ(space->rowCount(), 1);
    const CModelData note = space->getModelDataByIDRole(QVariant::fromValue(uint(spaceNote)));
    EXPECT_EQ(note.value(C::VersionNumber), QVariant(0));
    EXPECT_EQ(note.value(C::VersionNumber).type(), QVariant::Int);
    EXPECT_EQ(note.value(C::VersionDisplayNumber).toString(), QString());
}

TEST_F(CommentListModelTest, AnUncommentedFileIsNotLookedUp)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("quiet.txt"));
    // A row in the table the status cache does not know of.
    quint32 id = 0;
    ASSERT_TRUE(CDBAPI().insertComment(spaceID(), file, 0, localDevice(), QDateTime::currentDateTimeUtc(),
                                       QByteArray("CGX"), QStringLiteral("stray"), &id));
    auto model = commentModel(file);
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(CommentListModelTest, AdministratorsRemoveAnyCommentWritersOnlyTheirOwn)
{
    const quint32 bob = member(QStringLiteral("bob"), 0x541);
    const struct
    {
        quint32 localRights;
        bool own;
        bool removable;
    } cases[] = {
        {0x7FF, false, true},
        {0x7FF, true, true},
        {0x541, true, true},
        {0x541, false, false},
        {0x1, true, false}, // reading only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("rights %1 own %2").arg(c.localRights, 0, 16).arg(c.own).toStdString());
        setRights(c.localRights);
        EXPECT_EQ(CFileCommentModelDataFetcher::canRemoveComment(spaceID(), c.own ? localDevice() : bob, false),
                  c.removable);
        EXPECT_FALSE(CFileCommentModelDataFetcher::canRemoveComment(spaceID(), c.own ? localDevice() : bob, true));
    }
    QmLogCapture log;
    EXPECT_FALSE(CFileCommentModelDataFetcher::canRemoveComment(spaceID(), 9999, false));
    EXPECT_TRUE(log.contains(QStringLiteral("creator")));
}

TEST_F(CommentListModelTest, CommentsAreAddedAndRemovedByEventsWithoutAQuestion)
{
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("talk.txt"));
    const quint32 mine = comment(file, CGuiItemCache::instance()->getFileByID(file).getCurrentVersionID(),
                                 localDevice(), QStringLiteral("first"));
    auto model = commentModel(file);
    EXPECT_TRUE(model->canComment());
    model->newComment(QStringLiteral("second"));
    settle();
    EXPECT_EQ(committedTypes(), QList<int>({CEvent::ET_SetCommentData}));
    finishAll(spaceID());
    model->removeComment(int(mine));
    settle();
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount(), 0);
    EXPECT_EQ(committedTypes(), QList<int>({CEvent::ET_SetCommentData}));
    finishAll(spaceID());
    // A Space comment goes to the Space.
    auto space = commentModel(0);
    space->newComment(QStringLiteral("to everyone"));
    settle();
    EXPECT_EQ(committedTypes(), QList<int>({CEvent::ET_SetCommentData}));
}

TEST_F(CommentListModelTest, NoSelectionFetchesNothingAndCommentsNothing)
{
    C model;
    QSignalSpy space(&model, &C::spaceIDChanged);
    QSignalSpy file(&model, &C::fileIDChanged);
    QSignalSpy fetched(&model, &CDataListModel::dataFetched);
    model.setSpaceAndFileID(0, 0);
    model.setSpaceAndFileID(0, 0);
    EXPECT_EQ(space.size(), 2);
    EXPECT_EQ(file.size(), 2);
    ASSERT_TRUE(qmWaitFor([&] { return fetched.size() >= 3; }));
    EXPECT_EQ(model.rowCount(), 0);
    model.newComment(QStringLiteral("nobody hears"));
    settle();
    EXPECT_TRUE(committedTypes().isEmpty());
}
