// The file list model on a real Space: refresh rules, the order of folders
// and files, folder sizes, child models, progress notices, and answers that
// arrive after the rows moved.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "FileListTestUtil.h"
#include "QmLogCapture.h"
#include "models/CModelDataFetcherController.h"

namespace {
using R = CFileListModel;

// Holds the model worker thread until released, so that work queued behind
// it waits while the test changes the rows.
class WorkerBlock
{
public:
    // Starts the spinning task and returns once the worker has entered it. Without that wait, the
    // task might still be queued when the test goes on, and the test could not count on the worker
    // being held.
    WorkerBlock()
    {
        // The task gets its own reference to the flags. The destructor raises a flag and returns
        // while the worker may still be reading it, so the flags have to outlive this object.
        auto state = m_State;
        execAsync(&m_Guard, [state] {
            state->started = true;
            while (!state->released.load())
                QThread::yieldCurrentThread();
        });
        EXPECT_TRUE(qmWaitFor([state] { return state->started.load(); }));
    }
    // Only raises the flag and does not wait for the queued work. A test that needs the results
    // has to wait for them after the block has gone out of scope.
    ~WorkerBlock() { m_State->released = true; }

private:
    // Atomic because the test thread and the worker thread share the flags without a lock.
    struct State
    {
        std::atomic<bool> started {false};
        std::atomic<bool> released {false};
    };
    QObject m_Guard;
    std::shared_ptr<State> m_State = std::make_shared<State>();
};
} // namespace

class FileListModelTest : public FileListTest
{ };

// Sends change notices through the switch board and looks at the request the model answers with. A
// file already in the rows needs only its own row again, a new one in the folder needs the whole
// list, and the other two must cause nothing.
TEST_F(FileListModelTest, KernelNoticesRefreshOnlyWhatTheListShows)
{
    folder(QStringLiteral("/"), QStringLiteral("docs"));
    folder(QStringLiteral("/"), QStringLiteral("other"));
    const quint32 shown = fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("shown.txt"));
    auto model = folderModel(QStringLiteral("/docs"));
    ASSERT_EQ(shownNames(*model), QStringList({"shown.txt"}));
    // Written after the model has loaded, so the database knows this file while the rows still
    // hold only shown.txt. This is what makes its notice call for a full fetch.
    const quint32 added = fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("added.txt"));
    const quint32 elsewhere = fileWithVersion(QStringLiteral("/other/"), QStringLiteral("far.txt"));
    const quint32 trashed = row(QStringLiteral("/docs/"), QStringLiteral("binned.txt"), CDBFileFlag::Trashed);
    const auto entry = [](quint32 id) { return CGuiItemCache::instance()->getFileByID(id); };
    const struct
    {
        const char* what;
        quint32 id;
        int notices;
        CFetchInfo::FetchType expected; // NoFetch: no request at all
    } cases[] = {
        {"a shown row, two notices in a burst", shown, 2, CFetchInfo::PartialFetch},
        {"a new entry in the folder", added, 1, CFetchInfo::FullFetch},
        {"an entry of another folder", elsewhere, 1, CFetchInfo::NoFetch},
        {"an entry of the folder's trash", trashed, 1, CFetchInfo::NoFetch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an idle model. A fetch or throttle timer left over from the case
        // before could otherwise send a request that the new spy counts for this one.
        ASSERT_TRUE(qmWaitFor([&] { return !model->busy() && !model->throttlePending(); }));
        QSignalSpy requests(model.get(), qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
        for (int n = 0; n < c.notices; ++n)
            emit CSwitchBoard::instance()->fileEntryChanged(entry(c.id));
        // These checks run straight after the emit, without going back to the event loop. A
        // request that was merely postponed would still show as a running timer or a pending key.
        if (c.expected == CFetchInfo::NoFetch) {
            // Nothing sent and nothing waiting to be sent.
            EXPECT_FALSE(model->throttlePending());
            EXPECT_FALSE(model->partialPending());
            EXPECT_TRUE(requests.isEmpty());
            continue;
        }
        ASSERT_TRUE(qmWaitFor([&] { return !requests.isEmpty(); }));
        // Letting the model come to rest first gives a second request the chance to appear before
        // the count is checked, so the burst of two notices really is shown to end in one request.
        ASSERT_TRUE(qmWaitFor([&] { return !model->busy() && !model->partialPending(); }));
        ASSERT_EQ(requests.size(), 1);
        const CFetchRequest request = requests.first().first().value<CFetchRequest>();
        EXPECT_EQ(request.fetchType(), c.expected);
        if (c.expected == CFetchInfo::PartialFetch) {
            // Two notices about the same file leave one key, not two.
            EXPECT_EQ(request.keys(), QVariantList({qmFileID(c.id)}));
        }
    }
    // The full fetch of the second case has brought in added.txt. The trashed entry and the one
    // from the other folder stay out, which leaves two names.
    ASSERT_TRUE(qmWaitFor([&] { return shownNames(*model).size() == 2; }));
}

// The direction applies inside the group of folders and inside the group of files, never between
// them. Ascending gives b, m, a.txt, z.txt and descending gives m, b, z.txt, a.txt, so a plain
// reversal of the list would fail here.
TEST_F(FileListModelTest, FoldersComeFirstInBothDirections)
{
    fileWithVersion(QStringLiteral("/"), QStringLiteral("a.txt"));
    fileWithVersion(QStringLiteral("/"), QStringLiteral("z.txt"));
    folder(QStringLiteral("/"), QStringLiteral("m"));
    folder(QStringLiteral("/"), QStringLiteral("b"));
    auto model = folderModel(QStringLiteral("/"));
    // Watches the model's signals and indexes while the sorts move the rows. In fatal mode the
    // first inconsistency ends the run instead of being logged.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->sort(CAbstractListModel::AlphabeticalAsc, false);
    EXPECT_EQ(shownNames(*model), QStringList({"b", "m", "a.txt", "z.txt"}));
    model->sort(CAbstractListModel::AlphabeticalDesc, false);
    EXPECT_EQ(shownNames(*model), QStringList({"m", "b", "z.txt", "a.txt"}));
    EXPECT_EQ(model->data(model->index(0, 0), CAbstractListModel::Section).toInt(), int(R::Folder));
}

// A folder's size is worked out on request and is not part of what a fetch returns for a folder,
// so the model has to carry it over when new rows replace the old ones. The second folder is never
// sized and shows that the value does not spread to other rows.
TEST_F(FileListModelTest, AComputedFolderSizeSurvivesRefreshesAndARename)
{
    const quint32 docs = folder(QStringLiteral("/"), QStringLiteral("docs"));
    folder(QStringLiteral("/docs/"), QStringLiteral("deep"));
    fileWithVersion(QStringLiteral("/docs/"), QStringLiteral("one.txt"));
    fileWithVersion(QStringLiteral("/docs/deep/"), QStringLiteral("two.txt"));
    const quint32 unsized = folder(QStringLiteral("/"), QStringLiteral("unsized"));
    auto model = folderModel(QStringLiteral("/"));
    // This call only asks for the size. The sum arrives later from the worker, which is why the
    // next line waits for the role to turn true.
    model->updateFolderInfo(docs);
    ASSERT_TRUE(qmWaitFor([&] { return model->getModelDataByIDRole(qmFileID(docs)).value(R::HasSizeInfo).toBool(); }));
    // Finds the row by file ID each time, so the same check holds after the rename. One file lies
    // directly in docs and one in deep, which makes 2 files of 10 bytes each; the expected 20 goes
    // through the same formatter as the row's text.
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const CModelData row = model->getModelDataByIDRole(qmFileID(docs));
        EXPECT_TRUE(row.value(R::HasSizeInfo).toBool());
        EXPECT_EQ(row.value(R::Files).toInt(), 2);
        EXPECT_EQ(row.value(R::FolderSize).toString(), R::folderSizeText(20));
        EXPECT_FALSE(model->getModelDataByIDRole(qmFileID(unsized)).value(R::HasSizeInfo).toBool());
    };
    check("computed");
    // One spy counts across all three refreshes, so each later step waits for a higher total: one,
    // then two, then three.
    QSignalSpy fetched(model.get(), &CDataListModel::dataFetched);
    model->refresh();
    ASSERT_TRUE(qmWaitFor([&] { return !fetched.isEmpty(); }));
    check("after a full refresh");
    model->refresh(QVariantList {qmFileID(docs)});
    ASSERT_TRUE(qmWaitFor([&] { return fetched.size() >= 2; }));
    check("after a partial refresh");
    // The rename shows the new name once committed, with the size kept.
    const QModelIndex index = model->index(model->getRowByIDRole(qmFileID(docs)), 0);
    // The return value is false although the rename goes ahead: the name is not changed within the
    // call but arrives afterwards, as the next wait shows.
    EXPECT_FALSE(model->setData(index, QStringLiteral("papers"), R::FileName));
    ASSERT_TRUE(qmWaitFor([&] { return model->getModelDataByIDRole(qmFileID(docs)).value(R::FileName) == "papers"; }));
    // The rename has produced exactly one group of user actions.
    EXPECT_EQ(groups(), 1);
    // The test writes the new name to the database itself and drops the cached entry, so that the
    // refresh reads the renamed record. The size then has to survive a fetched row whose name
    // differs from the one it was computed under.
    ASSERT_TRUE(CDBAPI().setFileName(docs, QStringLiteral("papers")));
    CGuiItemCache::instance()->removeFile(docs);
    model->refresh();
    ASSERT_TRUE(qmWaitFor([&] { return fetched.size() >= 3; }));
    check("renamed and fetched again");
}

// Calls the summing function directly, without a model or the worker, on a tree that mixes entries
// that count with others that must be left out. Each wrong inclusion or omission would change the
// totals at the end.
TEST_F(FileListModelTest, AFolderSizeCountsTheFilesItsListingsShow)
{
    const quint32 top = folder(QStringLiteral("/"), QStringLiteral("top"));
    fileWithVersion(QStringLiteral("/top/"), QStringLiteral("a.txt"));
    // The version in the local folder counts, not a newer current one.
    const quint32 local = row(QStringLiteral("/top/"), QStringLiteral("local.txt"), 0);
    const quint32 there = version(local, 1, 0, 7);
    // The current version has 30 bytes and the one in the local folder 7. Summing the current one
    // would give 50 bytes in total instead of 27.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(local, version(local, 2, 0, 30)));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(local, there));
    // A file without a version counts with no bytes.
    row(QStringLiteral("/top/"), QStringLiteral("empty.txt"), 0);
    // Pattern characters in a folder's name match as themselves.
    folder(QStringLiteral("/top/"), QStringLiteral("[deep]*"));
    // Read as a wildcard, the folder's name would mean one of the letters d, e or p followed by
    // anything. It would then not match its own opening bracket, and c.txt would be missed.
    fileWithVersion(QStringLiteral("/top/[deep]*/"), QStringLiteral("c.txt"));
    // Neither the trash, nor what lies below a trashed folder, nor a
    // neighbour whose name begins alike.
    fileWithVersion(QStringLiteral("/top/"), QStringLiteral("gone.txt"), CDBFileFlag::Trashed);
    row(QStringLiteral("/top/"), QStringLiteral("bin"), CDBFileFlag::Directory | CDBFileFlag::Trashed);
    // This file has no trash flag of its own, so only the state of the folder above it can keep it
    // out of the sum.
    fileWithVersion(QStringLiteral("/top/bin/"), QStringLiteral("left.txt"));
    // The path "/topx/" begins with "/top" but not with "/top/". A comparison that forgot the
    // closing slash would count the file in here too.
    folder(QStringLiteral("/"), QStringLiteral("topx"));
    fileWithVersion(QStringLiteral("/topx/"), QStringLiteral("beside.txt"));
    qint64 bytes = 0;
    int files = 0;
    ASSERT_TRUE(R::sumFolder(CGuiItemCache::instance()->getFileByID(top), &bytes, &files));
    // The four files are a.txt with 10 bytes, local.txt with 7, empty.txt with 0 and c.txt with
    // 10, which makes 27 bytes.
    EXPECT_EQ(files, 4);
    EXPECT_EQ(bytes, 27);
}

// Pins the depth limit from both sides: 256 folders nested below the top one are still summed,
// while one more makes the function return false instead of a partial result passed off as
// complete.
TEST_F(FileListModelTest, AFolderSizeStopsAtATreeTooDeepToBeReal)
{
    const struct
    {
        int nested;
        bool summed;
    } cases[] = {{256, true}, {257, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nested);
        const QString name = QStringLiteral("chain%1").arg(c.nested);
        const quint32 top = row(QStringLiteral("/"), name, CDBFileFlag::Directory);
        QString path = QStringLiteral("/") + name + QLatin1Char('/');
        // Each round adds one folder inside the last, so after two rounds the path is
        // "/chain256/d/d/". The only file goes into the deepest folder and is counted only if the
        // walk reaches the end.
        for (int i = 0; i < c.nested; ++i) {
            row(path, QStringLiteral("d"), CDBFileFlag::Directory);
            path += QStringLiteral("d/");
        }
        fileWithVersion(path, QStringLiteral("bottom.txt"));
        qint64 bytes = 0;
        int files = 0;
        EXPECT_EQ(R::sumFolder(CGuiItemCache::instance()->getFileByID(top), &bytes, &files), c.summed);
        // The count is checked only after a successful sum; what the output values hold after a
        // refusal is left open.
        if (c.summed) {
            EXPECT_EQ(files, 1);
        }
    }
}

// Asks for a folder size and a rename while the two rows are at positions 0 and 1, moves both rows
// down before the worker can answer, and then checks that each answer found its file by identity
// and not by its old position.
TEST_F(FileListModelTest, AnswersLandInTheRowOfTheirFileWhereverItMovedMeanwhile)
{
    const quint32 docs = folder(QStringLiteral("/"), QStringLiteral("m-docs"));
    fileWithVersion(QStringLiteral("/m-docs/"), QStringLiteral("one.txt"));
    const quint32 file = fileWithVersion(QStringLiteral("/"), QStringLiteral("x.txt"));
    auto model = folderModel(QStringLiteral("/"));
    ASSERT_EQ(shownNames(*model), QStringList({"m-docs", "x.txt"}));
    {
        // Has to come before the two requests, so that they queue up behind it. The inner scope
        // must also end before the wait further down, because the worker can answer nothing while
        // the block exists.
        WorkerBlock block;
        model->updateFolderInfo(docs);
        EXPECT_FALSE(model->setData(model->index(1, 0), QStringLiteral("y.txt"), R::FileName));
        // New folders before both rows move them down while the work waits.
        CModelDataList rows = {model->getModelData(0), model->getModelData(1)};
        // The new rows are built by a fetcher running in the test's own thread, since the model's
        // worker is held at this point.
        for (const char* name : {"a", "b"}) {
            const quint32 id = folder(QStringLiteral("/"), QLatin1String(name));
            rows << fetchPartial(folderKey(QStringLiteral("/")), {id}).value(qmFileID(id));
        }
        // Applied by hand under the model's own key, as if a full fetch had just come back. The
        // new folders are at the end of the list handed over, and the model sorts them in front of
        // the old rows.
        CFetchResult result(CFetchInfo::FullFetch, model->key());
        result.setModelDataList(rows);
        ASSERT_TRUE(model->applyFetchResult(result, false));
        ASSERT_EQ(shownNames(*model), QStringList({"a", "b", "m-docs", "x.txt"}));
    }
    ASSERT_TRUE(qmWaitFor([&] {
        return model->getModelDataByIDRole(qmFileID(file)).value(R::FileName) == "y.txt"
            && model->getModelDataByIDRole(qmFileID(docs)).value(R::HasSizeInfo).toBool();
    }));
    EXPECT_EQ(shownNames(*model), QStringList({"a", "b", "m-docs", "y.txt"}));
    // Folder "a" now has position 0, where m-docs was when its size was asked for. An answer
    // delivered by position would have given "a" the size.
    for (const char* name : {"a", "b"})
        EXPECT_FALSE(model->getModelData(shownNames(*model).indexOf(QLatin1String(name)))
                         .value(R::HasSizeInfo)
                         .toBool());
}

// The child's type follows from two fields of the Space record. In the active phase the transfer
// switch decides between active and inactive, and the archived phase gives an archived type.
TEST_F(FileListModelTest, ChildModelsTakeTheTypeOfTheirSpace)
{
    const quint32 docs = folder(QStringLiteral("/"), QStringLiteral("docs"));
    auto model = folderModel(QStringLiteral("/"));
    const struct
    {
        quint32 phase;
        bool transfer;
        CSpaceListModel::SpaceType expected;
    } cases[] = {
        {CSpace::P_ACTIVE, true, CSpaceListModel::ActiveSpace},
        {CSpace::P_ACTIVE, false, CSpaceListModel::InactiveSpace},
        {CSpace::P_ARCHIVED, false, CSpaceListModel::ArchivedSpace},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        m_Space->record().Phase = c.phase;
        m_Space->record().TransferEnabled = c.transfer;
        // The model hands over a bare pointer, and the test takes ownership so that each round
        // deletes its child.
        std::unique_ptr<CFileListModel> child(model->createChildModel(docs));
        ASSERT_TRUE(child);
        EXPECT_EQ(child->spaceType(), c.expected);
        EXPECT_EQ(child->pathAndName(), QStringLiteral("/docs"));
        EXPECT_EQ(child->fileID(), docs);
    }
    m_Space->record().Phase = CSpace::P_ACTIVE;
    m_Space->record().TransferEnabled = true;
    // The capture has to exist before the call to catch its message. An ID without a row yields no
    // model and an assert about the missing Space ID, not a child with made-up values.
    QmLogCapture log;
    EXPECT_EQ(model->createChildModel(987654), nullptr);
    EXPECT_TRUE(log.hasAssert(QStringLiteral("file.contains(CFileListModel::SpaceID)")));
}

// Progress is reported for a resource, not for a file. Two files that share one must both be asked
// for again in a single partial request, while third.txt, which has content of its own, stays out.
TEST_F(FileListModelTest, OneProgressNoticeRefreshesEveryRowOfItsResource)
{
    quint32 v = 0;
    const quint32 first = fileWithVersion(QStringLiteral("/"), QStringLiteral("first.txt"), 0, &v);
    // A copy sharing the first one's content.
    const quint32 second = row(QStringLiteral("/"), QStringLiteral("second.txt"), 0);
    quint32 v2 = 0;
    const CDBVersion original = CGuiItemCache::instance()->getVersionByID(v);
    ASSERT_TRUE(CDBAPI().insertVersion(spaceID(), second, 0, 0, m_Space->record().LocalDevice, 0, 1600000001000.0,
                                       0.0, 0.0, 0.0, 10, 1, 0, QByteArray("fp"), QByteArray("VG-copy"),
                                       original.getResourceID(), &v2));
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionID(second, v2));
    fileWithVersion(QStringLiteral("/"), QStringLiteral("third.txt"));
    auto model = folderModel(QStringLiteral("/"));
    ASSERT_EQ(model->rowCount(), 3);
    QSignalSpy requests(model.get(), qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    emit CSwitchBoard::instance()->doProgressChanged(original.getResourceID());
    ASSERT_TRUE(qmWaitFor([&] { return !requests.isEmpty(); }));
    const CFetchRequest request = requests.first().first().value<CFetchRequest>();
    EXPECT_EQ(request.fetchType(), CFetchInfo::PartialFetch);
    QVariantList ids = request.keys();
    // The order of the keys in the request is left open, so they are sorted by number before the
    // comparison.
    std::sort(ids.begin(), ids.end(), [](const QVariant& a, const QVariant& b) { return a.toUInt() < b.toUInt(); });
    EXPECT_EQ(ids, QVariantList({qmFileID(first), qmFileID(second)}));
}

// Runs a search over Spaces with no folder given, repeats it, and then clears the text. The repeat
// must send nothing, and clearing must empty the list instead of listing everything.
TEST_F(FileListModelTest, SearchWithoutFolderOrTextEmptiesTheListAndRepeatsNothing)
{
    fileWithVersion(QStringLiteral("/"), QStringLiteral("findme.txt"));
    QmFileList model(0, QString(), QString(), QString(), CSpaceListModel::ActiveSpace, false,
                     CSpaceListModel::ActiveSpaces, CAbstractListModel::SSID_None, QStringLiteral("file"));
    QSignalSpy fetched(&model, &CDataListModel::dataFetched);
    QSignalSpy requests(&model, qOverload<const CFetchRequest&>(&CDataListModel::fetchNewData));
    model.search(QStringLiteral("findme"), 0);
    model.startSearch();
    ASSERT_TRUE(qmWaitFor([&] { return model.rowCount() == 1; }));
    // Taken once the first result is in. The same text searched again must leave this count as it
    // is.
    const int sent = requests.size();
    model.search(QStringLiteral("findme"), 0);
    model.startSearch();
    EXPECT_EQ(requests.size(), sent);
    // Clearing the text empties the rows within the call itself, with no startSearch and no wait
    // for the worker.
    model.search(QString(), 0);
    EXPECT_EQ(model.rowCount(), 0);
    const CSpaceModelKey key = CSpaceModelKey::fromVariant(model.key());
    EXPECT_FALSE(key.hasSearch());
    // Only the search text goes; the choice of Spaces made when the model was built stays in the
    // key.
    EXPECT_EQ(key.spaceFilters(), 1);
}

// The signal reports real changes only: choosing the file gives one, choosing it again gives none,
// and a change to a role of its row gives the second.
TEST_F(FileListModelTest, CurrentFileFollowsItsRow)
{
    const quint32 id = fileWithVersion(QStringLiteral("/"), QStringLiteral("c.txt"));
    auto model = folderModel(QStringLiteral("/"));
    QSignalSpy changed(model.get(), &R::currentFileModelDataChanged);
    model->setCurrentFileIDRole(qmFileID(id));
    EXPECT_EQ(changed.size(), 1);
    model->setCurrentFileIDRole(qmFileID(id));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(model->currentFileModelData().value(QStringLiteral("file_fileName")).toString(), "c.txt");
    // Selecting the row does not change which file is current, but it does change that file's
    // data, so listeners are told.
    model->setData(model->index(0, 0), true, CAbstractListModel::Selected);
    EXPECT_EQ(changed.size(), 2);
}
