// The WebDAV protocol against a real Apache with mod_dav: Spaces created and
// deleted, blobs moved through their temporary names and verified, messages
// appended on free slots across full pages, and log reads that stop at ten
// messages and at the first gap; a message replaced by a late move of another
// device is appended again. No network reply of a test ends twice (the
// network library's warning fails the test).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>

#include "QmQtWarningTrap.h"
#include "DAVTestUtil.h"
#include "QmApacheDav.h"
#include "QmDavHoldingProxy.h"
#include "QmLogCapture.h"
#include "TransferTestUtil.h"
#include "transfer/CBlobDownloads.h"
#include "transfer/CDavBlobUploads.h"
#include "transfer/CDavLogMessage.h"
#include "transfer/CWebDavPendingMovesStage.h"

namespace {

const QString kDavUser = QStringLiteral("davuser");
const QString kDavPassword = QStringLiteral("dav secret");

QByteArray davBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + i / 251 + seed) & 0xff);
    return bytes;
}

} // namespace

class DAVApacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QmApacheDav::isInstalled())
            GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
        ASSERT_TRUE(apache.start(kDavUser, kDavPassword)) << apache.errorLog().toStdString();
        ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.createSpace("device", serverUrl(), {{"title", "S1"}}); }));
        ASSERT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
        space = protocol.getUrl();
    }

    void TearDown() override
    {
        EXPECT_EQ(endedTwice.count(), 0) << "a network reply was ended twice";
    }

    CTransferUrl serverUrl() const { return qmDavUrl(apache.davUrl(), kDavUser, kDavPassword); }
    QString onDisk(const QString& relative) const { return apache.root() + QStringLiteral("/S1/") + relative; }
    ATransferProtocol::CLogPosPtr pos(qint64 number, int pageSize)
    {
        return protocol.createLogPos(QString::number(number), pageSize);
    }
    CPath messageFile(const QString& id, const QByteArray& payload)
    {
        const QString path = files.filePath(id);
        EXPECT_TRUE(qmWriteFile(path, payload));
        return CPath(path);
    }
    bool append(const QString& id, const QByteArray& payload, qint64 at, int pageSize)
    {
        const CPath file = messageFile(id, payload);
        return protocol.run([&](CDAV2& p) { p.putLog(file, space, pos(at, pageSize), 1); }) && !protocol.last().isError();
    }
    bool read(qint64 from, int pageSize)
    {
        return protocol.run([&](CDAV2& p) { p.getLog(QSharedPointer<CSpace>(), space, pos(from, pageSize), CPath(), 1); });
    }
    // An empty log collection, owned by the server as one it made.
    void freshLog()
    {
        const QFileInfo owner(onDisk(QStringLiteral("data")));
        ASSERT_TRUE(QDir(onDisk(QStringLiteral("log"))).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(onDisk(QStringLiteral("log"))));
        ASSERT_EQ(::chown(QFile::encodeName(onDisk(QStringLiteral("log"))).constData(), owner.ownerId(), owner.groupId()), 0);
    }
    QStringList entries(const QString& relative) const
    {
        return QDir(onDisk(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    QmQtWarningTrap endedTwice {QStringLiteral("this method must only be called once")};
    QmApacheDav apache;
    QmDavProtocol protocol;
    QmTestDir files;
    CTransferUrl space;
};


TEST_F(DAVApacheTest, SpacesAreCreatedOnceAndDeletedByRenaming)
{
    EXPECT_EQ(space.getType(), int(CTransferUrl::eDAV));
    EXPECT_EQ(space.getPath().toString(), QStringLiteral("/dav/S1/"));
    EXPECT_TRUE(QFileInfo(onDisk(QStringLiteral("log"))).isDir());
    EXPECT_TRUE(QFileInfo(onDisk(QStringLiteral("data"))).isDir());
    // An existing collection makes the creation fail.
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.createSpace("device", serverUrl(), {{"title", "S1"}}); }));
    EXPECT_TRUE(protocol.last().isError());
    EXPECT_EQ(protocol.last().getStatus().m_HttpStatus, 405);

    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.deleteSpace(space); }));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_FALSE(QFileInfo::exists(apache.root() + QStringLiteral("/S1")));
    EXPECT_TRUE(QFileInfo(apache.root() + QStringLiteral("/S1_deleted/log")).isDir());
}

TEST_F(DAVApacheTest, BlobsGoUpThroughTheirTemporaryNameAndComeDown)
{
    const QString blob = QStringLiteral("BLOB0000111122223333444455556666");
    struct Case
    {
        int size;
        int seed;
    };
    // A small blob, a large one, and the large one again onto the existing blob.
    for (const Case& c : {Case {20, 1}, Case {1024 * 1024, 2}, Case {1024 * 1024 + 7, 3}}) {
        const QByteArray content = davBytes(c.size, c.seed);
        const QString source = files.filePath(blob);
        ASSERT_TRUE(qmWriteFile(source, content));
        ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.uploadBlob(CPath(source), space, blob, QByteArray(), 0, 0); }));
        EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
        EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("data/") + blob)), content) << c.size;
        EXPECT_EQ(entries(QStringLiteral("data")), QStringList({blob})) << "no _part left";

        QmTestDir into;
        // A leftover of that name in the destination is replaced.
        ASSERT_TRUE(qmWriteFile(into.filePath(blob), davBytes(c.size + 100, 9)));
        ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.downloadBlob(space, blob, CPath(into.path()), 0); }));
        EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
        EXPECT_EQ(qmReadFile(into.filePath(blob)), content);
    }

    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.deleteBlob(space, blob, 0, 0); }));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_FALSE(QFileInfo::exists(onDisk(QStringLiteral("data/") + blob)));
    // Gone already is done.
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.deleteBlob(space, blob, 0, 0); }));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    // A missing blob is not found.
    QmTestDir into;
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.downloadBlob(space, blob, CPath(into.path()), 0); }));
    EXPECT_TRUE(protocol.last().isError());
    EXPECT_TRUE(protocol.last().isNotFound());
}

TEST_F(DAVApacheTest, AMissingDataCollectionIsCreatedForTheBlob)
{
    ASSERT_TRUE(QDir(onDisk(QStringLiteral("data"))).removeRecursively());
    const QString blob = QStringLiteral("BLOB7777111122223333444455556666");
    const QString source = files.filePath(blob);
    ASSERT_TRUE(qmWriteFile(source, davBytes(300, 4)));
    ASSERT_TRUE(protocol.run([&](CDAV2& p) { p.uploadBlob(CPath(source), space, blob, QByteArray(), 0, 0); }));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("data/") + blob)), davBytes(300, 4));
}

// Blobs that go up together: each through its own temporary name, moved and
// verified, one onto an existing blob; a source that cannot be read fails
// only its own upload.
TEST_F(DAVApacheTest, BlobsGoUpTogetherEachVerified)
{
    const QList<int> sizes = {1, 49, 50, 51, 4096, 300000, 1024 * 1024, 2 * 1024 * 1024 + 3, 77, 5000};
    const QString existing = QStringLiteral("BLOBTOGETHER0002");
    ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("data/") + existing), davBytes(70, 99)));
    for (bool dataMissing : {false, true}) {
        if (dataMissing) {
            ASSERT_TRUE(QDir(onDisk(QStringLiteral("data"))).removeRecursively());
        }
        std::vector<CDavBlobUploads::CItem> items;
        QMap<QString, QByteArray> expected;
        for (int i = 0; i < sizes.size(); ++i) {
            const QString name = QStringLiteral("BLOBTOGETHER%1").arg(i, 4, 10, QLatin1Char('0'));
            const QByteArray content = davBytes(sizes.at(i), i + (dataMissing ? 50 : 0));
            CDavBlobUploads::CItem item;
            item.source = CPath(files.filePath(name));
            item.blobName = name;
            if (i != 4) {
                ASSERT_TRUE(qmWriteFile(files.filePath(name), content));
                expected.insert(name, content);
            } else {
                QFile::remove(files.filePath(name));
            }
            items.push_back(item);
        }
        CDavBlobUploads uploads;
        uploads.run(space, items);
        for (int i = 0; i < sizes.size(); ++i) {
            const CDavBlobUploads::CItem& item = items.at(size_t(i));
            if (i == 4) {
                EXPECT_FALSE(item.ok) << "the missing source";
                EXPECT_TRUE(item.result.isError());
                EXPECT_FALSE(QFileInfo::exists(onDisk(QStringLiteral("data/") + item.blobName)));
                continue;
            }
            EXPECT_TRUE(item.ok) << i << " " << dataMissing << " " << qmDavDescribe(item.result);
            EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("data/") + item.blobName)), expected.value(item.blobName))
                << i << " " << dataMissing;
        }
        EXPECT_EQ(entries(QStringLiteral("data")), QStringList(expected.keys())) << "no _part left";
    }
}

// Blobs that come down together: each whole in the folder under its own
// name, whatever order the answers come in, and handed to the caller once as
// it arrives (whole by then, its result set), while the rest still come in;
// a missing blob fails only its own download, as not found, and is never
// handed over.
TEST_F(DAVApacheTest, BlobsComeDownTogetherEachWhole)
{
    const QList<int> sizes = {1, 4096, 1024 * 1024 + 3, 77, 300000, 2 * 1024 * 1024, 50};
    const int missing = 3;
    std::vector<CBlobDownloads::CItem> items;
    for (int i = 0; i < sizes.size(); ++i) {
        const QString name = QStringLiteral("BLOBDOWN%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i != missing) {
            ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("data/") + name), davBytes(sizes.at(i), i)));
        }
        CBlobDownloads::CItem item;
        item.blobName = name;
        items.push_back(item);
    }
    QmTestDir into;
    CBlobDownloads downloads;
    for (int round = 0; round < 2; ++round) {
        // The second round replaces what the first left in the folder.
        std::vector<int> arrived(items.size(), 0);
        bool first = true;
        const auto onArrived = [&](size_t index) {
            ASSERT_LT(index, items.size());
            if (first && round == 0) {
                // The request after the first four went out before the first
                // blob was handed over: it is answered while this call blocks
                // the run's thread.
                first = false;
                const QString next = items[size_t(CBlobDownloads::kInFlight)].blobName;
                bool answered = false;
                for (int wait = 0; wait < 3000 && !answered; ++wait) {
                    answered = !apache.accessLog().filter(next).isEmpty();
                    if (!answered)
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                EXPECT_TRUE(answered) << next.toStdString();
            }
            ++arrived[index];
            EXPECT_TRUE(items[index].ok) << index;
            EXPECT_EQ(qmReadFile(into.filePath(items[index].blobName)), davBytes(sizes.at(int(index)), int(index)))
                << index << " " << round;
        };
        downloads.run(space, CPath(into.path()), items, onArrived);
        EXPECT_FALSE(downloads.abortRequested());
        for (int i = 0; i < sizes.size(); ++i) {
            const CBlobDownloads::CItem& item = items.at(size_t(i));
            EXPECT_EQ(arrived[size_t(i)], i == missing ? 0 : 1) << i << " " << round;
            if (i == missing) {
                EXPECT_FALSE(item.ok);
                EXPECT_TRUE(item.result.isNotFound()) << qmDavDescribe(item.result);
                continue;
            }
            EXPECT_TRUE(item.ok) << i << " " << qmDavDescribe(item.result);
            EXPECT_EQ(qmReadFile(into.filePath(item.blobName)), davBytes(sizes.at(i), i)) << i << " " << round;
        }
    }
}

// Blobs received into the caller's own devices: each device holds its blob
// whole when it is handed over, and nothing is written into the folder.
TEST_F(DAVApacheTest, BlobsComeDownIntoTheCallersDevices)
{
    const QList<int> sizes = {1, 300000, 2 * 1024 * 1024 + 3, 0, 77, 1024 * 1024};
    const int missing = 3;
    std::vector<CBlobDownloads::CItem> items;
    std::vector<std::unique_ptr<QBuffer>> devices;
    for (int i = 0; i < sizes.size(); ++i) {
        const QString name = QStringLiteral("BLOBINTO%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i != missing) {
            ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("data/") + name), davBytes(sizes.at(i), i)));
        }
        devices.push_back(std::make_unique<QBuffer>());
        ASSERT_TRUE(devices.back()->open(QIODevice::WriteOnly));
        CBlobDownloads::CItem item;
        item.blobName = name;
        item.destination = devices.back().get();
        items.push_back(item);
    }
    QmTestDir into;
    CBlobDownloads downloads;
    std::vector<int> arrived(items.size(), 0);
    downloads.run(space, CPath(into.path()), items, [&](size_t index) {
        ASSERT_LT(index, items.size());
        ++arrived[index];
        EXPECT_EQ(devices[index]->data(), davBytes(sizes.at(int(index)), int(index))) << index;
    });
    for (int i = 0; i < sizes.size(); ++i) {
        const CBlobDownloads::CItem& item = items.at(size_t(i));
        EXPECT_EQ(arrived[size_t(i)], i == missing ? 0 : 1) << i;
        if (i == missing) {
            EXPECT_TRUE(item.result.isNotFound()) << qmDavDescribe(item.result);
            continue;
        }
        EXPECT_TRUE(item.ok) << i << " " << qmDavDescribe(item.result);
        EXPECT_TRUE(devices[size_t(i)]->isOpen()) << "the device stays the caller's";
    }
    EXPECT_TRUE(QDir(into.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// A stop asked for while blobs come down: the downloads not yet started end
// as cancelled without a request; one already under way ends cancelled, or
// whole when it was done before the stop reached it.
TEST_F(DAVApacheTest, AStopEndsTheGroupsDownloadsAsCancelledOrWhole)
{
    std::vector<CBlobDownloads::CItem> items;
    for (int i = 0; i < 2 * CBlobDownloads::kInFlight + 1; ++i) {
        const QString name = QStringLiteral("BLOBSTOP%1").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("data/") + name), davBytes(4 * 1024 * 1024, i)));
        CBlobDownloads::CItem item;
        item.blobName = name;
        items.push_back(item);
    }
    QmTestDir into;
    CBlobDownloads downloads;
    // Queued, as the transfer manager asks: it arrives once the run waits.
    ASSERT_TRUE(QMetaObject::invokeMethod(&downloads, "abort", Qt::QueuedConnection));
    downloads.run(space, CPath(into.path()), items);
    EXPECT_TRUE(downloads.abortRequested());
    const QStringList requests = apache.accessLog();
    for (size_t i = 0; i < items.size(); ++i) {
        const CBlobDownloads::CItem& item = items[i];
        if (item.ok) {
            EXPECT_LT(i, size_t(CBlobDownloads::kInFlight));
            EXPECT_EQ(qmReadFile(into.filePath(item.blobName)), davBytes(4 * 1024 * 1024, int(i)));
            continue;
        }
        EXPECT_EQ(item.result.getStatus().m_NetworkError, int(QNetworkReply::OperationCanceledError))
            << i << " " << qmDavDescribe(item.result);
        if (i >= size_t(CBlobDownloads::kInFlight)) {
            EXPECT_TRUE(requests.filter(item.blobName).isEmpty()) << i;
        }
    }
}

TEST_F(DAVApacheTest, MessagesLandOnTheNextFreeSlot)
{
    constexpr int kPageSize = 10;
    // The first message of a page creates its collection.
    ASSERT_TRUE(append(qmDavGlobalId(1, 0), "first", 7, kPageSize)) << qmDavDescribe(protocol.last());
    EXPECT_EQ(entries(QStringLiteral("log")), QStringList({QStringLiteral("0L")}));
    EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("log/0L/7M"))),
        CDavLogMessage::serialize(qmDavGlobalId(1, 0).toLatin1(), "first"));
    // 7M is taken: the message ends in 8M.
    ASSERT_TRUE(append(qmDavGlobalId(2, 0), "second", 7, kPageSize)) << qmDavDescribe(protocol.last());
    EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("log/0L/8M"))),
        CDavLogMessage::serialize(qmDavGlobalId(2, 0).toLatin1(), "second"));
    EXPECT_EQ(protocol.webDav()->targetPath().toString(), QStringLiteral("/dav/S1/log/0L/8M"));
    // 9M is free, then the page is full: the next goes to 1L/0M.
    ASSERT_TRUE(append(qmDavGlobalId(3, 0), "third", 7, kPageSize)) << qmDavDescribe(protocol.last());
    ASSERT_TRUE(append(qmDavGlobalId(4, 0), "fourth", 8, kPageSize)) << qmDavDescribe(protocol.last());
    EXPECT_EQ(entries(QStringLiteral("log/0L")),
        QStringList({QStringLiteral("7M"), QStringLiteral("8M"), QStringLiteral("9M")}));
    EXPECT_EQ(entries(QStringLiteral("log/1L")), QStringList({QStringLiteral("0M")}));
    EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("log/1L/0M"))),
        CDavLogMessage::serialize(qmDavGlobalId(4, 0).toLatin1(), "fourth"));
    // A full page 2 whose next page 3 does not exist: 3L is created, 0M stored.
    ASSERT_TRUE(QDir().mkpath(onDisk(QStringLiteral("log/2L"))));
    for (int i = 0; i < kPageSize; ++i)
        ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("log/2L/%1M").arg(i)), "x"));
    // The server must be able to write into the page it did not make.
    const QFileInfo owner(onDisk(QStringLiteral("log")));
    ASSERT_EQ(::chown(QFile::encodeName(onDisk(QStringLiteral("log/2L"))).constData(), owner.ownerId(), owner.groupId()), 0);
    ASSERT_TRUE(append(qmDavGlobalId(5, 0), "fifth", 25, kPageSize)) << qmDavDescribe(protocol.last());
    EXPECT_EQ(entries(QStringLiteral("log/3L")), QStringList({QStringLiteral("0M")}));
    EXPECT_EQ(protocol.pauses.value(0), 0);
}

TEST_F(DAVApacheTest, LogReadsStopAtTenMessagesAndAtTheFirstGap)
{
    constexpr int kPageSize = 100;
    for (int i = 0; i < 13; ++i)
        ASSERT_TRUE(append(qmDavGlobalId(1, i), "payload " + QByteArray::number(i), i, kPageSize)) << i;

    ASSERT_TRUE(read(0, kPageSize));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_EQ(protocol.last().protocolError, 0);
    ASSERT_EQ(protocol.records.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(protocol.records.at(i).position, QString::number(i));
        EXPECT_EQ(protocol.records.at(i).next, QString::number(i + 1));
        EXPECT_EQ(protocol.records.at(i).id, qmDavGlobalId(1, i).toLatin1());
        EXPECT_EQ(protocol.records.at(i).payload, QByteArray("payload " + QByteArray::number(i)));
    }
    ASSERT_TRUE(read(10, kPageSize));
    EXPECT_EQ(protocol.positions(), QStringList({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_EQ(protocol.last().protocolError, 0);

    // Nothing new: not found, no failure, nothing stored.
    ASSERT_TRUE(read(13, kPageSize));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_TRUE(protocol.last().isNotFound());
    EXPECT_TRUE(protocol.records.isEmpty());

    // A gap ends the read before it; a corrupt message file is skipped.
    ASSERT_TRUE(QFile::remove(onDisk(QStringLiteral("log/0L/5M"))));
    ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("log/0L/2M")), "not a message"));
    QmLogCapture log;
    ASSERT_TRUE(read(0, kPageSize));
    EXPECT_EQ(protocol.positions(),
        QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(protocol.last().protocolError, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("corrupt log at")));
}

TEST_F(DAVApacheTest, LogReadsEndAtThePageEndAndRepeatTheSame)
{
    constexpr int kPageSize = 10;
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(append(qmDavGlobalId(2, i), "p" + QByteArray::number(i), i, kPageSize)) << i;
    ASSERT_TRUE(QFileInfo(onDisk(QStringLiteral("log/1L/5M"))).isFile());
    for (int repeat = 0; repeat < 3; ++repeat) {
        // From 6: the rest of page 0, none of page 1.
        ASSERT_TRUE(read(6, kPageSize));
        EXPECT_EQ(protocol.positions(),
            QStringList({QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")}))
            << repeat;
        ASSERT_TRUE(read(10, kPageSize));
        ASSERT_EQ(protocol.records.size(), 6) << repeat;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(protocol.records.at(i).payload, "p" + QByteArray::number(10 + i));
    }
}

TEST_F(DAVApacheTest, CollectionsAreCreatedOnlyWhenMissing)
{
    const CTransferUrl folder = CDAVLayout::withPath(space, CTransferPath(QStringLiteral("/dav/S1/snapshot/")));
    for (int round = 0; round < 2; ++round) {
        const int before = protocol.results.size();
        protocol.webDav()->createDirectory(folder);
        ASSERT_TRUE(qmWaitFor([&] { return protocol.results.size() > before && !protocol.webDav()->isRunning(); }));
        EXPECT_TRUE(QFileInfo(onDisk(QStringLiteral("snapshot"))).isDir()) << round;
    }
}

// Another device's MOVE that passed the server's check for a free name before
// this message was renamed onto it lands afterwards and replaces it (the
// server's rename replaces). The moved message is read back only once the
// temporary files seen beside it are gone: it is then found replaced and
// appended again on the next free slot. The racing upload may come from the
// target's page or, when its own page was full, from the page before.
TEST_F(DAVApacheTest, AMoveLandingOnTheMessageAfterItsMoveIsFoundAndTheMessageAppendedAgain)
{
    constexpr int kPageSize = 10;
    struct Case
    {
        QString racingPage;
        qint64 at;
        QString target;
        QString appendedAgain;
    };
    const QList<Case> cases = {
        {QStringLiteral("log/0L"), 3, QStringLiteral("log/0L/3M"), QStringLiteral("/dav/S1/log/0L/4M")},
        {QStringLiteral("log/1L"), 10, QStringLiteral("log/2L/0M"), QStringLiteral("/dav/S1/log/2L/1M")},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        if (i == 1) {
            // Page 1 full, so that the message moves on to page 2.
            for (int o = 0; o < kPageSize; ++o)
                ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("log/1L/%1M").arg(o)), "x"));
        }
        ASSERT_TRUE(QDir().mkpath(onDisk(c.racingPage)));
        const QString racingId = qmDavGlobalId(9, i);
        const QByteArray racing = CDavLogMessage::serialize(racingId.toLatin1(), "racing");
        const QString racingTemp = onDisk(c.racingPage + QLatin1Char('/') + racingId);
        ASSERT_TRUE(qmWriteFile(racingTemp, racing));
        const QFileInfo owner(onDisk(QStringLiteral("log")));
        ASSERT_EQ(::chown(QFile::encodeName(onDisk(c.racingPage)).constData(), owner.ownerId(), owner.groupId()), 0);
        ASSERT_EQ(::chown(QFile::encodeName(racingTemp).constData(), owner.ownerId(), owner.groupId()), 0);

        const QString id = qmDavGlobalId(1, i);
        const CPath file = messageFile(id, "mine");
        const int before = protocol.results.size();
        protocol.putLog(file, space, pos(c.at, kPageSize), 1);
        // The message is on its name, and its upload waits for the other one.
        const CWebDavPendingMovesStage* pending = protocol.webDav()->pendingMoves();
        ASSERT_TRUE(qmWaitFor([&] { return pending->active() && pending->listings() >= 1; })) << i;
        EXPECT_EQ(qmReadFile(onDisk(c.target)), CDavLogMessage::serialize(id.toLatin1(), "mine")) << i;
        // The other device's rename lands now, as the server does it.
        ASSERT_EQ(::rename(QFile::encodeName(racingTemp).constData(), QFile::encodeName(onDisk(c.target)).constData()), 0);
        ASSERT_TRUE(qmWaitFor([&] { return protocol.results.size() > before && protocol.isRequestFinished(); })) << i;
        ASSERT_FALSE(protocol.last().isError()) << i << qmDavDescribe(protocol.last());
        EXPECT_EQ(qmReadFile(onDisk(c.target)), racing) << i;
        EXPECT_EQ(protocol.webDav()->targetPath().toString(), c.appendedAgain) << i;
        EXPECT_EQ(qmReadFile(onDisk(c.appendedAgain.mid(QStringLiteral("/dav/S1/").size()))),
            CDavLogMessage::serialize(id.toLatin1(), "mine"))
            << i;
    }
}

// A temporary file that never goes (a device that stopped half-way) holds an
// upload only for a bounded wait; without one the upload lists once.
TEST_F(DAVApacheTest, AnUploadThatNeverMovesHoldsOthersOnlyForABoundedWait)
{
    constexpr int kPageSize = 10;
    ASSERT_TRUE(append(qmDavGlobalId(1, 0), "alone", 0, kPageSize)) << qmDavDescribe(protocol.last());
    EXPECT_EQ(protocol.webDav()->pendingMoves()->listings(), 1);
    const QString stale = onDisk(QStringLiteral("log/0L/") + qmDavGlobalId(9, 0));
    ASSERT_TRUE(qmWriteFile(stale, "left behind"));
    ASSERT_TRUE(append(qmDavGlobalId(1, 1), "beside", 1, kPageSize)) << qmDavDescribe(protocol.last());
    EXPECT_EQ(protocol.webDav()->pendingMoves()->listings(), CWebDavPendingMovesStage::kMaxListings);
    EXPECT_EQ(qmReadFile(onDisk(QStringLiteral("log/0L/1M"))),
        CDavLogMessage::serialize(qmDavGlobalId(1, 1).toLatin1(), "beside"));
    EXPECT_TRUE(QFile::exists(stale));
}

// A reader that reads a message name between two devices' renames onto it
// (the server's check for a free name passed for both) must end with the
// message that stays there. Its read, at the end of the log, waits until the
// temporary files beside its messages are gone and reads them again: the
// replacing message is delivered at the name, the replaced one not at all.
// The racing upload may come from the page of the read messages or from the
// page before; its rename may land while the reader waits, or between the
// reader's first reading and its listing. A read of ten waits the same way,
// whether or not it finds the message after them: a third device's message
// can land there between the two moves onto one of the ten.
TEST_F(DAVApacheTest, AReaderAtTheEndOfTheLogDeliversTheMessageThatStaysOnTheName)
{
    struct Case
    {
        int pageSize;
        int messages; // appended at 0, 1, ... before the read
        qint64 from;
        QString racingPage;
        QString target;
        bool renameBeforeListing;
    };
    const QList<Case> cases = {
        {10, 4, 0, QStringLiteral("log/0L"), QStringLiteral("log/0L/3M"), false},
        {10, 21, 20, QStringLiteral("log/1L"), QStringLiteral("log/2L/0M"), false},
        {10, 3, 1, QStringLiteral("log/0L"), QStringLiteral("log/0L/2M"), true},
        {100, 10, 0, QStringLiteral("log/0L"), QStringLiteral("log/0L/9M"), false},
        // Reads of ten that find the message after them.
        {100, 11, 0, QStringLiteral("log/0L"), QStringLiteral("log/0L/9M"), false},
        {100, 12, 1, QStringLiteral("log/0L"), QStringLiteral("log/0L/10M"), true},
        {10, 30, 10, QStringLiteral("log/0L"), QStringLiteral("log/1L/9M"), false},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        // A log of its own for each case.
        ASSERT_NO_FATAL_FAILURE(freshLog());
        for (int n = 0; n < c.messages; ++n)
            ASSERT_TRUE(append(qmDavGlobalId(1, n), "first " + QByteArray::number(n), n, c.pageSize)) << i << ' ' << n;
        const QString racingId = qmDavGlobalId(9, i);
        const QString racingTemp = onDisk(c.racingPage + QLatin1Char('/') + racingId);
        ASSERT_TRUE(qmWriteFile(racingTemp, CDavLogMessage::serialize(racingId.toLatin1(), "racing")));
        const auto land = [&] {
            return ::rename(QFile::encodeName(racingTemp).constData(), QFile::encodeName(onDisk(c.target)).constData())
                == 0;
        };
        const CWebDavPendingMovesStage* pending = protocol.webDav()->readPendingMoves();
        bool landed = false;
        QMetaObject::Connection early;
        if (c.renameBeforeListing)
            early = QObject::connect(pending, &QState::entered, [&] { landed = land(); });

        const int before = protocol.results.size();
        protocol.records.clear();
        protocol.getLog(QSharedPointer<CSpace>(), space, pos(c.from, c.pageSize), CPath(), 1);
        if (!c.renameBeforeListing) {
            // The reader has read the name and waits for the other upload
            // (a reader that does not wait has ended its read).
            ASSERT_TRUE(qmWaitFor([&] {
                return (pending->active() && pending->listings() >= 1) || protocol.results.size() > before;
            })) << i;
            landed = land();
        }
        ASSERT_TRUE(qmWaitFor([&] { return protocol.results.size() > before && protocol.isRequestFinished(); })) << i;
        QObject::disconnect(early);
        ASSERT_TRUE(landed) << i;
        ASSERT_FALSE(protocol.last().isError()) << i << qmDavDescribe(protocol.last());
        EXPECT_EQ(pending->listings(), c.renameBeforeListing ? 1 : 2) << i;

        const int read = std::min(10, c.messages - int(c.from));
        ASSERT_EQ(protocol.records.size(), read) << i;
        for (int k = 0; k < read; ++k) {
            const qint64 number = c.from + k;
            EXPECT_EQ(protocol.records.at(k).position, QString::number(number)) << i;
            const bool replaced = k == read - 1;
            EXPECT_EQ(protocol.records.at(k).id,
                replaced ? racingId.toLatin1() : qmDavGlobalId(1, int(number)).toLatin1())
                << i << ' ' << k;
            EXPECT_EQ(protocol.records.at(k).payload, replaced ? QByteArray("racing") : "first " + QByteArray::number(number))
                << i << ' ' << k;
        }
    }
}

// Every read that found messages lists its page when nothing is pending, and
// reads again only the messages that the listing does not show as they were
// read (same entity tag and length): none when nothing changed, the changed
// one alone otherwise. Messages that a settled listing had already shown
// before its first round hold what stays: a later read of them with the same
// tags needs no listing; one whose tag changed lists again. A read that finds
// nothing does neither.
TEST_F(DAVApacheTest, AReadListsItsPageAndReadsAgainOnlyWhatChanged)
{
    constexpr int kPageSize = 100;
    for (int n = 0; n < 13; ++n)
        ASSERT_TRUE(append(qmDavGlobalId(1, n), "m" + QByteArray::number(n), n, kPageSize)) << n;
    int waits = 0;
    QObject::connect(protocol.webDav()->readPendingMoves(), &QState::entered, [&] { ++waits; });
    ASSERT_TRUE(read(0, kPageSize));
    EXPECT_EQ(protocol.records.size(), 10);
    EXPECT_EQ(protocol.webDav()->messagesRead(), 10);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(protocol.webDav()->readPendingMoves()->listings(), 1);
    EXPECT_EQ(protocol.webDav()->messagesReadAgain(), 0);

    ASSERT_TRUE(read(10, kPageSize));
    EXPECT_EQ(protocol.positions(), QStringList({QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12")}));
    EXPECT_EQ(waits, 1) << "names the settled listing vouches for";
    EXPECT_EQ(protocol.webDav()->messagesReadAgain(), 0);

    // A message replaced after it was read and before the listing is read
    // again, alone, though of the same length: its entity tag differs.
    QmDavProtocol fresh;
    const QString replacing = qmDavGlobalId(2, 11);
    const QFileInfo owner(onDisk(QStringLiteral("data")));
    const QString staged = onDisk(QStringLiteral("log/0L/") + replacing);
    ASSERT_TRUE(qmWriteFile(staged, CDavLogMessage::serialize(replacing.toLatin1(), "x11")));
    ASSERT_EQ(::chown(QFile::encodeName(staged).constData(), owner.ownerId(), owner.groupId()), 0);
    const QMetaObject::Connection early = QObject::connect(fresh.webDav()->readPendingMoves(), &QState::entered,
        [&] { ::rename(QFile::encodeName(staged).constData(), QFile::encodeName(onDisk(QStringLiteral("log/0L/11M"))).constData()); });
    ASSERT_TRUE(fresh.run([&](CDAV2& p) { p.getLog(QSharedPointer<CSpace>(), space, pos(10, kPageSize), CPath(), 1); }));
    QObject::disconnect(early);
    ASSERT_EQ(fresh.records.size(), 3);
    EXPECT_EQ(fresh.records.at(1).position, QStringLiteral("11"));
    EXPECT_EQ(fresh.records.at(1).id, replacing.toLatin1());
    EXPECT_EQ(fresh.records.at(1).payload, QByteArray("x11"));
    EXPECT_EQ(fresh.webDav()->readAgainIndices(), QList<int>({1}));

    // The first reader's vouched tag of 11M no longer matches: it lists.
    ASSERT_TRUE(read(10, kPageSize));
    EXPECT_EQ(waits, 2);
    ASSERT_EQ(protocol.records.size(), 3);
    EXPECT_EQ(protocol.records.at(1).id, replacing.toLatin1());

    ASSERT_TRUE(read(13, kPageSize));
    EXPECT_TRUE(protocol.records.isEmpty());
    EXPECT_EQ(protocol.webDav()->messagesRead(), 0);
    EXPECT_EQ(protocol.webDav()->messagesReadAgain(), 0);
}

// A temporary file that never goes (a device that stopped half-way) holds a
// reader only for a bounded wait; the read still delivers what the names hold.
TEST_F(DAVApacheTest, AnUploadThatNeverMovesHoldsAReaderOnlyForABoundedWait)
{
    constexpr int kPageSize = 10;
    ASSERT_TRUE(append(qmDavGlobalId(1, 0), "kept", 0, kPageSize)) << qmDavDescribe(protocol.last());
    const QString stale = onDisk(QStringLiteral("log/0L/") + qmDavGlobalId(9, 0));
    ASSERT_TRUE(qmWriteFile(stale, "left behind"));
    QmLogCapture log;
    ASSERT_TRUE(read(0, kPageSize));
    EXPECT_FALSE(protocol.last().isError()) << qmDavDescribe(protocol.last());
    EXPECT_EQ(protocol.webDav()->readPendingMoves()->listings(), CWebDavPendingMovesStage::kMaxListings);
    ASSERT_EQ(protocol.records.size(), 1);
    EXPECT_EQ(protocol.records.at(0).position, QStringLiteral("0"));
    EXPECT_EQ(protocol.records.at(0).payload, QByteArray("kept"));
    EXPECT_TRUE(log.contains(QStringLiteral("uploads still pending")));
    EXPECT_TRUE(QFile::exists(stale));
}

// A device that believed the end of the log was pages back uploads its
// message into that page and moves the target on to the real end. Another
// device checking a message name waits only for the uploads in that name's
// page and the page before, so the behind device's temporary file must be
// beside its target when its MOVE goes out: a MOVE of it that passed the
// server's check before another device's message landed on the name, and
// renames after, is then seen by that device's writer (which appends its
// message again) and by a reader at the end of the log (which hands on the
// message that stays). The test holds the behind device's MOVE in a proxy
// and plays its late rename as the server does it.
TEST_F(DAVApacheTest, AMoveOfADeviceBehindTheEndOfTheLogIsSeenBeforeItReplacesAMessage)
{
    constexpr int kPageSize = 10;
    enum ERole { eWriter, eReader };
    struct Case
    {
        ERole role;
        int messages; // appended at 0, 1, ... before
        qint64 behindAt;
        QString target;
    };
    const QList<Case> cases = {
        {eWriter, 23, 0, QStringLiteral("log/2L/3M")},
        {eReader, 23, 0, QStringLiteral("log/2L/3M")},
        {eWriter, 35, 4, QStringLiteral("log/3L/5M")},
        {eReader, 31, 9, QStringLiteral("log/3L/1M")},
    };
    for (int i = 0; i < cases.size(); ++i) {
        const Case& c = cases.at(i);
        ASSERT_NO_FATAL_FAILURE(freshLog());
        for (int n = 0; n < c.messages; ++n)
            ASSERT_TRUE(append(qmDavGlobalId(1, n), "first " + QByteArray::number(n), n, kPageSize)) << i << ' ' << n;

        // The behind device's MOVE onto the target is held on its way.
        QmDavHoldingProxy proxy(apache.port());
        const QByteArray destination = "/dav/S1/" + c.target.toLatin1() + "\r\n";
        proxy.holdFirst([&](const QByteArray& head) { return head.contains(destination); });
        QmDavProtocol behind;
        const CTransferUrl behindSpace = qmDavUrl(
            QStringLiteral("http://127.0.0.1:%1/dav/S1/").arg(proxy.port()), kDavUser, kDavPassword);
        const QString behindId = qmDavGlobalId(7, i);
        const QByteArray behindBody = CDavLogMessage::serialize(behindId.toLatin1(), "behind");
        const CPath behindFile = messageFile(behindId, "behind");
        behind.putLog(behindFile, behindSpace, behind.createLogPos(QString::number(c.behindAt), kPageSize), 1);
        ASSERT_TRUE(qmWaitFor([&] { return proxy.holding() || !behind.results.isEmpty(); })) << i;
        ASSERT_TRUE(proxy.holding()) << i << qmDavDescribe(behind.last());
        const QList<QByteArray> requestLine = proxy.heldHead().left(proxy.heldHead().indexOf("\r\n")).split(' ');
        ASSERT_EQ(requestLine.size(), 3) << i;
        const QString behindTemp = apache.root() + QString::fromLatin1(requestLine.at(1)).mid(QStringLiteral("/dav").size());
        ASSERT_TRUE(QFile::exists(behindTemp)) << i << behindTemp.toStdString();
        const auto land = [&] {
            return ::rename(QFile::encodeName(behindTemp).constData(), QFile::encodeName(onDisk(c.target)).constData())
                == 0;
        };

        const QString otherId = qmDavGlobalId(8, i);
        const QByteArray otherBody = CDavLogMessage::serialize(otherId.toLatin1(), "other");
        const int before = protocol.results.size();
        protocol.records.clear();
        const CWebDavPendingMovesStage* pending = nullptr;
        if (c.role == eWriter) {
            // Another device appends onto the target name, which is free.
            pending = protocol.webDav()->pendingMoves();
            protocol.putLog(messageFile(otherId, "other"), space, pos(c.messages, kPageSize), 1);
        } else {
            // Another device's message is on the target name; a reader at the
            // end of the log reads it.
            ASSERT_TRUE(qmWriteFile(onDisk(c.target), otherBody));
            const QFileInfo owner(onDisk(QStringLiteral("data")));
            ASSERT_EQ(::chown(QFile::encodeName(onDisk(c.target)).constData(), owner.ownerId(), owner.groupId()), 0);
            pending = protocol.webDav()->readPendingMoves();
            protocol.getLog(QSharedPointer<CSpace>(), space, pos(c.messages / kPageSize * kPageSize, kPageSize), CPath(), 1);
        }
        // It checks the name (a device that does not wait has ended its job).
        ASSERT_TRUE(qmWaitFor([&] {
            return (pending->active() && pending->listings() >= 1) || protocol.results.size() > before;
        })) << i;
        // The behind device's rename lands now, as the server does it.
        ASSERT_TRUE(land()) << i;
        proxy.answerHeld("HTTP/1.1 201 Created");
        ASSERT_TRUE(qmWaitFor([&] { return protocol.results.size() > before && protocol.isRequestFinished(); })) << i;
        ASSERT_TRUE(qmWaitFor([&] { return !behind.results.isEmpty() && behind.isRequestFinished(); })) << i;
        ASSERT_FALSE(protocol.last().isError()) << i << qmDavDescribe(protocol.last());
        ASSERT_FALSE(behind.last().isError()) << i << qmDavDescribe(behind.last());
        EXPECT_EQ(qmReadFile(onDisk(c.target)), behindBody) << i;

        if (c.role == eWriter) {
            // The writer found its message replaced and appended it again.
            int found = 0;
            for (const QString& page : entries(QStringLiteral("log"))) {
                for (const QString& name : entries(QStringLiteral("log/") + page)) {
                    if (qmReadFile(onDisk(QStringLiteral("log/%1/%2").arg(page, name))) == otherBody)
                        ++found;
                }
            }
            EXPECT_EQ(found, 1) << i;
        } else {
            // The reader hands on the message that stays on the name.
            ASSERT_EQ(protocol.records.size(), c.messages % kPageSize + 1) << i;
            EXPECT_EQ(protocol.records.last().position, QString::number(c.messages)) << i;
            EXPECT_EQ(protocol.records.last().id, behindId.toLatin1()) << i;
            EXPECT_EQ(protocol.records.last().payload, QByteArray("behind")) << i;
        }
    }
}
