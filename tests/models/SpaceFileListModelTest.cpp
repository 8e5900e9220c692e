// The Space list screens' model of Spaces and files on a real Space: child
// models, the current Space, which section's changes it passes on, and the
// three program-wide instances' settings.
#include <QFile>
#include <QPointer>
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
    // The name the Space's row shows.
    QString spaceName(const S& model) const
    {
        return model.spaceListModel()->getModelDataByIDRole(uid(spaceID())).value(SL::Name).toString();
    }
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
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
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

namespace {
// The question on screen, its title and answers; null when none came.
QDialog* askedQuestion()
{
    return qmWaitForQuestion(QStringLiteral("choicePanel"));
}
void closeQuestion(QDialog* window)
{
    QPointer<QDialog> gone(window);
    window->close();
    EXPECT_TRUE(qmWaitFor([&] { return (!gone || !gone->isVisible())
                                       && CNativeChoiceManager::instance()->pendingCount() == 0; }));
}
// The question that follows an answer: the one on screen with a title.
QDialog* titledQuestion()
{
    QDialog* found = nullptr;
    qmWaitFor([&] {
        found = askedQuestion();
        return found && !qmQuestionTitle(found).isEmpty();
    });
    return found;
}
bool noQuestion()
{
    QCoreApplication::processEvents();
    return CNativeChoiceManager::instance()->pendingCount() == 0
        && qmShownQuestions(QStringLiteral("choicePanel")).isEmpty();
}
void select(CDataListModel* section, const QVariant& id)
{
    const int row = section->getRowByIDRole(id);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(section->setData(section->index(row, 0), true, CAbstractListModel::Selected));
}
} // namespace

// A file's ID may be another Space's ID: a selected file row must never be
// taken for that Space by the Space actions, whatever list the screen hands.
TEST_F(SpaceFileListModelTest, ASelectedFileNeverReachesTheSpaceActions)
{
    auto model = spaces();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString name = spaceName(*model);
    ASSERT_FALSE(name.isEmpty());
    const quint32 file = fileWithVersion(QStringLiteral("/"), name + QStringLiteral(" plan.txt"));
    addSpace(file);
    model->refresh();
    ASSERT_TRUE(qmWaitFor([&] { return model->spaceListModel()->rowCount() == 2; }));
    model->search(name, 0);
    model->startSearch();
    ASSERT_TRUE(qmWaitFor([&] { return model->fileListModel()->getRowByIDRole(uid(file)) >= 0; }))
        << model->fileListModel()->rowCount();
    select(model->fileListModel(), uid(file));
    EXPECT_TRUE(model->getModelDataSelection(S::SpaceIndex).isEmpty());
    // Neither the Space section's selection nor the whole list's asks a
    // Space question for a file.
    model->selectionDone(model->getModelDataSelection(S::SpaceIndex));
    EXPECT_TRUE(noQuestion());
    model->selectionDone(model->getModelDataSelection());
    EXPECT_TRUE(noQuestion());
    // With the Space selected too, the Space actions get the Space alone.
    select(model->spaceListModel(), uid(spaceID()));
    ASSERT_EQ(model->getModelDataSelection().size(), 2);
    model->selectionDone(model->getModelDataSelection());
    QDialog* asked = askedQuestion();
    ASSERT_NE(asked, nullptr);
    const QList<int> answers = qmAnswerIds(asked);
    ASSERT_TRUE(answers.contains(CSpaceListModel::ChoiceDelete));
    ASSERT_TRUE(qmClickAnswer(asked, CSpaceListModel::ChoiceDelete));
    QDialog* removal = titledQuestion();
    ASSERT_NE(removal, nullptr);
    EXPECT_TRUE(qmQuestionTitle(removal).endsWith(QStringLiteral("Space ") + name) ||
                qmQuestionTitle(removal).endsWith(QStringLiteral("Space ") + name + QLatin1Char('?')))
        << qmQuestionTitle(removal).toStdString();
    closeQuestion(removal);
}

// The trash list: the selected Spaces' trash is emptied, the selected files
// are restored or deleted, each by its own section's actions.
TEST_F(SpaceFileListModelTest, TheTrashHandsSpacesToEmptyingAndFilesToTheFileActions)
{
    const QString name = spaceName(*spaces());
    ASSERT_FALSE(name.isEmpty());
    const quint32 trashed = row(QStringLiteral("/"), name + QStringLiteral(" draft.txt"), CDBFileFlag::Trashed);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(trashed, version(trashed, 1)));
    // Another Space with the file's number, with trash of its own.
    QSharedPointer<CSpace> other = addSpace(trashed);
    row(QStringLiteral("/"), QStringLiteral("old.txt"), CDBFileFlag::Trashed, 0.0, other->getSpaceID());
    auto model = spaces(SL::ActiveSpaces | SL::InactiveSpaces | SL::HasTrashedPaths);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->search(name, 0);
    model->startSearch();
    ASSERT_TRUE(qmWaitFor([&] {
        return model->fileListModel()->getRowByIDRole(uid(trashed)) >= 0
            && model->spaceListModel()->getRowByIDRole(uid(spaceID())) >= 0;
    }));
    select(model->fileListModel(), uid(trashed));
    // A file alone empties no Space's trash.
    model->selectionDone(model->getModelDataSelection());
    EXPECT_TRUE(noQuestion());
    select(model->spaceListModel(), uid(spaceID()));
    model->selectionDone(model->getModelDataSelection());
    QDialog* asked = askedQuestion();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(qmQuestionTitle(asked), QStringLiteral("Would you really like to empty the trash of Space %1?").arg(name));
    closeQuestion(asked);
    // The files' actions get the file, offered both ways.
    model->trashedFilesSelectionDone(model->getModelDataSelection());
    asked = askedQuestion();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(qmAnswerIds(asked),
              (QList<int>{0, CFileListModel::ChoiceRestoreFromTrash, CFileListModel::ChoiceDeleteFinally}));
    ASSERT_TRUE(qmClickAnswer(asked, CFileListModel::ChoiceDeleteFinally));
    QDialog* confirm = titledQuestion();
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(qmQuestionTitle(confirm),
              QStringLiteral("Would you really like to permanently delete %1 draft.txt?").arg(name));
    closeQuestion(confirm);
}
