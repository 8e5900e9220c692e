// The local API's commands and file access over its Unix socket, against a
// real Space folder and database:
// - getFolderContentState of a folder of 1,000 and 10,000 entries, warm
//   (targets: 30 ms and 250 ms);
// - getFullFolderContent of 10,000 entries (target: 200 ms);
// - GET and PUT of 2 GiB with curl (targets: 300 MB/s or more, this
//   process's RSS less than 32 MB above its level before); curl on file://
//   beside them as the reference without the API;
// - 1,000 change notices a second to 5 event streams, with the backlog of
//   unread records measured each second (target: not growing).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "ApiTestUtil.h"
#include "CJson.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "SyncHandlerTestUtil.h"
#include "api/CHttpApi.h"
#include "api/CHttpApiThread.h"
#include "api/CWebDavResponse.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "sync/CGuiEventManager.h"
#include "system/CShellExtensionFiles.h"

namespace {

// The program logs at warning level by default: no debug line per request.
struct BenchApiCommandsLogLevel
{
    BenchApiCommandsLogLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchApiCommandsLogLevel;

// The synchronizer tests' Space (real root folder, database, version cache)
// with the API listening on its local socket in a runtime folder of its own.
class BenchApiEnvironment : public SyncHandlerTest
{
public:
    bool up()
    {
        SetUp();
        m_Up = true;
        if (HasFatalFailure() || !m_Runtime.isValid()
            || ::chmod(QFile::encodeName(m_Runtime.path()).constData(), 0755) != 0)
            return false;
        settings()->setSetting(int(ESetting::BackupPath), m_Backups.path());
        m_HadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
        m_OldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_Runtime.path()));
        m_Pipe = std::make_unique<CHttpApiThread>(QStringLiteral("BenchPipe"), nullptr);
        return m_Pipe->start([](CHttpApi& a) { return a.startPipe(); });
    }
    ~BenchApiEnvironment() override
    {
        if (!m_Up)
            return;
        if (m_Space)
            CGuiEventManager::ofSpace(spaceID())->abortAllEvents();
        m_Pipe.reset();
        if (m_HadRuntime)
            qputenv("XDG_RUNTIME_DIR", m_OldRuntime);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        TearDown();
    }
    void TestBody() override { }

    using SyncTest::abs;
    using SyncTest::spaceID;

    // count entries (every tenth a folder, the others files with a version)
    // in the folder "/<folder>/", in one transaction.
    bool makeEntries(const QString& folder, int count)
    {
        CDBAPI api;
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        quint32 id = 0;
        if (!api.insertFile(spaceID(), 1, 0, 0, 0, QStringLiteral("/"), folder,
                            "D-" + folder.toUtf8(), 1600000000000.0, 0.0, 0,
                            CDBFileFlag::Visible | CDBFileFlag::Directory, 0, 0, &id))
            return false;
        const QString path = QLatin1Char('/') + folder + QLatin1Char('/');
        for (int i = 0; i < count; ++i) {
            const bool isFolder = i % 10 == 0;
            const QString name = QStringLiteral("entry %1%2").arg(i, 5, 10, QLatin1Char('0'))
                                     .arg(isFolder ? QString() : QStringLiteral(".txt"));
            const QByteArray gid = folder.toUtf8() + "-" + QByteArray::number(i);
            if (!api.insertFile(spaceID(), 1, 0, 0, 0, path, name, "F-" + gid, 1600000000000.0, 0.0, 0,
                                CDBFileFlag::Visible | (isFolder ? CDBFileFlag::Directory : 0), 0, 0x6644, &id))
                return false;
            if (isFolder)
                continue;
            quint32 version = 0;
            if (!api.insertVersion(spaceID(), id, 0, 0, 1, 0, 1700000000000.0, 0.0, 0.0, 0.0, 1000 + i, 1, 0,
                                   QByteArray(), "V-" + gid, "R-" + gid, &version)
                || !api.setFileCurrentVersionID(id, version) || !api.setFileCurrentVersionIDInFS(id, version))
                return false;
        }
        return transaction.commit();
    }

    // A file of the Space's root whose current version is on disk: size
    // bytes, sparse.
    bool makeLargeFile(const QString& name, qint64 size)
    {
        QFile file(abs(QLatin1Char('/') + name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return false;
        file.close();
        CDBAPI api;
        quint32 id = 0;
        quint32 version = 0;
        return api.insertFile(spaceID(), 1, 0, 0, 1, QStringLiteral("/"), name, "F-large-" + name.toUtf8(),
                              1500000000000.0, 0.0, 0, CDBFileFlag::Visible, 0, 0x6644, &id)
            && api.insertVersion(spaceID(), id, 0, 0, 1, 0, 1600000000000.0, 0.0, 0.0, 0.0, size, 1, 0,
                                 QByteArray(), "V-large-" + name.toUtf8(), "R-large-" + name.toUtf8(), &version)
            && api.setFileCurrentVersionID(id, version) && api.setFileCurrentVersionIDInFS(id, version);
    }

    // Drops the imports that uploads queued, and the uploads.
    void dropUploads()
    {
        CGuiEventManager::ofSpace(spaceID())->abortAllEvents();
        QDir uploads(CWebDavResponse::uploadFolder().toString());
        for (const QString& name : uploads.entryList(QDir::Files | QDir::Hidden))
            uploads.remove(name);
    }

    QString outsidePath(const QString& name) const { return outside(name); }

private:
    QTemporaryDir m_Runtime {QStringLiteral("/tmp/qm-bench-api-XXXXXX")};
    QmTestDir m_Backups;
    bool m_HadRuntime = false;
    QByteArray m_OldRuntime;
    std::unique_ptr<CHttpApiThread> m_Pipe;
    bool m_Up = false;
};

// One request on a fresh connection to the local socket; the answer. The
// client wakes as bytes arrive (the tests' client looks every millisecond).
ApiReply benchApiAsk(const QByteArray& target)
{
    ApiRawClient client;
    client.adopt(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()));
    if (!client.send("GET " + target + " HTTP/1.1\r\n\r\n"))
        return ApiReply();
    QByteArray received;
    const QByteArray lengthName = "\r\ncontent-length:";
    for (;;) {
        pollfd ready {client.fd(), POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0)
            return ApiReply();
        char buffer[65536];
        const ssize_t n = ::recv(client.fd(), buffer, sizeof(buffer), 0);
        if (n <= 0)
            return apiParseReplies(received, true).value(0);
        received.append(buffer, int(n));
        const int headEnd = received.indexOf("\r\n\r\n");
        if (headEnd < 0)
            continue;
        const QByteArray head = received.left(headEnd).toLower();
        const int at = head.indexOf(lengthName);
        if (at < 0)
            continue;
        const qint64 length = head.mid(at + lengthName.size()).split('\r').value(0).trimmed().toLongLong();
        if (received.size() >= headEnd + 4 + length)
            return apiParseReplies(received, false).value(0);
    }
}

// A command on a folder of range(0) entries, asked once before the timing
// so that the caches are warm.
void benchApiFolderCommand(benchmark::State& state, const char* command)
{
    BenchApiEnvironment env;
    const int count = int(state.range(0));
    if (!env.up() || !env.makeEntries(QStringLiteral("big"), count)) {
        state.SkipWithError("no API environment");
        return;
    }
    const QByteArray target = "/api/" + QByteArray(command) + "?spaceId=" + QByteArray::number(env.spaceID())
        + "&filePath=%5Cbig&trashed=no";
    const ApiReply warm = benchApiAsk(target);
    const QVariantList listed = jsonParse(QString::fromUtf8(warm.body)).toList();
    if (warm.status != 200 || listed.size() != count) {
        state.SkipWithError("wrong answer");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        const ApiReply reply = benchApiAsk(target);
        if (reply.status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        bytes += reply.body.size();
    }
    state.counters["entries"] = count;
    state.counters["body_bytes"] = double(warm.body.size());
    state.SetBytesProcessed(bytes);
}

void BM_GetFolderContentState(benchmark::State& state)
{
    benchApiFolderCommand(state, "getFolderContentState");
}
BENCHMARK(BM_GetFolderContentState)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GetFullFolderContent(benchmark::State& state)
{
    benchApiFolderCommand(state, "getFullFolderContent");
}
BENCHMARK(BM_GetFullFolderContent)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- File access

constexpr qint64 kBenchApiLargeBytes = 2LL * 1024 * 1024 * 1024;

qint64 benchApiRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The highest RSS of this process while it is alive, sampled every 5 ms.
class BenchApiRssWatch
{
public:
    BenchApiRssWatch()
        : m_Base(benchApiRssKb())
        , m_Peak(m_Base)
        , m_Thread([this] {
            while (!m_Stop.load()) {
                const qint64 now = benchApiRssKb();
                if (now > m_Peak.load())
                    m_Peak.store(now);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    { }
    ~BenchApiRssWatch() { stop(); }
    void stop()
    {
        m_Stop.store(true);
        if (m_Thread.joinable())
            m_Thread.join();
    }
    double growthMb() const { return double(m_Peak.load() - m_Base) / 1024.0; }

private:
    qint64 m_Base;
    std::atomic<qint64> m_Peak;
    std::atomic<bool> m_Stop {false};
    std::thread m_Thread;
};

// curl with the arguments; the HTTP status it reports (0 when it failed).
int benchApiCurl(const QStringList& arguments)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               QStringList {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                            QStringLiteral("-w"), QStringLiteral("%{http_code}")}
                   + arguments);
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0)
        return 0;
    return curl.readAllStandardOutput().trimmed().toInt();
}

QStringList benchApiPipeTarget(const QByteArray& path)
{
    return {QStringLiteral("--unix-socket"), CShellExtensionFiles::pipePath(),
            QStringLiteral("http://localhost") + QString::fromLatin1(path)};
}

// range(0): 1 PUT, 0 GET.
void BM_FileAccess2GiB(benchmark::State& state)
{
    const bool put = state.range(0) != 0;
    BenchApiEnvironment env;
    if (!env.up() || !env.makeLargeFile(QStringLiteral("large.bin"), kBenchApiLargeBytes)) {
        state.SkipWithError("no API environment");
        return;
    }
    const QByteArray path = "/webdav/" + QByteArray::number(env.spaceID()) + "/large.bin";
    // The body of a PUT: a sparse file outside the Space.
    const QString body = env.outsidePath(QStringLiteral("body.bin"));
    if (put) {
        QFile file(body);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kBenchApiLargeBytes)) {
            state.SkipWithError("no body file");
            return;
        }
    }
    double rssGrowth = 0;
    for (auto _ : state) {
        BenchApiRssWatch rss;
        const int status = put ? benchApiCurl(QStringList {QStringLiteral("-T"), body} + benchApiPipeTarget(path))
                               : benchApiCurl(benchApiPipeTarget(path));
        rss.stop();
        rssGrowth = qMax(rssGrowth, rss.growthMb());
        state.PauseTiming();
        if (put)
            env.dropUploads();
        state.ResumeTiming();
        if (status != (put ? 201 : 200)) {
            state.SkipWithError("transfer failed");
            break;
        }
    }
    QFile::remove(body);
    QFile::remove(env.abs(QStringLiteral("/large.bin")));
    state.counters["rss_growth_MB"] = rssGrowth;
    state.counters["MB_per_s"] = benchmark::Counter(double(kBenchApiLargeBytes) / 1e6 * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FileAccess2GiB)->ArgName("put")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// curl on file:// with the same sparse file: reading it to /dev/null, and
// writing it to another file, as the reference without the API.
void BM_CurlFileUrl2GiB(benchmark::State& state)
{
    const bool put = state.range(0) != 0;
    QmTestDir dir;
    const QString source = dir.filePath(QStringLiteral("source.bin"));
    const QString target = dir.filePath(QStringLiteral("target.bin"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(kBenchApiLargeBytes)) {
            state.SkipWithError("no file");
            return;
        }
    }
    for (auto _ : state) {
        QProcess curl;
        const QStringList arguments = put
            ? QStringList {QStringLiteral("-sS"), QStringLiteral("-T"), source, QStringLiteral("file://") + target}
            : QStringList {QStringLiteral("-sS"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                           QStringLiteral("file://") + source};
        curl.start(QStringLiteral("curl"), arguments);
        if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    state.counters["MB_per_s"] = benchmark::Counter(double(kBenchApiLargeBytes) / 1e6 * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurlFileUrl2GiB)->ArgName("put")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---- Event streams

// A reader of one stream on its own thread, counting the records.
class BenchApiStreamReader
{
public:
    explicit BenchApiStreamReader(const QByteArray& target)
        : m_Fd(ApiRawClient::connectLocal(CShellExtensionFiles::pipePath()))
    {
        const QByteArray request = "GET " + target + " HTTP/1.1\r\n\r\n";
        if (m_Fd < 0 || ::send(m_Fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return;
        m_Thread = std::thread([this] { run(); });
    }
    ~BenchApiStreamReader()
    {
        if (m_Fd >= 0)
            ::shutdown(m_Fd, SHUT_RDWR);
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    bool isOpen() const { return m_Head.load(); }
    qint64 records() const { return m_Records.load(); }
    bool closed() const { return m_Closed.load(); }

private:
    void run()
    {
        char buffer[65536];
        QByteArray head;
        char previous = 0;
        for (;;) {
            const ssize_t n = ::recv(m_Fd, buffer, sizeof(buffer), 0);
            if (n <= 0) {
                m_Closed.store(true);
                return;
            }
            qint64 found = 0;
            for (ssize_t i = 0; i < n; ++i) {
                if (!m_Head.load()) {
                    head.append(buffer[i]);
                    if (head.endsWith("\r\n\r\n")) {
                        m_Head.store(true);
                        previous = 0;
                    }
                    continue;
                }
                if (buffer[i] == '\n' && previous == '\n') {
                    ++found;
                    previous = 0;
                    continue;
                }
                previous = buffer[i];
            }
            m_Records.fetch_add(found);
        }
    }

    int m_Fd;
    std::thread m_Thread;
    std::atomic<bool> m_Head {false};
    std::atomic<bool> m_Closed {false};
    std::atomic<qint64> m_Records {0};
};

// 1,000 entry-change notices a second for range(0) seconds to three full
// and two overlay streams. The backlog (notices sent less records read, the
// largest over the streams) is sampled at the end of each second: the
// counters give it after the first second and after the last one, and after
// the readers caught up.
void BM_EventStreams1000PerSecond(benchmark::State& state)
{
    BenchApiEnvironment env;
    if (!env.up()) {
        state.SkipWithError("no API environment");
        return;
    }
    env.makeDir(QStringLiteral("/Docs"));
    quint32 fileID = 0;
    if (!CDBAPI().insertFile(env.spaceID(), 1, 0, 0, 0, QStringLiteral("/Docs/"), QStringLiteral("plan.txt"), "G-plan",
                             1600000000000.0, 0.0, 0, CDBFileFlag::Visible, 0, 0, &fileID)) {
        state.SkipWithError("no entry");
        return;
    }
    const CDBFile entry = CDBFile::getFileByID(fileID);
    const int seconds = int(state.range(0));
    constexpr int kPerSecond = 1000;
    constexpr int kStreams = 5;
    qint64 firstBacklog = 0;
    qint64 lastBacklog = 0;
    qint64 drainedBacklog = 0;
    double drainMs = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<BenchApiStreamReader>> readers;
        for (int i = 0; i < kStreams; ++i)
            readers.push_back(std::make_unique<BenchApiStreamReader>(i < 3 ? "/sse" : "/sse?events=overlay"));
        if (!qmWaitFor([&] {
                for (const auto& reader : readers) {
                    if (!reader->isOpen())
                        return false;
                }
                return true;
            })) {
            state.SkipWithError("streams not open");
            break;
        }
        const auto backlog = [&readers](qint64 sent) {
            qint64 largest = 0;
            for (const auto& reader : readers)
                largest = qMax(largest, sent - reader->records());
            return largest;
        };
        CSwitchBoard* hub = CSwitchBoard::instance();
        const auto start = std::chrono::steady_clock::now();
        qint64 sent = 0;
        for (int second = 0; second < seconds; ++second) {
            // Ten notices every 10 ms, on time against the start.
            for (int tick = 0; tick < 100; ++tick) {
                const auto due = start + std::chrono::milliseconds(second * 1000 + tick * 10);
                std::this_thread::sleep_until(due);
                for (int i = 0; i < kPerSecond / 100; ++i) {
                    emit hub->fileEntryChanged(entry);
                    ++sent;
                }
            }
            const qint64 now = backlog(sent);
            if (second == 0)
                firstBacklog = now;
            lastBacklog = now;
        }
        const auto drainStart = std::chrono::steady_clock::now();
        qmWaitFor([&] { return backlog(sent) == 0; });
        drainMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - drainStart).count();
        drainedBacklog = backlog(sent);
        for (const auto& reader : readers) {
            if (reader->closed())
                state.SkipWithError("a stream was dropped");
        }
    }
    state.counters["backlog_after_1s"] = double(firstBacklog);
    state.counters["backlog_at_end"] = double(lastBacklog);
    state.counters["backlog_drained"] = double(drainedBacklog);
    state.counters["drain_ms"] = drainMs;
}
BENCHMARK(BM_EventStreams1000PerSecond)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
