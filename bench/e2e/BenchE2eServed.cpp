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
// while): A makes the Space and uploads every file, is measured, again a
// minute later, then restarted and measured again from what it stored;
// three runs (QM_BENCH_E2E_MEMORY_RUNS), each in a world of its own, and the
// target must hold in every one.
//
// EditRootVsSubfolder: one-line edits of a file in the root folder and of
// one in a sub-folder of a Space of 22,000 files (QM_BENCH_E2E_EDIT_FILES)
// in a hundred sub-folders, taking turns (QM_BENCH_E2E_EDITS each, default
// 5): A's side of each and its CPU time.
//
// The desktop program, on a virtual X server (QM_BENCH_E2E_DISPLAY names the
// one scripts/bench-e2e.sh started; else each run starts its own), run on the
// home and data folder a headless client of the same user left:
//
// GuiStartToMainWindow: from just before the program's process is started
// until the first frame that shows the Space list with both Spaces of a
// database like the one the GUI scenario leaves (two Spaces, a member,
// a file with two versions, a comment), as the program's frame log
// (QM_GUI_FRAME_LOG) gives the swap's time. It includes the process start,
// the libraries' loading, the QML engine and window, the kernel's start on
// the database and the Space list's fetch and first drawing; the screen
// recorder is off. Median over the starts, after an untimed first one.
//
// GuiIdleMemory: VmRSS of the program holding the big Space of IdleMemory
// with the Space's root folder shown, once it used no CPU for a while.
//
// GuiRefreshWhileCreatingSpace: a file put into a folder of 10,000 files
// the program shows, until the first frame that shows its row (the
// kernel's notice of the file, the change's way to the window, the folder's
// fetch, the model's merge and the drawing); medians without and with a
// Space creation of the window's own waiting on the hosting server, which
// holds back its answers to POST requests meanwhile. The difference says
// whether the creation holds up the list's fetches.
//
// Environment: QM_BENCH_E2E_CHANGES (changes measured, default 7),
// QM_BENCH_E2E_FILES (files of the big Space, default 100000),
// QM_BENCH_E2E_STARTS (timed starts, default 5), QM_BENCH_E2E_REFRESHES
// (files added in each half of the refresh figure, default 5).
#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

#include <signal.h>
#include <unistd.h>

#include "QmGuiNewUser.h"
#include "QmGuiSession.h"
#include "QmGuiTestSetup.h"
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
// The edits' Space: about as many files as a user's Space of a gigabyte and ten thousand small files.
constexpr int kEditTreeFiles = 22000;
constexpr double kEditTargetS = 4.2;
const QString kPeerUser = QStringLiteral("bob");
constexpr double kGuiStartTargetS = 1.5;
constexpr double kGuiMemoryTargetMB = 250.0;
constexpr double kRefreshDifferenceTargetMs = 100.0;
constexpr int kFolderFiles = 10000;
// A screen of the window comes within seconds; far more on a loaded machine.
constexpr int kScreenWaitMs = 5 * 60 * 1000;
// How long a figure of the window waits for it to become quiet before it
// goes on all the same.
constexpr int kQuietWaitMs = 60 * 1000;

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
// seconds in a row; false when it did not within the time or ended.
bool waitForNoCpu(qint64 pid, int quietMs = 5000, int timeoutMs = kLongWaitMs)
{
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
            return quiet.elapsed() >= quietMs;
        },
        timeoutMs)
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

    // The servers, the accounts and A logged in; B is A's second device, or
    // a device of the peer user.
    QString start(const QString& peerUser = kUser)
    {
        if (!m_Reg.start(QStringLiteral(QM_REG_TEST_SERVER), {kQmHeadlessRegServerName}, 1))
            return QStringLiteral("the registration test server did not start");
        if (!m_Host.start(QStringLiteral(QM_LOG_PAGE_SERVER), {}, 2))
            return QStringLiteral("the log-page test server did not start");
        m_A = std::make_unique<QmHeadlessClient>(QStringLiteral("A"), m_Dir.path());
        m_B = std::make_unique<QmHeadlessClient>(QStringLiteral("B"), m_Dir.path());
        QString failed = qmHeadlessMakeAccounts(m_Reg, m_Host, kUser, peerUser);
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

    QmHeadlessServerProcess& reg() { return m_Reg; }
    QmHeadlessServerProcess& host() { return m_Host; }
    QString root() const { return m_Dir.path(); }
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

// The big Space: A makes it and uploads every file until it is idle; the
// time that took in *madeS. Empty when it went well, else what failed.
QString makeBigSpace(BenchE2eWorld& world, int files, double* madeS)
{
    // The hundred folders are entries too.
    const int entries = files + std::min(files, 100);
    QString failed = world.start();
    if (failed.isEmpty())
        failed = world.createSpace(QStringLiteral("Many files"));
    if (!failed.isEmpty())
        return failed;
    QElapsedTimer made;
    made.start();
    if (!writeManyFiles(world.folderA(), files))
        return QStringLiteral("the files were not written in A's folder");
    const double writtenS = made.elapsed() / 1000.0;
    if (!waitUntilIdle(world.a(), world.spaceA(), entries))
        return QStringLiteral("A did not upload the Space:\n") + world.a().output().right(4000);
    *madeS = made.elapsed() / 1000.0;
    report(QStringLiteral("the Space of %1 files (in 100 folders, a few bytes each) was made by writing them "
                          "in A's Space folder (%2 s) and A's own upload of every file through the log-page "
                          "server until A was idle: %3 s in all (%4 files/s)")
               .arg(files)
               .arg(writtenS, 0, 'f', 1)
               .arg(*madeS, 0, 'f', 1)
               .arg(files / std::max(*madeS, 0.001), 0, 'f', 1));
    return QString();
}

// The resident memory of a client: once every file is up and it is idle,
// again a minute later, and after a restart from what it stored. Empty when
// it went well, else what failed.
struct IdleFigures
{
    double madeS = 0;
    double afterUploadMB = 0;
    double afterUploadPeakMB = 0;
    double minuteLaterMB = 0;
    double restartedMB = 0;
    double restartedPeakMB = 0;
    double restartedS = 0;
};

QString measureIdleMemory(int files, IdleFigures* figures)
{
    const int entries = files + std::min(files, 100);
    BenchE2eWorld world;
    QString failed = makeBigSpace(world, files, &figures->madeS);
    if (!failed.isEmpty())
        return failed;
    figures->afterUploadMB = procStatusKb(world.a().pid(), "VmRSS") / 1024.0;
    figures->afterUploadPeakMB = procStatusKb(world.a().pid(), "VmHWM") / 1024.0;
    // What the upload took must be given back within a minute.
    QElapsedTimer minute;
    minute.start();
    qmWaitFor([&] { return minute.elapsed() >= 60000 || !world.a().isRunning(); }, 120000);
    figures->minuteLaterMB = procStatusKb(world.a().pid(), "VmRSS") / 1024.0;
    // Measured again from what the client stored: a restart, as after a
    // reboot, and idle again.
    if (world.a().stop() != 0)
        return QStringLiteral("A did not stop cleanly");
    world.a().start();
    QElapsedTimer restarted;
    restarted.start();
    if (!world.a().waitUntilServing() || !waitUntilIdle(world.a(), world.spaceA(), entries))
        return QStringLiteral("A did not come back idle:\n") + world.a().output().right(4000);
    figures->restartedS = restarted.elapsed() / 1000.0;
    figures->restartedMB = procStatusKb(world.a().pid(), "VmRSS") / 1024.0;
    figures->restartedPeakMB = procStatusKb(world.a().pid(), "VmHWM") / 1024.0;
    return QString();
}

// Each run in a world of its own (servers, clients, folders); the target
// holds only when it holds in every run.
void BM_IdleMemory(benchmark::State& state)
{
    const int files = envNumber("QM_BENCH_E2E_FILES", kTargetFiles);
    const int runs = envNumber("QM_BENCH_E2E_MEMORY_RUNS", 3);
    for (auto _ : state) {
        double worstMB = 0;
        for (int run = 1; run <= runs; ++run) {
            IdleFigures f;
            const QString failed = measureIdleMemory(files, &f);
            if (!failed.isEmpty()) {
                state.SkipWithError(failed.toStdString().c_str());
                return;
            }
            const double runWorstMB = std::max({f.afterUploadMB, f.minuteLaterMB, f.restartedMB});
            worstMB = std::max(worstMB, runWorstMB);
            state.counters[QStringLiteral("run%1_after_upload_MB").arg(run).toStdString()] = f.afterUploadMB;
            state.counters[QStringLiteral("run%1_minute_later_MB").arg(run).toStdString()] = f.minuteLaterMB;
            state.counters[QStringLiteral("run%1_restarted_MB").arg(run).toStdString()] = f.restartedMB;
            report(QStringLiteral("run %1 of %2: idle resident memory of A holding %3 files: %4 MB after its upload "
                                  "(peak %5 MB, made in %6 s), %7 MB a minute later; %8 MB after a restart, idle "
                                  "again in %9 s (peak %10 MB)")
                       .arg(run)
                       .arg(runs)
                       .arg(files)
                       .arg(f.afterUploadMB, 0, 'f', 1)
                       .arg(f.afterUploadPeakMB, 0, 'f', 1)
                       .arg(f.madeS, 0, 'f', 1)
                       .arg(f.minuteLaterMB, 0, 'f', 1)
                       .arg(f.restartedMB, 0, 'f', 1)
                       .arg(f.restartedS, 0, 'f', 1)
                       .arg(f.restartedPeakMB, 0, 'f', 1));
        }
        state.counters["files"] = files;
        state.counters["rss_worst_MB"] = worstMB;
        report(QStringLiteral("idle resident memory over %1 runs: %2 MB at the most (after the upload, a minute "
                              "later or after a restart); target < %3 MB in every run (%4)")
                   .arg(runs)
                   .arg(worstMB, 0, 'f', 1)
                   .arg(kMemoryTargetMB, 0, 'f', 0)
                   .arg(files < kTargetFiles ? QStringLiteral("the target is for %1 files").arg(kTargetFiles)
                           : worstMB < kMemoryTargetMB ? QStringLiteral("met")
                                                       : QStringLiteral("NOT met")));
    }
}

// The first append A made at or after the time, -1 when none yet.
qint64 firstAppendOfA(const QJsonArray& accesses, qint64 sinceUs)
{
    qint64 first = -1;
    for (const QJsonValue& value : accesses) {
        const QJsonObject access = value.toObject();
        const qint64 t = qint64(access.value(QStringLiteral("t")).toDouble());
        if (access.value(QStringLiteral("op")).toString() == QLatin1String("append")
            && access.value(QStringLiteral("agent")).toString() == kAgentA && t >= sinceUs
            && (first < 0 || t < first))
            first = t;
    }
    return first;
}

// One-line edits of a file in the Space's root folder and of one in a
// sub-folder of a Space of many files in a hundred sub-folders, one after
// the other: A's side of each (the write until the server took A's append
// that carries it) and A's CPU time for it. The root's edit must cost no
// more than the sub-folder's: the two quiet periods (the scan's and the
// message builder's, 2 s each) and a little more.
void BM_EditRootVsSubfolder(benchmark::State& state)
{
    const int files = envNumber("QM_BENCH_E2E_EDIT_FILES", kEditTreeFiles);
    const int edits = envNumber("QM_BENCH_E2E_EDITS", 5);
    const int entries = files + std::min(files, 100) + 2;
    const QStringList targets{QStringLiteral("root.txt"), QStringLiteral("d000/edited.txt")};
    const QStringList names{QStringLiteral("root folder"), QStringLiteral("sub-folder")};
    const double tick = double(::sysconf(_SC_CLK_TCK));
    for (auto _ : state) {
        BenchE2eWorld world;
        double madeS = 0;
        QString failed = makeBigSpace(world, files, &madeS);
        for (const QString& target : targets) {
            if (failed.isEmpty() && !world.replaceInA(target, "the first words\n"))
                failed = QStringLiteral("the file was not written in A's folder");
        }
        if (failed.isEmpty() && !waitUntilIdle(world.a(), world.spaceA(), entries))
            failed = QStringLiteral("A did not upload the files to edit:\n") + world.a().output().right(4000);
        std::vector<double> sides[2];
        std::vector<double> cpus[2];
        for (int i = 0; failed.isEmpty() && i < 2 * edits; ++i) {
            const int which = i % 2;
            const qint64 ticksBefore = cpuTicks(world.a().pid());
            const qint64 writtenUs = nowUs();
            const QByteArray bytes =
                QStringLiteral("edit %1, %2\n").arg(i).arg(QRandomGenerator::global()->generate64()).toUtf8();
            if (!world.replaceInA(targets.at(which), bytes)) {
                failed = QStringLiteral("the edit was not written in A's folder");
                break;
            }
            qint64 appendUs = -1;
            if (!qmWaitFor(
                    [&] {
                        appendUs = firstAppendOfA(world.logAccesses(writtenUs), writtenUs);
                        return appendUs >= 0;
                    },
                    kLongWaitMs)) {
                failed = QStringLiteral("A sent no append for the edit");
                break;
            }
            // The edit's work is over once A is quiet again.
            waitForNoCpu(world.a().pid(), 3000);
            const double cpuS = double(cpuTicks(world.a().pid()) - ticksBefore) / tick;
            const double sideS = double(appendUs - writtenUs) / 1e6;
            sides[which].push_back(sideS);
            cpus[which].push_back(cpuS);
            report(QStringLiteral("edit %1 in the %2: A's side %3 s, A's CPU %4 s")
                       .arg(i + 1)
                       .arg(names.at(which))
                       .arg(sideS, 0, 'f', 3)
                       .arg(cpuS, 0, 'f', 2));
        }
        if (!failed.isEmpty()) {
            state.SkipWithError(failed.toStdString().c_str());
            return;
        }
        const double rootS = median(sides[0]);
        const double subS = median(sides[1]);
        const double rootCpu = median(cpus[0]);
        const double subCpu = median(cpus[1]);
        state.SetIterationTime(rootS);
        state.counters["root_side_s"] = rootS;
        state.counters["subfolder_side_s"] = subS;
        state.counters["root_cpu_s"] = rootCpu;
        state.counters["subfolder_cpu_s"] = subCpu;
        // "No more": within a tenth of a second of the sub-folder's side.
        const bool met = rootS <= kEditTargetS && rootS <= subS + 0.1;
        report(QStringLiteral("one-line edit in a Space of %1 files (medians of %2): root folder %3 s (CPU %4 s), "
                              "sub-folder %5 s (CPU %6 s); target: the root's at most the sub-folder's and at "
                              "most %7 s (%8)")
                   .arg(files)
                   .arg(edits)
                   .arg(rootS, 0, 'f', 3)
                   .arg(rootCpu, 0, 'f', 2)
                   .arg(subS, 0, 'f', 3)
                   .arg(subCpu, 0, 'f', 2)
                   .arg(kEditTargetS, 0, 'f', 1)
                   .arg(met ? QStringLiteral("met") : QStringLiteral("NOT met")));
    }
}

// ---- The desktop program

// The time of the first frame-log line from `from` on that brought the text
// into view, -1 when none did yet. A line reads
// "frame shown <microseconds> new: a | b".
qint64 firstShownUs(const QString& output, int from, const QString& text)
{
    const QString prefix = QStringLiteral("frame shown ");
    const QString added = QStringLiteral(" new: ");
    for (int at = output.indexOf(prefix, from); at >= 0; at = output.indexOf(prefix, at + 1)) {
        const int end = output.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            break;
        const QString line = output.mid(at + prefix.size(), end - at - prefix.size());
        const int cut = line.indexOf(added);
        if (cut > 0 && line.mid(cut + added.size()).split(QStringLiteral(" | ")).contains(text))
            return line.left(cut).toLongLong();
    }
    return -1;
}

// The desktop program of A's user (its home, runtime folder, settings file and
// data folder) on the virtual display, telling each frame's new texts; where
// a run clicks its way through the window, it records the screens too.
class BenchGuiWindow
{
public:
    BenchGuiWindow(const QString& folder, bool records)
        : m_Session(folder)
    {
        m_Session.setProgramVariable(QStringLiteral("QM_GUI_FRAME_LOG"), QStringLiteral("1"));
        if (!records) {
            m_Session.setProgramVariable(QStringLiteral("QM_GUI_SCREENSHOT_DIR"), QString());
            m_Session.setProgramVariable(QStringLiteral("QM_GUI_SCREEN_LOG"), QString());
        }
    }
    BenchGuiWindow(const BenchGuiWindow&) = delete;
    BenchGuiWindow& operator=(const BenchGuiWindow&) = delete;

    // The display scripts/bench-e2e.sh started, else one of its own; empty
    // when it went well.
    QString startDisplay()
    {
        const QString missing = qmGuiMissingTool();
        if (!missing.isEmpty())
            return missing + QStringLiteral(" is missing (scripts/setup-deps.sh installs it)");
        const QString shared = qEnvironmentVariable("QM_BENCH_E2E_DISPLAY");
        const bool up = shared.isEmpty() ? m_Session.startDisplay() : m_Session.useDisplay(shared);
        return up ? QString() : QStringLiteral("the virtual X server or its notification area did not start");
    }
    // Starts the program in the user's upright window, without the
    // introduction and the tutorial; the time just before in *startedUs.
    bool start(const QmHeadlessClient& user, qint64* startedUs = nullptr)
    {
        qmGuiUprightWindow(user.home());
        m_From = m_Session.output().size();
        const qint64 now = nowUs();
        if (startedUs)
            *startedUs = now;
        return m_Session.startProgram(user, user.root() + QStringLiteral("/shared/quillmere.ini"),
            {QStringLiteral("--show-introduction=false"), QStringLiteral("--show-tutorial=false")});
    }
    // Waits for the first frame since the start that showed the text; its
    // time, -1 when none came.
    qint64 waitShown(const QString& text, int timeoutMs = kScreenWaitMs)
    {
        qint64 shown = -1;
        qmWaitFor(
            [&] {
                shown = firstShownUs(m_Session.output(), m_From, text);
                return shown >= 0 || !m_Session.isRunning();
            },
            timeoutMs);
        return shown;
    }
    // The window's own first frame after its start, in ms as it reports it
    // (-1: not reported).
    qint64 firstFrameMs() const
    {
        const QString output = m_Session.output();
        const int at = output.indexOf(QStringLiteral("first frame after "), m_From);
        return at < 0 ? -1 : output.mid(at + 18).section(QLatin1Char(' '), 0, 0).toLongLong();
    }
    // SIGTERM, a quit in order; whether it ended with 0.
    bool stop()
    {
        if (m_Session.isRunning())
            ::kill(pid_t(m_Session.pid()), SIGTERM);
        return m_Session.waitForExit(300000) == 0;
    }
    QmGuiSession& session() { return m_Session; }
    qint64 pid() const { return m_Session.pid(); }
    QString failure(const QString& what) const
    {
        return what + QStringLiteral("; the program's output:\n") + m_Session.output().right(4000);
    }

    // Runs the action and waits for the record it brings with the texts.
    bool step(const QString& record, const std::function<bool()>& action, const QStringList& keyTexts = {})
    {
        m_Session.forget(record);
        return action() && m_Session.await(record, keyTexts, kScreenWaitMs);
    }
    // The Space list's record once it names the Space: a record taken
    // before its rows came is taken again by showing the create page over
    // the list and closing it. Empty when it never named it.
    QString spaceList(const QString& space)
    {
        const QStringList lists {QStringLiteral("activeSpacesScreen"), QStringLiteral("spaces")};
        for (int round = 0; round < 30 && m_Session.isRunning(); ++round) {
            QString shown;
            qmWaitFor(
                [&] {
                    for (const QString& list : lists)
                        if (m_Session.textList(list).contains(space))
                            shown = list;
                    return !shown.isEmpty() || !m_Session.isRunning();
                },
                round == 0 ? kScreenWaitMs : 5000);
            if (!shown.isEmpty())
                return shown;
            for (const QString& list : lists)
                if (m_Session.hasPicture(list)
                    && step(QStringLiteral("createSpaceScreen"),
                        [&] { return m_Session.click(list, QStringLiteral("Create Space"), 1, true); })
                    && step(lists.first(), [&] { return m_Session.press(QStringLiteral("Escape")); }))
                    break;
        }
        return QString();
    }
    // Opens the entry (a Space of the list or a folder of the record) and
    // waits for the record of the folder it shows, which lists the text.
    // A folder's record taken before its rows came is taken again by
    // showing it as a grid and back.
    bool open(const QString& from, const QString& entry, const QString& record, const QString& keyText)
    {
        if (!step(record, [&] { return m_Session.click(from, entry); }))
            return false;
        for (int round = 0; round < 30 && m_Session.isRunning(); ++round) {
            if (m_Session.textList(record).contains(keyText))
                return true;
            if (!step(record + QStringLiteral("-grid"), [&] { return m_Session.click(record, QStringLiteral("Grid")); })
                || !step(record, [&] { return m_Session.click(record + QStringLiteral("-grid"), QStringLiteral("List")); }))
                return false;
        }
        return false;
    }

private:
    QmGuiSession m_Session;
    int m_From = 0;
};

// The Space's files written by A and uploaded until A is idle; empty when it
// went well.
QString uploadAll(BenchE2eWorld& world, quint32 spaceID, int entries)
{
    if (!waitUntilIdle(world.a(), spaceID, entries))
        return QStringLiteral("A did not upload the Space:\n") + world.a().output().right(4000);
    return QString();
}

// A comment on the file's current version, written into the stopped
// client's database as the synchronizer stores one that came from a peer.
bool addComment(const QString& dataFolder, quint32 fileID, const QString& text)
{
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(dataFolder + QStringLiteral("/quillmere.sqlite"));
    bool ok = false;
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 60000);
        sqlite3_stmt* statement = nullptr;
        const char* const sql
            = "INSERT INTO tbl_comment (SpaceID, FileID, VersionID, CreatorID, CreateTime, GlobalID, Comment) "
              "SELECT v.SpaceID, v.FileID, v.ID, v.CreatorID, v.CreateTime, ?2, ?3 FROM tbl_version v, tbl_file f "
              "WHERE f.ID = ?1 AND v.ID = f.CurrentVersionID";
        const QByteArray globalID = QByteArray("qmbench-comment-").append(QByteArray::number(fileID));
        const QByteArray utf8 = text.toUtf8();
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(statement, 1, sqlite3_int64(fileID));
            sqlite3_bind_text(statement, 2, globalID.constData(), globalID.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(statement, 3, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            ok = sqlite3_step(statement) == SQLITE_DONE && sqlite3_changes(db) == 1;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return ok;
}

// The file's ID as A's getFolderContentState gives it, 0 when not listed.
quint32 fileIdOf(const QmHeadlessClient& client, quint32 spaceID, const QString& relative)
{
    return quint32(qmHeadlessContentState(client, spaceID).value(relative).value(QStringLiteral("fileId")).toInt());
}

// A's database as the GUI scenario leaves one: "Team Notes" with a file of
// two versions and a comment on it, bob invited and joined as a member, and
// a second Space "Plans". A and B are stopped at the end.
QString makeScenarioDatabase(BenchE2eWorld& world)
{
    const QString notes = QStringLiteral("notes.txt");
    QString failed = world.start(kPeerUser);
    if (failed.isEmpty())
        failed = world.createSpace(QStringLiteral("Team Notes"));
    if (failed.isEmpty() && !world.replaceInA(notes, "first words\n"))
        failed = QStringLiteral("the file was not written in A's folder");
    if (failed.isEmpty())
        failed = uploadAll(world, world.spaceA(), 1);
    quint32 fileID = 0;
    if (failed.isEmpty() && (fileID = fileIdOf(world.a(), world.spaceA(), notes)) == 0)
        failed = QStringLiteral("A does not list the file");
    if (failed.isEmpty() && !world.replaceInA(notes, "first words\nsecond words\n"))
        failed = QStringLiteral("the second version was not written in A's folder");
    if (failed.isEmpty()
        && !qmWaitFor(
            [&] {
                return qmHeadlessFileVersions(world.a().dataFolder(), fileID).fingerprints.size() >= 2
                    && qmHeadlessAllSynced(world.a(), world.spaceA(), 1);
            },
            kLongWaitMs))
        failed = QStringLiteral("A did not upload the second version:\n") + world.a().output().right(4000);
    // bob's device logs in (the server takes its keys), A invites him and he
    // joins.
    if (failed.isEmpty())
        failed = qmHeadlessPrepare(world.b(), qmHeadlessListGroup(world.reg()), kPeerUser);
    if (failed.isEmpty())
        failed = qmHeadlessLogin(world.b(), kPeerUser);
    if (failed.isEmpty()
        && !qmWaitFor([&] { return world.reg().ask("keys " + kPeerUser.toUtf8()) != "count 0"; }, kLongWaitMs))
        failed = QStringLiteral("the registration server has no keys of bob's device");
    if (failed.isEmpty()) {
        const QmApiReply invited = world.a().askJson(QStringLiteral("inviteMember"),
            QJsonDocument(QJsonArray {QJsonObject {{QStringLiteral("spaceId"), qint64(world.spaceA())},
                {QStringLiteral("name"), kPeerUser}, {QStringLiteral("text"), QStringLiteral("from alice")}}}));
        if (!invited.json().array().at(0).toObject().value(QStringLiteral("result")).toBool())
            failed = QStringLiteral("A's invitation failed: ") + QString::fromUtf8(invited.body);
    }
    quint32 offered = 0;
    if (failed.isEmpty()
        && !qmWaitFor([&] { return (offered = qmHeadlessOfferedID(world.b(), QStringLiteral("Team Notes"))) != 0; },
            kLongWaitMs))
        failed = QStringLiteral("bob was offered no Space:\n") + world.b().output().right(4000);
    quint32 joined = 0;
    if (failed.isEmpty())
        failed = qmHeadlessJoinOffered(world.b(), offered,
            world.b().spacesFolder() + QStringLiteral("/Team Notes"), &joined);
    if (failed.isEmpty()
        && !qmWaitFor([&] { return QFile::exists(world.b().spacesFolder() + QStringLiteral("/Team Notes/") + notes); },
            kLongWaitMs))
        failed = QStringLiteral("bob's folder did not receive the file:\n") + world.b().output().right(4000);
    quint32 plans = 0;
    if (failed.isEmpty())
        failed = qmHeadlessCreateSpace(world.a(), QStringLiteral("Plans"), &plans);
    if (failed.isEmpty()
        && !qmWriteFile(world.a().spacesFolder() + QStringLiteral("/Plans/plan.txt"), "the plan\n"))
        failed = QStringLiteral("the plan was not written");
    if (failed.isEmpty())
        failed = uploadAll(world, plans, 1);
    if (failed.isEmpty() && (world.a().stop() != 0 || world.b().stop() != 0))
        failed = QStringLiteral("A or B did not stop cleanly");
    if (failed.isEmpty() && !addComment(world.a().dataFolder(), fileID, QStringLiteral("Looks good")))
        failed = QStringLiteral("the comment was not written");
    return failed;
}

void BM_GuiStartToMainWindow(benchmark::State& state)
{
    BenchE2eWorld world;
    QString failed = makeScenarioDatabase(world);
    BenchGuiWindow window(world.root() + QStringLiteral("/window-start"), false);
    if (failed.isEmpty())
        failed = window.startDisplay();
    // The first start is not timed: the window's settings and the
    // program's caches are made then.
    if (failed.isEmpty()
        && (!window.start(world.a()) || window.waitShown(QStringLiteral("Team Notes")) < 0
            || window.waitShown(QStringLiteral("Plans")) < 0))
        failed = window.failure(QStringLiteral("the first start showed no Space list with both Spaces"));
    if (failed.isEmpty()) {
        waitForNoCpu(window.pid(), 5000, kQuietWaitMs);
        if (!window.stop())
            failed = window.failure(QStringLiteral("the first start did not end in order"));
    }
    if (!failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    std::vector<double> starts;
    std::vector<double> firstFrames;
    for (auto _ : state) {
        qint64 startedUs = 0;
        if (!window.start(world.a(), &startedUs)) {
            state.SkipWithError("the program did not start");
            return;
        }
        const qint64 teamUs = window.waitShown(QStringLiteral("Team Notes"));
        const qint64 plansUs = window.waitShown(QStringLiteral("Plans"));
        if (teamUs < 0 || plansUs < 0) {
            state.SkipWithError(window.failure(QStringLiteral("the Space list did not show both Spaces")).toStdString().c_str());
            return;
        }
        const double seconds = double(std::max(teamUs, plansUs) - startedUs) / 1e6;
        starts.push_back(seconds);
        firstFrames.push_back(window.firstFrameMs() / 1000.0);
        state.SetIterationTime(seconds);
        report(QStringLiteral("start %1: the Space list with both Spaces after %2 s (the window's first frame after %3 s)")
                   .arg(starts.size())
                   .arg(seconds, 0, 'f', 3)
                   .arg(firstFrames.back(), 0, 'f', 3));
        // Settled before it is asked to quit (a window still busy after a
        // minute is asked all the same).
        waitForNoCpu(window.pid(), 2000, kQuietWaitMs);
        if (!window.stop()) {
            state.SkipWithError(window.failure(QStringLiteral("the program did not end in order")).toStdString().c_str());
            return;
        }
    }
    const double start = median(starts);
    state.counters["start_to_space_list_s"] = start;
    state.counters["first_frame_s"] = median(firstFrames);
    report(QStringLiteral("start to the first frame of the Space list (median of %1 starts): %2 s, target < %3 s (%4); "
                          "the window's first frame after %5 s")
               .arg(starts.size())
               .arg(start, 0, 'f', 3)
               .arg(kGuiStartTargetS, 0, 'f', 1)
               .arg(start < kGuiStartTargetS ? QStringLiteral("met") : QStringLiteral("NOT met"))
               .arg(median(firstFrames), 0, 'f', 3));
}

void BM_GuiIdleMemory(benchmark::State& state)
{
    const int files = envNumber("QM_BENCH_E2E_FILES", kTargetFiles);
    BenchE2eWorld world;
    for (auto _ : state) {
        double madeS = 0;
        QString failed = makeBigSpace(world, files, &madeS);
        if (failed.isEmpty() && world.a().stop() != 0)
            failed = QStringLiteral("A did not stop cleanly");
        BenchGuiWindow window(world.root() + QStringLiteral("/window-memory"), true);
        if (failed.isEmpty())
            failed = window.startDisplay();
        QString list;
        if (failed.isEmpty() && (!window.start(world.a()) || (list = window.spaceList(QStringLiteral("Many files"))).isEmpty()))
            failed = window.failure(QStringLiteral("the Space list did not show the Space"));
        QElapsedTimer shown;
        shown.start();
        if (failed.isEmpty()
            && !window.open(list, QStringLiteral("Many files"), QStringLiteral("folderScreen"), QStringLiteral("d000")))
            failed = window.failure(QStringLiteral("the Space's root folder was not shown"));
        // Idle: 5 s without CPU; a window still busy after ten minutes is
        // measured as it is, and the line says so.
        const bool idle = failed.isEmpty() && waitForNoCpu(window.pid(), 5000, 10 * kQuietWaitMs);
        if (!failed.isEmpty()) {
            state.SkipWithError(failed.toStdString().c_str());
            return;
        }
        const double idleMB = procStatusKb(window.pid(), "VmRSS") / 1024.0;
        const double peakMB = procStatusKb(window.pid(), "VmHWM") / 1024.0;
        state.counters["files"] = files;
        state.counters["rss_idle_MB"] = idleMB;
        state.counters["rss_peak_MB"] = peakMB;
        report(QStringLiteral("idle resident memory of the desktop program holding %1 files with the Space's root "
                              "folder shown: %2 MB (peak %3 MB; %4 %5 s after the folder was opened); "
                              "target < %6 MB (%7)")
                   .arg(files)
                   .arg(idleMB, 0, 'f', 1)
                   .arg(peakMB, 0, 'f', 1)
                   .arg(idle ? QStringLiteral("idle") : QStringLiteral("still NOT idle"))
                   .arg(shown.elapsed() / 1000.0, 0, 'f', 1)
                   .arg(kGuiMemoryTargetMB, 0, 'f', 0)
                   .arg(files < kTargetFiles ? QStringLiteral("the target is for %1 files").arg(kTargetFiles)
                           : idleMB < kGuiMemoryTargetMB ? QStringLiteral("met")
                                                         : QStringLiteral("NOT met")));
        if (!window.stop()) {
            state.SkipWithError(window.failure(QStringLiteral("the program did not end in order")).toStdString().c_str());
            return;
        }
    }
}

// Files put into the folder the window shows, one after the other, each
// once the program is quiet again: the milliseconds from the file's arrival
// until the first frame that showed its row. Each name sorts before the
// folder's files and the ones added before, so its row is drawn on top.
QString measureRefreshes(BenchGuiWindow& window, const QString& staging, const QString& folder, int count,
    int* added, std::vector<double>* times)
{
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("a-new-%1.txt").arg(99 - (*added)++, 2, 10, QLatin1Char('0'));
        // Each file finds the program quiet; one still busy after a minute
        // (an animation) gets the file all the same, and the line says so.
        const bool quiet = waitForNoCpu(window.pid(), 2000, kQuietWaitMs);
        if (!qmWriteFile(staging, "added while the folder is shown\n"))
            return QStringLiteral("the new file was not written");
        const qint64 arrivedUs = nowUs();
        if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(folder + QLatin1Char('/') + name).constData()) != 0)
            return QStringLiteral("the new file was not put into the folder");
        const qint64 shownUs = window.waitShown(name);
        if (shownUs < 0)
            return window.failure(QStringLiteral("the folder did not show ") + name);
        times->push_back(double(shownUs - arrivedUs) / 1000.0);
        report(QStringLiteral("  %1: its row after %2 ms%3")
                   .arg(name)
                   .arg(times->back(), 0, 'f', 1)
                   .arg(quiet ? QString() : QStringLiteral(" (the program was not quiet before)")));
    }
    return QString();
}

void BM_GuiRefreshWhileCreatingSpace(benchmark::State& state)
{
    const int refreshes = envNumber("QM_BENCH_E2E_REFRESHES", 5);
    const QString space = QStringLiteral("Refresh");
    const QString subfolder = QStringLiteral("big");
    BenchE2eWorld world;
    QString failed = world.start();
    if (failed.isEmpty())
        failed = world.createSpace(space);
    for (int i = 0; failed.isEmpty() && i < kFolderFiles; ++i)
        if (!qmWriteFile(QStringLiteral("%1/%2/f%3.txt").arg(world.folderA(), subfolder).arg(i, 5, 10, QLatin1Char('0')),
                QByteArray("file ") + QByteArray::number(i) + '\n'))
            failed = QStringLiteral("the folder's files were not written");
    if (failed.isEmpty())
        failed = uploadAll(world, world.spaceA(), kFolderFiles + 1);
    if (failed.isEmpty() && world.a().stop() != 0)
        failed = QStringLiteral("A did not stop cleanly");
    if (!failed.isEmpty()) {
        state.SkipWithError(failed.toStdString().c_str());
        return;
    }
    const QString folder = world.folderA() + QLatin1Char('/') + subfolder;
    const QString staging = world.root() + QStringLiteral("/staging-refresh");
    for (auto _ : state) {
        BenchGuiWindow window(world.root() + QStringLiteral("/window-refresh"), true);
        failed = window.startDisplay();
        QmGuiSession& session = window.session();
        QString list;
        if (failed.isEmpty() && (!window.start(world.a()) || (list = window.spaceList(space)).isEmpty()))
            failed = window.failure(QStringLiteral("the Space list did not show the Space"));
        // A creation of the window's own, its answer held back by the
        // hosting server; the folder is opened while it waits.
        if (failed.isEmpty() && !world.host().command("fault POST * hold -1"))
            failed = QStringLiteral("the hosting server took no fault");
        if (failed.isEmpty()
            && (!window.step(QStringLiteral("createSpaceScreen"),
                    [&] { return session.click(list, QStringLiteral("Create Space"), 1, true); })
                || !session.type(QStringLiteral("Waiting"))
                || !window.step(QStringLiteral("activeSpacesScreen"),
                    [&] { return session.press(QStringLiteral("Return")); })))
            failed = window.failure(QStringLiteral("the creation was not asked for"));
        if (failed.isEmpty()
            && !qmWaitFor([&] { return world.host().ask("held").mid(5).toInt() > 0; }, kScreenWaitMs))
            failed = window.failure(QStringLiteral("the creation did not reach the hosting server"));
        if (failed.isEmpty()) {
            list = window.spaceList(space);
            if (list.isEmpty())
                failed = window.failure(QStringLiteral("the Space list did not come back during the creation"));
        }
        if (failed.isEmpty()
            && (!window.open(list, space, QStringLiteral("folderScreen"), subfolder)
                || !window.step(QStringLiteral("subFolderScreen"),
                    [&] { return session.click(QStringLiteral("folderScreen"), subfolder); })
                || window.waitShown(QStringLiteral("f00000.txt")) < 0))
            failed = window.failure(QStringLiteral("the folder of 10,000 files was not shown"));
        int added = 0;
        std::vector<double> during;
        std::vector<double> alone;
        if (failed.isEmpty())
            report(QStringLiteral("a file added in the shown folder of %1 files, while a Space creation waits on the "
                                  "hosting server:")
                       .arg(kFolderFiles));
        if (failed.isEmpty())
            failed = measureRefreshes(window, staging, folder, refreshes, &added, &during);
        // Still waiting at the end, else the figure is not the one asked for.
        if (failed.isEmpty() && world.host().ask("held").mid(5).toInt() == 0)
            failed = QStringLiteral("the creation did not wait throughout");
        if (failed.isEmpty() && !(world.host().command("clearfaults") && world.host().command("release")))
            failed = QStringLiteral("the hosting server did not release its answers");
        // The creation ends and the new Space settles before the second half.
        if (failed.isEmpty())
            waitForNoCpu(window.pid(), 5000, kQuietWaitMs);
        if (failed.isEmpty())
            report(QStringLiteral("the same once the creation is done:"));
        if (failed.isEmpty())
            failed = measureRefreshes(window, staging, folder, refreshes, &added, &alone);
        if (!failed.isEmpty()) {
            world.host().command("clearfaults");
            world.host().command("release");
            state.SkipWithError(failed.toStdString().c_str());
            return;
        }
        const double duringMs = median(during);
        const double aloneMs = median(alone);
        state.SetIterationTime(duringMs / 1000.0);
        state.counters["refresh_alone_ms"] = aloneMs;
        state.counters["refresh_during_creation_ms"] = duringMs;
        state.counters["difference_ms"] = duringMs - aloneMs;
        report(QStringLiteral("a new file's row in a shown folder of %1 files (medians of %2): %3 ms alone, %4 ms "
                              "while a Space creation waits on the hosting server; difference %5 ms, target < %6 ms (%7)")
                   .arg(kFolderFiles)
                   .arg(refreshes)
                   .arg(aloneMs, 0, 'f', 1)
                   .arg(duringMs, 0, 'f', 1)
                   .arg(duringMs - aloneMs, 0, 'f', 1)
                   .arg(kRefreshDifferenceTargetMs, 0, 'f', 0)
                   .arg(duringMs - aloneMs < kRefreshDifferenceTargetMs ? QStringLiteral("met")
                                                                        : QStringLiteral("NOT met")));
        if (!window.stop()) {
            state.SkipWithError(window.failure(QStringLiteral("the program did not end in order")).toStdString().c_str());
            return;
        }
    }
}

} // namespace

BENCHMARK(BM_ChangeToFile)
    ->Iterations(envNumber("QM_BENCH_E2E_CHANGES", 7))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_EditRootVsSubfolder)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiStartToMainWindow)
    ->Iterations(envNumber("QM_BENCH_E2E_STARTS", 5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiRefreshWhileCreatingSpace)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GuiIdleMemory)->Iterations(1)->Unit(benchmark::kSecond);
