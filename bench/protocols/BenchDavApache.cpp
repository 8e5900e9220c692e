// The WebDAV log protocol against a real Apache with mod_dav and Basic
// authentication on loopback: one append (the message PUT under its
// temporary name, MOVE without overwrite onto the next free slot, a ranged
// GET that verifies it) and log reads of ten messages a request, and a read
// at the end of the log. Targets: an append at most 50 ms; reads at least 200
// messages/s (the "messages/s" counter).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <unistd.h>

#include "CGlobal.h"
#include "QmApacheDav.h"
#include "QmTestUtil.h"
#include "transfer/CDAV2.h"
#include "transfer/CDavLogMessage.h"
#include "transfer/CWebDAV2.h"

namespace {

constexpr int kDavPageSize = 1000;
constexpr int kDavMessageBytes = 2048;
constexpr int kDavReadMessages = 200;
const QString kDavUser = QStringLiteral("benchuser");
const QString kDavPassword = QStringLiteral("bench secret");

// Runs one job of the protocol on this thread's event loop until it ends.
template <typename Call> ATransfer benchDavRun(CDAV2& protocol, Call call)
{
    bool done = false;
    ATransfer result;
    auto connection = QObject::connect(&protocol, &ATransferProtocol::doRequestFinished, [&](const ATransfer& r) {
        done = true;
        result = r;
    });
    call();
    // Sleeps in the event loop: a spinning wait would take a core from Apache.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    while (!protocol.isRequestFinished())
        QCoreApplication::processEvents();
    QObject::disconnect(connection);
    return result;
}

// Counts the messages a log read hands on.
class BenchDavProtocol : public CDAV2
{
public:
    int deserializeNextMessage(QString& logPos, QByteArray& messageID, QString& nextLogPos, QByteArray& message) override
    {
        const int code = CDAV2::deserializeNextMessage(logPos, messageID, nextLogPos, message);
        if (code == 0)
            ++handedOn;
        return code;
    }
    qint64 handedOn = 0;
};

// Apache serving one Space "S1", made by the client's own protocol.
struct BenchDavWorld
{
    BenchDavWorld()
    {
        QmLogLevel::g_Level = QmLogLevel::eWarning;
        // Apache, running as www-data, must reach the served folder.
        qmTestInitialize();
        ready = QmApacheDav::isInstalled() && apache.start(kDavUser, kDavPassword);
        if (!ready)
            return;
        QUrl url(apache.davUrl());
        url.setScheme(QStringLiteral("dav"));
        url.setUserName(kDavUser);
        url.setPassword(kDavPassword);
        const ATransfer made = benchDavRun(protocol,
            [&] { protocol.createSpace("benchdevice", CTransferUrl(url), {{QStringLiteral("title"), QStringLiteral("S1")}}); });
        ready = !made.isError();
        space = protocol.getUrl();
        payload = QByteArray(kDavMessageBytes, Qt::Uninitialized);
        for (int i = 0; i < payload.size(); ++i)
            payload[i] = char(i * 37 >> 3);
    }

    // Appends one message at the end of the log; false on failure.
    bool append()
    {
        // A message file is named by its global ID.
        const QString message = files.filePath(
            QStringLiteral("BENCH%1").arg(next, 27, 10, QLatin1Char('0')));
        if (!qmWriteFile(message, payload))
            return false;
        const auto position = protocol.createLogPos(QString::number(next), kDavPageSize);
        const ATransfer result =
            benchDavRun(protocol, [&] { protocol.putLog(CPath(message), space, position, 1); });
        if (result.isError())
            return false;
        ++next;
        return true;
    }

    QmApacheDav apache;
    QmTestDir files;
    BenchDavProtocol protocol;
    CTransferUrl space;
    QByteArray payload;
    qint64 next = 0;
    bool ready = false;
};

BenchDavWorld& benchDavWorld()
{
    static BenchDavWorld world;
    return world;
}

// The log the reads need: kDavReadMessages messages, none handed on yet.
bool readableLog(BenchDavWorld& world, benchmark::State& state)
{
    if (!world.ready) {
        state.SkipWithError("Apache with mod_dav did not start (scripts/setup-deps.sh installs it)");
        return false;
    }
    while (world.next < kDavReadMessages) {
        if (!world.append()) {
            state.SkipWithError("append failed");
            return false;
        }
    }
    world.protocol.handedOn = 0;
    return true;
}

void BM_DavAppend(benchmark::State& state)
{
    BenchDavWorld& world = benchDavWorld();
    if (!world.ready) {
        state.SkipWithError("Apache with mod_dav did not start (scripts/setup-deps.sh installs it)");
        return;
    }
    for (auto _ : state) {
        if (!world.append()) {
            state.SkipWithError("append failed");
            break;
        }
    }
    state.counters["messages"] = double(world.next);
}
BENCHMARK(BM_DavAppend)->Unit(benchmark::kMillisecond)->Iterations(100)->UseRealTime();

// Reads the first 200 messages of the log, ten a request, as the log poller
// does; each message is handed on whole.
void BM_DavReadMessages(benchmark::State& state)
{
    BenchDavWorld& world = benchDavWorld();
    if (!readableLog(world, state))
        return;
    for (auto _ : state) {
        for (qint64 from = 0; from < kDavReadMessages; from += 10) {
            const auto position = world.protocol.createLogPos(QString::number(from), kDavPageSize);
            const ATransfer result = benchDavRun(world.protocol, [&] {
                world.protocol.getLog(QSharedPointer<CSpace>(), world.space, position, CPath(), 1);
            });
            if (result.isError()) {
                state.SkipWithError("log read failed");
                return;
            }
        }
    }
    if (world.protocol.handedOn != state.iterations() * kDavReadMessages)
        state.SkipWithError("not every message was read");
    state.counters["messages/s"] = benchmark::Counter(double(world.protocol.handedOn), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DavReadMessages)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// A poller's read at the end of the log: the last five messages, then the
// missing one after them. Such a read also lists its page for moves still on
// their way (a poller's end reads meet new messages, which no earlier listing
// vouches for: each iteration reads with a protocol object of its own).
void BM_DavReadAtTheEnd(benchmark::State& state)
{
    BenchDavWorld& world = benchDavWorld();
    if (!readableLog(world, state))
        return;
    const auto position = world.protocol.createLogPos(QString::number(world.next - 5), kDavPageSize);
    qint64 handedOn = 0;
    for (auto _ : state) {
        BenchDavProtocol reader;
        const ATransfer result = benchDavRun(reader, [&] {
            reader.getLog(QSharedPointer<CSpace>(), world.space, position, CPath(), 1);
        });
        if (result.isError()) {
            state.SkipWithError("log read failed");
            return;
        }
        handedOn += reader.handedOn;
    }
    if (handedOn != state.iterations() * 5)
        state.SkipWithError("not every message was read");
}
BENCHMARK(BM_DavReadAtTheEnd)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Reads 200 messages from the middle of a full page of 2000 (the default log
// page size), ten a request: each read also lists that page, so this is the
// dearest case of reading old messages.
void BM_DavReadFullPage(benchmark::State& state)
{
    constexpr int kFullPage = 2000;
    BenchDavWorld& world = benchDavWorld();
    if (!world.ready) {
        state.SkipWithError("Apache with mod_dav did not start (scripts/setup-deps.sh installs it)");
        return;
    }
    // A Space of its own, its one page written straight into the served
    // folder and owned as the server's files are.
    const QString served = world.apache.root();
    const QString page = served + QStringLiteral("/F1/log/0L");
    const QFileInfo owner(served + QStringLiteral("/S1/log"));
    if (!QFileInfo::exists(page + QStringLiteral("/1999M"))) {
        if (!QDir().mkpath(page) || !QDir().mkpath(served + QStringLiteral("/F1/data"))) {
            state.SkipWithError("cannot write the page");
            return;
        }
        for (int i = 0; i < kFullPage; ++i) {
            const QString id = QStringLiteral("FULL%1").arg(i, 28, 10, QLatin1Char('0'));
            if (!qmWriteFile(page + QStringLiteral("/%1M").arg(i), CDavLogMessage::serialize(id.toLatin1(), world.payload))) {
                state.SkipWithError("cannot write the page");
                return;
            }
        }
        for (const QString& path : QStringList({served + QStringLiteral("/F1"), served + QStringLiteral("/F1/log"), page}))
            (void)::chown(QFile::encodeName(path).constData(), owner.ownerId(), owner.groupId());
    }
    CTransferUrl space = world.space;
    CTransferPath path = space.getPath();
    path.lastSegment() = QStringLiteral("F1");
    space = CDAVLayout::withPath(space, path);
    qint64 handedOn = world.protocol.handedOn;
    for (auto _ : state) {
        for (qint64 from = 1000; from < 1000 + kDavReadMessages; from += 10) {
            const auto position = world.protocol.createLogPos(QString::number(from), kFullPage);
            const ATransfer result = benchDavRun(world.protocol, [&] {
                world.protocol.getLog(QSharedPointer<CSpace>(), space, position, CPath(), 1);
            });
            if (result.isError()) {
                state.SkipWithError("log read failed");
                return;
            }
        }
    }
    handedOn = world.protocol.handedOn - handedOn;
    if (handedOn != state.iterations() * kDavReadMessages)
        state.SkipWithError("not every message was read");
    state.counters["messages/s"] = benchmark::Counter(double(handedOn), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DavReadFullPage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
