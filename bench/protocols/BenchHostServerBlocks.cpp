// Blob upload and download through the hosting-server steps in blocks of
// 256000 bytes on loopback, beside curl fetching the same blob from the same
// server. Targets: at least 40 MB/s each way; resident memory growing by at
// most two blocks (the "rss_growth" counter).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "QmRawLoopbackServer.h"
#include "CSettings.h"
#include "transfer/CHostServerProtocol.h"

namespace {

constexpr qint64 kBlobBytes = 100LL * 256000;

qint64 benchResident()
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

// A bare hosting server on its own thread so that the figures show the
// client: LOGIN gets a session, GET sends the blob's "Seek-Pos" block (or a
// "Range") with its total, PUT reads and drops the block.
class BenchHostServer : public QmRawLoopbackServer
{
public:
    explicit BenchHostServer(const QByteArray& blob)
        : m_Blob(blob)
    {
        start(true);
    }
    ~BenchHostServer() override { stop(); }

private:
    void serve(int fd) override
    {
        QByteArray buffer;
        std::vector<char> chunk(1 << 20);
        const QByteArray session = "P1Session: bench\r\nP1NextCode: 00112233445566778899aabbccddeeff\r\n";
        const QByteArray ok = "<?xml version='1.0'?><velloran><status>0</status><errorcode>0</errorcode></velloran>";
        for (;;) {
            QByteArray head;
            if (!readHead(fd, buffer, chunk, head))
                return;
            head = head.toLower();
            qint64 left = headerValue(head, "content-length").toLongLong();
            if (head.contains("expect: 100-continue"))
                sendAll(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25);
            const QByteArray body = buffer.left(int(qMin<qint64>(left, buffer.size())));
            left -= body.size();
            buffer.remove(0, body.size());
            while (left > 0) {
                const ssize_t n = ::recv(fd, chunk.data(), size_t(qMin<qint64>(left, qint64(chunk.size()))), 0);
                if (n <= 0)
                    return;
                left -= n;
                // The client's network library does not turn Nagle off: an
                // acknowledgement held back for 40 ms would stall every block.
                int quick = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof(quick));
            }
            QByteArray answer;
            if (head.startsWith("get ") && head.contains("/up/")) {
                // Nothing of an upload is stored yet.
                answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nP1Length: 0\r\n"
                         "Content-Length: 0\r\n\r\n";
                sendAll(fd, answer.constData(), answer.size());
                continue;
            }
            if (head.startsWith("get ")) {
                const qint64 total = m_Blob.size();
                qint64 from = headerValue(head, "seek-pos").toLongLong();
                qint64 length = headerValue(head, "maximum-length").toLongLong();
                const QByteArray range = headerValue(head, "range");
                if (range.startsWith("bytes=")) {
                    from = range.mid(6).split('-').value(0).toLongLong();
                    length = 0;
                }
                if (length <= 0)
                    length = total;
                from = qBound<qint64>(0, from, total);
                length = qMin(length, total - from);
                answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nP1Length: " +
                    QByteArray::number(total) + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n\r\n";
                sendAll(fd, answer.constData(), answer.size());
                sendAll(fd, m_Blob.constData() + from, length);
                continue;
            }
            answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n" + session +
                "Content-Length: " + QByteArray::number(ok.size()) + "\r\n\r\n" + ok;
            sendAll(fd, answer.constData(), answer.size());
        }
    }

    QByteArray m_Blob;
};

struct BenchBlob
{
    BenchBlob()
        : bytes(int(kBlobBytes), 'b')
        , server(bytes)
    {
        source = dir.filePath(QStringLiteral("blob.bin"));
        QFile file(source);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QByteArray bytes;
    BenchHostServer server;
    QTemporaryDir dir;
    QString source;
};

BenchBlob& benchBlob()
{
    static BenchBlob blob;
    return blob;
}

CTransferUrl benchUrl(const char* path)
{
    return CTransferUrl(QStringLiteral("kx2://7:00112233445566778899aabbccddeeff@127.0.0.1:%1%2")
                            .arg(benchBlob().server.port())
                            .arg(QLatin1String(path)));
}

// Runs one job of the protocol on this thread's event loop until it ends.
template <typename Call> bool benchRun(CHostServerProtocol& protocol, Call call)
{
    bool done = false;
    bool failed = false;
    auto connection = QObject::connect(&protocol, &CHostServerProtocol::requestFinished, [&](bool error) {
        done = true;
        failed = error;
    });
    call();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return !failed;
}

void BM_HostServerUploadBlocks(benchmark::State& state)
{
    settings()->setSetting(ESetting::BlockSize, 256000);
    BenchBlob& blob = benchBlob();
    CHostServerProtocol protocol;
    const QByteArray hash = QCryptographicHash::hash(blob.bytes, QCryptographicHash::Md5);
    qint64 peak = 0;
    qint64 nextSample = 0;
    // Sampled once per block: reading /proc on every report would cost more than the upload.
    QObject::connect(&protocol, &CHostServerProtocol::uploadProgress, [&](qlonglong bytes, qlonglong) {
        if (bytes < nextSample)
            return;
        nextSample = bytes + 256000;
        peak = qMax(peak, benchResident());
    });
    // One untimed run first: the network library's own first-use allocations are no growth per block.
    {
        QFile source(blob.source);
        source.open(QIODevice::ReadOnly);
        benchRun(protocol, [&] { protocol.uploadBlob(&source, benchUrl("/s/7/up/blob"), hash); });
    }
    qint64 growth = 0;
    for (auto _ : state) {
        QFile source(blob.source);
        source.open(QIODevice::ReadOnly);
        const qint64 before = benchResident();
        peak = before;
        nextSample = 0;
        if (!benchRun(protocol, [&] { protocol.uploadBlob(&source, benchUrl("/s/7/up/blob"), hash); }))
            state.SkipWithError("upload failed");
        growth = qMax(growth, qMax(peak, benchResident()) - before);
    }
    state.SetBytesProcessed(state.iterations() * kBlobBytes);
    state.counters["rss_growth"] = double(growth);
}

void BM_HostServerDownloadBlocks(benchmark::State& state)
{
    settings()->setSetting(ESetting::BlockSize, 256000);
    BenchBlob& blob = benchBlob();
    CHostServerProtocol protocol;
    const QString target = blob.dir.filePath(QStringLiteral("down.bin"));
    qint64 peak = 0;
    qint64 nextSample = 0;
    QObject::connect(&protocol, &CHostServerProtocol::downloadProgress, [&](qlonglong bytes, qlonglong) {
        if (bytes < nextSample)
            return;
        nextSample = bytes + 256000;
        peak = qMax(peak, benchResident());
    });
    {
        QFile dest(target);
        dest.open(QIODevice::WriteOnly | QIODevice::Truncate);
        benchRun(protocol, [&] { protocol.downloadBlob(benchUrl("/s/7/data/blob"), &dest); });
    }
    qint64 growth = 0;
    for (auto _ : state) {
        QFile dest(target);
        dest.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const qint64 before = benchResident();
        peak = before;
        nextSample = 0;
        if (!benchRun(protocol, [&] { protocol.downloadBlob(benchUrl("/s/7/data/blob"), &dest); }))
            state.SkipWithError("download failed");
        growth = qMax(growth, qMax(peak, benchResident()) - before);
        if (dest.size() != kBlobBytes)
            state.SkipWithError("short download");
    }
    state.SetBytesProcessed(state.iterations() * kBlobBytes);
    state.counters["rss_growth"] = double(growth);
}

// The reference: curl fetching the same blob from the same server in one go.
void BM_CurlDownloadSameBlob(benchmark::State& state)
{
    BenchBlob& blob = benchBlob();
    const QString target = blob.dir.filePath(QStringLiteral("curl.bin"));
    for (auto _ : state) {
        const int code = QProcess::execute(QStringLiteral("curl"),
            {QStringLiteral("-s"), QStringLiteral("-o"), target,
                QStringLiteral("http://127.0.0.1:%1/s/7/data/blob").arg(blob.server.port())});
        if (code != 0)
            state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(state.iterations() * kBlobBytes);
}

} // namespace

BENCHMARK(BM_HostServerUploadBlocks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HostServerDownloadBlocks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlDownloadSameBlob)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
