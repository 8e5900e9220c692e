// The log-page protocol against the log-page test server over real sockets:
// Spaces created and deleted, records appended by two writers and read back
// in order across page changes, blobs moved both ways, and the jobs that end
// before anything is sent.
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCryptographicHash>
#include <QUrl>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmLogPageServer.h"
#include "TransferTestUtil.h"
#include "transfer/CHostServerSteps.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CLogMessage.h"
#include "transfer/IHostingNewSpace.h"

namespace {

const QString kSpacePath = QStringLiteral("/spaces/s1");
const QString kUser = QStringLiteral("7");
const QString kFolder = QStringLiteral("/spaces/s1/7");

QByteArray kxBytes(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 13 + i / 509 + seed) & 0xff);
    return bytes;
}

// A global ID of 32 characters (a message file's name).
QString kxGlobalID(int writer, int number)
{
    return QStringLiteral("W%1N%2").arg(writer).arg(number, 8, 10, QLatin1Char('0')).leftJustified(32, QLatin1Char('x'));
}

// Keeps every record the log read hands on, with its position.
class QmRecordingKX2 : public CKX2Protocol
{
public:
    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override
    {
        const int code = CKX2Protocol::deserializeNextMessage(logPos, messageID, nextLogPos, message);
        if (code == 0)
            records << Record {logPos, nextLogPos, messageID, message};
        return code;
    }
    struct Record
    {
        QString position;
        QString next;
        QByteArray id;
        QByteArray payload;
    };
    QList<Record> records;
};

// Runs the jobs of one protocol object and keeps their results.
class QmJobRunner
{
public:
    explicit QmJobRunner(CKX2Protocol* protocol)
        : m_Protocol(protocol)
    {
        QObject::connect(protocol, &ATransferProtocol::doRequestFinished, protocol,
            [this](const ATransfer& result) { results << result; });
    }
    // Starts a job and waits for its end; false when it did not end.
    template <typename Call> bool run(Call call)
    {
        const int before = results.size();
        call(*m_Protocol);
        return qmWaitFor([&] { return results.size() > before; });
    }
    ATransfer last() const { return results.isEmpty() ? ATransfer() : results.last(); }

    QList<ATransfer> results;

private:
    CKX2Protocol* m_Protocol;
};

class KX2ProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.start()); }

    CTransferUrl spaceUrl() const { return CTransferUrl(server.spaceUrl(kSpacePath, kUser)); }
    ATransferProtocol::CLogPosPtr pos(const QString& text) { return protocol.createLogPos(text, 0); }
    // A message file named by its global ID.
    CPath messageFile(const QString& globalID, const QByteArray& content)
    {
        const QString path = files.filePath(globalID);
        EXPECT_TRUE(qmWriteFile(path, content));
        return CPath(path);
    }
    bool append(QmJobRunner& writer, const QString& id, const QByteArray& payload)
    {
        const CPath file = messageFile(id, payload);
        return writer.run([&](CKX2Protocol& p) { p.putLog(file, spaceUrl(), pos(QStringLiteral("0_0")), 1); })
            && !writer.last().isError();
    }
    bool read(QString from)
    {
        protocol.records.clear();
        return runner.run([&](CKX2Protocol& p) {
            p.getLog(QSharedPointer<CSpace>(), spaceUrl(), pos(from), CPath(), 1);
        });
    }
    QStringList positions() const
    {
        QStringList list;
        for (const auto& record : protocol.records)
            list << record.position;
        return list;
    }

    QmTestDir files;
    QmLogPageServer server;
    QmRecordingKX2 protocol;
    QmJobRunner runner {&protocol};
};

QString recordPos(qint64 page, qint64 offset, qint64 payload)
{
    return QStringLiteral("%1_%2:%3").arg(page).arg(offset).arg(payload + CLogMessage::kFramingSize);
}

// ---- Log reads

TEST_F(KX2ProtocolTest, LogReadsFollowThePages)
{
    const QByteArray a = CLogMessage::serialize(kxGlobalID(1, 1).toLatin1(), kxBytes(100));
    const QByteArray b = CLogMessage::serialize(kxGlobalID(1, 2).toLatin1(), kxBytes(200));
    const QByteArray c = CLogMessage::serialize(kxGlobalID(1, 3).toLatin1(), kxBytes(300));

    // Page 3 does not exist yet: "last.log" is read from 0 and numbered as page 3.
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/protolog/last.log"), a + b));
    ASSERT_TRUE(read(QStringLiteral("3_0")));
    // Without a Space nothing is stored: the read reports no stored data.
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(positions(), (QStringList {recordPos(3, 0, 100), recordPos(3, a.size(), 200)}));
    EXPECT_EQ(protocol.bufferPosition().toString(), QStringLiteral("3_0"));
    ASSERT_EQ(protocol.records.size(), 2);
    EXPECT_EQ(protocol.records[1].payload, kxBytes(200));
    EXPECT_EQ(protocol.records[1].next, QStringLiteral("3_%1").arg(a.size() + b.size()));

    // Nothing new: success with "no data" and no record.
    ASSERT_TRUE(read(QStringLiteral("3_%1").arg(a.size() + b.size())));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(runner.last().protocolError, int(ATransfer::eProtocolNoData));
    EXPECT_TRUE(protocol.records.isEmpty());

    // Page 3 closed and read to its end: the read moves on to page 4.
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/protolog/3.log"), a + b));
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/protolog/last.log"), c));
    ASSERT_TRUE(read(QStringLiteral("3_%1").arg(a.size() + b.size())));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(protocol.bufferPosition().toString(), QStringLiteral("4_0"));
    EXPECT_EQ(positions(), QStringList {recordPos(4, 0, 300)});

    // The snapshot log lives in its own folder.
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/snapshot/last.log"), b));
    protocol.records.clear();
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) {
        p.getLog(QSharedPointer<CSpace>(), spaceUrl(), pos(QStringLiteral("0_0")), CPath(), 2);
    }));
    EXPECT_EQ(positions(), QStringList {recordPos(0, 0, 200)});

    // Junk at the end of the page is reported, the records before it are read.
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/protolog/5.log"), a + QByteArray("junk")));
    {
        QmLogCapture quiet;
        ASSERT_TRUE(read(QStringLiteral("5_0")));
    }
    EXPECT_EQ(runner.last().protocolError, int(ATransfer::eProtocolJunkAtEndOfLog));
    EXPECT_EQ(positions(), QStringList {recordPos(5, 0, 100)});

    // A start that names no page is refused before any request.
    server.clearRequests();
    for (const ATransferProtocol::CLogPosPtr& start :
        {ATransferProtocol::CLogPosPtr(new CKX2Protocol::CKX2LogPos(-1, 0)), ATransferProtocol::CLogPosPtr()}) {
        QmLogCapture quiet;
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.getLog(QSharedPointer<CSpace>(), spaceUrl(), start, CPath(), 1); }));
        EXPECT_TRUE(runner.last().isError());
        EXPECT_EQ(runner.last().protocolError, int(ATransfer::eProtocolReadingSource));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(KX2ProtocolTest, LogBufferIsTheUsersAlone)
{
    const QByteArray page = CLogMessage::serialize(kxGlobalID(1, 1).toLatin1(), kxBytes(10, 77));
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/protolog/last.log"), page));
    // Even under a permissive umask the buffer is 0600.
    const mode_t previous = umask(0);
    const bool ran = read(QStringLiteral("0_0"));
    umask(previous);
    ASSERT_TRUE(ran);
    ASSERT_EQ(protocol.records.size(), 1);
    // The buffer may have no name in its folder: it is found among the open files.
    const QString folder = settings()->getTransferInTempPath().toString();
    int found = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (!fd.symLinkTarget().startsWith(folder) || qmReadFile(fd.filePath()) != page)
            continue;
        ++found;
        EXPECT_EQ(qmFileMode(fd.filePath()), 0600u);
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(qmFileMode(folder), 0700u);
}

TEST_F(KX2ProtocolTest, TwoWritersAppendAndOneReaderFollowsARenamedPage)
{
    // Two writers append at once; the log grows past a full page so that the
    // reader closes it and then follows the next page.
    constexpr int kPerWriter = 1000;
    constexpr int kPayload = 4200;
    static_assert(qint64(2 * kPerWriter) * (kPayload + CLogMessage::kFramingSize)
            > CKX2Protocol::CKX2LogPos::kPageBytes,
        "the records fill more than a page");
    CKX2Protocol writers[2];
    QmJobRunner first(&writers[0]);
    QmJobRunner second(&writers[1]);
    QmJobRunner* runners[2] = {&first, &second};
    QList<CPath> messages[2];
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kPerWriter; ++i)
            messages[w] << messageFile(kxGlobalID(w, i), kxBytes(kPayload, w * kPerWriter + i));
    int started[2] = {0, 0};
    int failures = 0;
    auto startNext = [&](int w) {
        if (started[w] < kPerWriter)
            writers[w].putLog(messages[w][started[w]++], spaceUrl(), pos(QStringLiteral("0_0")), 1);
    };
    for (int w = 0; w < 2; ++w) {
        QObject::connect(&writers[w], &ATransferProtocol::doRequestFinished, &writers[w],
            [&, w](const ATransfer& result) {
                failures += result.isError() ? 1 : 0;
                QMetaObject::invokeMethod(&writers[w], [&, w] { startNext(w); }, Qt::QueuedConnection);
            });
        startNext(w);
    }
    ASSERT_TRUE(qmWaitFor(
        [&] { return runners[0]->results.size() == kPerWriter && runners[1]->results.size() == kPerWriter; }, 600000));
    EXPECT_EQ(failures, 0);

    // One read from the start returns every record once, each writer's in order.
    ASSERT_TRUE(read(QStringLiteral("0_0")));
    EXPECT_FALSE(runner.last().isError());
    ASSERT_EQ(protocol.records.size(), 2 * kPerWriter);
    int next[2] = {0, 0};
    QString expected = QStringLiteral("0_0");
    for (const auto& record : qAsConst(protocol.records)) {
        const int w = record.id.startsWith("W0") ? 0 : 1;
        ASSERT_EQ(record.id, kxGlobalID(w, next[w]).toLatin1());
        ASSERT_EQ(record.payload, kxBytes(kPayload, w * kPerWriter + next[w]));
        ++next[w];
        // The records lie end to end.
        EXPECT_TRUE(record.position.startsWith(expected + QLatin1Char(':'))) << record.position.toStdString();
        expected = record.next;
    }
    const QString end = protocol.records.last().next;

    // A read beyond a full page closes "last.log" as page 0 ...
    ASSERT_TRUE(append(first, kxGlobalID(0, kPerWriter), kxBytes(50)));
    ASSERT_TRUE(read(end));
    ASSERT_EQ(protocol.records.size(), 1);
    EXPECT_TRUE(protocol.records[0].position.startsWith(end + QLatin1Char(':')));
    EXPECT_TRUE(server.exists(kFolder + QStringLiteral("/protolog/0.log")));
    EXPECT_FALSE(server.exists(kFolder + QStringLiteral("/protolog/last.log")));

    // ... and the next read moves on to page 1.
    ASSERT_TRUE(append(second, kxGlobalID(1, kPerWriter), kxBytes(60)));
    ASSERT_TRUE(read(protocol.records[0].next));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(positions(), QStringList {recordPos(1, 0, 60)});
    EXPECT_EQ(protocol.bufferPosition().toString(), QStringLiteral("1_0"));
}

TEST_F(KX2ProtocolTest, ServerNotesTheLogAppendsAndTheReadsThatBroughtThem)
{
    // What the end-to-end figures are read from: when each append and each
    // read of the log was served, what it covered and who asked.
    QmSettingsGuard guard({ESetting::HttpUserAgent});
    ASSERT_TRUE(settings()->setSetting(ESetting::HttpUserAgent, QStringLiteral("QmAgent/2.0")));
    const qint64 before = QDateTime::currentMSecsSinceEpoch() * 1000;
    ASSERT_TRUE(append(runner, kxGlobalID(1, 1), kxBytes(100)));
    ASSERT_TRUE(append(runner, kxGlobalID(1, 2), kxBytes(200)));
    ASSERT_TRUE(read(QStringLiteral("0_0")));
    ASSERT_EQ(protocol.records.size(), 2);
    // A read at the end brings nothing and is not noted.
    ASSERT_TRUE(read(protocol.records.last().next));
    const qint64 total = server.readFile(kFolder + QStringLiteral("/protolog/last.log")).size();
    ASSERT_GT(total, 300);

    const QList<QmLogPageServer::LogAccess> accesses = server.logAccesses(before);
    ASSERT_EQ(accesses.size(), 3);
    const QmLogPageServer::LogAccess& first = accesses[0];
    const QmLogPageServer::LogAccess& second = accesses[1];
    const QmLogPageServer::LogAccess& readBack = accesses[2];
    EXPECT_TRUE(first.append);
    EXPECT_TRUE(second.append);
    EXPECT_FALSE(readBack.append);
    EXPECT_EQ(first.from, 0);
    EXPECT_EQ(first.to, second.from);
    EXPECT_EQ(second.to, total);
    EXPECT_EQ(readBack.from, 0);
    EXPECT_EQ(readBack.to, total);
    for (const QmLogPageServer::LogAccess& access : accesses) {
        EXPECT_EQ(access.path, kFolder + QStringLiteral("/protolog/last.log"));
        EXPECT_EQ(access.agent, QStringLiteral("QmAgent/2.0"));
        EXPECT_GE(access.timeUs, before);
    }
    EXPECT_LE(first.timeUs, second.timeUs);
    EXPECT_LE(second.timeUs, readBack.timeUs);
    // Asked from a later time on, the earlier ones are left out.
    EXPECT_EQ(server.logAccesses(readBack.timeUs + 1).size(), 0);
    EXPECT_EQ(server.logAccesses(second.timeUs).size(), 2);
}

// ---- Appends

TEST_F(KX2ProtocolTest, BadAppendsAreSentNowhere)
{
    CTransferUrl noPassword = spaceUrl();
    noPassword.setPassword(QString());
    struct Case
    {
        const char* name;
        QString fileName;
        bool writeFile;
        QByteArray content;
        CTransferUrl url;
        bool withPosition;
    };
    const Case cases[] = {
        {"name of 29 characters", QString(29, QLatin1Char('a')), true, "payload", spaceUrl(), true},
        {"empty message file", kxGlobalID(2, 1), true, QByteArray(), spaceUrl(), true},
        {"missing message file", kxGlobalID(2, 2), false, "payload", spaceUrl(), true},
        {"name longer than an ID", QString(33, QLatin1Char('b')), true, "payload", spaceUrl(), true},
        {"no password", kxGlobalID(2, 3), true, "payload", noPassword, true},
        {"no position", kxGlobalID(2, 4), true, "payload", spaceUrl(), false},
    };
    QmLogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPath file = c.writeFile ? messageFile(c.fileName, c.content) : CPath(files.filePath(c.fileName));
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) {
            p.putLog(file, c.url, c.withPosition ? pos(QStringLiteral("0_0")) : nullptr, 1);
        }));
        EXPECT_TRUE(runner.last().isError());
        EXPECT_EQ(runner.last().protocolError, int(ATransfer::eProtocolReadingSource));
        EXPECT_EQ(runner.last().getJob(), ATransfer::ePutLog);
    }
    EXPECT_EQ(server.requestCount(), 0);
    // A good one goes to "last.log" of the log kind.
    ASSERT_TRUE(append(runner, kxGlobalID(3, 1), "payload"));
    EXPECT_EQ(server.readFile(kFolder + QStringLiteral("/protolog/last.log")),
        CLogMessage::serialize(kxGlobalID(3, 1).toLatin1(), "payload"));
}

// ---- Blobs

TEST_F(KX2ProtocolTest, BlobsGoUpAndComeDown)
{
    QmSettingsGuard guard({ESetting::BlockSize});
    for (const int size : {5000, 600000}) {
        SCOPED_TRACE(size);
        const QString id = QStringLiteral("blob%1").arg(size);
        const QByteArray data = kxBytes(size, size);
        const QString source = files.filePath(QStringLiteral("src-") + id);
        ASSERT_TRUE(qmWriteFile(source, data));
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) {
            p.uploadBlob(CPath(source), spaceUrl(), id, QCryptographicHash::hash(data, QCryptographicHash::Md5), 0, 0);
        }));
        EXPECT_FALSE(runner.last().isError());
        EXPECT_EQ(server.readFile(kFolder + QStringLiteral("/data/") + id), data);

        const QString dest = files.filePath(QStringLiteral("down"));
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlob(spaceUrl(), id, CPath(dest), 0); }));
        EXPECT_FALSE(runner.last().isError());
        EXPECT_EQ(qmReadFile(dest + QLatin1Char('/') + id), data);
        EXPECT_TRUE(protocol.isRequestFinished());
        // Into the caller's device, block by block; it stays open and the caller's.
        QBuffer into;
        ASSERT_TRUE(into.open(QIODevice::WriteOnly));
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlobInto(spaceUrl(), id, &into); }));
        EXPECT_FALSE(runner.last().isError());
        EXPECT_EQ(into.data(), data);
        EXPECT_TRUE(into.isOpen());

        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.deleteBlob(spaceUrl(), id, 0, 0); }));
        EXPECT_FALSE(runner.last().isError());
        EXPECT_FALSE(server.exists(kFolder + QStringLiteral("/data/") + id));
    }
    // A published blob "<file ID>/<name>" lies below "public".
    const QString source = files.filePath(QStringLiteral("pub"));
    ASSERT_TRUE(qmWriteFile(source, "published"));
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) {
        p.uploadBlob(CPath(source), spaceUrl(), QStringLiteral("F1/a.txt"),
            QCryptographicHash::hash("published", QCryptographicHash::Md5), 1, 0);
    }));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(server.readFile(kFolder + QStringLiteral("/public/F1/a.txt")), QByteArray("published"));
}

// A device that cannot take the blob, or a name that would lead elsewhere,
// ends the job at once without a request.
TEST_F(KX2ProtocolTest, BlobsIntoADeviceAreRefusedWithoutARequest)
{
    QBuffer closed;
    QBuffer open;
    ASSERT_TRUE(open.open(QIODevice::WriteOnly));
    const struct
    {
        const char* name;
        QString blob;
        QIODevice* device;
    } cases[] = {{"closed device", QStringLiteral("blobA"), &closed},
                 {"no device", QStringLiteral("blobA"), nullptr},
                 {"name leading out", QStringLiteral("../blobA"), &open}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlobInto(spaceUrl(), c.blob, c.device); }));
        EXPECT_EQ(runner.last().protocolError, int(ATransfer::eProtocolWritingDestination));
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(open.data().isEmpty());
}

TEST_F(KX2ProtocolTest, BlobFaultsEndTheJob)
{
    const QByteArray data = kxBytes(300000, 3);
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/data/b1"), data));
    const QString dest = files.filePath(QStringLiteral("down"));
    QmLogCapture quiet;

    // A connection dropped in the middle of a block never gives a short file
    // reported as done: the job fails or, when the network library does not
    // report the cut, reads on from where it ended. The next download brings
    // the whole blob.
    QmLogPageServer::Fault drop;
    drop.method = QStringLiteral("GET");
    drop.pathPart = QStringLiteral("/data/b1");
    drop.kind = QmLogPageServer::eDropMidBody;
    server.addFault(drop);
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlob(spaceUrl(), QStringLiteral("b1"), CPath(dest), 0); }));
    if (!runner.last().isError()) {
        EXPECT_EQ(qmReadFile(dest + QStringLiteral("/b1")), data) << "a download reported as done is whole";
    }
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlob(spaceUrl(), QStringLiteral("b1"), CPath(dest), 0); }));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(qmReadFile(dest + QStringLiteral("/b1")), data);

    // Empty blocks while the total says more is due: the job fails rather
    // than report a short file as downloaded.
    server.clearFaults();
    QmLogPageServer::Fault empty;
    empty.method = QStringLiteral("GET");
    empty.pathPart = QStringLiteral("/data/b1");
    empty.kind = QmLogPageServer::eEmptyBlock;
    empty.count = -1;
    server.addFault(empty);
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlob(spaceUrl(), QStringLiteral("b1"), CPath(dest), 0); }));
    EXPECT_TRUE(runner.last().isError());
    server.clearFaults();

    // A blob ID that would leave the folder is refused before any request.
    server.clearRequests();
    for (const QString& bad : {QStringLiteral("../escape"), QStringLiteral(".."), QString(), QStringLiteral("a/b")}) {
        SCOPED_TRACE(bad.toStdString());
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.downloadBlob(spaceUrl(), bad, CPath(dest), 0); }));
        EXPECT_TRUE(runner.last().isError());
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.deleteBlob(spaceUrl(), bad, 0, 0); }));
        EXPECT_TRUE(runner.last().isError());
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(files.filePath(QStringLiteral("escape"))));
}

// A blob upload the server or a proxy keeps answering "too large", "go on"
// or "verification still running" ends as a failure after a bounded number
// of PUTs; a proxy with a small body limit gets smaller blocks and the blob.
TEST_F(KX2ProtocolTest, BlobUploadsEndAgainstAnswersThatNeverChange)
{
    const QByteArray data = kxBytes(600000, 5);
    const QString source = files.filePath(QStringLiteral("up"));
    ASSERT_TRUE(qmWriteFile(source, data));
    const QByteArray md5 = QCryptographicHash::hash(data, QCryptographicHash::Md5);
    QmLogCapture quiet;
    const auto puts = [&] {
        int count = 0;
        for (const auto& request : server.requests())
            count += request.method == QLatin1String("PUT") ? 1 : 0;
        return count;
    };
    struct Case
    {
        const char* name;
        QmLogPageServer::EFaultKind kind;
        int status;
        int errorCode;
    };
    const Case cases[] = {
        {"413 for ever", QmLogPageServer::eStatus, 413, 0},
        {"verification still running for ever", QmLogPageServer::eHostError, 200, -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        server.clearRequests();
        QmLogPageServer::Fault fault;
        fault.method = QStringLiteral("PUT");
        fault.pathPart = QStringLiteral("/data/big");
        fault.kind = c.kind;
        fault.status = c.status;
        fault.errorCode = c.errorCode;
        fault.count = -1;
        server.addFault(fault);
        ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.uploadBlob(CPath(source), spaceUrl(), QStringLiteral("big"), md5, 0, 0); }));
        EXPECT_TRUE(runner.last().isError());
        EXPECT_GT(puts(), 1);
        EXPECT_LE(puts(), 3 * (CHostServerPutBlob::kBlockRepeats + 8));
    }
    // A proxy that takes no body above 100000 bytes: the blocks shrink until
    // they pass, and the whole blob arrives.
    server.clearFaults();
    server.setMaxPutBody(100000);
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.uploadBlob(CPath(source), spaceUrl(), QStringLiteral("big"), md5, 0, 0); }));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(server.readFile(kFolder + QStringLiteral("/data/big")), data);
}

TEST_F(KX2ProtocolTest, AbortEndsTheJobOnce)
{
    QmLogPageServer::Fault stall;
    stall.method = QStringLiteral("GET");
    stall.kind = QmLogPageServer::eStall;
    server.addFault(stall);
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/data/b2"), "abc"));
    protocol.downloadBlob(spaceUrl(), QStringLiteral("b2"), CPath(files.filePath(QStringLiteral("d"))), 0);
    ASSERT_TRUE(qmWaitFor([&] { return server.requestCount() > 0; }));
    EXPECT_FALSE(protocol.isRequestFinished());
    protocol.abort();
    ASSERT_EQ(runner.results.size(), 1);
    EXPECT_TRUE(runner.last().isError());
    EXPECT_EQ(runner.last().getStatus().m_NetworkError, 5);
    // The object takes the next job, and only that job's end arrives.
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.deleteBlob(spaceUrl(), QStringLiteral("b2"), 0, 0); }));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_EQ(runner.results.size(), 2);
    EXPECT_TRUE(protocol.isRequestFinished());
}

TEST_F(KX2ProtocolTest, BlobUrls)
{
    struct Case
    {
        const char* name;
        int kind;
        int options;
        QString scheme;
        QString pathEnd;
    };
    const Case cases[] = {
        {"file version", 0, 0, QStringLiteral("http"), QStringLiteral("/spaces/s1/7/data/AB12")},
        {"file version, secure flag", 0, CKX2Protocol::kSecureOption, QStringLiteral("http"),
            QStringLiteral("/spaces/s1/7/data/AB12")},
        {"published", 1, 0, QStringLiteral("http"), QStringLiteral("/spaces/s1/7/public/AB12")},
        {"published, secure", 1, CKX2Protocol::kSecureOption, QStringLiteral("https"),
            QStringLiteral("/spaces/s1/7/public/AB12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CTransferUrl url = protocol.getBlobUrl(spaceUrl(), QStringLiteral("AB12"), c.kind, c.options);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.getUrl().scheme(), c.scheme);
        EXPECT_EQ(url.getPath().toString(), c.pathEnd);
        EXPECT_EQ(url.getType(), int(CTransferUrl::eKX2));
    }
    QmLogCapture quiet;
    EXPECT_FALSE(protocol.getBlobUrl(spaceUrl(), QString(), 0, 0).isValid());
}

// ---- Spaces

// The hosting service's answer, as the registration client would give it.
class QmHostingService : public IHostingNewSpace
{
public:
    int buildNewSpaceRequest(const QByteArray& deviceID, const CTransferUrl& serverUrl, const QVariantMap& creationData,
        QString* replyText) override
    {
        Q_UNUSED(deviceID);
        Q_UNUSED(serverUrl);
        titles << creationData.value(QStringLiteral("title")).toString();
        *replyText = reply;
        return code;
    }
    int code = 0;
    QString reply;
    QStringList titles;
};

class KX2SpaceTest : public KX2ProtocolTest
{
protected:
    void TearDown() override { IHostingNewSpace::setHook(nullptr); }
    CTransferUrl serverUrl() const
    {
        return CTransferUrl(QStringLiteral("kxp://u:%1@127.0.0.1:%2/")
                                .arg(QString::fromLatin1(server.passwordHex()))
                                .arg(server.port()));
    }
    bool create(const CTransferUrl& url, const QString& title)
    {
        return runner.run([&](CKX2Protocol& p) {
            p.createSpace("device", url, QVariantMap {{QStringLiteral("title"), title}});
        });
    }
};

TEST_F(KX2SpaceTest, CreatedWithAnEscapedTitleAndDeleted)
{
    const QString title = QStringLiteral("Plans <draft> & \"notes\" \u00e4");
    ASSERT_TRUE(create(serverUrl(), title));
    ASSERT_FALSE(runner.last().isError()) << runner.last().getMessageText().toStdString();
    EXPECT_EQ(server.newSpaceTitles(), QStringList {title});
    const CTransferUrl created = protocol.getUrl();
    EXPECT_EQ(created.getType(), int(CTransferUrl::eKX2));
    EXPECT_EQ(created.getPath().toString(), QStringLiteral("/spaces/1"));

    // Deleting removes the Space folder below the user's name.
    ASSERT_TRUE(server.writeFile(kFolder + QStringLiteral("/protolog/last.log"), "x"));
    ASSERT_TRUE(runner.run([&](CKX2Protocol& p) { p.deleteSpace(spaceUrl()); }));
    EXPECT_FALSE(runner.last().isError());
    EXPECT_FALSE(server.exists(kFolder + QStringLiteral("/protolog/last.log")));
}

TEST_F(KX2SpaceTest, CreationRepliesWithoutAUsableSpaceUrl)
{
    struct Case
    {
        const char* name;
        QByteArray inner;
        bool ok;
    };
    const Case cases[] = {
        {"no spaceurl", "<other>kx2://127.0.0.1/spaces/9</other>", false},
        {"empty spaceurl", "<spaceurl></spaceurl>", false},
        {"file scheme", "<spaceurl>file:///etc/passwd</spaceurl>", false},
        {"javascript scheme", "<spaceurl>javascript:alert(1)</spaceurl>", false},
        {"dav scheme", "<spaceurl>davs://127.0.0.1/spaces/9</spaceurl>", false},
        {"https", "<spaceurl>https://127.0.0.1/spaces/9</spaceurl>", true},
        {"kx2s", "<spaceurl>KX2S://127.0.0.1/spaces/9</spaceurl>", true},
    };
    QmLogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.setNewSpaceReply(c.inner);
        ASSERT_TRUE(create(serverUrl(), QStringLiteral("t")));
        EXPECT_EQ(runner.last().isError(), !c.ok);
        EXPECT_EQ(runner.last().protocolError, c.ok ? 0 : int(ATransfer::eProtocolWritingDestination));
        EXPECT_EQ(protocol.getUrl().isValid(), c.ok);
    }
    // A reply under another password cannot be read.
    server.setNewSpaceReply(QByteArray());
    CTransferUrl wrong = serverUrl();
    wrong.setPassword(QStringLiteral("ffeeddccbbaa99887766554433221100"));
    ASSERT_TRUE(create(wrong, QStringLiteral("t")));
    EXPECT_TRUE(runner.last().isError());
}

TEST_F(KX2SpaceTest, CreationThroughTheHostingService)
{
    const CTransferUrl hostingServer(QStringLiteral("kx2s://hosting.example/"));
    QmLogCapture quiet;
    // Without the registration client there is no hosting service.
    ASSERT_TRUE(create(hostingServer, QStringLiteral("t")));
    EXPECT_TRUE(runner.last().isError());
    EXPECT_EQ(runner.last().errorCode, int(ATransfer::eHostServerErrorCommServiceNotAvailable));

    static QmHostingService service;
    service.titles.clear();
    IHostingNewSpace::setHook(&service);
    struct Case
    {
        const char* name;
        int code;
        QString reply;
        int errorCode;
        int protocolError;
    };
    const Case cases[] = {
        {"created", 0, QStringLiteral("<r><spaceurl>kx2s://h.example/spaces/3</spaceurl></r>"), 0, 0},
        {"refused", -24957, QString(), -24957, 0},
        {"unreadable", 0, QStringLiteral("<r><spaceurl>"), 0, 2},
        {"refused scheme", 0, QStringLiteral("<r><spaceurl>ftp://h.example/spaces/3</spaceurl></r>"), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.code = c.code;
        service.reply = c.reply;
        ASSERT_TRUE(create(hostingServer, QStringLiteral("hosted")));
        EXPECT_EQ(runner.last().isError(), c.errorCode != 0 || c.protocolError != 0);
        EXPECT_EQ(runner.last().errorCode, c.errorCode);
        EXPECT_EQ(runner.last().protocolError, c.protocolError);
    }
    EXPECT_EQ(service.titles.size(), 4);
    EXPECT_EQ(server.requestCount(), 0);
}

} // namespace
