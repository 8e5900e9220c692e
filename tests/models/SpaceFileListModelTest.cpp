// The Space list screens' model of Spaces and files on a real Space: child
// models, the current Space, which section's changes it passes on, and the
// three program-wide instances' settings.
#include <QFile>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "FileListTestUtil.h"
#include "QmLogCapture.h"
#include "models/CSpaceFileListModel.h"

namespace {
using S = CSpaceFileListModel;
using SL = CSpaceListModel;

QVariant uid(quint32 id)
{
    return QVariant::fromValue(uint(id));
}
} // namespace

class SpaceFileListModelTest : public FileListTest
{
public:
    std::unique_ptr<S> spaces(SL::SpaceFilters filters = SL::ActiveSpaces)
    {
        auto model = std::make_unique<S>(filters, CAbstractListModel::SSID_None);
        QSignalSpy fetched(model->spaceListModel(), &CDataListModel::dataFetched);
        model->init();
        EXPECT_TRUE(qmWaitFor([&] { return !fetched.isEmpty(); }));
        return model;
    }
};

TEST_F(SpaceFileListModelTest, ChildModelsBelongToTheQmlSide)
{
    const quint32 docs = folder(QStringLiteral("/"), QStringLiteral("docs"));
    m_Space->record().RootFolderID = m_RootID;
    auto model = spaces();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_GE(model->getRowByIDRole(S::SpaceIndex, uid(spaceID())), 0);
    EXPECT_EQ(model->createChildModel(S::SectionIndex(2), spaceID()), nullptr);
    std::unique_ptr<QObject> root(model->createChildModel(S::SpaceIndex, spaceID()));
    ASSERT_TRUE(root);
    EXPECT_EQ(QQmlEngine::objectOwnership(root.get()), QQmlEngine::JavaScriptOwnership);
    auto* rootFolder = qobject_cast<CFileListModel*>(root.get());
    ASSERT_TRUE(rootFolder);
    EXPECT_EQ(rootFolder->fileID(), m_RootID);
    ASSERT_TRUE(qmWaitFor([&] { return rootFolder->getRowByIDRole(uid(docs)) >= 0; }));
    // A file row found by a search opens as a folder model.
    model->search(QStringLiteral("docs"), 0);
    model->startSearch();
    ASSERT_TRUE(qmWaitFor([&] { return model->getRowByIDRole(S::FileIndex, uid(docs)) >= 0; }));
    std::unique_ptr<QObject> sub(model->createChildModel(S::FileIndex, docs));
    ASSERT_TRUE(sub);
    EXPECT_EQ(QQmlEngine::objectOwnership(sub.get()), QQmlEngine::JavaScriptOwnership);
    EXPECT_EQ(qobject_cast<CFileListModel*>(sub.get())->pathAndName(), QStringLiteral("/docs"));
}

TEST_F(SpaceFileListModelTest, TheCurrentSpaceFollowsOnlyTheSpaceSection)
{
    fileWithVersion(QStringLiteral("/"), QStringLiteral("f.txt"));
    auto model = spaces();
    QSignalSpy current(model.get(), &S::currentSpaceModelDataChanged);
    EXPECT_TRUE(model->currentSpaceModelData().isEmpty());
    model->setCurrentSpaceIDRole(uid(spaceID()));
    EXPECT_EQ(current.size(), 1);
    model->setCurrentSpaceIDRole(uid(spaceID()));
    EXPECT_EQ(current.size(), 1);
    EXPECT_EQ(model->currentSpaceModelData().value(QStringLiteral("space_iD")).toUInt(), spaceID());
    model->setCurrentSpaceIDRole(uid(4242424));
    EXPECT_TRUE(model->currentSpaceModelData().isEmpty());
    // Any row change of the Space section is the Space's.
    current.clear();
    CSpaceListModel* spaceList = model->spaceListModel();
    ASSERT_EQ(spaceList->rowCount(), 1);
    spaceList->setData(spaceList->index(0, 0), true, CAbstractListModel::Selected);
    EXPECT_EQ(current.size(), 1);
    // Row changes of the file section are not.
    model->search(QStringLiteral("f.txt"), 0);
    model->startSearch();
    ASSERT_TRUE(qmWaitFor([&] { return model->fileListModel()->rowCount() == 1; }));
    current.clear();
    CFileListModel* files = model->fileListModel();
    files->setData(files->index(0, 0), true, CAbstractListModel::Selected);
    EXPECT_TRUE(current.isEmpty());
}

TEST_F(SpaceFileListModelTest, TheThreeInstancesDifferOnlyInTheirTrash)
{
    const struct
    {
        SL::SpaceFilters filters;
        bool trash;
    } cases[] = {
        {SL::ActiveSpaces, false},
        {SL::InactiveSpaces, false},
        {SL::ActiveSpaces | SL::InactiveSpaces | SL::HasTrashedPaths, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.filters));
        S model(c.filters, CAbstractListModel::SSID_None);
        EXPECT_FALSE(model.property("canEditCurrentSpace").toBool());
        EXPECT_EQ(model.fileListModel()->isTrash(), c.trash);
        EXPECT_EQ(model.fileListModel()->getSpaceFilters(), c.filters);
        EXPECT_EQ(model.getSectionCount(), 2);
    }
}

TEST_F(SpaceFileListModelTest, ImportingOneFileKeepsItsSource)
{
    const quint32 target = folder(QStringLiteral("/"), QStringLiteral("in"));
    S model(SL::ActiveSpaces, CAbstractListModel::SSID_None);
    const QUrl url = source(QStringLiteral("keep.txt"));
    model.importFile(target, url);
    ASSERT_TRUE(qmWaitFor([&] { return committed().size() == 1; }));
    EXPECT_TRUE(QFile::exists(url.toLocalFile()));
}
