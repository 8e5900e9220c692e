// The version list of one file on a real Space: its rows and order, the
// actions from the question to the event group, the offline switch, the
// transfer progress and the opening of a version.
#include <QDesktopServices>
#include <QFile>

#include <gtest/gtest.h>

#include "QmEnvironmentGuard.h"
#include "QmLogCapture.h"
#include "VersionListTestUtil.h"
#include "models/CGuiEventsFinishedTriggerManager.h"
#include "models/CVersionModelDataFetcher.h"
#include "sync/CArchiveManager.h"
#include "transfer/CTransferManager.h"

namespace {
using V = CVersionListModel;
} // namespace

// Records what the desktop was asked to open.
class QmVersionOpenRecorder : public QObject
{
    Q_OBJECT
public:
    // The URLs stand in the order of the requests, so a test can check both how many there were
    // and which came first.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this method by the name "onOpen" at run time. It therefore has to
    // stay a slot that takes a QUrl, and a new name must be changed in setUrlHandler too.
    void onOpen(const QUrl& url) { opened << url; }
};

class VersionListModelTest : public VersionListTest
{
public:
    // A file whose versions have the numbers given, in ascending IDs; the
    // version at index current is the file's current one.
    quint32 fileWithNumbers(const QList<quint32>& numbers, int current, QList<quint32>* ids)
    {
        // The list behind ids must come in empty: the versions are appended to it, and current is
        // then used as an index into it.
        const quint32 file = row(QStringLiteral("/"), QStringLiteral("report.txt"), 0);
        for (const quint32 number : numbers)
            *ids << version(file, number);
        // EXPECT is used because ASSERT cannot leave a function that returns a value. On failure
        // the test goes on with the file as it is.
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(file, ids->at(current)));
        return file;
    }
};

TEST_F(VersionListModelTest, NumbersContinueAfterTheHighestAndTheCurrentVersionLeadsEveryOrder)
{
    QList<quint32> ids;
    // A number of 0 stands for a version that has not been given one yet. Here the third and the
    // fifth have none, and the third is the current version.
    const quint32 file = fileWithNumbers({1, 2, 0, 3, 0}, 2, &ids);
    auto model = versionModel(file);
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model->rowCount(), 5);
    // A version without a number is shown with the highest number before it plus one, marked
    // "(*)". The third follows 1 and 2 and becomes "3 (*)"; the fifth follows 3 and becomes "4
    // (*)". So "3 (*)" and "3" can stand side by side and are two different versions.
    const QStringList byID {"1", "2", "3 (*)", "3", "4 (*)"};
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(model->getModelDataByIDRole(id(ids.at(i))).value(V::VersionDisplayNumber).toString(), byID.at(i));

    // Behind the current version, the numerical orders go by the stored number, so "4 (*)" counts
    // as 0: last when descending, first when ascending. The alphabetical orders go by the text
    // shown, where "4 (*)" comes after "3".
    const struct
    {
        CAbstractListModel::SortType sort;
        QStringList shown;
    } orders[] = {
        {CAbstractListModel::NumericalDesc, {"3 (*)", "3", "2", "1", "4 (*)"}},
        {CAbstractListModel::NumericalAsc, {"3 (*)", "4 (*)", "1", "2", "3"}},
        {CAbstractListModel::AlphabeticalAsc, {"3 (*)", "1", "2", "3", "4 (*)"}},
        {CAbstractListModel::AlphabeticalDesc, {"3 (*)", "4 (*)", "3", "2", "1"}},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(int(order.sort));
        model->sort(order.sort, false);
        EXPECT_EQ(shownNumbers(*model), order.shown);
        // The first row is checked by its version ID as well as its text, and it alone opens a
        // section: the row after it must not.
        const QModelIndex first = model->index(0, 0);
        EXPECT_EQ(model->data(first, V::VersionID).toUInt(), ids.at(2));
        EXPECT_TRUE(model->data(first, V::Section).toBool());
        EXPECT_FALSE(model->data(model->index(1, 0), V::Section).toBool());
    }
}

TEST_F(VersionListModelTest, RowsCarryParentsStateAndRights)
{
    const quint32 file = row(QStringLiteral("/"), QStringLiteral("plan.txt"), 0);
    const quint32 first = version(file, 1);
    // The parent 9999 does not exist. The row must still come, with the parent number 0 shown as
    // "0 (*)", while the version itself follows number 1 and shows as "2 (*)".
    const quint32 orphan = versionOf(file, 0, 9999);
    // This version is current, conflicted and archived at once, so one row shows that the flags do
    // not hide each other. Its parent is a real one, which gives the parent number 1.
    const quint32 conflicted = versionOf(file, 4, first, CDBVersionFlag::Conflicted | CDBVersionFlag::Archived);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file, conflicted));
    auto model = versionModel(file);
    const struct
    {
        quint32 version;
        int role;
        QVariant expected;
    } cases[] = {
        {orphan, V::ParentVersionNumber, 0u},
        {orphan, V::ParentVersionDisplayNumber, QStringLiteral("0 (*)")},
        {orphan, V::VersionDisplayNumber, QStringLiteral("2 (*)")},
        {conflicted, V::ParentVersionNumber, 1u},
        {conflicted, V::ParentVersionDisplayNumber, QStringLiteral("1")},
        {conflicted, V::Conflicted, true},
        {conflicted, V::Archived, true},
        {conflicted, V::Current, true},
        {conflicted, V::IsRecentVersionSection, true},
        {conflicted, V::IsDeletable, false}, // the current version stays
        {first, V::IsDeletable, true},
        {first, V::CanEdit, true},
        {first, V::Current, false},
        {first, V::CreatorDisplayName, QStringLiteral("alice")},
        {first, V::TransferProgress, QVariant()},
        {first, V::Uploading, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("version %1 role %2").arg(c.version).arg(c.role).toStdString());
        const CModelData r = model->getModelDataByIDRole(id(c.version));
        // The role has to be present before its value is compared. A missing role would also read
        // as an invalid QVariant, and the case that expects no transfer progress would then pass
        // for nothing.
        ASSERT_TRUE(r.contains(c.role));
        EXPECT_EQ(r.value(c.role), c.expected);
    }
}

TEST_F(VersionListModelTest, ActionsAskFirstAndHandTheirEventOver)
{
    QList<quint32> ids;
    const quint32 file = fileWithNumbers({1, 2, 3}, 2, &ids);
    auto model = versionModel(file);
    // The row is fetched anew at each call, so every case hands the model its present data.
    const auto rowOf = [&](int index) { return model->getModelDataByIDRole(id(ids.at(index))); };
    // Each case names the call, the button pressed, the question's exact title and the event types
    // that must be committed. A closed question commits none. The version at index 2 has to remain
    // the current one through all cases: the last case gets its shorter title from that, and the
    // check after the loop relies on it too.
    const struct
    {
        const char* what;
        std::function<void()> act;
        int answer; // -1 closes the question
        QString title;
        QList<int> types;
    } cases[] = {
        {"delete on server", [&] { model->deleteFinally(rowOf(0)); }, V::ChoiceDeleteFinallyConfirmed,
         "Would you really like to permanently delete version: 1?", {CEvent::ET_DeleteFileVersion}},
        {"delete cancelled", [&] { model->deleteFinally(rowOf(0)); }, -1,
         "Would you really like to permanently delete version: 1?", {}},
        {"make current", [&] { model->setCurrentVersion(rowOf(1)); }, V::ChoiceSetCurrentVersionConfirmed,
         "Make version: 2 current?", {CEvent::ET_SetCurrentFileVersion}},
        {"resolve with another version", [&] { model->resolveConflict(rowOf(0)); },
         V::ChoiceResolveConflictConfirmed, "Resolve conflict and make version: 1 current?",
         {CEvent::ET_SetCurrentFileVersion}},
        {"resolve with the current one", [&] { model->resolveConflict(rowOf(2)); },
         V::ChoiceResolveConflictConfirmed, "Resolve conflict?", {CEvent::ET_SetCurrentFileVersion}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Groups left by the case before are finished first, so that committedTypes shows only
        // what this case adds.
        finishAll(spaceID());
        c.act();
        // The call only puts up the question. Answering it returns its title and lets the action
        // go on; settle then gives an event time to arrive, also where none may come.
        EXPECT_EQ(answer(c.answer), c.title);
        settle();
        EXPECT_EQ(committedTypes(), c.types);
    }
    // The current version is not made current again: no question at all.
    QmLogCapture log;
    model->setCurrentVersion(rowOf(2));
    // A question put up through the event loop would appear here, so a count of 0 afterwards means
    // that none was asked.
    QCoreApplication::processEvents();
    EXPECT_EQ(CNativeChoiceManager::instance()->pendingCount(), 0);
    // The refusal is logged with the source text of the failed condition. Whoever rewords that
    // condition in the model has to change this string as well.
    EXPECT_TRUE(log.contains(QStringLiteral("!item[Current].toBool()")));
}

TEST_F(VersionListModelTest, OfflineSwitchChangesTheRowAtOnce)
{
    QList<quint32> ids;
    const quint32 file = fileWithNumbers({1, 2}, 1, &ids);
    auto model = versionModel(file);
    // The spies start after the model has been filled, so the first fetch is not counted.
    QSignalSpy fetched(model.get(), &CDataListModel::dataFetched);
    QSignalSpy changed(model.get(), &V::currentVersionModelDataChanged);
    model->setOfflineAvailable(model->getModelDataByIDRole(id(ids.at(0))), true, false);
    ASSERT_TRUE(qmWaitFor(
        [&] { return model->getModelDataByIDRole(id(ids.at(0))).value(V::OfflineAvailable).toBool(); }));
    // The row has changed without a new fetch: the switch is shown in the existing row and does
    // not wait for the list to be read again.
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_FALSE(changed.isEmpty());
    // The flag must have reached the item cache as well, or the next fetch could show the old
    // state again.
    EXPECT_TRUE(CGuiItemCache::instance()->getVersionByID(ids.at(0)).getFlags()
                & CDBVersionFlag::VersionOfflineAvailable);
}

TEST_F(VersionListModelTest, TransferProgressIsAFractionWhileQueuedAndInvalidWithout)
{
    QList<quint32> ids;
    const quint32 file = fileWithNumbers({1}, 0, &ids);
    const CDBVersion v = CGuiItemCache::instance()->getVersionByID(ids.at(0));
    int state = 0;
    // With no transfer the result is an invalid QVariant, not a progress of 0, and state keeps the
    // 0 it came with.
    EXPECT_FALSE(CVersionModelDataFetcher::transferProgress(v.getResourceID(), &state).isValid());
    EXPECT_EQ(state, 0);
    // Queued with its size not known yet.
    CTransferManager::instance()->addQueuedUpload(78, spaceID(), v.getResourceID(), 0.0);
    // The model is filled while the upload is queued, so its row holds the progress of that
    // moment.
    auto model = versionModel(file);
    // The transfer manager is shared by the whole process. The entry is taken out before the first
    // ASSERT that could end the test, so it cannot leak into another one; the row already fetched
    // keeps its value.
    CTransferManager::instance()->removeSpace(spaceID(), false);
    const CModelData r = model->getModelDataByIDRole(id(ids.at(0)));
    ASSERT_TRUE(r.value(V::TransferProgress).isValid());
    // An upload of unknown size gives a valid value just below zero, which differs both from the
    // invalid value without a transfer and from a real fraction between 0 and 1.
    EXPECT_FLOAT_EQ(r.value(V::TransferProgress).toFloat(), -0.01f);
    EXPECT_TRUE(r.value(V::Uploading).toBool());
}

TEST_F(VersionListModelTest, CurrentVersionPropertyFollowsItsRowAndIgnoresTheSameValue)
{
    QList<quint32> ids;
    const quint32 file = fileWithNumbers({1, 2}, 1, &ids);
    auto model = versionModel(file);
    QSignalSpy changed(model.get(), &V::currentVersionModelDataChanged);
    // The property may point at any version of the file: index 0 is chosen although index 1 is the
    // file's current version.
    model->setCurrentVersionIDRole(id(ids.at(0)));
    EXPECT_EQ(changed.size(), 1);
    model->setCurrentVersionIDRole(id(ids.at(0)));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model->currentVersionModelData().value(QStringLiteral("version_versionID")).toUInt(), ids.at(0));
    // An ID without a row leaves the data empty; the data of the version chosen before must not
    // stay behind.
    model->setCurrentVersionIDRole(id(4242));
    EXPECT_TRUE(model->currentVersionModelData().isEmpty());
    // A version asked for before its row is there is announced when it comes.
    const quint32 later = version(file, 3);
    const int before = changed.size();
    model->refresh();
    model->setCurrentVersionIDRole(id(later));
    // One signal may come from setting the ID while the row is still missing, so at least two more
    // than before are asked for: the second is the one that announces the row.
    ASSERT_TRUE(qmWaitFor([&] { return changed.size() > before + 1 && !model->currentVersionModelData().isEmpty(); }));
}

TEST_F(VersionListModelTest, BadKeysLeaveTheListAlone)
{
    QList<quint32> ids;
    const quint32 file = fileWithNumbers({1}, 0, &ids);
    auto model = versionModel(file);
    ASSERT_EQ(model->rowCount(), 1);
    QmLogCapture log;
    CVersionModelDataFetcher fetcher;
    // Both keys break the logged condition, each in its own half: 0 converts but is no file ID,
    // "x" does not convert at all.
    for (const QVariant& key : {QVariant(0u), QVariant(QStringLiteral("x"))}) {
        CFetchRequest request(CFetchInfo::FullFetch);
        request.setKey(key);
        // NoFetch, unlike an empty full fetch, tells the model to keep its rows.
        EXPECT_EQ(fetcher.fetch(request).fetchType(), CFetchInfo::NoFetch);
    }
    EXPECT_TRUE(log.contains(QStringLiteral("(ok && fileID)")));
}

// Opening: the version in the folder opens in place, only from inside the
// Space folder; another version opens as an exported read-only copy once
// its group is processed.
class VersionOpeningTest : public VersionListModelTest
{
public:
    void SetUp() override
    {
        VersionListModelTest::SetUp();
        // A desktop of its own whose text files have a default application.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_Desktop.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_Desktop.filePath(QStringLiteral("config"))));
        QDir().mkpath(m_Desktop.filePath(QStringLiteral("data/applications")));
        // The viewer is the command "true", which does nothing and succeeds, so even a real launch
        // would open no window.
        ASSERT_TRUE(qmWriteFile(m_Desktop.filePath(QStringLiteral("data/applications/viewer.desktop")),
                                "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n"
                                "MimeType=text/plain;\n"));
        ASSERT_TRUE(qmWriteFile(m_Desktop.filePath(QStringLiteral("config/mimeapps.list")),
                                "[Default Applications]\ntext/plain=viewer.desktop\n"));
        // From here on file URLs go to the recorder instead of a program.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_Recorder, "onOpen");
    }
    void TearDown() override
    {
        // QDesktopServices keeps only a pointer to the recorder, so the handler has to go before
        // the fixture is destroyed.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        VersionListModelTest::TearDown();
    }

    // The guard is built with the fixture, before SetUp changes the two variables. A further
    // variable set there belongs in this list too.
    QmEnvironmentGuard m_Environment {"XDG_DATA_HOME", "XDG_CONFIG_HOME"};
    QmTestDir m_Desktop;
    QmVersionOpenRecorder m_Recorder;
};

TEST_F(VersionOpeningTest, TheVersionInTheFolderOpensInPlaceOnlyBelowTheSpaceRoot)
{
    quint32 inFolder = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("notes.txt"), 0, &inFolder);
    // This marks the version as the one lying in the folder, which is what lets it open in place
    // without an export.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(file, inFolder));
    writeFile(QStringLiteral("/notes.txt"), "hello\n");
    // A folder that is a link leading out of the Space folder.
    ASSERT_TRUE(qmWriteFile(m_Outside.filePath(QStringLiteral("secret.txt")), "secret\n"));
    // By its path the file /away/secret.txt lies below the Space root; only following the link
    // shows that it does not.
    ASSERT_TRUE(QFile::link(m_Outside.path(), abs(QStringLiteral("/away"))));
    row(QStringLiteral("/"), QStringLiteral("away"), CDBFileFlag::Directory);
    quint32 outside = 0;
    const quint32 escaping = fileWithVersion(QStringLiteral("/away/"), QStringLiteral("secret.txt"), 0, &outside);
    // The escaping file gets the same mark as notes.txt, so the two differ only in where their
    // paths really lead.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(escaping, outside));

    auto model = versionModel(file);
    model->exportFileVersion(model->getModelDataByIDRole(id(inFolder)), false);
    ASSERT_TRUE(qmWaitFor([&] { return !m_Recorder.opened.isEmpty(); }));
    EXPECT_EQ(m_Recorder.opened, QList<QUrl>({QUrl::fromLocalFile(abs(QStringLiteral("/notes.txt")))}));

    QmLogCapture log;
    auto away = versionModel(escaping);
    away->exportFileVersion(away->getModelDataByIDRole(id(outside)), false);
    settle();
    // The refusal is waited for in the log. An empty recorder alone would not tell a refusal from
    // an opening that is merely late.
    ASSERT_TRUE(qmWaitFor([&] { return log.contains(QStringLiteral("outside its Space folder")); }));
    // The one URL is still that of notes.txt, and no event group exists: the refused file is not
    // exported instead.
    EXPECT_EQ(m_Recorder.opened.size(), 1);
    EXPECT_TRUE(groups() == 0);
}

TEST_F(VersionOpeningTest, AnOlderVersionOpensAsAnExportedReadOnlyCopyAfterItsGroup)
{
    quint32 older = 0;
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("draft.txt"), 0, &older);
    const quint32 newer = version(file, 2);
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(file, newer));
    // The newer version is both the current one and the one in the folder, so the older one can be
    // had only by export.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(file, newer));
    auto model = versionModel(file);
    model->exportFileVersion(model->getModelDataByIDRole(id(older)), false);
    settle();
    ASSERT_EQ(committedTypes(), QList<int>({CEvent::ET_ExportFileVersion}));
    // The copy does not exist yet, so nothing may be opened while the group is still to be
    // processed.
    EXPECT_TRUE(m_Recorder.opened.isEmpty());
    // The kernel writes the copy and ends the group; then it opens, read-only.
    CPath copy = archiveManager()->getRestoredVersionsPath(true);
    // The copy lies in a folder named after the version ID, with "(1)" before the file's
    // extension. The test has to build the very path the model will open.
    copy.append(QString::number(older));
    copy.append(QStringLiteral("draft (1).txt"));
    ASSERT_TRUE(qmWriteFile(copy.toString(), "first draft\n"));
    finishAll(spaceID());
    ASSERT_TRUE(qmWaitFor([&] { return !m_Recorder.opened.isEmpty(); }));
    EXPECT_EQ(m_Recorder.opened, QList<QUrl>({QUrl::fromLocalFile(copy.toString())}));
    // The mask 0222 picks the write bits of owner, group and others. A mode of 0644 would leave
    // 0200; 0444 leaves 0.
    EXPECT_EQ(qmFileMode(copy.toString()) & 0222, 0u);
}

#include "VersionListModelTest.moc"
