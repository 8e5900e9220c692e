// Speed and memory of the HTTP engine on loopback: 1 GB downloaded into a
// file and uploaded from a file, with curl on the same route in the same run.
// Targets: at least 200 MB/s each way, RSS growth under 10 MB.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "CGlobal.h"
#include "transfer/CHTTPImpl.h"

namespace {

constexpr qint64 kSize = 1000LL * 1000 * 1000;

struct BenchTransferLogLevel
{
    BenchTransferLogLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchTransferLogLevel;

qint64 residentBytes()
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

// A bare HTTP/1.1 server on a thread of its own, so that the figures show the
// client: GET sends the file with sendfile, PUT reads and drops the body.
class BenchServer
{
public:
    explicit BenchServer(const QString& file)
        : m_File(file)
    {
        m_Listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_Listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_Listen, 16);
        socklen_t length = sizeof(address);
        ::getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { run(); });
    }
    ~BenchServer()
    {
        m_Stop = true;
        ::shutdown(m_Listen, SHUT_RDWR);
        ::close(m_Listen);
        m_Thread.join();
    }
    quint16 port() const { return m_Port; }

private:
    void run()
    {
        while (!m_Stop) {
            const int fd = ::accept(m_Listen, nullptr, nullptr);
            if (fd < 0)
                return;
            serve(fd);
            ::close(fd);
        }
    }
    void serve(int fd)
    {
        QByteArray buffer;
        std::vector<char> chunk(1 << 20);
        for (;;) {
            int headEnd = buffer.indexOf("\r\n\r\n");
            while (headEnd < 0) {
                const ssize_t n = ::recv(fd, chunk.data(), chunk.size(), 0);
                if (n <= 0)
                    return;
                buffer.append(chunk.data(), int(n));
                headEnd = buffer.indexOf("\r\n\r\n");
            }
            const QByteArray head = buffer.left(headEnd).toLower();
            buffer.remove(0, headEnd + 4);
            if (head.startsWith("get ")) {
                QFile file(m_File);
                file.open(QIODevice::ReadOnly);
                const QByteArray answer =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\n\r\n";
                ::send(fd, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
                off_t offset = 0;
                while (offset < file.size()) {
                    if (::sendfile(fd, file.handle(), &offset, size_t(file.size() - offset)) <= 0)
                        return;
                }
                continue;
            }
            const int at = head.indexOf("content-length:");
            qint64 left = at >= 0 ? head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong() : 0;
            if (head.contains("expect: 100-continue"))
                ::send(fd, "HTTP/1.1 100 Continue\r\n\r\n", 25, MSG_NOSIGNAL);
            left -= buffer.size();
            buffer.clear();
            while (left > 0) {
                const ssize_t n = ::recv(fd, chunk.data(), size_t(qMin<qint64>(left, qint64(chunk.size()))), 0);
                if (n <= 0)
                    return;
                left -= n;
            }
            const char answer[] = "HTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n";
            ::send(fd, answer, sizeof(answer) - 1, MSG_NOSIGNAL);
        }
    }

    QString m_File;
    int m_Listen = -1;
    quint16 m_Port = 0;
    std::atomic<bool> m_Stop {false};
    std::thread m_Thread;
};

struct BenchFiles
{
    BenchFiles()
    {
        source = dir.filePath(QStringLiteral("source.bin"));
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'q');
        for (qint64 written = 0; written < kSize; written += block.size())
            file.write(block.constData(), qMin<qint64>(block.size(), kSize - written));
    }
    QTemporaryDir dir;
    QString source;
};

BenchFiles& files()
{
    static BenchFiles instance;
    return instance;
}

// Runs one request of the engine to its end on the calling thread.
bool runEngine(CHTTPImpl& engine, const std::function<void()>& call)
{
    bool done = false;
    bool failed = true;
    QMetaObject::Connection connection =
        QObject::connect(&engine, &CHTTPImpl::requestFinished, [&](bool error) {
            done = true;
            failed = error;
        });
    call();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QObject::disconnect(connection);
    return !failed;
}

void reportMemory(benchmark::State& state, qint64 before, qint64 peak)
{
    state.counters["rss_growth_MB"] = double(peak - before) / (1024.0 * 1024.0);
}

void BM_EngineGetIntoFile(benchmark::State& state)
{
    BenchServer server(files().source);
    const QString target = files().dir.filePath(QStringLiteral("engine-get.bin"));
    CHTTPImpl engine;
    engine.setRequestUrl(CTransferUrl(QStringLiteral("http://127.0.0.1:%1/big").arg(server.port())));
    const qint64 before = residentBytes();
    qint64 peak = before;
    qint64 nextSample = 0;
    QObject::connect(&engine, &CHTTPImpl::downloadProgress, [&](qlonglong bytes, qlonglong) {
        if (bytes < nextSample)
            return;
        nextSample = bytes + (64 << 20);
        peak = qMax(peak, residentBytes());
    });
    for (auto _ : state) {
        QFile file(target);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        nextSample = 0;
        if (!runEngine(engine, [&] { engine.get(CHTTPImpl::CDownloadRange(), &file); }) || file.size() != kSize) {
            state.SkipWithError("download failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    reportMemory(state, before, peak);
    QFile::remove(target);
}

void BM_EnginePutFromFile(benchmark::State& state)
{
    BenchServer server(files().source);
    CHTTPImpl engine;
    engine.setRequestUrl(CTransferUrl(QStringLiteral("http://127.0.0.1:%1/up").arg(server.port())));
    const qint64 before = residentBytes();
    qint64 peak = before;
    qint64 nextSample = 0;
    QObject::connect(&engine, &CHTTPImpl::uploadProgress, [&](qlonglong bytes, qlonglong) {
        if (bytes < nextSample)
            return;
        nextSample = bytes + (64 << 20);
        peak = qMax(peak, residentBytes());
    });
    for (auto _ : state) {
        QFile file(files().source);
        file.open(QIODevice::ReadOnly);
        nextSample = 0;
        if (!runEngine(engine, [&] { engine.put(&file); }) || engine.getHttpStatusCode() != 201) {
            state.SkipWithError("upload failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    reportMemory(state, before, peak);
}

// The reference: curl on the same server and route, timed as a whole process.
void runCurl(benchmark::State& state, const QStringList& arguments)
{
    BenchServer server(files().source);
    QStringList args = arguments;
    args.replaceInStrings(QStringLiteral("PORT"), QString::number(server.port()));
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("curl"), args);
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_CurlGetIntoFile(benchmark::State& state)
{
    const QString target = files().dir.filePath(QStringLiteral("curl-get.bin"));
    runCurl(state, {QStringLiteral("-sS"), QStringLiteral("-o"), target, QStringLiteral("http://127.0.0.1:PORT/big")});
    QFile::remove(target);
}

void BM_CurlPutFromFile(benchmark::State& state)
{
    runCurl(state, {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-T"),
                       files().source, QStringLiteral("http://127.0.0.1:PORT/up")});
}

} // namespace

BENCHMARK(BM_EngineGetIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlGetIntoFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EnginePutFromFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CurlPutFromFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
