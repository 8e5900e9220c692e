// The command protocol on loopback against a bare signing server: a blob of
// 100 MiB up and down in blocks of 10 MiB with the MD5 of every block and of
// the whole blob, and one multi-Space log poll over 1,000 Spaces of one host
// (the request halved until it fits, every part signed), beside curl
// fetching and posting the same blob. Targets: at least 150 MB/s each way; resident
// memory growing by at most two blocks ("rss_growth"); the poll of 1,000
// Spaces under 3 s.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSharedPointer>
#include <QTemporaryDir>

#include "QmRawLoopbackServer.h"
#include "CGlobal.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "cryptography/CHash.h"
#include "db/CCreateDatabase.h"
#include "db/CDBConnectionPool.h"
#include "db/CDataBase.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CMultiGetLogTask.h"

namespace {

constexpr qint64 kV3BlobBytes = 100LL << 20;
constexpr qint64 kV3BlockBytes = 10LL << 20;
constexpr qint64 kV3SampleBytes = 1LL << 20;
constexpr int kV3Spaces = 1000;
constexpr qint64 kV3FirstSpid = 100000;
constexpr quint32 kV3FirstSpaceID = 50000;

struct BenchV3Level
{
    BenchV3Level() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchV3Level;

qint64 benchV3Resident()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return 0;
}

QByteArray benchV3Password(qint64 spid)
{
    return "pw" + QByteArray::number(spid);
}

// The value of "/key~value" pieces of a request path, in order.
QByteArrayList benchV3Args(const QByteArray& path, const QByteArray& key)
{
    QByteArrayList values;
    for (const QByteArray& piece : path.split('/')) {
        if (piece.startsWith(key + '~'))
            values.append(piece.mid(key.size() + 1));
    }
    return values;
}

// A bare command-protocol server on its own threads so that the figures
// show the client: it echoes the auth code and signs each reply with the
// Space passwords, answers "lenblob" with nothing held, reads and drops
// "putblob" blocks, sends "getblob" blocks of one blob file and answers
// "getlog" with no new records for every Space.
class BenchV3Server : public QmRawLoopbackServer
{
public:
    explicit BenchV3Server(const QString& blobPath)
        : m_BlobPath(blobPath)
    {
        start(true);
    }
    ~BenchV3Server() override { stop(); }

private:
    static QByteArray sign(const QByteArray& json, const QByteArray& key)
    {
        return QCryptographicHash::hash(json + key, QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    }
    static void sendJson(int fd, const QByteArray& body)
    {
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\n\r\n";
        sendAll(fd, head.constData(), head.size());
        sendAll(fd, body.constData(), body.size());
    }
    void serve(int fd) override
    {
        QByteArray buffer;
        std::vector<char> chunk(1 << 20);
        QFile blob(m_BlobPath);
        if (!blob.open(QIODevice::ReadOnly))
            return;
        for (;;) {
            QByteArray head;
            if (!readHead(fd, buffer, chunk, head))
                return;
            const QByteArray lower = head.toLower();
            qint64 left = headerValue(head, "content-length").toLongLong();
            if (lower.contains("expect: 100-continue"))
                sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
            const int taken = int(qMin<qint64>(left, buffer.size()));
            left -= taken;
            buffer.remove(0, taken);
            while (left > 0) {
                const ssize_t n = ::recv(fd, chunk.data(), size_t(qMin<qint64>(left, qint64(chunk.size()))), 0);
                if (n <= 0)
                    return;
                left -= n;
                int quick = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
            }
            const QByteArray path = head.mid(head.indexOf(' ') + 1, head.indexOf(" HTTP/") - head.indexOf(' ') - 1);
            const QByteArray auth = benchV3Args(path, "auth").value(0);
            const QByteArray ts = QByteArray::number(QDateTime::currentSecsSinceEpoch());
            const QByteArrayList spids = benchV3Args(path, "spid");
            if (path.contains("/getlog/")) {
                QByteArray key;
                QByteArrayList entries;
                for (const QByteArray& spid : spids) {
                    key += benchV3Password(spid.toLongLong());
                    entries.append("{\"spid\":" + spid + ",\"stat\":0,\"err\":0,\"rlen\":0,\"npos\":\"1_0\"}");
                }
                const QByteArray json = "{\"auth\":\"" + auth + "\",\"stat\":0,\"err\":0,\"ts\":" + ts
                    + ",\"slist\":[" + entries.join(',') + "]}";
                sendJson(fd, json + '\n' + sign(json, key) + "\n\n");
                continue;
            }
            const QByteArray spid = spids.value(0);
            const QByteArray base = "{\"auth\":\"" + auth + "\",\"spid\":" + spid + ",\"stat\":0,\"err\":0,\"ts\":" + ts;
            if (path.contains("/getblob/")) {
                const qint64 offset = qBound<qint64>(0, benchV3Args(path, "boff").value(0).toLongLong(), blob.size());
                const qint64 length = qMin(benchV3Args(path, "dlen").value(0).toLongLong(), blob.size() - offset);
                const QByteArray headLine = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                                            "Content-Length: "
                    + QByteArray::number(length) + "\r\n\r\n";
                sendAll(fd, headLine.constData(), headLine.size());
                blob.seek(offset);
                for (qint64 sent = 0; sent < length;) {
                    const qint64 n = blob.read(chunk.data(), qMin<qint64>(length - sent, qint64(chunk.size())));
                    if (n <= 0)
                        return;
                    sendAll(fd, chunk.data(), n);
                    sent += n;
                }
                continue;
            }
            const QByteArray json = base + (path.contains("/lenblob/") ? QByteArray(",\"flen\":0}") : QByteArray("}"));
            sendJson(fd, json + '\n' + sign(json, benchV3Password(spid.toLongLong())));
        }
    }

    QString m_BlobPath;
};

// A database, the blob file, the server and 1,000 Spaces of the command
// protocol on it; the first Space moves the blob.
struct BenchV3World
{
    BenchV3World()
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(dir.path());
        dataBase()->startUp();
        CCreateDatabase create;
        ready = create.createTables() && create.createIndexes();
        settings()->setSetting(ESetting::DataPath, dir.path());
        settings()->setSetting(ESetting::EnableKxpv3, true);
        settings()->setSetting(ESetting::BlockSizeV3, int(kV3BlockBytes / 1024));
        source = dir.filePath(QStringLiteral("blob.bin"));
        QFile file(source);
        ready = ready && file.open(QIODevice::WriteOnly);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 written = 0; ready && written < kV3BlobBytes; written += block.size()) {
            for (int i = 0; i < block.size(); ++i)
                block[i] = char((written + i) * 131 >> 7);
            ready = file.write(block) == block.size();
        }
        file.close();
        server = std::make_unique<BenchV3Server>(source);
        for (int i = 0; i < kV3Spaces; ++i) {
            const quint32 id = kV3FirstSpaceID + quint32(i);
            const qint64 spid = kV3FirstSpid + i;
            auto space = QSharedPointer<CSpace>::create(id);
            CSpaceRecord& r = space->record();
            r.SpaceURL = CTransferUrl(QStringLiteral("kx2://%1:%2@127.0.0.1:%3/bench")
                                          .arg(spid)
                                          .arg(QString::fromLatin1(benchV3Password(spid)))
                                          .arg(server->port()));
            r.Activated = true;
            r.TransferEnabled = true;
            r.Phase = CSpace::P_ACTIVE;
            r.Mode = CSpace::M_Normal;
            r.HostProtocolCapability = 1;
            space->setLogPosition(QStringLiteral("1_0"), true);
            spaceManager()->addSpace(space);
            ids.append(id);
        }
    }
    ~BenchV3World()
    {
        for (const quint32 id : qAsConst(ids))
            spaceManager()->forgetSpace(id);
        server.reset();
        dataBase()->shutDown();
    }
    CTransferUrl url() const { return spaceManager()->getSpace(ids.first())->getSpaceURL(); }

    QTemporaryDir dir;
    bool ready = true;
    QString source;
    std::unique_ptr<BenchV3Server> server;
    QList<quint32> ids;
};

BenchV3World& benchV3World()
{
    static BenchV3World world;
    return world;
}

void BM_V3UploadBlocks(benchmark::State& state)
{
    BenchV3World& world = benchV3World();
    CHostServerProtocolV3 protocol;
    qint64 peak = 0;
    qint64 nextSample = 0;
    // Sampled once a mebibyte: reading /proc on every report would cost more than the transfer.
    QObject::connect(&protocol, &CHostServerProtocolV3::doUploadProgress, [&](qlonglong done, qlonglong) {
        if (done < nextSample)
            return;
        nextSample = done + kV3SampleBytes;
        peak = qMax(peak, benchV3Resident());
    });
    // The whole blob's digest goes with the last block; transfer-out takes it
    // from its queue row (the archive made it), so it is not upload work.
    QByteArray md5;
    CHash::hashFile(world.source, md5);
    const auto upload = [&] { return protocol.putBlob(world.ids.first(), CPath(world.source), world.url(), md5, 0, 0); };
    upload(); // the network library's first-use allocations are no growth per block
    qint64 growth = 0;
    for (auto _ : state) {
        const qint64 before = benchV3Resident();
        peak = before;
        nextSample = 0;
        const ATransfer result = upload();
        if (result.isError())
            state.SkipWithError("upload failed");
        growth = qMax(growth, qMax(peak, benchV3Resident()) - before);
    }
    state.SetBytesProcessed(state.iterations() * kV3BlobBytes);
    state.counters["rss_growth"] = double(growth);
    state.counters["block"] = double(kV3BlockBytes);
}

void BM_V3DownloadBlocks(benchmark::State& state)
{
    BenchV3World& world = benchV3World();
    CHostServerProtocolV3 protocol;
    qint64 peak = 0;
    qint64 nextSample = 0;
    QObject::connect(&protocol, &CHostServerProtocolV3::doDownloadProgress, [&](qlonglong done, qlonglong) {
        if (done < nextSample)
            return;
        nextSample = done + kV3SampleBytes;
        peak = qMax(peak, benchV3Resident());
    });
    const CPath target(world.dir.filePath(QStringLiteral("down/BLOBV3")));
    QDir().mkpath(world.dir.filePath(QStringLiteral("down")));
    const auto download = [&] {
        ATransfer result = protocol.getBlob(world.ids.first(), target, world.url(), 0, 0);
        // The received blob is checked as the downloader does.
        QByteArray md5;
        if (!result.isError() && !CHash::hashFile(target.toString(), md5))
            result.protocolError = ATransfer::eProtocolWritingDestination;
        return result;
    };
    download();
    qint64 growth = 0;
    for (auto _ : state) {
        const qint64 before = benchV3Resident();
        peak = before;
        nextSample = 0;
        const ATransfer result = download();
        if (result.isError() || QFileInfo(target.toString()).size() != kV3BlobBytes)
            state.SkipWithError("download failed");
        growth = qMax(growth, qMax(peak, benchV3Resident()) - before);
    }
    state.SetBytesProcessed(state.iterations() * kV3BlobBytes);
    state.counters["rss_growth"] = double(growth);
    state.counters["block"] = double(kV3BlockBytes);
}

// The references: curl moving the same blob to or from the same server in one
// go, with the given options in front of the command's URL.
void benchV3Curl(benchmark::State& state, const QString& command, const QStringList& options)
{
    BenchV3World& world = benchV3World();
    const QString url = QStringLiteral("http://127.0.0.1:%1/bench/%2/BLOBV3/spid~%3/boff~0/dlen~%4")
                            .arg(world.server->port())
                            .arg(command)
                            .arg(kV3FirstSpid)
                            .arg(kV3BlobBytes);
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("curl"), QStringList {QStringLiteral("-s")} + options + QStringList {url}) != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kV3BlobBytes);
}

void BM_V3CurlDownloadSameBlob(benchmark::State& state)
{
    const QString target = benchV3World().dir.filePath(QStringLiteral("curl.bin"));
    benchV3Curl(state, QStringLiteral("getblob"), {QStringLiteral("-o"), target});
}

void BM_V3CurlUploadSameBlob(benchmark::State& state)
{
    benchV3Curl(state, QStringLiteral("putblob"),
        {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("--data-binary"), QLatin1Char('@') + benchV3World().source});
}

// One poll of every Space on the host: the request is halved until its
// signed arguments fit, each part signed and its answer authenticated.
void BM_V3MultiSpacePoll(benchmark::State& state)
{
    BenchV3World& world = benchV3World();
    CMultiGetLogTask task(spaceManager());
    int spaces = 0;
    for (auto _ : state) {
        for (const quint32 id : qAsConst(world.ids))
            spaceManager()->getSpace(id)->record().MultiLogDueTime = 0;
        const auto groups = task.dueSpacesByHost(QDateTime::currentMSecsSinceEpoch());
        spaces = 0;
        for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
            spaces += it.value().size();
            task.performForThese(it.value());
        }
        if (spaces != kV3Spaces)
            state.SkipWithError("not every Space was due");
    }
    qint64 polled = 0;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const quint32 id : qAsConst(world.ids))
        polled += spaceManager()->getSpace(id)->record().MultiLogDueTime.load() > now ? 1 : 0;
    state.counters["spaces"] = spaces;
    state.counters["answered"] = double(polled);
}

} // namespace

BENCHMARK(BM_V3UploadBlocks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_V3DownloadBlocks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_V3CurlDownloadSameBlob)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_V3CurlUploadSameBlob)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_V3MultiSpacePoll)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
