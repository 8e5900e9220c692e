// The program's start and its maintenance jobs on real folders: the program
// itself started on an existing database until it reports "Database Started";
// zipping 60 MiB of logs (zip of the same folder beside it) with the peak
// memory it took and how fast an abort ends it; and an encrypted backup of
// 1,000 Spaces. Everything lives in temporary folders removed at exit.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSharedPointer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "CSettings.h"
#include "CTransferUrl.h"
#include "RegServerCom/CParcel.h"
#include "RegServerCom/CRegServer.h"
#include "app/CBackup.h"
#include "app/CZipper.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "db/CCreateDatabase.h"
#include "db/CDBConnectionPool.h"
#include "db/CDataBase.h"

namespace {

constexpr int kBenchLogFiles = 6;
constexpr qint64 kBenchLogFileBytes = qint64(10) << 20;
constexpr int kBenchBackupSpaces = 1000;

QTemporaryDir& benchAppRoot()
{
    static QTemporaryDir s_Dir(QDir::tempPath() + QStringLiteral("/quillmere-bench-app-XXXXXX"));
    return s_Dir;
}

// ---- the program's boot ----

// The program as a child with a home, data and runtime folders of its own.
class BenchProgram
{
public:
    BenchProgram()
        : m_Root(benchAppRoot().filePath(QStringLiteral("program")))
    {
        m_Process.setProcessChannelMode(QProcess::MergedChannels);
    }
    ~BenchProgram() { stop(); }

    QString dataFolder() const { return home() + QStringLiteral("/.local/share/Quillmere3"); }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home());
        environment.insert(QStringLiteral("USER"), QStringLiteral("qmbench"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        QDir().mkpath(runtime());
        QFile::setPermissions(runtime(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_Output.clear();
        m_Process.setProcessEnvironment(environment);
        m_Process.start(QStringLiteral(QM_PROGRAM_PATH),
            {QStringLiteral("--ini-file=") + m_Root + QStringLiteral("/shared/quillmere.ini")});
        m_Process.waitForStarted(-1);
    }

    // Until the output holds the text; false when the program ended first.
    bool waitForOutput(const QByteArray& text)
    {
        while (!m_Output.contains(text)) {
            if (m_Process.state() == QProcess::NotRunning)
                return false;
            m_Process.waitForReadyRead(1000);
            m_Output += m_Process.readAll();
        }
        return true;
    }

    // Until the pipe serves (the pid file names this process), then an
    // orderly stop; true when it exits with 0.
    bool stop()
    {
        if (m_Process.state() == QProcess::NotRunning)
            return true;
        const QString pidFile = runtime() + QStringLiteral("/quillmere-Overlays/quillmere-pid");
        while (m_Process.state() == QProcess::Running) {
            QFile file(pidFile);
            if (file.open(QIODevice::ReadOnly) && file.readAll().trimmed().toLongLong() == m_Process.processId())
                break;
            m_Process.waitForReadyRead(20);
            m_Output += m_Process.readAll();
        }
        ::kill(pid_t(m_Process.processId()), SIGTERM);
        m_Process.waitForFinished(-1);
        m_Output += m_Process.readAll();
        return m_Process.exitStatus() == QProcess::NormalExit && m_Process.exitCode() == 0;
    }

    QByteArray output() const { return m_Output; }

private:
    QString home() const { return m_Root + QStringLiteral("/home"); }
    QString runtime() const { return m_Root + QStringLiteral("/run"); }

    QString m_Root;
    QProcess m_Process;
    QByteArray m_Output;
};

// The timed part is from the start of the process to "Database Started" on
// the database that the first, untimed start made.
void BM_BootToDatabaseStarted(benchmark::State& state)
{
    {
        BenchProgram first;
        first.start();
        if (!first.waitForOutput("Database Started") || !first.stop()) {
            state.SkipWithError(first.output().constData());
            return;
        }
    }
    for (auto _ : state) {
        BenchProgram program;
        QElapsedTimer timer;
        timer.start();
        program.start();
        const bool started = program.waitForOutput("Database Started");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        if (!started || !program.stop()) {
            state.SkipWithError(program.output().constData());
            break;
        }
    }
}
BENCHMARK(BM_BootToDatabaseStarted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// ---- zipping logs ----

// Six log files of 10 MiB in the log's line format, made once.
QString benchLogFolder()
{
    static QString s_Folder;
    if (!s_Folder.isEmpty())
        return s_Folder;
    const QString folder = benchAppRoot().filePath(QStringLiteral("zip/logs"));
    QDir().mkpath(folder);
    QRandomGenerator rng(11);
    static const char* const kContexts[] = {"[Info] CScanner.cpp CScanner::scanFolder 212",
        "[Log] CTransferOutTask.cpp CTransferOutTask::process 88",
        "[Warning] CHttpProtocol.cpp CHttpProtocol::onFinished 431",
        "[Trace] CSynchronizer.cpp CSynchronizer::applyEvent 1040"};
    QDateTime time = QDateTime::fromMSecsSinceEpoch(1780000000000LL, Qt::UTC);
    for (int f = 0; f < kBenchLogFiles; ++f) {
        QFile file(folder + QStringLiteral("/log%1.log").arg(f));
        file.open(QIODevice::WriteOnly);
        QByteArray block;
        qint64 written = 0;
        while (written < kBenchLogFileBytes) {
            block.clear();
            while (block.size() < (1 << 20)) {
                time = time.addMSecs(rng.bounded(400));
                block += time.toString(QStringLiteral("yy-MM-dd hh:mm:ss.zzz")).toLatin1();
                block += ' ';
                block += kContexts[rng.bounded(4)];
                block += " space ";
                block += QByteArray::number(rng.bounded(40));
                block += " file /Projects/Plan ";
                block += QByteArray::number(rng.generate(), 16);
                block += ".docx version ";
                block += QByteArray::number(rng.bounded(1000));
                block += '\n';
            }
            block.truncate(int(qMin<qint64>(block.size(), kBenchLogFileBytes - written)));
            file.write(block);
            written += block.size();
        }
    }
    s_Folder = folder;
    return s_Folder;
}

// Resident and peak resident set of this process in KiB.
qint64 benchStatusKiB(const QByteArray& field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Sets the peak back to the resident set now (Linux's clear_refs 5).
bool benchResetPeak()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// The counter "peak_growth_MB" is the peak resident set above the one before
// the zip, in MB (target: under 4 MiB of chunk plus 10 MB).
void BM_ZipLogs(benchmark::State& state)
{
    const QString logs = benchLogFolder();
    const QString target = benchAppRoot().filePath(QStringLiteral("zip/logs.zip"));
    double worstGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        const bool peakReset = benchResetPeak();
        const qint64 before = benchStatusKiB("VmRSS");
        state.ResumeTiming();
        CZipper zipper;
        if (!zipper.zip(CPath(logs), CPath(target), false, QString())) {
            state.SkipWithError("zip failed");
            break;
        }
        state.PauseTiming();
        if (peakReset)
            worstGrowth = qMax(worstGrowth, double(benchStatusKiB("VmHWM") - before) * 1024.0 / 1e6);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kBenchLogFiles * kBenchLogFileBytes);
    state.counters["peak_growth_MB"] = worstGrowth;
    state.counters["zip_bytes"] = double(QFileInfo(target).size());
}
BENCHMARK(BM_ZipLogs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: zip of the same folder at its default level.
void BM_ZipLogsWithZip(benchmark::State& state)
{
    const QString logs = benchLogFolder();
    const QString target = benchAppRoot().filePath(QStringLiteral("zip/logs-zip.zip"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        QProcess zip;
        zip.setWorkingDirectory(QFileInfo(logs).absolutePath());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), target, QStringLiteral("logs")});
        if (!zip.waitForFinished(-1) || zip.exitStatus() != QProcess::NormalExit || zip.exitCode() != 0) {
            state.SkipWithError("zip failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kBenchLogFiles * kBenchLogFileBytes);
    state.counters["zip_bytes"] = double(QFileInfo(target).size());
}
BENCHMARK(BM_ZipLogsWithZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From abort() to the end of the zip, aborted in the middle of a file; the
// counter "worst_ms" is the slowest of the runs (target: 150 ms).
void BM_ZipAbort(benchmark::State& state)
{
    const QString logs = benchLogFolder();
    const QString target = benchAppRoot().filePath(QStringLiteral("zip/aborted.zip"));
    double worst = 0;
    int run = 0;
    for (auto _ : state) {
        QFile::remove(target);
        CZipper zipper;
        std::atomic<bool> done {false};
        bool zipped = true;
        std::thread worker([&] {
            zipped = zipper.zip(CPath(logs), CPath(target), false, QString());
            done = true;
        });
        // Into the first or the second file by a varying amount, never at a
        // file's start.
        const qint64 into = (qint64(1) << 20) + qint64(run++ % 8) * 400000;
        while (!done && QFileInfo(target).size() < into)
            ::usleep(500);
        QElapsedTimer timer;
        timer.start();
        zipper.abort();
        worker.join();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        worst = qMax(worst, seconds * 1000.0);
        if (zipped) {
            state.SkipWithError("the zip ended before the abort");
            break;
        }
    }
    state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_ZipAbort)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(16);

// ---- backups ----

// 1,000 active Spaces of a logged-in user in the Space manager, made once.
bool benchBackupWorld()
{
    static int s_State = 0;
    if (s_State != 0)
        return s_State > 0;
    s_State = -1;
    const QString folder = benchAppRoot().filePath(QStringLiteral("backup/db"));
    QDir().mkpath(folder);
    // No automatic backup while the Spaces are added.
    settings()->setSetting(ESetting::PerformBackup, false);
    settings()->setSetting(ESetting::BackupPath, benchAppRoot().filePath(QStringLiteral("backup/Backups")));
    CDBConnectionPool::removeAll();
    CDataBase::configure(folder);
    if (!dataBase()->startUp())
        return false;
    CCreateDatabase create;
    if (!create.createTables() || !create.createIndexes())
        return false;
    regServer()->setLogin(7, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
    const QDateTime created = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < kBenchBackupSpaces; ++i) {
        auto space = QSharedPointer<CSpace>::create(quint32(i + 1));
        CSpaceRecord& record = space->record();
        record.GlobalID = QStringLiteral("BACKUP%1").arg(i, 26, 10, QLatin1Char('0')).toLatin1();
        record.Phase = CSpace::P_ACTIVE;
        record.OriginalName = QStringLiteral("Project %1").arg(i);
        record.SpaceURL = CTransferUrl(QStringLiteral("https://host.example/spaces/%1").arg(i));
        record.SpaceKeyText = QString::fromLatin1(QByteArray(64, 'a' + char(i % 26)));
        record.SpaceRoot = CPath(QStringLiteral("/home/alice/Quillmere/Project %1").arg(i));
        record.LogPageSize = 2000;
        record.CreationTime = created;
        spaceManager()->addSpace(space);
    }
    s_State = 1;
    return true;
}

// One backup file rewritten each time (the same user's last file).
void BM_EncryptedBackupOf1000Spaces(benchmark::State& state)
{
    if (!benchBackupWorld()) {
        state.SkipWithError("no database for the backup");
        return;
    }
    for (auto _ : state) {
        if (!CBackup().backupSpacesAndServers(true)) {
            state.SkipWithError("backup failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kBenchBackupSpaces);
    state.counters["file_bytes"] = double(QFileInfo(CBackup::lastBackupPath().toString()).size());
}
BENCHMARK(BM_EncryptedBackupOf1000Spaces)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
