/*
 * Measures three costs of ShellExtCache: answering overlay questions from memory, applying a large
 * listing read from JSON, and going online over a Space on disk while questions keep arriving. The
 * first two feed the cache by hand through applySpaceList and applyFolderListing; the third
 * creates real folders under /tmp and lets setOnline work on them. Question times are gathered in
 * microseconds and turned into counters by setPercentiles. In the online case a CAsker thread puts
 * the questions, and its figures are read only after finish has joined it.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "ShellExtCache.h"
#include "ShellExtDocuments.h"

namespace {
using CClock = std::chrono::steady_clock;

// Fills both callback roles of the cache and does nothing, so a benchmark measures the cache
// alone. It must outlive the cache that is given its address, so it is declared before the cache
// in each benchmark.
class CNullHooks : public IShellExtNotifier, public IShellExtRequests
{
public:
    void pathChanged(const std::string&) override {}
    void requestFolder(const std::string&) override {}
    void dropConnections() override {}
};

const std::string kRoot = "/bench/Space";

std::string folderName(int folder)
{
    return "folder" + std::to_string(folder);
}

// A cache holding `folders` listings of `files` entries each.
void fill(ShellExtCache& cache, int folders, int files)
{
    cache.applySpaceList({{1, kRoot}});
    for (int folder = 0; folder < folders; ++folder) {
        // The ids run on across folders and start at 1: with 1,000 files a folder, file 5 of
        // folder 2 gets 2 * 1000 + 5 + 1 = 2006. The fourth field is false for every seventh file,
        // starting with file 0, so both states occur.
        std::vector<FolderEntry> entries;
        for (int file = 0; file < files; ++file)
            entries.push_back({"file" + std::to_string(file) + ".txt", folder * files + file + 1, false, file % 7 != 0,
                               false});
        cache.applyFolderListing(kRoot + '/' + folderName(folder) + '/', entries);
    }
}

// Sorts the samples in place, so the caller finds the largest at the back afterwards. The ranks
// are plain indexes: of 200 samples, the median is element 100 and the 99th percentile element
// 198. With no samples the counters are left out.
void setPercentiles(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}
} // namespace

// One overlay question with 100,000 entries cached (no I/O).
void BM_OverlayQuestion(benchmark::State& state)
{
    CNullHooks hooks;
    ShellExtCache cache(&hooks, &hooks);
    fill(cache, 100, 1000);
    std::vector<std::string> paths;
    // Steps of 37 folders and 101 files scatter neighbouring questions over the cache: index 3
    // asks for folder 11 (111 % 100) and file 303. Building the paths here keeps string work out
    // of the timed loop.
    for (int index = 0; index < 4096; ++index)
        paths.push_back(kRoot + '/' + folderName((index * 37) % 100) + "/file" + std::to_string((index * 101) % 1000)
                        + ".txt");
    std::vector<double> micros;
    micros.reserve(1 << 20);
    size_t next = 0;
    for (auto _ : state) {
        const auto start = CClock::now();
        benchmark::DoNotOptimize(cache.getFileOverlay(paths[next++ % paths.size()], false));
        // Samples beyond the reserved 1,048,576 are dropped, because growing the vector would copy
        // it in the middle of the run.
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(CClock::now() - start).count());
    }
    setPercentiles(state, micros);
}
BENCHMARK(BM_OverlayQuestion);

// A 10,000-entry listing read from its JSON body and applied to its folder.
void BM_ApplyListing(benchmark::State& state)
{
    // The comma goes in front of every entry but the first, since JSON allows none after the last.
    // Every fifth entry, from file 0 on, is not synced.
    std::string body = "[";
    for (int file = 0; file < 10000; ++file)
        body += std::string(file ? "," : "") + R"({"name":"file)" + std::to_string(file) + R"(.txt","fileId":)"
            + std::to_string(file + 1) + R"(,"isDir":false,"synced":)" + (file % 5 ? "true" : "false")
            + R"(,"hasConflict":false})";
    body += ']';
    CNullHooks hooks;
    ShellExtCache cache(&hooks, &hooks);
    cache.applySpaceList({{1, kRoot}});
    for (auto _ : state) {
        std::vector<FolderEntry> entries;
        if (!ShellExtDocuments::readFolderListing(body, entries).empty())
            state.SkipWithError("listing not read");
        cache.applyFolderListing(kRoot + "/big/", entries);
    }
}
BENCHMARK(BM_ApplyListing)->Unit(benchmark::kMillisecond);

// One overlay question after another from a thread of its own until told
// to end. A question during which the thread was preempted (an involuntary
// context switch: another process took the core for a scheduler tick) says
// nothing of the cache and is kept apart; one that blocked (a voluntary
// switch: it waited on the cache's lock) counts with its whole time.
class CAsker
{
public:
    // The questions begin while the object is being constructed, so whatever the callable refers
    // to must exist before and stay alive until finish returns.
    explicit CAsker(std::function<void(int)> question)
        : m_Question(std::move(question)), m_Thread([this] { run(); })
    {
    }
    ~CAsker() { finish(); }
    CAsker(const CAsker&) = delete;
    CAsker& operator=(const CAsker&) = delete;

    // A question under way is completed before the join returns. A second call, such as the
    // destructor's, finds nothing to join. The figures below are written by the thread without a
    // lock, so read them only after this call.
    void finish()
    {
        m_Done.store(true);
        if (m_Thread.joinable())
            m_Thread.join();
    }
    std::vector<double> m_Micros;
    double m_PreemptedMaxMicros = 0;
    int m_Preempted = 0;
    int m_Blocked = 0;

private:
    void run()
    {
        m_Micros.reserve(1 << 22);
        for (int index = 0; !m_Done.load(); ++index) {
            // RUSAGE_THREAD counts the switches of the calling thread alone, so the difference
            // around a question belongs to that question.
            rusage before {};
            ::getrusage(RUSAGE_THREAD, &before);
            const auto start = CClock::now();
            m_Question(index);
            const double micros = std::chrono::duration<double, std::micro>(CClock::now() - start).count();
            rusage after {};
            ::getrusage(RUSAGE_THREAD, &after);
            // Preemption is tested first: a question both preempted and blocked stays out of
            // m_Micros and is not counted as blocked.
            if (after.ru_nivcsw != before.ru_nivcsw) {
                ++m_Preempted;
                m_PreemptedMaxMicros = std::max(m_PreemptedMaxMicros, micros);
                continue;
            }
            if (after.ru_nvcsw != before.ru_nvcsw)
                ++m_Blocked;
            if (m_Micros.size() < m_Micros.capacity())
                m_Micros.push_back(micros);
        }
    }

    std::function<void(int)> m_Question;
    std::atomic<bool> m_Done {false};
    // Must stay the last member: members are initialised in declaration order, and run uses the
    // others as soon as the thread starts.
    std::thread m_Thread;
};

// Going online over a real Space of 100,000 files in 1,000 folders, while
// another thread keeps asking overlay questions. The reference beside it: the
// same questions while this thread only sleeps as long as going online took,
// which shows what the machine's scheduler alone costs a question.
void BM_SetOnline(benchmark::State& state)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char pattern[] = "/tmp/qm-bench-shellext-XXXXXX";
    const std::string base = ::mkdtemp(pattern) ? pattern : "";
    if (base.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string root = base + "/Space";
    ::mkdir(root.c_str(), 0700);
    for (int folder = 0; folder < 1000; ++folder) {
        const std::string path = root + '/' + folderName(folder);
        ::mkdir(path.c_str(), 0700);
        for (int file = 0; file < 100; ++file) {
            const int fd = ::open((path + "/f" + std::to_string(file)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0)
                ::close(fd);
        }
    }
    CNullHooks hooks;
    ShellExtCache cache(&hooks, &hooks);
    cache.applySpaceList({{1, root}});
    std::vector<std::string> paths;
    for (int folder = 0; folder < 1000; ++folder)
        paths.push_back(root + '/' + folderName(folder) + "/f1");
    const auto question = [&](int index) { cache.getFileOverlay(paths[size_t(index) % paths.size()], false); };
    std::vector<double> micros;
    std::vector<double> reference;
    int preempted = 0;
    int blocked = 0;
    double preemptedMax = 0;
    for (auto _ : state) {
        // The asker's thread is created before setOnline is called, so questions can overlap all
        // of it.
        CAsker asker(question);
        const auto start = CClock::now();
        cache.setOnline();
        const auto took = CClock::now() - start;
        asker.finish();
        state.PauseTiming();
        micros.insert(micros.end(), asker.m_Micros.begin(), asker.m_Micros.end());
        preempted += asker.m_Preempted;
        blocked += asker.m_Blocked;
        preemptedMax = std::max(preemptedMax, asker.m_PreemptedMaxMicros);
        {
            CAsker idle(question);
            std::this_thread::sleep_for(took);
            idle.finish();
            reference.insert(reference.end(), idle.m_Micros.begin(), idle.m_Micros.end());
            // The maximum covers both askers, while the preempted and blocked counts come from the
            // online one only.
            preemptedMax = std::max(preemptedMax, idle.m_PreemptedMaxMicros);
        }
        cache.setOffline();
        cache.applySpaceList({{1, root}});
        state.ResumeTiming();
    }
    // This sorts micros, which the maximum taken from back() relies on.
    setPercentiles(state, micros);
    if (!micros.empty())
        state.counters["max_question_us"] = micros.back();
    if (!reference.empty()) {
        std::sort(reference.begin(), reference.end());
        state.counters["reference_max_us"] = reference.back();
    }
    state.counters["blocked"] = blocked;
    state.counters["preempted"] = preempted;
    state.counters["preempted_max_us"] = preemptedMax;
    const std::string remove = "rm -rf '" + base + "'";
    benchmark::DoNotOptimize(std::system(remove.c_str()));
}
BENCHMARK(BM_SetOnline)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
