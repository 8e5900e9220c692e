// The message builder: batching by the quiet period and by size, the blob and
// publish transfers a message queues, events that cannot travel, builds that
// do not queue, and a builder killed around its queue commit.

#include <csignal>
#include <functional>

#include <QCryptographicHash>
#include <QDataStream>
#include <sys/stat.h>

#include "QmLogCapture.h"
#include "QmUnprivileged.h"
#include "SpaceTransferTestUtil.h"
#include "core/CNetworkState.h"
#include "core/CTaskQueue.h"
#include "db/CDBConnectionPool.h"
#include "db/IUploadRegistry.h"
#include "sync/CResourceReservation.h"
#include "sync/CVersionCache.h"
#include "sync/CWorkingCacheManager.h"

class MessageBuilderTaskTest : public SpaceTransferTest
{
public:
    void SetUp() override
    {
        SpaceTransferTest::SetUp();
        builder()->setClock([this] { return m_Now; });
    }
    void TearDown() override
    {
        builder()->setClock(nullptr);
        builder()->setCommitHook(nullptr);
        builder()->resetMessage();
        SpaceTransferTest::TearDown();
    }

    CEvent directory(const QString& name) const
    {
        CEvent event = stamped(CEventType::ET_CreateDirectory);
        event.createDirectory.setFilePath(QStringLiteral("/"));
        event.createDirectory.setFileName(name);
        return event;
    }
    void queueEvent(const CEvent& event)
    {
        const QByteArray bytes = event.serialize();
        ASSERT_FALSE(bytes.isEmpty());
        ASSERT_TRUE(CDBAPI().insertEventOut(spaceID(), bytes));
    }
    // One builder run at the test clock's time; the delay it asked for.
    qint64 build()
    {
        runOnce(builder());
        return builder()->lastRequestedDelay();
    }
    // Lets the quiet period pass and builds.
    qint64 buildAfterQuiet()
    {
        m_Now += CMessageBuilderTask::kQuietMs;
        return build();
    }
    QList<QByteArray> messageIDs() const
    {
        QList<QByteArray> ids;
        for (const OutRow& row : outRows())
            if (row.type == DB_TRANSFEROUT_MESSAGE)
                ids << row.globalID;
        return ids;
    }
    // The names of the directory events of every queued message, in order.
    QStringList messageNames() const
    {
        QStringList names;
        for (const QByteArray& id : messageIDs())
            for (const CEvent& event : messageEvents(readMessage(id)))
                names << event.getString(CEventAttributeBase::AK_FileName);
        return names;
    }
    CEvent publishEvent(const QByteArray& versionID) const
    {
        CEvent event = stamped(CEventType::ET_SetPublishData);
        event.setPublishData.setVersionGlobalID(versionID);
        event.setPublishData.setPublishName(QStringLiteral("shared.txt"));
        return event;
    }
    CDBVersion storedVersion(const QString& name, const QByteArray& data)
    {
        CDBVersion version;
        const CDBFile file = makeFile(QStringLiteral("/"), name, data, false, &version);
        EXPECT_TRUE(archive(file, version, data));
        EXPECT_TRUE(archiveManager()->versionCache(spaceID())->endPackage(version.getResourceID(), false));
        return CDBVersion::getVersionByID(version.getID());
    }
    CEvent versionEvent(const CDBVersion& version) const
    {
        CEvent event = stamped(CEventType::ET_CreateFileVersion);
        event.createFileVersion.setFilePath(QStringLiteral("/"));
        event.createFileVersion.setFileName(QStringLiteral("v.txt"));
        event.createFileVersion.setVersionGlobalID(version.getGlobalID());
        event.createFileVersion.setResourceGlobalID(version.getResourceID());
        event.createFileVersion.setFileSize(quint64(version.getSize()));
        return event;
    }

    qint64 m_Now = 1700000000000LL;
};

// In an active Space events 500 ms apart go into one message once no new
// event came for 2 s.
TEST_F(MessageBuilderTaskTest, QuietPeriodBatchesEventsIntoOneMessage)
{
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
        queueEvent(directory(name));
        EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
        m_Now += 500;
    }
    EXPECT_TRUE(outRows().isEmpty());
    // 1.5 s after the last event: not yet.
    m_Now += 1000;
    EXPECT_EQ(build(), CMessageBuilderTask::kQuietCheckMs);
    EXPECT_TRUE(outRows().isEmpty());
    m_Now += 500;
    EXPECT_EQ(build(), CMessageBuilderTask::kIdleMs);
    ASSERT_EQ(messageIDs().size(), 1);
    EXPECT_EQ(messageNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(eventOutCount(), 0);
    EXPECT_EQ(outgoingFiles(), QStringList{QString::fromLatin1(messageIDs().first())});
    // The transfer-out task was woken.
    EXPECT_EQ(transferOut()->pendingInfo().getQueueType(), int(CTaskQueue::Asap));
    EXPECT_EQ(builder()->messagesBuilt(), 1);
}

// A backlog of the folder's changes (rows waiting for the archiver) keeps
// the quiet period while it lasts; once its last events have arrived and no
// change of the folder is pending, the message goes at once. Whatever is
// still pending then (a delayed row, a change the watch reported and the
// scan waits out) keeps the quiet period.
TEST_F(MessageBuilderTaskTest, AFolderBacklogClosesTheMessageOnceItHasArrived)
{
    CDBAPI api;
    const auto clearFolderQueues = [&] {
        for (const char* table : {"tbl_eventfs", "tbl_eventfsdelayed"})
            ASSERT_TRUE(api.deleteRows(QLatin1String(table), QStringLiteral("SpaceID"), spaceID()));
    };
    struct Case
    {
        const char* what;
        std::function<void()> leavePending;
        bool sentAtOnce;
    };
    const Case cases[] = {
        {"nothing pending", [] {}, true},
        {"a delayed row", [&] { ASSERT_TRUE(api.insertEventFSDelayed(spaceID(), "delayed", "D-MD5")); }, false},
        {"a reported change", [&] { ASSERT_TRUE(m_Space->addNotifications({CPath(QStringLiteral("/sub"))})); },
         false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = QStringLiteral("first%1").arg(round);
        const QString last = QStringLiteral("last%1").arg(round++);
        ASSERT_TRUE(api.insertEventFS(spaceID(), "waiting", "W-MD5"));
        queueEvent(directory(first));
        EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
        clearFolderQueues();
        c.leavePending();
        queueEvent(directory(last));
        const int before = messageIDs().size();
        if (c.sentAtOnce) {
            EXPECT_EQ(build(), CMessageBuilderTask::kIdleMs);
            ASSERT_EQ(messageIDs().size(), before + 1);
            EXPECT_EQ(messageNames().mid(messageNames().size() - 2), (QStringList{first, last}));
            EXPECT_EQ(eventOutCount(), 0);
        } else {
            EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
            EXPECT_EQ(messageIDs().size(), before);
            clearFolderQueues();
            m_Space->takeNotifications();
            m_Space->beginScan();
            m_Space->endScan();
            buildAfterQuiet();
            EXPECT_EQ(messageIDs().size(), before + 1);
        }
    }
    // Without a backlog before them, events keep the quiet period.
    queueEvent(directory(QStringLiteral("alone")));
    EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
}

// The backlog's last file may still be claimed by the task that queued it
// (a claim ends just after that commit): the message waits a moment for it,
// not the long retry of a claim held elsewhere, and goes once it is free.
TEST_F(MessageBuilderTaskTest, ABacklogWhoseLastFileIsStillClaimedGoesOnceItIsFree)
{
    CDBAPI api;
    const CDBVersion version = storedVersion(QStringLiteral("v.txt"), QByteArray(4096, 'v'));
    ASSERT_TRUE(api.insertEventFS(spaceID(), "waiting", "W-MD5"));
    queueEvent(directory(QStringLiteral("first")));
    EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
    ASSERT_TRUE(api.deleteRows(QStringLiteral("tbl_eventfs"), QStringLiteral("SpaceID"), spaceID()));
    queueEvent(versionEvent(version));
    {
        CResourceReservation stillHeld(version.getResourceID());
        ASSERT_TRUE(stillHeld.isConfirmed());
        EXPECT_EQ(build(), CMessageBuilderTask::kQuietCheckMs);
        EXPECT_TRUE(messageIDs().isEmpty());
        EXPECT_TRUE(CResourceReservation::isClaimed(version.getResourceID()));
    }
    EXPECT_FALSE(CResourceReservation::isClaimed(version.getResourceID()));
    m_Now += CMessageBuilderTask::kQuietCheckMs;
    EXPECT_EQ(build(), CMessageBuilderTask::kIdleMs);
    EXPECT_EQ(messageIDs().size(), 1);
    EXPECT_EQ(eventOutCount(), 0);
}

TEST_F(MessageBuilderTaskTest, LargeBatchSplitsAt256KiB)
{
    const int count = 30;
    for (int i = 0; i < count; ++i)
        queueEvent(directory(QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0')) + QString(10000, QLatin1Char('x'))));
    build();
    ASSERT_EQ(messageIDs().size(), 1);
    const QByteArray first = readMessage(messageIDs().first());
    EXPECT_GE(first.size(), CMessageBuilderTask::kMaxMessageSize);
    EXPECT_LT(first.size(), CMessageBuilderTask::kMaxMessageSize + 10100);
    const int inFirst = messageEvents(first).size();
    EXPECT_EQ(eventOutCount(), count - inFirst);
    buildAfterQuiet();
    ASSERT_EQ(messageIDs().size(), 2);
    const QStringList names = messageNames();
    ASSERT_EQ(names.size(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(names.at(i).startsWith(QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0'))));
    EXPECT_EQ(eventOutCount(), 0);
}

// Two versions of one resource need one blob, queued before its message; the
// transfer-out task then puts both on the server.
TEST_F(MessageBuilderTaskTest, OneBlobPerResourceAheadOfItsMessage)
{
    const CDBVersion version = storedVersion(QStringLiteral("v.txt"), QByteArray(6000, 'v'));
    queueEvent(versionEvent(version));
    CEvent again = versionEvent(version);
    again.setEventType(CEventType::ET_NewFileVersion);
    queueEvent(again);
    build();
    buildAfterQuiet();
    EXPECT_EQ(outTypes(), (QList<int>{DB_TRANSFEROUT_BLOB, DB_TRANSFEROUT_MESSAGE}));
    EXPECT_EQ(outRows().first().globalID, version.getResourceID());
    EXPECT_TRUE(QFileInfo::exists(outPath(version.getResourceID()).toString()));

    const QByteArray message = messageIDs().value(0);
    QmLogCapture log;
    runTask(transferOut());
    // What the builder counted in the working cache is what the upload frees.
    EXPECT_FALSE(log.contains(QStringLiteral("[Assert]"))) << log.text().toStdString();
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(m_Server.readFile(serverPath(QStringLiteral("data/")) + QString::fromLatin1(version.getResourceID()))
                     .isEmpty());
    EXPECT_TRUE(serverLog().contains(message));
}

// A resource whose versions land in two messages (the first one filled up
// between them) is queued once: encrypting its package again for the second
// message would leave the queued row with the checksum of a blob that no
// longer exists, and the server would refuse the upload for good.
TEST_F(MessageBuilderTaskTest, ResourceAcrossTwoMessagesIsQueuedOnceAndUploads)
{
    const CDBVersion version = storedVersion(QStringLiteral("v.txt"), QByteArray(6000, 'v'));
    queueEvent(versionEvent(version));
    for (int i = 0; i < 40; ++i)
        queueEvent(directory(QStringLiteral("%1-").arg(i, 2, 10, QLatin1Char('0')) + QString(10000, QLatin1Char('x'))));
    CEvent again = versionEvent(version);
    again.setEventType(CEventType::ET_NewFileVersion);
    queueEvent(again);
    build();
    ASSERT_EQ(messageIDs().size(), 1);
    buildAfterQuiet();
    ASSERT_EQ(messageIDs().size(), 2);
    EXPECT_EQ(outTypes(), (QList<int>{DB_TRANSFEROUT_BLOB, DB_TRANSFEROUT_MESSAGE, DB_TRANSFEROUT_MESSAGE}));

    const QList<QByteArray> messages = messageIDs();
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_FALSE(log.contains(QStringLiteral("wrong md5"))) << log.text().toStdString();
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_FALSE(m_Server.readFile(serverPath(QStringLiteral("data/")) + QString::fromLatin1(version.getResourceID()))
                     .isEmpty());
    for (const QByteArray& message : messages)
        EXPECT_TRUE(serverLog().contains(message));
}

// A blob an earlier message queued is left out of the next one without a
// claim: the transfer-out task holds one while it uploads that blob, and the
// next message must not wait out the claim's retry delay for it.
TEST_F(MessageBuilderTaskTest, BlobQueuedByAnEarlierMessageNeedsNoClaim)
{
    const CDBVersion version = storedVersion(QStringLiteral("v.txt"), QByteArray(6000, 'v'));
    queueEvent(versionEvent(version));
    build();
    buildAfterQuiet();
    ASSERT_EQ(outTypes(), (QList<int>{DB_TRANSFEROUT_BLOB, DB_TRANSFEROUT_MESSAGE}));
    CEvent again = versionEvent(version);
    again.setEventType(CEventType::ET_NewFileVersion);
    queueEvent(again);
    CResourceReservation uploading(version.getResourceID());
    ASSERT_TRUE(uploading.isConfirmed());
    build();
    EXPECT_NE(buildAfterQuiet(), CMessageBuilderTask::kClaimRetryMs);
    EXPECT_EQ(messageIDs().size(), 2);
    EXPECT_EQ(outTypes(), (QList<int>{DB_TRANSFEROUT_BLOB, DB_TRANSFEROUT_MESSAGE, DB_TRANSFEROUT_MESSAGE}));
    EXPECT_EQ(eventOutCount(), 0);
}

// The blobs of one message are encrypted side by side; each goes up under
// the checksum its row holds and reads back as its package.
TEST_F(MessageBuilderTaskTest, BlobsOfAMessagePreparedTogetherUpload)
{
    QList<CDBVersion> versions;
    for (int i = 0; i < 6; ++i) {
        versions << storedVersion(QStringLiteral("p%1.bin").arg(i), QByteArray(20000 + 1000 * i, char('a' + i)));
        queueEvent(versionEvent(versions.last()));
    }
    build();
    buildAfterQuiet();
    ASSERT_EQ(outTypes().count(DB_TRANSFEROUT_BLOB), 6);
    QmLogCapture log;
    runTask(transferOut());
    EXPECT_FALSE(log.contains(QStringLiteral("wrong md5"))) << log.text().toStdString();
    EXPECT_TRUE(outRows().isEmpty());
    for (const CDBVersion& version : versions)
        EXPECT_FALSE(
            m_Server.readFile(serverPath(QStringLiteral("data/")) + QString::fromLatin1(version.getResourceID()))
                .isEmpty());
}

namespace {

struct FileIdentity
{
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    bool operator==(const FileIdentity& other) const { return inode == other.inode && mtimeNs == other.mtimeNs; }
};

FileIdentity identityOf(const CPath& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path.toString()).constData(), &st) != 0)
        return {};
    return {st.st_ino, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

qint64 outgoingBlobBytes()
{
    return workingCacheManager()->getSizeInfo().transferOutBlobSize;
}

} // namespace

// The blobs of packages that can no longer grow are encrypted while the
// message still fills; its close queues those very files (not made again)
// under their checksums, each booked once with the working cache, and they
// upload.
TEST_F(MessageBuilderTaskTest, BlobsOfEndedPackagesArePreparedWhileTheMessageFills)
{
    const qint64 bookedBefore = outgoingBlobBytes();
    QList<CDBVersion> versions;
    for (int i = 0; i < 3; ++i) {
        versions << storedVersion(QStringLiteral("e%1.bin").arg(i), QByteArray(30000 + 1000 * i, char('k' + i)));
        queueEvent(versionEvent(versions.last()));
    }
    EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
    EXPECT_TRUE(outRows().isEmpty());
    QMap<QByteArray, FileIdentity> made;
    qint64 bytes = 0;
    for (const CDBVersion& version : versions) {
        const CPath blob = outPath(version.getResourceID());
        ASSERT_TRUE(QFileInfo::exists(blob.toString())) << version.getResourceID().constData();
        EXPECT_TRUE(transferOut()->verifyBlobFile(blob));
        made.insert(version.getResourceID(), identityOf(blob));
        bytes += QFileInfo(blob.toString()).size();
    }
    EXPECT_EQ(outgoingBlobBytes() - bookedBefore, bytes);

    buildAfterQuiet();
    ASSERT_EQ(outTypes().count(DB_TRANSFEROUT_BLOB), 3);
    for (const OutRow& row : outRows()) {
        if (row.type != DB_TRANSFEROUT_BLOB)
            continue;
        const CPath blob = outPath(row.globalID);
        EXPECT_EQ(identityOf(blob), made.value(row.globalID)) << "made again: " << row.globalID.constData();
        EXPECT_EQ(row.blobMD5, QCryptographicHash::hash(qmReadFile(blob.toString()), QCryptographicHash::Md5));
    }
    EXPECT_EQ(outgoingBlobBytes() - bookedBefore, bytes);
    runTask(transferOut());
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_EQ(outgoingBlobBytes(), bookedBefore);
    for (const CDBVersion& version : versions)
        EXPECT_FALSE(
            m_Server.readFile(serverPath(QStringLiteral("data/")) + QString::fromLatin1(version.getResourceID()))
                .isEmpty());
}

// A blob prepared early under a Space key that has changed by the close is
// encrypted again, under the key of the close.
TEST_F(MessageBuilderTaskTest, ABlobPreparedBeforeTheKeyChangedIsMadeAgain)
{
    const CDBVersion version = storedVersion(QStringLiteral("k.bin"), QByteArray(40000, 'k'));
    queueEvent(versionEvent(version));
    build();
    const CPath blob = outPath(version.getResourceID());
    ASSERT_TRUE(QFileInfo::exists(blob.toString()));
    const QByteArray oldKey = m_Key;
    m_Key = QByteArray::fromHex("ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100");
    m_Space->record().SpaceKeyText = QString::fromLatin1(m_Key.toBase64());
    buildAfterQuiet();
    ASSERT_EQ(outTypes().count(DB_TRANSFEROUT_BLOB), 1);
    EXPECT_TRUE(transferOut()->verifyBlobFile(blob));
    EXPECT_EQ(outRows().first().blobMD5,
              QCryptographicHash::hash(qmReadFile(blob.toString()), QCryptographicHash::Md5));
    m_Key = oldKey;
    m_Space->record().SpaceKeyText = QString::fromLatin1(m_Key.toBase64());
}

// A message that is not queued takes the blobs prepared for it along: no file
// and no booking of them stays.
TEST_F(MessageBuilderTaskTest, AMessageNotQueuedLeavesNoPreparedBlob)
{
    const qint64 bookedBefore = outgoingBlobBytes();
    const CDBVersion version = storedVersion(QStringLiteral("g.bin"), QByteArray(25000, 'g'));
    queueEvent(versionEvent(version));
    CDBVersion missing = version;
    missing.setResourceID(QByteArray("R0000000000000000000000000000405"));
    queueEvent(versionEvent(missing));
    QmLogCapture quiet;
    build();
    EXPECT_TRUE(QFileInfo::exists(outPath(version.getResourceID()).toString()));
    buildAfterQuiet();
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_EQ(eventOutCount(), 2);
    EXPECT_EQ(outgoingFiles(), QStringList{});
    EXPECT_EQ(outgoingBlobBytes(), bookedBefore);
}

namespace {

// Stands in for the registry of pending uploads, which learns of a blob row
// the moment it is committed and may start its upload at once on another
// thread: it tries the claim an upload takes.
class ClaimingUploadRegistry final : public IUploadRegistry
{
public:
    void addUpload(quint32, quint32, const QByteArray& globalId, double) override
    {
        CResourceReservation claim(globalId);
        free << claim.isConfirmed();
    }
    QList<bool> free;
};

} // namespace

// Once queued, the message and its blob are free: the transfer-out task may
// run at once, from the moment the rows are committed, and a claim still held
// would park the upload for a whole back-off.
TEST_F(MessageBuilderTaskTest, QueuedMessageAndBlobAreFreeForTheUpload)
{
    const CDBVersion version = storedVersion(QStringLiteral("v.txt"), QByteArray(6000, 'v'));
    queueEvent(versionEvent(version));
    QList<bool> free;
    builder()->setCommitHook([&](bool committed) {
        if (!committed)
            return;
        for (const OutRow& row : outRows()) {
            CResourceReservation claim(row.globalID);
            free << claim.isConfirmed();
        }
    });
    static ClaimingUploadRegistry registry;
    registry.free.clear();
    IUploadRegistry* const previous = IUploadRegistry::hook();
    IUploadRegistry::setHook(&registry);
    build();
    buildAfterQuiet();
    IUploadRegistry::setHook(previous);
    EXPECT_EQ(free, (QList<bool>{true, true}));
    EXPECT_EQ(registry.free, (QList<bool>{true}));
}

TEST_F(MessageBuilderTaskTest, PublishEventsQueueTheirTransfers)
{
    const CDBVersion shared = storedVersion(QStringLiteral("s1.txt"), QByteArray(700, 's'));
    const CDBVersion limited = storedVersion(QStringLiteral("s2.txt"), QByteArray(800, 't'));
    CEvent publish = publishEvent(shared.getGlobalID());
    publish.setPublishData.setPublished();
    CEvent flags = publishEvent(limited.getGlobalID());
    flags.setPublishData.setPublishFlags(2);
    queueEvent(publish);
    queueEvent(flags);
    // Neither publishing nor changing expiry or flags: travels without a transfer.
    queueEvent(publishEvent(limited.getGlobalID()));
    build();
    buildAfterQuiet();
    EXPECT_EQ(outTypes(),
              (QList<int>{DB_TRANSFEROUT_PUBLISHBLOB, DB_TRANSFEROUT_PUBLISHMETA, DB_TRANSFEROUT_MESSAGE}));
    EXPECT_EQ(qmReadFile(outPath(shared.getGlobalID()).toString()), QByteArray(700, 's'));
    EXPECT_EQ(messageEvents(readMessage(messageIDs().first())).size(), 3);
}

// A publish event whose version is gone can never be resolved: it is skipped
// and leaves the queue with the next message instead of holding it up.
TEST_F(MessageBuilderTaskTest, PublishEventOfAVanishedVersionDoesNotStopTheQueue)
{
    CEvent orphan = publishEvent(QByteArray(32, 'G'));
    orphan.setPublishData.setPublished();
    queueEvent(orphan);
    queueEvent(directory(QStringLiteral("after")));
    QmLogCapture log;
    EXPECT_EQ(build(), CMessageBuilderTask::kQuietMs);
    EXPECT_TRUE(log.contains(QStringList{QStringLiteral("[Warning]"), QStringLiteral("version that is gone")}));
    buildAfterQuiet();
    EXPECT_EQ(outTypes(), QList<int>{DB_TRANSFEROUT_MESSAGE});
    EXPECT_EQ(eventOutCount(), 0);
    EXPECT_EQ(messageNames(), QStringList{QStringLiteral("after")});
}

// Events that cannot be read or stored for the server are skipped and leave
// the queue with the next message.
TEST_F(MessageBuilderTaskTest, UnusableEventsLeaveWithTheNextMessage)
{
    QmLogCapture log;
    ASSERT_TRUE(CDBAPI().insertEventOut(spaceID(), QByteArray("not an event")));
    queueEvent(directory(QStringLiteral("good")));
    build();
    buildAfterQuiet();
    EXPECT_TRUE(log.contains(QStringLiteral("Builder ignoring event that cannot be unpacked!")));
    EXPECT_EQ(messageNames(), QStringList{QStringLiteral("good")});
    EXPECT_EQ(eventOutCount(), 0);
}

// A build that ends without queueing its message leaves no message file
// behind and keeps the events queued.
TEST_F(MessageBuilderTaskTest, BuildThatDoesNotQueueLeavesNoMessageFile)
{
    const CDBVersion version = storedVersion(QStringLiteral("h.txt"), QByteArray(900, 'h'));
    struct Case
    {
        const char* what;
        bool holdClaim;
        QByteArray resource;
    };
    const Case cases[] = {
        {"blob held by another task", true, version.getResourceID()},
        {"blob not in the version cache", false, QByteArray("R0000000000000000000000000000404")},
    };
    for (const Case& c : cases) {
        CDBVersion target = version;
        target.setResourceID(c.resource);
        queueEvent(versionEvent(target));
        std::unique_ptr<CResourceReservation> held;
        if (c.holdClaim)
            held = std::make_unique<CResourceReservation>(c.resource);
        QmLogCapture quiet;
        build();
        buildAfterQuiet();
        EXPECT_TRUE(outRows().isEmpty()) << c.what;
        EXPECT_EQ(eventOutCount(), 1) << c.what;
        EXPECT_EQ(outgoingFiles(), QStringList{}) << c.what;
        if (c.holdClaim) {
            EXPECT_EQ(builder()->lastRequestedDelay(), CMessageBuilderTask::kClaimRetryMs);
        }
        held.reset();
        builder()->resetMessage();
        CDBAPI().deleteRows(QStringLiteral("tbl_eventout"), QStringLiteral("SpaceID"), spaceID());
    }
}

TEST_F(MessageBuilderTaskTest, WaitsWhileOfflineOrWhileTransferOutBacksOff)
{
    queueEvent(directory(QStringLiteral("w")));
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline);
    EXPECT_EQ(build(), CMessageBuilderTask::kTransferOffMs);
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
    EXPECT_TRUE(outRows().isEmpty());

    // A failing transfer-out pass makes the builder wait for its back-off.
    const QByteArray blocked(32, 'K');
    queueMessage(blocked, "waiting");
    addFault(QStringLiteral("PUT"), QStringLiteral("protolog"), QmLogPageServer::eStatus, -1, 0, 0, 500);
    {
        QmLogCapture quiet;
        runTask(transferOut());
    }
    ASSERT_TRUE(transferOut()->isRetryPending());
    EXPECT_EQ(buildAfterQuiet(), CMessageBuilderTask::kTransferOffMs);
    EXPECT_EQ(eventOutCount(), 1);
}

// Outside the active phases every run sends what it packed at once.
TEST_F(MessageBuilderTaskTest, JoiningSpaceSendsAtOnce)
{
    m_Space->record().Phase = CSpace::P_JOINING;
    queueEvent(directory(QStringLiteral("j")));
    EXPECT_EQ(build(), -1);
    EXPECT_EQ(messageNames(), QStringList{QStringLiteral("j")});
    m_Space->record().Phase = CSpace::P_ACTIVE;
}

// The builder killed right before its queue commit: the events are still
// queued and go out once in the next message. Killed right after it: the
// message is complete on disk and goes up later.
TEST_F(MessageBuilderTaskTest, KilledBuilderLosesNothingAndSendsOnce)
{
    queueEvent(directory(QStringLiteral("k1")));
    queueEvent(directory(QStringLiteral("k2")));
    for (const bool afterCommit : {false, true}) {
        build();
        m_Now += CMessageBuilderTask::kQuietMs;
        const QmChildResult child = qmRunForked([&]() -> QString {
            // The child has its own database connection.
            CDBConnectionPool::removeAll();
            builder()->setCommitHook([afterCommit](bool committed) {
                if (committed == afterCommit)
                    ::raise(SIGKILL);
            });
            runOnce(builder());
            return QStringLiteral("the builder was not killed");
        });
        EXPECT_EQ(child.message, QStringLiteral("the child ended by signal %1").arg(SIGKILL));
        if (!afterCommit) {
            EXPECT_TRUE(outRows().isEmpty());
            EXPECT_EQ(eventOutCount(), 2);
            // What the killed build wrote is not queued; the next build is.
            builder()->resetMessage();
            for (const QString& file : outgoingFiles())
                QFile::remove(outPath(file.toLatin1()).toString());
            queueEvent(directory(QStringLiteral("k3")));
            continue;
        }
        ASSERT_EQ(messageIDs().size(), 1);
        EXPECT_EQ(eventOutCount(), 0);
        EXPECT_EQ(messageNames(), (QStringList{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")}));
    }
    builder()->resetMessage();
    runTask(transferOut());
    EXPECT_TRUE(outRows().isEmpty());
    EXPECT_EQ(requestsTo(QStringLiteral("PUT"), QStringLiteral("protolog")), 1);
}
