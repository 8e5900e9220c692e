// The task engine: how soon an at-once task starts on an idle queue, and how
// many trivial tasks the queues get through.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include <QDateTime>
#include <QSemaphore>
#include <QThread>

#include <benchmark/benchmark.h>

#include "CGlobal.h"
#include "app/CStartUp.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CTaskQueue.h"

namespace {

using BenchTasksClock = std::chrono::steady_clock;

class BenchTasksTask : public CTask
{
public:
    BenchTasksTask(QSemaphore* done, std::atomic<int>* remaining)
        : CTask(2, QStringLiteral("bench"), QString())
        , m_Done(done)
        , m_Remaining(remaining)
    {
    }
    void performTask() override
    {
        startedAt = BenchTasksClock::now();
        if (!m_Remaining || m_Remaining->fetch_sub(1) == 1)
            m_Done->release();
    }
    void scheduleInto(int queueType)
    {
        if (queueType == CTaskQueue::Sched)
            enqueue(CTaskQueueInfo(CTaskQueue::Sched, QDateTime::currentMSecsSinceEpoch(), 0), false);
        else
            scheduleAsapInQueue(queueType, 0, false);
    }
    BenchTasksClock::time_point startedAt;

private:
    QSemaphore* const m_Done;
    std::atomic<int>* const m_Remaining;
};

// Starts the task threads for one benchmark run with the log quiet.
class BenchTasksEngine
{
public:
    BenchTasksEngine()
        : m_SavedLevel(QmLogLevel::g_Level.load())
    {
        QmLogLevel::g_Level = QmLogLevel::eCritical;
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        taskManager()->startThreads();
        QThread::msleep(20); // let every thread reach its idle wait
    }
    ~BenchTasksEngine()
    {
        CTask::cancelAll();
        taskManager()->shutdownTasks(true);
        QmLogLevel::g_Level = m_SavedLevel;
    }

private:
    const int m_SavedLevel;
};

// From scheduleAsap() to the start of the task's body, the queue idle before.
void BM_TaskScheduleToRunLatency(benchmark::State& state)
{
    BenchTasksEngine engine;
    QSemaphore done;
    BenchTasksTask task(&done, nullptr);
    std::vector<double> latenciesMs;
    for (auto _ : state) {
        const auto scheduledAt = BenchTasksClock::now();
        task.scheduleAsap();
        done.acquire();
        const double seconds = std::chrono::duration<double>(task.startedAt - scheduledAt).count();
        state.SetIterationTime(seconds);
        latenciesMs.push_back(seconds * 1000.0);
        // The thread finishes the run and goes back to sleep before the next one.
        while (task.isRunning())
            QThread::usleep(50);
        QThread::usleep(500);
    }
    if (!latenciesMs.empty()) {
        std::sort(latenciesMs.begin(), latenciesMs.end());
        state.counters["median_ms"] = latenciesMs[latenciesMs.size() / 2];
        state.counters["p99_ms"] = latenciesMs[std::min(latenciesMs.size() - 1, latenciesMs.size() * 99 / 100)];
    }
}
BENCHMARK(BM_TaskScheduleToRunLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// 100,000 trivial tasks spread over the ASAP, SCANA, OFAVA and SCHED queues,
// from the first scheduling to the end of the last run.
void BM_TaskThroughput(benchmark::State& state)
{
    constexpr int kTasks = 100000;
    const int queueTypes[] = {CTaskQueue::Asap, CTaskQueue::ScanAsap, CTaskQueue::OfflineAvailableAsap,
                              CTaskQueue::Sched};
    BenchTasksEngine engine;
    for (auto _ : state) {
        state.PauseTiming();
        QSemaphore done;
        std::atomic<int> remaining{kTasks};
        std::vector<std::unique_ptr<BenchTasksTask>> tasks;
        tasks.reserve(kTasks);
        for (int i = 0; i < kTasks; ++i)
            tasks.emplace_back(new BenchTasksTask(&done, &remaining));
        state.ResumeTiming();
        for (int i = 0; i < kTasks; ++i)
            tasks[static_cast<size_t>(i)]->scheduleInto(queueTypes[i % 4]);
        done.acquire();
        state.PauseTiming();
        for (const auto& task : tasks) {
            while (task->isRunning())
                QThread::yieldCurrentThread();
        }
        tasks.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTasks);
}
BENCHMARK(BM_TaskThroughput)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
