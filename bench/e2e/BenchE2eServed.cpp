// The program end to end: real headless clients, each a process with its
// own home and data folder, the registration test server and the log-page
// hosting test server, all on 127.0.0.1.
//
// ChangeToFile: a file written in A's Space folder until it is in place
// with the new content in B's folder, in three parts, each a median over
// the changes: A's side (the write until the server took the append that
// carries it), the wait for B's next log poll (a Space polls its log at
// most every 20 s; reported, not counted) and B's side (the log read that
// returned the append until the file is in place). The server notes when
// it served each log read and append, on the clock every process of the
// machine shares; the clients tell themselves apart by their User-Agent.
//
// IdleMemory: the resident memory (VmRSS) of a client that holds a Space
// of many files, once it is idle (everything synced, no CPU used for a
// while): A makes the Space and uploads every file, is measured, then
// restarted and measured again from what it stored.
//
// Environment: QM_BENCH_E2E_CHANGES (changes measured, default 7),
// QM_BENCH_E2E_FILES (files of the big Space, default 100000).
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include "QmHeadless.h"
#include "QmHeadlessAccount.h"
#include "QmTestUtil.h"

namespace {

const QString kUser = QStringLiteral("alice");
const QString kAgentA = QStringLiteral("qm-bench-A");
const QString kAgentB = QStringLiteral("qm-bench-B");
// Several log polls, or an upload of many files: long, and never a verdict.
constexpr int kLongWaitMs = 6 * 60 * 60 * 1000;
constexpr double kChangeTargetS = 2.0;
constexpr double kMemoryTargetMB = 150.0;
constexpr int kTargetFiles = 100000;

int envNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

qint64 nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A line of the figures, on the console beside the benchmark's table.
void report(const QString& text)
{
    std::cout << text.toStdString() << std::endl;
}

// A field of /proc/<pid>/status ("VmRSS"), in kB; -1 when not there.
qint64 procStatusKb(qint64 pid, const char* field)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The CPU time the process used so far, in clock ticks (user + system).
qint64 cpuTicks(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    // The command name may hold spaces: the fields count from its ')'.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Waits until the process used no more than a tick of CPU over a few
// seconds in a row.
bool waitForNoCpu(qint64 pid)
{
    constexpr int kQuietMs = 5000;
    qint64 last = cpuTicks(pid);
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer sample;
    sample.start();
    return qmWaitFor(
        [&] {
            if (sample.elapsed() < 500)
                return false;
            sample.restart();
            const qint64 now = cpuTicks(pid);
            if (now < 0)
                return true;
            if (now - last > 1)
                quiet.restart();
            last = now;
            return quiet.elapsed() >= kQuietMs;
        },
        kLongWaitMs)
        && cpuTicks(pid) >= 0;
}

// The servers, the clients and their folders for one measurement.
class BenchE2eWorld
{
public:
    ~BenchE2eWorld()
    {
        for (QmHeadlessClient* client : {m_A.get(), m_B.get()})
            if (client)
                client->stop();
    }

    // The servers, the accounts and A logged in.
    QString start()
    {
        if (!m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1))
            return QStringLiteral("the registration test server did not start");
        if (!m_Host.start(QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2))
            return QStringLiteral("the log-page test server did not start");
        m_A = std::make_unique<QmHeadlessClient>(QStringLiteral("A"), m_Dir.path());
        m_B = std::make_unique<QmHeadlessClient>(QStringLiteral("B"), m_Dir.path());
        QString failed = qmHeadlessMakeAccounts(m_Reg, m_Host, kUser, kUser);
        if (failed.isEmpty())
            failed = qmHeadlessPrepare(*m_A, qmHeadlessListGroup(m_Reg), kUser);
        if (failed.isEmpty())
            failed = qmHeadlessLogin(*m_A, kUser);
        if (failed.isEmpty())
            failed = qmHeadlessSetSetting(*m_A, QStringLiteral("http-user-agent"), kAgentA);
        return failed;
    }
    QString createSpace(const QString& name)
    {
        m_SpaceName = name;
        return qmHeadlessCreateSpace(*m_A, name, &m_SpaceA);
    }
    QString joinB()
    {
        QString failed = qmHeadlessPrepare(*m_B, qmHeadlessListGroup(m_Reg), kUser);
        if (failed.isEmpty())
            failed = qmHeadlessJoinOwnSpace(m_Reg, *m_B, kUser, m_SpaceName, folderB(), &m_SpaceB, kLongWaitMs);
        if (failed.isEmpty())
            failed = qmHeadlessSetSetting(*m_B, QStringLiteral("http-user-agent"), kAgentB);
        return failed;
    }
    QString folderA() const { return m_A->spacesFolder() + QLatin1Char('/') + m_SpaceName; }
    QString folderB() const { return m_B->spacesFolder() + QLatin1Char('/') + m_SpaceName; }

    // Puts the bytes in A's folder at once, as an editor saving with a
    // rename does: the client never sees the file half written.
    bool replaceInA(const QString& relative, const QByteArray& bytes) const
    {
        const QString staging = m_A->root() + QStringLiteral("/staging");
        const QString target = folderA() + QLatin1Char('/') + relative;
        return qmWriteFile(staging, bytes) && QDir().mkpath(QFileInfo(target).path())
            && ::rename(QFile::encodeName(staging).constData(), QFile::encodeName(target).constData()) == 0;
    }

    // The log reads and appends the server served from the time on.
    QJsonArray logAccesses(qint64 sinceUs)
    {
        const QByteArray line = m_Host.ask("logaccess " + QByteArray::number(sinceUs));
        if (!line.startsWith("logaccess "))
            return {};
        return QJsonDocument::fromJson(line.mid(10)).array();
    }

    QmHeadlessClient& a() { return *m_A; }
    QmHeadlessClient& b() { return *m_B; }
    quint32 spaceA() const { return m_SpaceA; }

private:
    QmTestDir m_Dir;
    QmHeadlessServerProcess m_Reg;
    QmHeadlessServerProcess m_Host;
    std::unique_ptr<QmHeadlessClient> m_A;
    std::unique_ptr<QmHeadlessClient> m_B;
    QString m_SpaceName;
    quint32 m_SpaceA = 0;
    quint32 m_SpaceB = 0;
};

// One change's parts, in seconds; negative when the server's notes did not
// show it.
struct ChangeParts
{
    double aSide = -1;
    double pollWait = -1;
    double bSide = -1;
};

// From the server's notes: B's read is its last read with bytes before the
// file was in place; the append it brought is A's latest append that read
// covered (else A's latest append before it).
ChangeParts changeParts(const QJsonArray& accesses, qint64 writtenUs, qint64 inPlaceUs)
{
    QJsonObject read;
    for (const QJsonValue& value : accesses) {
        const QJsonObject access = value.toObject();
        const qint64 t = qint64(access.value(QStringLiteral("t")).toDouble());
        if (access.value(QStringLiteral("op")).toString() == QLatin1String("read")
            && access.value(QStringLiteral("agent")).toString() == kAgentB && t <= inPlaceUs)
            read = access;
    }
    if (read.isEmpty())
        return {};
    const qint64 readUs = qint64(read.value(QStringLiteral("t")).toDouble());
    QJsonObject covered;
    QJsonObject latest;
    for (const QJsonValue& value : accesses) {
        const QJsonObject access = value.toObject();
        const qint64 t = qint64(access.value(QStringLiteral("t")).toDouble());
        if (access.value(QStringLiteral("op")).toString() != QLatin1String("append")
            || access.value(QStringLiteral("agent")).toString() != kAgentA || t < writtenUs || t > readUs)
            continue;
        latest = access;
        if (access.value(QStringLiteral("path")) == read.value(QStringLiteral("path"))
            && access.value(QStringLiteral("from")).toDouble() >= read.value(QStringLiteral("from")).toDouble()
            && access.value(QStringLiteral("to")).toDouble() <= read.value(QStringLiteral("to")).toDouble())
            covered = access;
    }
    const QJsonObject append = covered.isEmpty() ? latest : covered;
    if (append.isEmpty())
        return {};
    const qint64 appendUs = qint64(append.value(QStringLiteral("t")).toDouble());
    ChangeParts parts;
    parts.aSide = double(appendUs - writtenUs) / 1e6;
    parts.pollWait = double(readUs - appendUs) / 1e6;
    parts.bSide = double(inPlaceUs - readUs) / 1e6;
    return parts;
}

void BM_ChangeToFile(benchmark::State& state)
{
    BenchE2eWorld world;
    const QString file = QStringLiteral("notes/change.txt");
    QString failed = world.start();
    if (failed.isEmpty())
        failed = world.createSpace(QStringLiteral("Latency"));
    // B joins a Space that already holds the file, then both are in step.
    if (failed.isEmpty() && !world.replaceInA(file, "the first words\n"))
        failed = QStringLiteral("the file was not written in A's folder");
    if (failed.isEmpty() && !qmWaitFor([&] { return qmHeadlessAllSynced(world.a(), world.spaceA(), 2); }, kLongWaitMs))
        failed = QStringLiteral("A did not upload the first file:\n") + world.a().output();
    if (failed.isEmpty())
        failed = world.joinB();
    const QString fileB = world.folderB() + QLatin1Char('/') + file;
    if (failed.isEmpty()
        && !qmWaitFor([&] { return qmReadFile(fileB) == "the first words\n"; }, kLongWaitMs))
        failed = QStringLiteral("B did not receive the first file:\n") + world.b().output();
    if (!failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    std::vector<double> aSides;
    std::vector<double> waits;
    std::vector<double> bSides;
    int change = 0;
    for (auto _ : state) {
        const QByteArray bytes = QStringLiteral("change %1, %2\n")
                                     .arg(++change)
                                     .arg(QRandomGenerator::global()->generate64())
                                     .toUtf8();
        const qint64 writtenUs = nowUs();
        if (!world.replaceInA(file, bytes)) {
            state.SkipWithError("the change was not written in A's folder");
            return;
        }
        if (!qmWaitFor([&] { return qmReadFile(fileB) == bytes; }, kLongWaitMs)) {
            state.SkipWithError("the change did not reach B");
            return;
        }
        const qint64 inPlaceUs = nowUs();
        const ChangeParts parts = changeParts(world.logAccesses(writtenUs), writtenUs, inPlaceUs);
        if (parts.aSide < 0) {
            state.SkipWithError("the server saw no append of A's read by B for the change");
            return;
        }
        aSides.push_back(parts.aSide);
        waits.push_back(parts.pollWait);
        bSides.push_back(parts.bSide);
        state.SetIterationTime(parts.aSide + parts.bSide);
        report(QStringLiteral("change %1: A's side %2 s, wait for B's poll %3 s, B's side %4 s")
                   .arg(change)
                   .arg(parts.aSide, 0, 'f', 3)
                   .arg(parts.pollWait, 0, 'f', 3)
                   .arg(parts.bSide, 0, 'f', 3));
    }
    const double aSide = median(aSides);
    const double bSide = median(bSides);
    const double wait = median(waits);
    state.counters["a_side_s"] = aSide;
    state.counters["b_side_s"] = bSide;
    state.counters["counted_s"] = aSide + bSide;
    state.counters["poll_wait_s"] = wait;
    report(QStringLiteral("change on A to file on B (median of %1 changes): A's side %2 s + B's side %3 s = %4 s, "
                          "target < %5 s (%6); the wait for B's log poll %7 s is not counted")
               .arg(aSides.size())
               .arg(aSide, 0, 'f', 3)
               .arg(bSide, 0, 'f', 3)
               .arg(aSide + bSide, 0, 'f', 3)
               .arg(kChangeTargetS, 0, 'f', 1)
               .arg(aSide + bSide < kChangeTargetS ? QStringLiteral("met") : QStringLiteral("NOT met"))
               .arg(wait, 0, 'f', 3));
}

// The Space's files: a hundred folders, each with its share of small files
// of their own content.
bool writeManyFiles(const QString& folder, int files)
{
    constexpr int kFolders = 100;
    for (int i = 0; i < files; ++i) {
        const QString path = QStringLiteral("%1/d%2/f%3.txt").arg(folder).arg(i % kFolders, 3, 10, QLatin1Char('0')).arg(i, 6, 10, QLatin1Char('0'));
        if (!qmWriteFile(path, QByteArray("file ") + QByteArray::number(i) + '\n'))
            return false;
    }
    return true;
}

// Waits until the client holds every entry synced and then uses no CPU;
// the Space's state is asked for seldom, as each ask walks every entry.
bool waitUntilIdle(QmHeadlessClient& client, quint32 spaceID, int entries)
{
    QElapsedTimer asked;
    bool first = true;
    const bool synced = qmWaitFor(
        [&] {
            if (!client.isRunning())
                return true;
            if (!first && asked.elapsed() < 15000)
                return false;
            first = false;
            asked.restart();
            return qmHeadlessAllSynced(client, spaceID, entries);
        },
        kLongWaitMs);
    return synced && client.isRunning() && waitForNoCpu(client.pid());
}

void BM_IdleMemory(benchmark::State& state)
{
    const int files = envNumber("QM_BENCH_E2E_FILES", kTargetFiles);
    // The hundred folders are entries too.
    const int entries = files + std::min(files, 100);
    BenchE2eWorld world;
    QString failed = world.start();
    if (failed.isEmpty())
        failed = world.createSpace(QStringLiteral("Many files"));
    if (!failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        QElapsedTimer made;
        made.start();
        if (!writeManyFiles(world.folderA(), files)) {
            state.SkipWithError("the files were not written in A's folder");
            return;
        }
        const double writtenS = made.elapsed() / 1000.0;
        if (!waitUntilIdle(world.a(), world.spaceA(), entries)) {
            state.SkipWithError(QString(QStringLiteral("A did not upload the Space:\n") + world.a().output().right(4000)).toStdString().c_str());
            return;
        }
        const double madeS = made.elapsed() / 1000.0;
        report(QStringLiteral("the Space of %1 files (in 100 folders, a few bytes each) was made by writing them "
                              "in A's Space folder (%2 s) and A's own upload of every file through the log-page "
                              "server until A was idle: %3 s in all (%4 files/s)")
                   .arg(files)
                   .arg(writtenS, 0, 'f', 1)
                   .arg(madeS, 0, 'f', 1)
                   .arg(files / std::max(madeS, 0.001), 0, 'f', 1));
        const double afterUploadMB = procStatusKb(world.a().pid(), "VmRSS") / 1024.0;
        const double afterUploadPeakMB = procStatusKb(world.a().pid(), "VmHWM") / 1024.0;
        // Measured again from what the client stored: a restart, as after
        // a reboot, and idle again.
        if (world.a().stop() != 0) {
            state.SkipWithError("A did not stop cleanly");
            return;
        }
        world.a().start();
        QElapsedTimer restarted;
        restarted.start();
        if (!world.a().waitUntilServing() || !waitUntilIdle(world.a(), world.spaceA(), entries)) {
            state.SkipWithError(QString(QStringLiteral("A did not come back idle:\n") + world.a().output().right(4000)).toStdString().c_str());
            return;
        }
        const double idleMB = procStatusKb(world.a().pid(), "VmRSS") / 1024.0;
        const double idlePeakMB = procStatusKb(world.a().pid(), "VmHWM") / 1024.0;
        state.counters["files"] = files;
        state.counters["made_s"] = madeS;
        state.counters["rss_after_upload_MB"] = afterUploadMB;
        state.counters["rss_idle_restarted_MB"] = idleMB;
        state.counters["rss_peak_restarted_MB"] = idlePeakMB;
        report(QStringLiteral("idle resident memory of A holding %1 files: %2 MB after its upload (peak %3 MB); "
                              "%4 MB after a restart, idle again in %5 s (peak %6 MB); target < %7 MB (%8)")
                   .arg(files)
                   .arg(afterUploadMB, 0, 'f', 1)
                   .arg(afterUploadPeakMB, 0, 'f', 1)
                   .arg(idleMB, 0, 'f', 1)
                   .arg(restarted.elapsed() / 1000.0, 0, 'f', 1)
                   .arg(idlePeakMB, 0, 'f', 1)
                   .arg(kMemoryTargetMB, 0, 'f', 0)
                   .arg(files < kTargetFiles ? QStringLiteral("the target is for %1 files").arg(kTargetFiles)
                           : std::max(idleMB, afterUploadMB) < kMemoryTargetMB ? QStringLiteral("met")
                                                                               : QStringLiteral("NOT met")));
    }
}

} // namespace

BENCHMARK(BM_ChangeToFile)
    ->Iterations(envNumber("QM_BENCH_E2E_CHANGES", 7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleMemory)->Iterations(1)->Unit(benchmark::kSecond);
