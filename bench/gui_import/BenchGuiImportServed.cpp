// A folder of 10,000 files dropped on a Space's open folder list: the time
// from the drop until the importer has handed its one event group over
// (target: 1,000 files a second or more), and the longest stretch the GUI
// thread did not get to its events meanwhile (target: 50 ms at most). The
// Space is the importer tests' one (real database and root folder, the
// user-action generator and the GUI event manager). Beside it, as a
// reference for reading the same files, cp -r copies the folder.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "FileListTestUtil.h"

namespace {

constexpr int kFiles = 10000;
// The longest a round may take before it counts as failed.
constexpr qint64 kRoundLimitMs = 300000;

// The program logs at warning level by default: no debug line per event.
struct BenchGuiImportLogLevel
{
    BenchGuiImportLogLevel() { QmLogLevel::g_Level = QmLogLevel::eWarning; }
} s_BenchGuiImportLogLevel;

class BenchImportEnvironment : public FileListTest
{
public:
    bool up()
    {
        SetUp();
        m_Up = true;
        return !HasFatalFailure() && makeSources();
    }
    ~BenchImportEnvironment() override
    {
        if (m_Up)
            TearDown();
    }
    void TestBody() override { }

    using FileListTest::folder;
    using FileListTest::folderModel;
    using GenerateEventTest::finishAll;
    using SyncTest::spaceID;

    QString sources() const { return m_Outside.filePath(QStringLiteral("dropped")); }
    QString outside(const QString& name) const { return m_Outside.filePath(name); }

private:
    // The folder to drop: kFiles small files.
    bool makeSources() const
    {
        for (int i = 0; i < kFiles; ++i)
            if (!qmWriteFile(sources() + QStringLiteral("/file%1.txt").arg(i, 5, 10, QLatin1Char('0')),
                             QByteArray("content of file ") + QByteArray::number(i)))
                return false;
        return true;
    }

    bool m_Up = false;
};

// The GUI thread's pulse: a 1 ms timer whose longest gap between two ticks is
// the longest the thread was kept from its events.
class GuiThreadPulse
{
public:
    GuiThreadPulse()
    {
        m_Timer.setInterval(1);
        m_Timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_Timer, &QTimer::timeout, [this] {
            m_LongestMs = std::max(m_LongestMs, m_SinceTick.restart());
        });
        m_SinceTick.start();
        m_Timer.start();
    }
    qint64 longestMs() const { return m_LongestMs; }

private:
    QTimer m_Timer;
    QElapsedTimer m_SinceTick;
    qint64 m_LongestMs = 0;
};

// Serves the GUI thread's events until the condition holds; false after the
// limit.
template <typename Condition> bool serveUntil(Condition done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > kRoundLimitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_DropFolderOnOpenList(benchmark::State& state)
{
    BenchImportEnvironment environment;
    if (!environment.up()) {
        state.SkipWithError("no Space");
        return;
    }
    // The root folder's list, open as the folder screen holds it.
    std::unique_ptr<QmFileList> list = environment.folderModel(QStringLiteral("/"));
    const QSharedPointer<CGuiEventManager> events = CGuiEventManager::ofSpace(environment.spaceID());
    qint64 longestBlockMs = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A folder of its own each round: no name is taken.
        const quint32 target = environment.folder(QStringLiteral("/"), QStringLiteral("round%1").arg(++round));
        state.ResumeTiming();
        GuiThreadPulse pulse;
        list->importFiles(target, {QUrl::fromLocalFile(environment.sources())}, false);
        // A folder is one commit: its group appears whole.
        if (!serveUntil([&] { return !events->pendingGroups().isEmpty(); })) {
            state.SkipWithError("the import never handed its events over");
            return;
        }
        longestBlockMs = std::max(longestBlockMs, pulse.longestMs());
        state.PauseTiming();
        const int handed = events->pendingEvents(events->pendingGroups().first()).size();
        if (handed != kFiles + 1) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 events handed over").arg(handed)));
            return;
        }
        environment.finishAll(environment.spaceID());
        state.ResumeTiming();
    }
    state.counters["files_per_s"] = benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["gui_longest_block_ms"] = double(longestBlockMs);
}
BENCHMARK(BM_DropFolderOnOpenList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The reference: the same folder copied by cp -r.
void BM_CopyFolderWithCp(benchmark::State& state)
{
    BenchImportEnvironment environment;
    if (!environment.up()) {
        state.SkipWithError("no Space");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const QString target = environment.outside(QStringLiteral("copy%1").arg(++round));
        if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), environment.sources(), target}) != 0) {
            state.SkipWithError("cp failed");
            return;
        }
    }
    state.counters["files_per_s"] = benchmark::Counter(double(kFiles) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CopyFolderWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
