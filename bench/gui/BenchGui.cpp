// The desktop program's start on an existing database: from the start of the
// process to the main window's first frame (its own "first frame after"
// line), under a virtual X server with software rendering. Target: 1.5 s.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "QmProgramEnvironment.h"
#include "QmVirtualDisplay.h"

namespace {

class BenchGuiProgram
{
public:
    BenchGuiProgram(const QString& root, const QString& display)
    {
        const QString home = root + QStringLiteral("/home");
        QDir().mkpath(home);
        m_Environment = qmProgramEnvironment(home, root + QStringLiteral("/run"));
        m_Environment.insert(QStringLiteral("USER"), QStringLiteral("qmbench"));
        m_Environment.insert(QStringLiteral("DISPLAY"), display);
        m_Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_Environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
        m_Environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_Home = home;
    }

    // Starts the program; the milliseconds to its first frame, -1 on failure.
    qint64 startToFirstFrame()
    {
        QElapsedTimer clock;
        m_Process.setProcessEnvironment(m_Environment);
        m_Process.setWorkingDirectory(m_Home);
        m_Process.setReadChannel(QProcess::StandardError);
        clock.start();
        m_Process.start(QStringLiteral(QM_PROGRAM_PATH), QStringList());
        QByteArray output;
        while (!output.contains("first frame after")) {
            if (m_Process.state() == QProcess::NotRunning || clock.elapsed() > 120000)
                return -1;
            m_Process.waitForReadyRead(20);
            output += m_Process.readAllStandardError();
        }
        return clock.elapsed();
    }

    // A second start ends it in order; true when it ended with 0.
    bool stop()
    {
        QProcess second;
        second.setProcessEnvironment(m_Environment);
        second.start(QStringLiteral(QM_PROGRAM_PATH), {QStringLiteral("shutdown")});
        second.waitForFinished(60000);
        const bool ended = m_Process.waitForFinished(120000);
        return ended && m_Process.exitCode() == 0;
    }

private:
    QProcessEnvironment m_Environment;
    QString m_Home;
    QProcess m_Process;
};

void BM_StartToFirstFrame(benchmark::State& state)
{
    static QmVirtualDisplay s_Display;
    if (s_Display.display().isEmpty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    QTemporaryDir root;
    {
        // The untimed first start makes the database.
        BenchGuiProgram first(root.path(), s_Display.display());
        if (first.startToFirstFrame() < 0 || !first.stop()) {
            state.SkipWithError("the first start failed");
            return;
        }
    }
    for (auto _ : state) {
        BenchGuiProgram program(root.path(), s_Display.display());
        const qint64 elapsed = program.startToFirstFrame();
        state.PauseTiming();
        const bool stopped = program.stop();
        state.ResumeTiming();
        if (elapsed < 0 || !stopped) {
            state.SkipWithError("a start failed");
            return;
        }
        state.SetIterationTime(double(elapsed) / 1000.0);
    }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
