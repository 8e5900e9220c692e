// The downloader task: blobs from the log-page test server into the Space's
// version cache (decrypted by the real archive), the rows of tbl_transferload
// it removes, moves to the end or keeps, and the next schedule of a run.
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include "DAVTestUtil.h"
#include "PollTaskTestUtil.h"
#include "QmApacheDav.h"
#include "QmLogCapture.h"
#include "QmTmpfsMount.h"
#include "SpaceTransferWorker.h"
#include "TransferRowWatch.h"
#include "core/CHistory.h"
#include "cryptography/CHash.h"
#include "db/CDBQuery.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/CVersionCache.h"
#include "transfer/CDownloaderTask.h"

class DownloaderTaskTest : public PollTaskTest
{
protected:
    void SetUp() override
    {
        PollTaskTest::SetUp();
        history()->closeHistory();
        history()->initHistory();
        m_Space->record().GlobalID = QByteArray("SPACE0000000000000000000000000DL");
        downloader()->clock().setSource(m_Clock.source());
    }
    void TearDown() override
    {
        archiveManager()->forgetVersionCache(m_SpaceID);
        history()->closeHistory();
        PollTaskTest::TearDown();
    }
    CDownloaderTask* downloader() const
    {
        return dynamic_cast<CDownloaderTask*>(m_Space->task(CSpace::TS_Downloader));
    }

    // A package in the Space's version cache; its ID.
    QByteArray cachedPackage(const QByteArray& content)
    {
        const QString source = m_Sources.filePath(QStringLiteral("src%1").arg(++m_Counter));
        EXPECT_TRUE(qmWriteFile(source, content));
        QByteArray packageID;
        QByteArray md5;
        QString why;
        const QByteArray entry = QByteArray::number(m_Counter).rightJustified(32, '0');
        m_LastEntry = entry;
        EXPECT_TRUE(archiveManager()->copyIn(m_SpaceID, CPath(source), entry, &packageID, &md5, true, &why))
            << why.toStdString();
        return packageID;
    }
    // A blob of the Space on the server whose package the cache no longer holds.
    QByteArray remoteBlob(const QByteArray& content)
    {
        const QByteArray packageID = cachedPackage(content);
        QByteArray blobMd5;
        bool needsUpload = false;
        qint64 size = 0;
        QString why;
        EXPECT_TRUE(archiveManager()->prepareForUpload(m_SpaceID, packageID, &blobMd5, &needsUpload, &size, &why))
            << why.toStdString();
        const QString blob = m_Space->getTransferOutPath(QString::fromLatin1(packageID)).toString();
        EXPECT_TRUE(m_Server.writeFile(blobPath(packageID), qmReadFile(blob)));
        QFile::remove(blob);
        EXPECT_TRUE(archiveManager()->deleteBlob(m_SpaceID, packageID, false));
        EXPECT_FALSE(archiveManager()->exists(m_SpaceID, packageID));
        return packageID;
    }
    QString blobPath(const QByteArray& packageID) const
    {
        return QString::fromLatin1(kSpacePath) + QStringLiteral("/") + kServerSpace + QStringLiteral("/data/")
            + QString::fromLatin1(packageID);
    }
    static QByteArray missingID(int n) { return QByteArray::number(n).rightJustified(32, 'M'); }

    void queue(const QByteArray& resourceID, qint64 size = 100)
    {
        quint32 id = 0;
        bool duplicate = false;
        ASSERT_TRUE(CDBAPI().insertTransferLoad(m_SpaceID, resourceID, size, &id, &duplicate, 1.0));
    }
    // The queued resources in ID order.
    QList<QByteArray> queued() const
    {
        QList<QByteArray> ids;
        CDBQuery rows = CDBAPI().getTransfersLoadOfSpace(m_SpaceID);
        while (rows.next())
            ids << rows.getByteArray(QStringLiteral("ResourceID"));
        return ids;
    }
    int blobRequests() const
    {
        int count = 0;
        for (const auto& request : m_Server.requests())
            count += request.path.contains(QLatin1String("/data/")) ? 1 : 0;
        return count;
    }
    int errorStatus(const QByteArray& packageID) const
    {
        CDBQuery row = CDBAPI().getPackage(packageID);
        return row.isActive() && row.next() ? row.getInt(QStringLiteral("ErrorStatus")) : -1;
    }

    // The version row that says which content the package must hold.
    void expectVersion(const QByteArray& packageID, const QByteArray& entry, const QByteArray& content)
    {
        quint32 versionID = 0;
        ASSERT_TRUE(CDBAPI().insertVersion(m_SpaceID, 1, 0, 0, 1, 0, 1.0, 0.0, 0.0, 0.0, content.size(), 1, 0,
                                           CHash::md5(content), entry, packageID, &versionID));
    }

    QmTestDir m_Sources;
    QmSteppingClock m_Clock {0};
    int m_Counter = 0;
    QByteArray m_LastEntry;
};

TEST_F(DownloaderTaskTest, SpaceGetsTheDownloader)
{
    ASSERT_NE(downloader(), nullptr);
    EXPECT_EQ(downloader()->typeCode(), 8);
    EXPECT_EQ(downloader()->name(), QStringLiteral("CDownloaderTask-%1").arg(m_SpaceID));
    EXPECT_EQ(downloader()->timeLimit(), 10000);
    EXPECT_EQ(downloader()->description(), QStringLiteral("Downloading"));
}

TEST_F(DownloaderTaskTest, CacheRoomIsTwiceTheBlobAndAtLeastFourMebibytes)
{
    EXPECT_EQ(CDownloaderTask::cacheReservation(1048576), 4194304);
    EXPECT_EQ(CDownloaderTask::cacheReservation(2097152), 4194304);
    EXPECT_EQ(CDownloaderTask::cacheReservation(10485760), 20971520);
    EXPECT_EQ(CDownloaderTask::cacheReservation(-5), 4194304);
    EXPECT_EQ(CDownloaderTask::cacheReservation(std::numeric_limits<qint64>::max()), std::numeric_limits<qint64>::max());
}

TEST_F(DownloaderTaskTest, EmptyQueueWaitsFiveMinutes)
{
    expectScheduledIn(downloader(), 300000);
    EXPECT_EQ(blobRequests(), 0);
}

// A blob on the server reaches the version cache decrypted; a row whose
// package is there already goes without a request; the run then asks for the
// next at once.
TEST_F(DownloaderTaskTest, BlobsReachTheVersionCache)
{
    const QByteArray content("the content of a file that came from another device");
    const QByteArray remote = remoteBlob(content);
    const QByteArray cached = cachedPackage("already here");
    queue(cached);
    queue(remote);
    QmLogCapture quiet;
    const CTaskQueueInfo asked = runOnce(downloader());
    EXPECT_EQ(asked.getQueueType(), int(CTaskQueue::Asap));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(blobRequests(), 1);
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, remote));
    EXPECT_EQ(errorStatus(remote), 0);
    EXPECT_FALSE(QFile::exists(m_Space->getTransferInPath(QString::fromLatin1(remote)).toString()));
    // The decrypted package gives back the file.
    const QString restored = m_Sources.filePath(QStringLiteral("restored"));
    QByteArray md5;
    qint64 size = 0;
    ASSERT_TRUE(archiveManager()->copyOut(m_SpaceID, remote, QByteArray::number(1).rightJustified(32, '0'),
                                          CPath(restored), &md5, &size, true));
    EXPECT_EQ(qmReadFile(restored), content);
}

// A download the hosting server holds halfway stands in the Space's
// transfer list as one row with its progress part of the way; once the
// server sends the rest, the package is in the version cache and the row goes.
TEST_F(DownloaderTaskTest, AHeldDownloadShowsItsProgressInTheTransferList)
{
    QByteArray content(300000, '\0');
    for (char& c : content)
        c = char(QRandomGenerator::global()->bounded(256));
    const QByteArray remote = remoteBlob(content);
    expectVersion(remote, m_LastEntry, content);
    queue(remote, content.size());
    TransferRowWatch watch(m_SpaceID);
    QmLogPageServer::Fault hold;
    hold.method = QStringLiteral("GET");
    hold.pathPart = QStringLiteral("/data/");
    hold.kind = QmLogPageServer::eHold;
    m_Server.addFault(hold);
    SpaceTransferWorker::run([&] { runOnce(downloader()); }, [&] { watch.whileHeld(m_Server, true); });
    EXPECT_TRUE(watch.held);
    EXPECT_TRUE(watch.shown);
    EXPECT_EQ(watch.message, QStringLiteral("1 file(s) downloading."));
    EXPECT_GT(watch.reported, 0.0) << "half the blob had come";
    EXPECT_LT(watch.reported, 1.0);
    EXPECT_TRUE(watch.rowGoes());
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, remote));
    EXPECT_TRUE(queued().isEmpty());
}

// Three rows, the first not found: it moves behind the others and the run
// goes on; found missing again in a later run, its row goes for good.
TEST_F(DownloaderTaskTest, NotFoundIsRequeuedOnceThenGivenUp)
{
    const QByteArray missing = missingID(1);
    queue(missing);
    queue(cachedPackage("b"));
    queue(cachedPackage("c"));
    QmLogCapture quiet;
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_EQ(queued(), QList<QByteArray> {missing});
    EXPECT_EQ(downloader()->failureCount(missing), 1);

    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(downloader()->failureCount(missing), 0);
    EXPECT_EQ(blobRequests(), 2);
}

// A single row that fails cannot move behind others: the run backs off, and
// the second not-found result removes the row with its status. (An unusable
// blob is never given up: BadBlobIsFetchedAgainUntilTheRightOneArrives.)
TEST_F(DownloaderTaskTest, SingleFailingRowBacksOffThenIsGivenUp)
{
    struct Case
    {
        const char* name;
        bool unusable;
        int status;
    };
    const Case cases[] = {{"not found", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray id;
        if (c.unusable) {
            id = remoteBlob("will be spoiled");
            ASSERT_TRUE(m_Server.writeFile(blobPath(id), QByteArray(64, '\xff')));
        } else {
            id = remoteBlob("will vanish");
            ASSERT_TRUE(QFile::remove(m_Server.diskPath(blobPath(id))));
        }
        queue(id);
        QmLogCapture quiet;
        expectScheduledIn(downloader(), 30000);
        EXPECT_EQ(queued(), QList<QByteArray> {id});
        // A spoiled blob is not kept for the next attempt.
        if (c.unusable) {
            EXPECT_FALSE(QFile::exists(m_Space->getTransferInPath(QString::fromLatin1(id)).toString()));
        }
        EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_EQ(errorStatus(id), c.status);
        EXPECT_FALSE(archiveManager()->exists(m_SpaceID, id));
        EXPECT_FALSE(QFile::exists(m_Space->getTransferInPath(QString::fromLatin1(id)).toString()));
    }
}

// Other failures keep the row; the back-off starts at 10 s for a failed
// connection and at 30 s otherwise, doubles the request's time and stops at 120 s.
TEST_F(DownloaderTaskTest, OtherFailuresBackOffUpToTwoMinutes)
{
    struct Case
    {
        const char* name;
        bool connection;
        qint64 durationMs;
        qint64 expected;
    };
    const Case cases[] = {
        {"no answer after 2 s", true, 2000, 10000},
        {"no answer after 90 s", true, 90000, 120000},
        {"server error after 2 s", false, 2000, 30000},
        {"server error after 20 s", false, 20000, 40000},
    };
    QmLogPageServer gone;
    ASSERT_TRUE(gone.start());
    const CTransferUrl goneUrl(gone.spaceUrl(QString::fromLatin1(kSpacePath), QString::fromLatin1(kServerSpace)));
    gone.stop();
    const CTransferUrl url = m_Space->record().SpaceURL;
    const QByteArray id = remoteBlob("kept");
    queue(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Clock.setStep(c.durationMs);
        if (c.connection) {
            m_Space->record().SpaceURL = goneUrl;
        } else {
            QmLogPageServer::Fault fault;
            fault.method = QStringLiteral("GET");
            fault.status = 500;
            fault.count = -1;
            m_Server.addFault(fault);
        }
        QmLogCapture quiet;
        expectScheduledIn(downloader(), c.expected);
        EXPECT_EQ(queued(), QList<QByteArray> {id});
        m_Space->record().SpaceURL = url;
        m_Server.clearFaults();
    }
    EXPECT_EQ(downloader()->failureCount(id), 0);
    m_Clock.setStep(0);
    QmLogCapture quiet;
    runOnce(downloader());
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, id));
}

// A run that has downloaded for more than 10 s stops after the current row,
// or the current group of rows that came down together, and asks for the
// next run at once.
TEST_F(DownloaderTaskTest, LongRunYieldsAfterTenSeconds)
{
    const QByteArray first = remoteBlob("first");
    const QByteArray second = remoteBlob("second");
    // A package already in the cache ends the group before it.
    const QByteArray cached = cachedPackage("here already");
    const QByteArray third = remoteBlob("third");
    queue(first);
    queue(second);
    queue(cached);
    queue(third);
    m_Clock.setStep(6000);
    QmLogCapture quiet;
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_EQ(queued(), (QList<QByteArray> {cached, third}));
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, second));
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, third));
}

// The offline copies put downloaded content into the folder: while rows
// follow they wait a minute, so that they do not run between blobs, whether
// the blobs came down together or alone; once a run has got through all its
// rows they start at once.
TEST_F(DownloaderTaskTest, FolderFillsAsSoonAsTheLastRowIsStored)
{
    ASSERT_TRUE(m_Space->canMakeOfflineAvailable());
    CTask* offline = m_Space->task(CSpace::TS_OfflineAvailable);
    ASSERT_NE(offline, nullptr);
    QmLogCapture quiet;
    m_Clock.setStep(6000);
    {
        SCOPED_TRACE("a group, then a row that follows");
        const QByteArray first = remoteBlob("first");
        const QByteArray second = remoteBlob("second");
        const QByteArray cached = cachedPackage("in the cache");
        const QByteArray third = remoteBlob("third");
        queue(first);
        queue(second);
        queue(cached);
        queue(third);
        offline->detach();
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
        EXPECT_EQ(queued(), (QList<QByteArray> {cached, third}));
        EXPECT_EQ(offline->currentInfo().getQueueType(), int(CTaskQueue::Sched));
        EXPECT_GE(offline->currentInfo().getExecTime(), before + 60000);
        offline->detach();
        m_Clock.setStep(0);
        runOnce(downloader());
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_EQ(offline->currentInfo().getQueueType(), int(CTaskQueue::OfflineAvailableAsap));
        offline->detach();
    }
    {
        SCOPED_TRACE("a blob alone, then a row that follows");
        const QByteArray alone = remoteBlob("alone");
        const QByteArray cached = cachedPackage("here already");
        const QByteArray last = remoteBlob("last");
        queue(alone);
        queue(cached);
        queue(last);
        m_Clock.setStep(6000);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
        EXPECT_EQ(queued(), (QList<QByteArray> {cached, last}));
        EXPECT_EQ(offline->currentInfo().getQueueType(), int(CTaskQueue::Sched));
        EXPECT_GE(offline->currentInfo().getExecTime(), before + 60000);
        // A run that stores its rows up to the last starts them at once.
        offline->detach();
        m_Clock.setStep(0);
        runOnce(downloader());
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_TRUE(archiveManager()->exists(m_SpaceID, last));
        EXPECT_EQ(offline->currentInfo().getQueueType(), int(CTaskQueue::OfflineAvailableAsap));
        offline->detach();
    }
}

// A run that stored blobs and then backs off after a failed row starts the
// offline copies at once: the stored content does not wait a minute for the
// folder while the failed row waits for its retry.
TEST_F(DownloaderTaskTest, FolderFillsAtOnceWhenTheRunBacksOff)
{
    ASSERT_TRUE(m_Space->canMakeOfflineAvailable());
    CTask* offline = m_Space->task(CSpace::TS_OfflineAvailable);
    ASSERT_NE(offline, nullptr);
    const QByteArray stored = remoteBlob("stored");
    const QByteArray failing = remoteBlob("failing");
    queue(stored);
    queue(failing);
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("GET");
    fault.pathPart = QString::fromLatin1(failing);
    fault.status = 500;
    fault.count = -1;
    m_Server.addFault(fault);
    QmLogCapture quiet;
    offline->detach();
    expectScheduledIn(downloader(), 30000);
    EXPECT_EQ(queued(), QList<QByteArray> {failing});
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, stored));
    EXPECT_EQ(offline->currentInfo().getQueueType(), int(CTaskQueue::OfflineAvailableAsap));
    offline->detach();
    m_Server.clearFaults();
}

// A resource name that could not be a file of the Space's folders is given up
// without a request and without touching any file.
TEST_F(DownloaderTaskTest, UnusableResourceNamesAreDropped)
{
    const QString outside = m_Sources.filePath(QStringLiteral("victim"));
    ASSERT_TRUE(qmWriteFile(outside, "keep"));
    const QByteArray hostile = QDir(m_Space->getTransferInPath(QString()).toString()).relativeFilePath(outside).toUtf8();
    queue(hostile);
    QmLogCapture log;
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(blobRequests(), 0);
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(log.contains(QStringLiteral("unusable resource name")));
}

TEST_F(DownloaderTaskTest, ClosedGateMeansNoRun)
{
    queue(remoteBlob("waits"));
    m_Space->record().ErrorFlags = CSpace::EF_DataVolumeFull;
    EXPECT_TRUE(runOnce(downloader()).isNull());
    m_Space->record().ErrorFlags = 0;
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline);
    EXPECT_TRUE(runOnce(downloader()).isNull());
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
    EXPECT_EQ(blobRequests(), 0);
    EXPECT_EQ(queued().size(), 1);
}

// A disk fills up while a blob is fetched into the incoming-transfer folder or
// decrypted into the version cache: the blob is sound, so the row stays (no
// second try gives it up as corrupt, a write that stops the request is no
// cancellation) and the run backs off; once there is room it arrives.
TEST_F(DownloaderTaskTest, FullDiskIsRetriedOnceThereIsRoom)
{
    struct Case
    {
        const char* name;
        bool versionCache; // else the incoming-transfer folder
    };
    const Case cases[] = {{"version cache full", true}, {"incoming-transfer folder full", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray content(512 * 1024, Qt::Uninitialized); // random: deflates to no less
        QRandomGenerator(64).fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
        const QByteArray id = remoteBlob(content);
        CPath full = m_Space->getTransferInPath(QString());
        if (c.versionCache) {
            full = archiveManager()->getArchivePath();
            full.append(QString::fromLatin1(CCacheNames::pathID(m_Space->record().GlobalID)));
        }
        ASSERT_TRUE(QDir().mkpath(full.toString()));
        QmTmpfsMount disk(full.toString(), 64 * 1024);
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a file system needs root";
        queue(id, content.size());
        QmLogCapture quiet;
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            expectScheduledIn(downloader(), 30000);
            EXPECT_EQ(queued(), QList<QByteArray> {id});
            EXPECT_EQ(downloader()->failureCount(id), 0);
            EXPECT_NE(errorStatus(id), 2);
        }
        ASSERT_TRUE(disk.unmount());
        EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_TRUE(archiveManager()->exists(m_SpaceID, id));
        EXPECT_EQ(errorStatus(id), 0);
    }
}

// What the server sends for a version is checked before it is stored: a
// corrupt blob, and a sound package of another version of the same size (a
// swapped or replayed blob), are dropped, fetched again with back-off and
// shown as the Space's error, never given up; once the server sends the right
// blob it arrives and the error goes.
TEST_F(DownloaderTaskTest, BadBlobIsFetchedAgainUntilTheRightOneArrives)
{
    struct Case
    {
        const char* name;
        bool swapped; // else corrupt bytes
    };
    const Case cases[] = {{"another version's package of the same size", true}, {"corrupt bytes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray wanted("the content this version really has, 0001");
        const QByteArray id = remoteBlob(wanted);
        expectVersion(id, m_LastEntry, wanted);
        const QByteArray right = m_Server.readFile(blobPath(id));
        QByteArray served;
        if (c.swapped) {
            const QByteArray other = remoteBlob("the content this version really has, 0002");
            served = m_Server.readFile(blobPath(other));
            ASSERT_EQ(served.size(), right.size());
        } else {
            served = QByteArray(right.size(), '\xff');
        }
        ASSERT_TRUE(m_Server.writeFile(blobPath(id), served));
        queue(id);
        QmLogCapture quiet;
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE(run);
            expectScheduledIn(downloader(), 30000);
            EXPECT_EQ(queued(), QList<QByteArray> {id});
            EXPECT_FALSE(archiveManager()->exists(m_SpaceID, id));
            EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
            EXPECT_FALSE(QFile::exists(m_Space->getTransferInPath(QString::fromLatin1(id)).toString()));
        }
        ASSERT_TRUE(m_Server.writeFile(blobPath(id), right));
        EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_TRUE(archiveManager()->exists(m_SpaceID, id));
        EXPECT_EQ(errorStatus(id), 0);
        EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
    }
}

// On the log-page server too the blobs come down several at once, each in
// blocks straight into its package (larger blobs than one block among them),
// and only those that decrypt to the versions asked for are stored; the
// failed rows move behind the others, in their order.
TEST_F(DownloaderTaskTest, BlobsComeDownTogetherAndOnlyVerifiedOnesAreStored)
{
    QList<QByteArray> rows;
    QList<QByteArray> contents;
    for (int i = 0; i < 6; ++i) {
        QByteArray content(i * 150000 + 10, '\0');
        for (char& c : content)
            c = char(QRandomGenerator::global()->bounded(256));
        rows << remoteBlob(content);
        expectVersion(rows.last(), m_LastEntry, content);
        contents << content;
    }
    const QByteArray missing = rows.at(1);
    const QByteArray corrupt = rows.at(4);
    ASSERT_TRUE(QFile::remove(m_Server.diskPath(blobPath(missing))));
    const QByteArray right = m_Server.readFile(blobPath(corrupt));
    QByteArray spoiled = right;
    spoiled[spoiled.size() / 2] = char(spoiled.at(spoiled.size() / 2) ^ 0x55);
    ASSERT_TRUE(m_Server.writeFile(blobPath(corrupt), spoiled));
    for (const QByteArray& id : qAsConst(rows))
        queue(id, 1000000);
    QmLogCapture quiet;
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    // Together: a later blob's first block was asked for before the last
    // block of an earlier one (one after the other it would come after).
    int firstOfLater = -1;
    int lastOfEarlier = -1;
    const QList<QmLogPageServer::Request> requests = m_Server.requests();
    for (int i = 0; i < requests.size(); ++i) {
        if (firstOfLater < 0 && requests.at(i).path.contains(QString::fromLatin1(rows.at(3))))
            firstOfLater = i;
        if (requests.at(i).path.contains(QString::fromLatin1(rows.at(2))))
            lastOfEarlier = i;
    }
    EXPECT_GE(firstOfLater, 0);
    EXPECT_LT(firstOfLater, lastOfEarlier);
    for (int i = 0; i < rows.size(); ++i) {
        const QByteArray& id = rows.at(i);
        if (id == missing || id == corrupt)
            continue;
        SCOPED_TRACE(i);
        ASSERT_TRUE(archiveManager()->exists(m_SpaceID, id));
        EXPECT_EQ(errorStatus(id), 0);
        const QString restored = m_Sources.filePath(QStringLiteral("restored%1").arg(i));
        QByteArray md5;
        qint64 size = 0;
        ASSERT_TRUE(archiveManager()->copyOut(m_SpaceID, id, QByteArray::number(i + 1).rightJustified(32, '0'),
                                              CPath(restored), &md5, &size, true));
        EXPECT_EQ(qmReadFile(restored), contents.at(i));
    }
    EXPECT_EQ(queued(), (QList<QByteArray> {missing, corrupt}));
    EXPECT_FALSE(archiveManager()->exists(m_SpaceID, corrupt));
    EXPECT_FALSE(QFile::exists(archiveManager()->versionCache(m_SpaceID)->packagePath(corrupt, false).toString()));
    EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);

    ASSERT_TRUE(m_Server.writeFile(blobPath(corrupt), right));
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, corrupt));
    EXPECT_FALSE(archiveManager()->exists(m_SpaceID, missing));
    EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
}

// The downloader on a WebDAV Space (Apache with mod_dav): the blobs come down
// several at once, and each is still stored only once it decrypted to the
// versions asked for, its row settled in order.
class DownloaderTaskDavTest : public DownloaderTaskTest
{
protected:
    void SetUp() override
    {
        DownloaderTaskTest::SetUp();
        if (!QmApacheDav::isInstalled())
            GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
        ASSERT_TRUE(m_Apache.start()) << m_Apache.errorLog().toStdString();
        QmDavProtocol protocol;
        ASSERT_TRUE(protocol.run(
            [&](CDAV2& p) { p.createSpace("device", qmDavUrl(m_Apache.davUrl()), {{"title", "S1"}}); }));
        ASSERT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
        m_Space->record().SpaceURL = protocol.getUrl();
    }
    QString davBlobPath(const QByteArray& packageID) const
    {
        return m_Apache.root() + QStringLiteral("/S1/data/") + QString::fromLatin1(packageID);
    }
    // A blob of the Space on the WebDAV server whose package the cache no
    // longer holds; the version row says what it must hold.
    QByteArray davBlob(const QByteArray& content)
    {
        const QByteArray packageID = cachedPackage(content);
        expectVersion(packageID, m_LastEntry, content);
        QByteArray blobMd5;
        bool needsUpload = false;
        qint64 size = 0;
        QString why;
        EXPECT_TRUE(archiveManager()->prepareForUpload(m_SpaceID, packageID, &blobMd5, &needsUpload, &size, &why))
            << why.toStdString();
        const QString blob = m_Space->getTransferOutPath(QString::fromLatin1(packageID)).toString();
        EXPECT_TRUE(qmWriteFile(davBlobPath(packageID), qmReadFile(blob)));
        QFile::remove(blob);
        EXPECT_TRUE(archiveManager()->deleteBlob(m_SpaceID, packageID, false));
        EXPECT_FALSE(archiveManager()->exists(m_SpaceID, packageID));
        return packageID;
    }
    int davBlobRequests() const
    {
        return m_Apache.accessLog().filter(QStringLiteral("GET /dav/S1/data/")).size();
    }

    QmApacheDav m_Apache;
};

TEST_F(DownloaderTaskDavTest, BlobsComeDownTogetherAndOnlyVerifiedOnesAreStored)
{
    QList<QByteArray> good;
    QList<QByteArray> rows;
    for (int i = 0; i < 7; ++i) {
        const QByteArray content = QByteArray("content of file ") + QByteArray::number(i)
            + QByteArray(i * 50000, char('a' + i));
        rows << davBlob(content);
        if (i != 2 && i != 3 && i != 5)
            good << rows.last();
    }
    const QByteArray missing = rows.at(2);
    const QByteArray corrupt = rows.at(3);
    // A sound blob of another package decrypts, but its package lacks the
    // versions asked for (found by the check beside the downloads).
    const QByteArray swapped = rows.at(5);
    ASSERT_TRUE(QFile::remove(davBlobPath(missing)));
    const QByteArray right = qmReadFile(davBlobPath(corrupt));
    ASSERT_TRUE(qmWriteFile(davBlobPath(corrupt), QByteArray(right.size(), '\xff')));
    const QByteArray rightSwapped = qmReadFile(davBlobPath(swapped));
    ASSERT_TRUE(qmWriteFile(davBlobPath(swapped), qmReadFile(davBlobPath(rows.at(4)))));
    for (const QByteArray& id : qAsConst(rows))
        queue(id, 60000);
    QmLogCapture quiet;
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_EQ(davBlobRequests(), 7);
    for (const QByteArray& id : qAsConst(good)) {
        EXPECT_TRUE(archiveManager()->exists(m_SpaceID, id)) << id.constData();
        EXPECT_EQ(errorStatus(id), 0);
        EXPECT_FALSE(QFile::exists(m_Space->getTransferInPath(QString::fromLatin1(id)).toString()));
    }
    // The failed rows moved behind the others, in their order; the corrupt
    // and the swapped blobs are neither stored nor kept.
    EXPECT_EQ(queued(), (QList<QByteArray> {missing, corrupt, swapped}));
    for (const QByteArray& id : {corrupt, swapped}) {
        EXPECT_FALSE(archiveManager()->exists(m_SpaceID, id)) << id.constData();
        EXPECT_FALSE(QFile::exists(m_Space->getTransferInPath(QString::fromLatin1(id)).toString()));
        EXPECT_FALSE(QFile::exists(archiveManager()->versionCache(m_SpaceID)->packagePath(id, false).toString()))
            << id.constData();
    }
    EXPECT_TRUE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);

    // The right blobs arrive; the missing one is given up at its second miss.
    ASSERT_TRUE(qmWriteFile(davBlobPath(corrupt), right));
    ASSERT_TRUE(qmWriteFile(davBlobPath(swapped), rightSwapped));
    EXPECT_EQ(runOnce(downloader()).getQueueType(), int(CTaskQueue::Asap));
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, corrupt));
    EXPECT_TRUE(archiveManager()->exists(m_SpaceID, swapped));
    EXPECT_FALSE(archiveManager()->exists(m_SpaceID, missing));
    EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
    EXPECT_EQ(davBlobRequests(), 10);
}
