// Opening and previewing the files of a folder list on a real Space: content
// in the local folder opens at once, other content after its download; a
// preview comes from the offline copy, waits for a download while the Space
// can fetch it, and a preview that arrives after a newer request is dropped.
#include <QDesktopServices>
#include <QFile>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "CSwitchBoard.h"
#include "FileListTestUtil.h"
#include "QmLogCapture.h"
#include "db/CDBVersionFlag.h"
#include "sync/CFilePreviewManager.h"
#include "sync/COfflineArchiveManager.h"
#include "transfer/CTransferManager.h"

// Records what the desktop was asked to open.
class QmOpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void onOpen(const QUrl& url) { opened << url; }
};

namespace {
using R = CFileListModel;

constexpr int kDataPathSetting = 1;

} // namespace

class FilePreviewTest : public FileListTest
{
public:
    void SetUp() override
    {
        FileListTest::SetUp();
        // Offline copies and previews below a data folder of this test.
        ASSERT_TRUE(settings()->setSetting(kDataPathSetting, m_Data.path()));
        COfflineArchiveManager::instance()->reloadPath();
        CFilePreviewManager::instance()->reloadPath();
        m_Space->record().GlobalID = QByteArray("5PACE000000000000000000000000001");
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_Opened, "onOpen");
    }
    void TearDown() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_Model.reset();
        settings()->resetSetting(kDataPathSetting);
        COfflineArchiveManager::instance()->reloadPath();
        CFilePreviewManager::instance()->reloadPath();
        FileListTest::TearDown();
    }

    // A file in the root whose current version has a cache-valid global ID,
    // with the given version flags; its offline copy when `offlineCopy`.
    quint32 rootFile(const QString& name, int versionFlags, const QByteArray& offlineCopy = QByteArray())
    {
        const quint32 id = row(QStringLiteral("/"), name, 0);
        const QByteArray gid = QByteArray("V").append(QByteArray::number(id).rightJustified(31, '0'));
        quint32 version = 0;
        EXPECT_TRUE(CDBAPI().insertVersion(spaceID(), id, 0, 0, m_Space->record().LocalDevice, 0, 1600000001000.0,
                                           0.0, 0.0, 0.0, 12, 1, versionFlags, QByteArray("fp"), gid,
                                           QByteArray("R") + gid, &version));
        EXPECT_TRUE(CDBAPI().setFileCurrentVersionID(id, version));
        if (!offlineCopy.isEmpty()) {
            const CPath copy = COfflineArchiveManager::instance()->offlineVersionPath(spaceID(), gid, name, true);
            EXPECT_TRUE(qmWriteFile(copy.toString(), offlineCopy));
        }
        return id;
    }
    CModelData rowOf(quint32 id) { return model().getModelDataByIDRole(qmFileID(id)); }
    QmFileList& model()
    {
        if (!m_Model)
            m_Model = folderModel(QStringLiteral("/"));
        return *m_Model;
    }
    // Waits until the worker has run what was asked and its answers arrived.
    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            std::atomic<bool> done {false};
            QObject guard;
            execAsync(&guard, [&] { done = true; });
            EXPECT_TRUE(qmWaitFor([&] { return done.load(); }));
            QCoreApplication::processEvents();
        }
    }
    static QByteArray contentOf(const QUrl& url)
    {
        QFile file(url.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static bool previewFolderInUse(const QUrl& url)
    {
        return CFilePreviewManager::instance()->isFolderInUse(CPath(CPath(url.toLocalFile()).parentToString(false, false)));
    }

    QmTestDir m_Data;
    QmOpenedUrls m_Opened;
    std::unique_ptr<QmFileList> m_Model;
};

TEST_F(FilePreviewTest, LocalContentOpensAtOnceAndOtherContentAfterItsDownload)
{
    const quint32 local = rootFile(QStringLiteral("here.txt"), CDBVersionFlag::Archived);
    writeFile(QStringLiteral("/here.txt"), "local\n");
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(local, CDBFile::getFileByID(local).getCurrentVersionID()));
    const quint32 remote = rootFile(QStringLiteral("there.txt"), CDBVersionFlag::Archived);

    model().openFile(rowOf(local));
    ASSERT_TRUE(qmWaitFor([&] { return !m_Opened.opened.isEmpty(); }));
    EXPECT_EQ(m_Opened.opened, QList<QUrl>({QUrl::fromLocalFile(abs(QStringLiteral("/here.txt")))}));

    // Not in the folder: made offline-available, opened once the kernel has
    // put the content there.
    model().openFile(rowOf(remote));
    settle();
    EXPECT_EQ(m_Opened.opened.size(), 1);
    EXPECT_TRUE(CDBFile::getFileByID(remote).getFlags() & CDBFileFlag::OfflineAvailable);
    writeFile(QStringLiteral("/there.txt"), "arrived\n");
    emit CSwitchBoard::instance()->fileUnpurged(CDBFile::getFileByID(remote),
                                                CPath(abs(QStringLiteral("/there.txt"))));
    ASSERT_TRUE(qmWaitFor([&] { return m_Opened.opened.size() == 2; }));
    EXPECT_EQ(m_Opened.opened.last(), QUrl::fromLocalFile(abs(QStringLiteral("/there.txt"))));

    // A folder opens nothing.
    const quint32 folderID = folder(QStringLiteral("/"), QStringLiteral("sub"));
    m_Model.reset();
    QmLogCapture log;
    model().openFile(rowOf(folderID));
    settle();
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!item[Directory].toBool()")));
    EXPECT_EQ(m_Opened.opened.size(), 2);
}

TEST_F(FilePreviewTest, PreviewsComeFromTheOfflineCopyOrWaitForTheirDownload)
{
    const quint32 offline = rootFile(QStringLiteral("copy.txt"), CDBVersionFlag::OfflineArchived, "offline copy\n");
    const quint32 missing = rootFile(QStringLiteral("missing.txt"), 0);
    const quint32 folderID = folder(QStringLiteral("/"), QStringLiteral("sub"));

    model().generatePreview(rowOf(offline), CModelData());
    ASSERT_TRUE(qmWaitFor([&] { return !model().filePreviewUrl().isEmpty(); }));
    const QUrl shown = model().filePreviewUrl();
    EXPECT_EQ(contentOf(shown), QByteArray("offline copy\n"));
    EXPECT_TRUE(previewFolderInUse(shown));

    // A folder changes nothing, not even the URL.
    model().generatePreview(rowOf(folderID), CModelData());
    settle();
    EXPECT_EQ(model().filePreviewUrl(), shown);

    // Online and allowed to transfer: the download starts and the preview
    // waits for it; the row saying the content is there prepares it.
    const CModelData waiting = rowOf(missing);
    model().generatePreview(waiting, CModelData());
    settle();
    EXPECT_TRUE(model().filePreviewUrl().isEmpty());
    EXPECT_TRUE(CTransferManager::instance()->isDownloadQueued(waiting.value(R::RecentVersionResourceID).toByteArray()));
    const QByteArray gid = waiting.value(R::RecentVersionGlobalID).toByteArray();
    const CPath copy = COfflineArchiveManager::instance()->offlineVersionPath(spaceID(), gid, QStringLiteral("missing.txt"), true);
    ASSERT_TRUE(qmWriteFile(copy.toString(), "downloaded\n"));
    CModelData arrived = waiting;
    arrived.insert(R::RecentVersionOfflineArchived, true);
    model().onCurrentIndexModelDataChanged(arrived);
    ASSERT_TRUE(qmWaitFor([&] { return !model().filePreviewUrl().isEmpty(); }));
    EXPECT_EQ(contentOf(model().filePreviewUrl()), QByteArray("downloaded\n"));
    // The copy shown before goes with the one that took its place.
    EXPECT_FALSE(previewFolderInUse(shown));

    // Without transfers nothing can come: no URL, and nothing waits.
    m_Space->record().TransferEnabled = false;
    model().generatePreview(waiting, CModelData());
    settle();
    EXPECT_TRUE(model().filePreviewUrl().isEmpty());
    model().onCurrentIndexModelDataChanged(arrived);
    settle();
    EXPECT_TRUE(model().filePreviewUrl().isEmpty());
    CTransferManager::instance()->clearAbortedTransfers();
}

TEST_F(FilePreviewTest, APreviewArrivingAfterANewerRequestIsReleased)
{
    const quint32 older = rootFile(QStringLiteral("older.txt"), CDBVersionFlag::OfflineArchived, "older\n");
    const quint32 newer = rootFile(QStringLiteral("newer.txt"), 0);
    m_Space->record().TransferEnabled = false;
    QSignalSpy urls(&model(), &CFileListModel::filePreviewUrlChanged);

    // The older one is prepared on the worker while the newer one, which
    // cannot come, has already cleared the screen.
    model().generatePreview(rowOf(older), CModelData());
    model().generatePreview(rowOf(newer), CModelData());
    settle();
    EXPECT_TRUE(model().filePreviewUrl().isEmpty());
    for (const QList<QVariant>& change : qAsConst(urls))
        EXPECT_TRUE(change.value(0).toUrl().isEmpty());
    const CPath olderPreview = CFilePreviewManager::instance()->getPreviewPath(
        rowOf(older).value(R::RecentVersionGlobalID).toByteArray(), QStringLiteral("older.txt"), false);
    EXPECT_FALSE(CFilePreviewManager::instance()->isFolderInUse(CPath(olderPreview.parentToString(false, false))));
}

#include "FilePreviewTest.moc"
