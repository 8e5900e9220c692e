// The transfer-out task against the log-page test server: messages into the
// log, blobs from the real version cache, the repairs it makes locally, the
// back-off after failures, the parking of a full server's uploads and the
// publish rows that can never be sent.

#include <atomic>
#include <limits>

#include "../sync/VersionCacheTestUtil.h"
#include "DAVTestUtil.h"
#include "QmApacheDav.h"
#include "QmJoiningThread.h"
#include "QmLogCapture.h"
#include "SpaceTransferTestUtil.h"
#include "TransferRowWatch.h"
#include "core/CTaskQueue.h"
#include "db/CDBVersionFlag.h"
#include "sync/CVersionCache.h"

class TransferOutTaskTest : public SpaceTransferTest
{
public:
    // A version whose content is in the version cache, in a closed package.
    CDBVersion storedVersion(const QString& name, const QByteArray& data)
    {
        CDBVersion version;
        const CDBFile file = makeFile(QStringLiteral("/"), name, data, false, &version);
        EXPECT_TRUE(archive(file, version, data));
        EXPECT_TRUE(archiveManager()->versionCache(spaceID())->endPackage(version.getResourceID(), false));
        return CDBVersion::getVersionByID(version.getID());
    }
    // The encrypted upload file of a stored version and its queue row.
    quint32 queueBlob(const CDBVersion& version)
    {
        QByteArray md5;
        bool needsUpload = false;
        qint64 size = 0;
        EXPECT_TRUE(archiveManager()->prepareForUpload(spaceID(), version.getResourceID(), &md5, &needsUpload, &size));
        EXPECT_TRUE(needsUpload);
        const quint32 row = insertTransferOut(DB_TRANSFEROUT_BLOB, version.getResourceID(), md5);
        bookOutgoing(size, 0);
        return row;
    }
    QByteArray serverBlob(const QByteArray& globalID) const
    {
        return m_Server.readFile(serverPath(QStringLiteral("data/") + QString::fromLatin1(globalID)));
    }
    // A URL of the same Space on a port where nothing listens.
    CTransferUrl unreachableUrl() const
    {
        QString text = m_Server.spaceUrl(QLatin1String(kSpacePath), QLatin1String(kUser));
        text.replace(QStringLiteral(":%1/").arg(m_Server.port()), QStringLiteral(":1/"));
        return CTransferUrl(text);
    }
    static QByteArray gid(char c) { return QByteArray(32, c); }

    // Moves the Space to a Space made on a real Apache with mod_dav, reached
    // with the given password; empty when Apache is missing or refused.
    QString moveToApache(QmApacheDav& apache, const QString& password)
    {
        const QString user = QStringLiteral("uploader");
        if (!apache.start(user, QStringLiteral("upload secret")))
            return QString();
        QmDavProtocol creator;
        if (!creator.run([&](CDAV2& p) {
                p.createSpace("device", qmDavUrl(apache.davUrl(), user, QStringLiteral("upload secret")),
                              {{"title", "W1"}});
            })
            || creator.last().isError())
            return QString();
        QUrl url(creator.getUrl().asString(CTransferUrl::eFull));
        url.setPassword(password);
        CSpaceRecord& record = m_Space->record();
        record.SpaceURL = CTransferUrl(url.toString());
        // A WebDAV log is laid out in pages: a Space there carries their size.
        record.LogPageSize = 2000;
        return apache.root() + QStringLiteral("/W1/data/");
    }
    // Blobs not sent: each keeps its file and its package, none reached the
    // server folder data.
    void expectBlobsKept(const QList<CDBVersion>& versions, const QString& data)
    {
        for (const CDBVersion& version : versions) {
            const QByteArray id = version.getResourceID();
            EXPECT_TRUE(QFileInfo::exists(outPath(id).toString())) << id.constData();
            EXPECT_FALSE(QFileInfo::exists(data + QString::fromLatin1(id))) << id.constData();
            EXPECT_NE(vctest::packageStatus(id), int(CVersionCache::S_UPLOADED)) << id.constData();
        }
    }
    // Three stored versions, each its own package, queued one after the other.
    QList<CDBVersion> queueThreeBlobs()
    {
        QList<CDBVersion> versions;
        for (int i = 0; i < 3; ++i) {
            versions << storedVersion(QStringLiteral("w%1.bin").arg(i), QByteArray(3000 + 1000 * i, char('p' + i)));
            queueBlob(versions.last());
        }
        return versions;
    }
};

TEST_F(TransferOutTaskTest, EachSpaceHasItsTransferTasks)
{
    EXPECT_EQ(transferOut()->typeCode(), 24);
    EXPECT_EQ(transferOut()->name(), QStringLiteral("CTransferOutTask-%1").arg(spaceID()));
    EXPECT_EQ(transferOut()->timeLimit(), qint64(CTask::NoTimeLimit));
    EXPECT_EQ(builder()->typeCode(), 14);
    EXPECT_EQ(builder()->name(), QStringLiteral("CMessageBuilderTask-%1").arg(spaceID()));
}

TEST_F(TransferOutTaskTest, BackOffFollowsTheFailedRequest)
{
    struct Case
    {
        qint64 failedMs;
        bool connection;
        qint64 delay;
    };
    const Case cases[] = {
        {3000, true, 10000},   {40000, true, 80000},    {90000, true, 120000}, {0, true, 10000},
        {3000, false, 120000}, {40000, false, 120000}, {90000, false, 120000}, {-5, true, 10000},
        {std::numeric_limits<qint64>::max(), true, 120000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTransferOutTask::backOffDelay(c.failedMs, c.connection), c.delay)
            << c.failedMs << " " << c.connection;
}

TEST_F(TransferOutTaskTest, EmptyQueueLooksAgainAfterFiveMinutes)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const CTaskQueueInfo next = runTask(transferOut());
    EXPECT_EQ(transferOut()->lastRequestedDelay(), CTransferOutTask::kIdleMs);
    EXPECT_FALSE(transferOut()->isRetryPending());
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Sched));
    EXPECT_GE(next.getExecTime(), before + CTransferOutTask::kIdleMs);
    EXPECT_LE(next.getExecTime(), QDateTime::currentMSecsSinceEpoch() + CTransferOutTask::kIdleMs);
    EXPECT_EQ(m_Server.requestCount(), 0);
}

TEST_F(TransferOutTaskTest, MessageGoesIntoTheLogAndLeavesTheQueue)
{
    const QByteArray id = gid('A');
    queueMessage(id, "events of a message");
    const QByteArray file = qmReadFile(outPath(id).toString());
    ASSERT_FALSE(file.isEmpty());

    const CTaskQueueInfo next = runTask(transferOut());
    EXPECT_EQ(serverLog(), CLogMessage::serialize(id, file));
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(id).toString()));
    // A clean pass asks for the next at once: more rows may wait.
    EXPECT_EQ(transferOut()->lastRequestedDelay(), 0);
    EXPECT_EQ(next.getQueueType(), int(CTaskQueue::Asap));

    runTask(transferOut());
    EXPECT_EQ(transferOut()->lastRequestedDelay(), CTransferOutTask::kIdleMs);
    EXPECT_EQ(serverLog(), CLogMessage::serialize(id, file));
}

// Sent messages leave the queue in one commit at the end of the pass: until
// then their rows stay, so that a crash sends them again instead of losing
// them.
TEST_F(TransferOutTaskTest, SentMessagesLeaveTheQueueTogether)
{
    const QList<QByteArray> ids = {gid('D'), gid('E'), gid('F')};
    for (const QByteArray& id : ids)
        queueMessage(id, "one of three");
    QList<int> rowsAtUpload;
    QList<bool> fileAtUpload;
    transferOut()->setUploadedHook([&](int type, const QByteArray& id) {
        EXPECT_EQ(type, DB_TRANSFEROUT_MESSAGE);
        rowsAtUpload << outRows().size();
        fileAtUpload << QFileInfo::exists(outPath(id).toString());
    });
    runTask(transferOut());
    transferOut()->setUploadedHook(nullptr);
    EXPECT_EQ(rowsAtUpload, QList<int>({3, 3, 3}));
    EXPECT_EQ(fileAtUpload, QList<bool>({true, true, true}));
    EXPECT_TRUE(outRows().isEmpty());
    for (const QByteArray& id : ids) {
        EXPECT_TRUE(serverLog().contains(id));
        EXPECT_FALSE(QFileInfo::exists(outPath(id).toString()));
    }
    EXPECT_EQ(transferOut()->lastRequestedDelay(), 0);
}

// A failed upload ends the pass; the messages sent before it leave the queue
// all the same, the failed one and those behind it stay with their files.
TEST_F(TransferOutTaskTest, MessagesSentBeforeAFailureLeaveTheQueue)
{
    const QList<QByteArray> ids = {gid('G'), gid('H'), gid('I'), gid('J')};
    for (const QByteArray& id : ids)
        queueMessage(id, "sent until the server fails");
    int uploaded = 0;
    transferOut()->setUploadedHook([&](int, const QByteArray&) {
        if (++uploaded == 2)
            addFault(QStringLiteral("PUT"), QStringLiteral("protolog"), QmLogPageServer::eStatus, -1, 0, 0, 500);
    });
    {
        QmLogCapture quiet;
        runTask(transferOut());
    }
    transferOut()->setUploadedHook(nullptr);
    EXPECT_EQ(uploaded, 2);
    EXPECT_TRUE(transferOut()->isRetryPending());
    const QList<OutRow> rows = outRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).globalID, ids.at(2));
    EXPECT_EQ(rows.at(1).globalID, ids.at(3));
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(QFileInfo::exists(outPath(ids.at(i)).toString()), i >= 2) << i;
    m_Server.clearFaults();
    runTask(transferOut());
    EXPECT_TRUE(outRows().isEmpty());
    for (const QByteArray& id : ids)
        EXPECT_TRUE(serverLog().contains(id));
}

// A failed upload keeps the row and its file and backs off by the duration of
// the request and the kind of failure; the next good pass clears the back-off.
TEST_F(TransferOutTaskTest, FailedUploadKeepsTheRowAndBacksOff)
{
    struct Case
    {
        bool unreachable;
        qint64 requestMs;
        qint64 delay;
    };
    const Case cases[] = {{true, 3000, 10000}, {true, 40000, 80000}, {true, 90000, 120000}, {false, 3000, 120000}};
    const QByteArray id = gid('B');
    queueMessage(id, "kept until it is in the log");
    SpaceTransferClock clock;
    transferOut()->setClock(std::ref(clock));
    for (const Case& c : cases) {
        m_Server.clearFaults();
        if (c.unreachable)
            m_Space->record().SpaceURL = unreachableUrl();
        else
            addFault(QStringLiteral("PUT"), QStringLiteral("protolog"), QmLogPageServer::eStatus, -1, 0, 0, 500);
        clock.step = c.requestMs;
        QmLogCapture quiet;
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const CTaskQueueInfo next = runTask(transferOut());
        EXPECT_EQ(transferOut()->lastRequestedDelay(), c.delay) << c.requestMs << " " << c.unreachable;
        EXPECT_GE(next.getExecTime(), before + c.delay);
        EXPECT_TRUE(transferOut()->isRetryPending());
        EXPECT_EQ(outRows().size(), 1);
        EXPECT_TRUE(QFileInfo::exists(outPath(id).toString()));
        m_Space->record().SpaceURL = spaceUrl();
    }
    m_Server.clearFaults();
    transferOut()->setClock(nullptr);
    runTask(transferOut());
    EXPECT_FALSE(transferOut()->isRetryPending());
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_TRUE(serverLog().contains(id));
}

TEST_F(TransferOutTaskTest, ZeroByteMessageIsDroppedWithoutARequest)
{
    const QByteArray id = gid('C');
    ASSERT_TRUE(qmWriteFile(outPath(id).toString(), QByteArray()));
    insertTransferOut(DB_TRANSFEROUT_MESSAGE, id);
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_TRUE(log.contains(QStringList{QStringLiteral("[Critical]"), QStringLiteral("Try to upload 0 Bytes")}));
    EXPECT_TRUE(log.contains(QStringLiteral("message file missing")));
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(id).toString()));
    EXPECT_EQ(requestsTo(QStringLiteral("PUT"), QStringLiteral("protolog")), 0);
    EXPECT_EQ(transferOut()->lastRequestedDelay(), 0);
}

TEST_F(TransferOutTaskTest, BlobGoesUpFromTheVersionCache)
{
    const CDBVersion version = storedVersion(QStringLiteral("a.txt"), QByteArray(5000, 'a'));
    queueBlob(version);
    const QByteArray blob = qmReadFile(outPath(version.getResourceID()).toString());
    ASSERT_FALSE(blob.isEmpty());
    runTask(transferOut());
    EXPECT_EQ(serverBlob(version.getResourceID()), blob);
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(version.getResourceID()).toString()));
    EXPECT_EQ(vctest::packageStatus(version.getResourceID()), int(CVersionCache::S_UPLOADED));
}

// An upload the hosting server holds back stands in the Space's transfer
// list as one row with the progress it reported; once the server lets it
// finish, the blob is there and the row goes.
TEST_F(TransferOutTaskTest, AHeldUploadShowsInTheTransferListUntilItEnds)
{
    const CDBVersion version = storedVersion(QStringLiteral("held.bin"), QByteArray(200000, 'h'));
    queueBlob(version);
    const QByteArray blob = qmReadFile(outPath(version.getResourceID()).toString());
    TransferRowWatch watch(spaceID());
    QmLogPageServer::Fault hold;
    hold.method = QStringLiteral("PUT");
    hold.pathPart = QStringLiteral("/data/");
    hold.kind = QmLogPageServer::eHold;
    m_Server.addFault(hold);
    runTask(transferOut(), [&] { watch.whileHeld(m_Server, false); });
    EXPECT_TRUE(watch.held);
    EXPECT_TRUE(watch.shown);
    EXPECT_EQ(watch.message, QStringLiteral("1 file(s) uploading."));
    EXPECT_GE(watch.reported, 0.0);
    EXPECT_LE(watch.reported, 1.0);
    EXPECT_TRUE(watch.rowGoes());
    EXPECT_EQ(serverBlob(version.getResourceID()), blob);
    EXPECT_TRUE(outRows().isEmpty());
}

// On a WebDAV Space the blobs queued one after the other go up together,
// each verified; their rows are booked together, and each file goes once its
// row is gone.
TEST_F(TransferOutTaskTest, WebDavBlobsGoUpTogetherAndLeaveTheQueueTogether)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    const QString data = moveToApache(apache, QStringLiteral("upload secret"));
    ASSERT_FALSE(data.isEmpty()) << apache.errorLog().toStdString();
    const QList<CDBVersion> versions = queueThreeBlobs();
    QList<QByteArray> files;
    for (const CDBVersion& version : versions)
        files << qmReadFile(outPath(version.getResourceID()).toString());
    runTask(transferOut());
    EXPECT_TRUE(outRows().isEmpty());
    for (int i = 0; i < versions.size(); ++i) {
        const QByteArray id = versions.at(i).getResourceID();
        ASSERT_FALSE(files.at(i).isEmpty());
        EXPECT_EQ(qmReadFile(data + QString::fromLatin1(id)), files.at(i)) << id.constData();
        EXPECT_FALSE(QFileInfo::exists(outPath(id).toString())) << id.constData();
        EXPECT_EQ(vctest::packageStatus(id), int(CVersionCache::S_UPLOADED)) << id.constData();
    }
    // The sent files are deleted on a helper, and gone when the pass ends.
    EXPECT_TRUE(outgoingFiles().isEmpty()) << outgoingFiles().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(transferOut()->lastRequestedDelay(), 0);
}

// A WebDAV message goes up, its row leaves the queue, and no copy of it
// stays on disk: neither in the outgoing nor in the incoming folder.
TEST_F(TransferOutTaskTest, WebDavMessageLeavesNoCopyOnceSent)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    const QString data = moveToApache(apache, QStringLiteral("upload secret"));
    ASSERT_FALSE(data.isEmpty()) << apache.errorLog().toStdString();
    const QByteArray id = gid('M');
    queueMessage(id, "events of a WebDAV message");
    runTask(transferOut());
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(id).toString()));
    EXPECT_FALSE(QFileInfo::exists(m_Space->getTransferInPath(QString::fromLatin1(id)).toString()));
}

// The server cannot be reached: every row of the group stays with its file
// and its package, nothing is booked as uploaded, and the task backs off.
TEST_F(TransferOutTaskTest, UnreachableWebDavGroupKeepsEveryRowAndFile)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    const QString data = moveToApache(apache, QStringLiteral("upload secret"));
    ASSERT_FALSE(data.isEmpty()) << apache.errorLog().toStdString();
    QUrl url(m_Space->record().SpaceURL.asString(CTransferUrl::eFull));
    url.setPort(1);
    m_Space->record().SpaceURL = CTransferUrl(url.toString());
    const QList<CDBVersion> versions = queueThreeBlobs();
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_EQ(outRows().size(), versions.size());
    expectBlobsKept(versions, data);
    EXPECT_GT(transferOut()->lastRequestedDelay(), 0);
}

// The server refuses the login: the first upload of the group is refused,
// the others are not sent, every row stays queued with its file, the Space
// says why and the task backs off.
TEST_F(TransferOutTaskTest, RefusedLoginSendsNoMoreAndKeepsEveryRow)
{
    if (!QmApacheDav::isInstalled())
        GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
    QmApacheDav apache;
    const QString data = moveToApache(apache, QStringLiteral("not the password"));
    ASSERT_FALSE(data.isEmpty()) << apache.errorLog().toStdString();
    const QList<CDBVersion> versions = queueThreeBlobs();
    const QByteArray message = gid('M');
    queueMessage(message, "behind the blobs");
    const int before = apache.accessLog().size();
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_EQ(outRows().size(), versions.size() + 1);
    expectBlobsKept(versions, data);
    EXPECT_TRUE(QFileInfo::exists(outPath(message).toString()));
    const QStringList requests = apache.accessLog().mid(before);
    for (const QString& line : requests)
        EXPECT_TRUE(line.endsWith(QLatin1String(" 401"))) << line.toStdString();
    // One upload's folder check (a PROPFIND and two MKCOLs), each asked
    // without and with the credentials; the other blobs are not sent.
    EXPECT_LE(requests.size(), 6) << requests.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(transferOut()->isRetryPending());
    EXPECT_EQ(transferOut()->lastRequestedDelay(), CTransferOutTask::kMaxRetryMs);
    EXPECT_EQ(m_Space->getErrorText(), QStringLiteral("Access to Content Denied"));
    EXPECT_NE(m_Space->getErrorFlags() & CSpace::EF_NetworkError, 0u);
    EXPECT_EQ(m_Space->getErrorFlags() & CSpace::EF_Offline, 0u);
}

// An empty blob file is deleted and rebuilt from the version cache in the
// same pass; the new file goes up with its own MD5.
TEST_F(TransferOutTaskTest, ZeroByteBlobIsRebuiltInTheSamePass)
{
    const CDBVersion version = storedVersion(QStringLiteral("z.txt"), QByteArray(3000, 'z'));
    ASSERT_TRUE(qmWriteFile(outPath(version.getResourceID()).toString(), QByteArray()));
    insertTransferOut(DB_TRANSFEROUT_BLOB, version.getResourceID(), QByteArray(16, 'x'));
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_TRUE(log.contains(QStringLiteral("re-creating missing blob")));
    EXPECT_TRUE(log.contains(QStringLiteral("recreated missing blob")));
    const QByteArray uploaded = serverBlob(version.getResourceID());
    EXPECT_FALSE(uploaded.isEmpty());
    EXPECT_TRUE(outRows().isEmpty());
    // What went up is a sound blob of the Space key.
    ASSERT_TRUE(QDir().mkpath(m_Data.filePath(QStringLiteral("uploaded"))));
    const QString copy = m_Data.filePath(QStringLiteral("uploaded/") + QString::fromLatin1(version.getResourceID()));
    ASSERT_TRUE(qmWriteFile(copy, uploaded));
    EXPECT_TRUE(transferOut()->verifyBlobFile(CPath(copy)));
}

// The first checksum error keeps the blob file, the second throws it away,
// and the next pass rebuilds and uploads it.
TEST_F(TransferOutTaskTest, SecondChecksumErrorRebuildsTheBlob)
{
    const CDBVersion version = storedVersion(QStringLiteral("c.txt"), QByteArray(4000, 'c'));
    queueBlob(version);
    const CPath file = outPath(version.getResourceID());
    // Every attempt of the first two passes is refused.
    addFault(QStringLiteral("PUT"), QStringLiteral("data/"), QmLogPageServer::eHostError, -1,
             ATransfer::eHostServerErrorChecksumFailedOnMD5);
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_TRUE(QFileInfo::exists(file.toString()));
    EXPECT_TRUE(transferOut()->isRetryPending());
    runTask(transferOut());
    EXPECT_FALSE(QFileInfo::exists(file.toString()));
    EXPECT_TRUE(log.contains(QStringList{QStringLiteral("got"), QStringLiteral("times wrong MD5. removing")}));
    EXPECT_EQ(outRows().size(), 1);
    m_Server.clearFaults();
    runTask(transferOut());
    EXPECT_TRUE(log.contains(QStringLiteral("re-creating missing blob")));
    EXPECT_FALSE(serverBlob(version.getResourceID()).isEmpty());
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(transferOut()->isRetryPending());
}

TEST_F(TransferOutTaskTest, BlobOfDeletedVersionsIsCancelledWithoutARequest)
{
    const CDBVersion version = storedVersion(QStringLiteral("d.txt"), QByteArray(2000, 'd'));
    queueBlob(version);
    ASSERT_TRUE(CDBAPI().setVersionFlags(version.getID(), version.getFlags() | 0x1));
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_TRUE(log.contains(QStringLiteral("Canceling Blob upload")));
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(outPath(version.getResourceID()).toString()));
    EXPECT_EQ(requestsTo(QStringLiteral("PUT"), QStringLiteral("data/")), 0);
}

// A server out of disk space parks the blob and publish rows of every Space
// of its depot; messages go on.
TEST_F(TransferOutTaskTest, FullServerParksTheUploadsOfTheDepot)
{
    const QByteArray depot = "DEPOT000000000000000000000000001";
    m_Space->record().DepotGlobalID = depot;
    auto other = qmMakeSpace(spaceID() + 500, QStringLiteral("Neighbour"));
    other->record().Activated = true;
    other->record().DepotGlobalID = depot;
    spaceManager()->addSpace(other);

    const CDBVersion first = storedVersion(QStringLiteral("f1.txt"), QByteArray(1000, '1'));
    const CDBVersion second = storedVersion(QStringLiteral("f2.txt"), QByteArray(1000, '2'));
    queueBlob(first);
    queueBlob(second);
    const QByteArray message = gid('M');
    queueMessage(message, "message beside the blobs");
    quint32 parkedID = 0;
    ASSERT_TRUE(CDBAPI().insertTransferOut(other->getSpaceID(), DB_TRANSFEROUT_BLOB, QByteArray(16, 'o'), gid('O'),
                                           QByteArray(), QByteArray(), &parkedID, nullptr, 1600000000000.0));
    addFault(QStringLiteral("PUT"), QStringLiteral("data/"), QmLogPageServer::eHostError, 1, 0,
             ATransfer::eHostServerStatusOutOfDiskSpace);

    QmLogCapture quiet;
    runTask(transferOut());
    EXPECT_EQ(outTypes(), QList<int>{});
    EXPECT_EQ(outTypes(QStringLiteral("tbl_transferoutdelayed")), (QList<int>{DB_TRANSFEROUT_BLOB, DB_TRANSFEROUT_BLOB}));
    EXPECT_TRUE(serverLog().contains(message));
    CDBQuery parked = CDBQuery::makeUncachedQuery(
        QStringLiteral("SELECT COUNT(*) FROM tbl_transferoutdelayed WHERE SpaceID = %1").arg(other->getSpaceID()));
    ASSERT_TRUE(parked.execute() && parked.next());
    EXPECT_EQ(parked.value(0).toInt(), 1);
    EXPECT_EQ(m_Space->getErrorCode(0) & ATransfer::eHostServerStatusOutOfDiskSpace,
              quint32(ATransfer::eHostServerStatusOutOfDiskSpace));
    EXPECT_EQ(other->getErrorCode(0) & ATransfer::eHostServerStatusOutOfDiskSpace,
              quint32(ATransfer::eHostServerStatusOutOfDiskSpace));
    EXPECT_TRUE(CTransferManager::instance()->isUploadDelayed(second.getResourceID()));
    CDBAPI().deleteRows(QStringLiteral("tbl_transferoutdelayed"), QStringLiteral("SpaceID"), other->getSpaceID());
    spaceManager()->removeSpace(other->getSpaceID());
}

// Publish rows that no pass could ever send leave the queue with a warning
// instead of stopping it for good.
TEST_F(TransferOutTaskTest, PublishRowsThatCanNeverBeSentAreRemoved)
{
    const CDBVersion version = storedVersion(QStringLiteral("p.txt"), QByteArray(100, 'p'));
    CEvent gone = stamped(CEventType::ET_SetPublishData);
    gone.setPublishData.setVersionGlobalID(gid('G'));
    gone.setPublishData.setPublishName(QStringLiteral("p.txt"));
    gone.setPublishData.setPublishFlags(1);
    CEvent nothing = stamped(CEventType::ET_SetPublishData);
    nothing.setPublishData.setVersionGlobalID(version.getGlobalID());
    nothing.setPublishData.setPublishName(QStringLiteral("p.txt"));
    ASSERT_FALSE(gone.serialize().isEmpty());
    insertTransferOut(DB_TRANSFEROUT_PUBLISHMETA, gid('G'), QByteArray(), gone.serialize());
    insertTransferOut(DB_TRANSFEROUT_PUBLISHMETA, version.getGlobalID(), QByteArray(), nothing.serialize());
    const QByteArray message = gid('N');
    queueMessage(message, "after the publish rows");

    QmLogCapture log;
    runTask(transferOut());
    EXPECT_EQ(log.count(QStringLiteral("[Warning]"), {QStringLiteral("publish row that cannot be sent")}), 2);
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_TRUE(serverLog().contains(message));
    EXPECT_FALSE(transferOut()->isRetryPending());
}

// The back-off flag is written by the task's passes while the message builder
// and the snapshot task read it on their own threads: both sides run at once
// (a race detector sees any unguarded access).
TEST_F(TransferOutTaskTest, RetryFlagHoldsUnderConcurrentUse)
{
    const QByteArray id = gid('R');
    queueMessage(id, "kept while the server fails");
    addFault(QStringLiteral("PUT"), QStringLiteral("protolog"), QmLogPageServer::eStatus, -1, 0, 0, 500);
    std::atomic<bool> stop {false};
    std::atomic<int> reads {0};
    std::atomic<int> pending {0};
    QmJoiningThread reader(
        [&] {
            while (!stop.load()) {
                pending += transferOut()->isRetryPending() ? 1 : 0;
                ++reads;
            }
        },
        [&] { stop = true; });
    ASSERT_TRUE(qmWaitFor([&] { return reads.load() > 0; }));
    {
        QmLogCapture quiet;
        for (int i = 0; i < 10; ++i) {
            runTask(transferOut());
            EXPECT_TRUE(transferOut()->isRetryPending());
        }
        m_Server.clearFaults();
        runTask(transferOut());
    }
    stop = true;
    reader.join();
    EXPECT_GT(pending.load(), 0);
    EXPECT_FALSE(transferOut()->isRetryPending());
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_TRUE(serverLog().contains(id));
}
