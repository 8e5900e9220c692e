#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "ShellExtCache.h"
#include "ShellExtDocuments.h"

namespace {
using CClock = std::chrono::steady_clock;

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
        std::vector<FolderEntry> entries;
        for (int file = 0; file < files; ++file)
            entries.push_back({"file" + std::to_string(file) + ".txt", folder * files + file + 1, false, file % 7 != 0,
                               false});
        cache.applyFolderListing(kRoot + '/' + folderName(folder) + '/', entries);
    }
}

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
    for (int index = 0; index < 4096; ++index)
        paths.push_back(kRoot + '/' + folderName((index * 37) % 100) + "/file" + std::to_string((index * 101) % 1000)
                        + ".txt");
    std::vector<double> micros;
    micros.reserve(1 << 20);
    size_t next = 0;
    for (auto _ : state) {
        const auto start = CClock::now();
        benchmark::DoNotOptimize(cache.getFileOverlay(paths[next++ % paths.size()], false));
        if (micros.size() < micros.capacity())
            micros.push_back(std::chrono::duration<double, std::micro>(CClock::now() - start).count());
    }
    setPercentiles(state, micros);
}
BENCHMARK(BM_OverlayQuestion);

// A 10,000-entry listing read from its JSON body and applied to its folder.
void BM_ApplyListing(benchmark::State& state)
{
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

// Going online over a real Space of 100,000 files in 1,000 folders, while
// another thread keeps asking overlay questions.
void BM_SetOnline(benchmark::State& state)
{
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
    std::vector<double> micros;
    for (auto _ : state) {
        std::atomic<bool> done {false};
        std::thread asker([&] {
            for (int index = 0; !done.load(); ++index) {
                const auto start = CClock::now();
                cache.getFileOverlay(root + '/' + folderName(index % 1000) + "/f1", false);
                micros.push_back(std::chrono::duration<double, std::micro>(CClock::now() - start).count());
            }
        });
        cache.setOnline();
        done.store(true);
        asker.join();
        state.PauseTiming();
        cache.setOffline();
        cache.applySpaceList({{1, root}});
        state.ResumeTiming();
    }
    setPercentiles(state, micros);
    if (!micros.empty())
        state.counters["max_question_us"] = micros.back();
    const std::string remove = "rm -rf '" + base + "'";
    benchmark::DoNotOptimize(std::system(remove.c_str()));
}
BENCHMARK(BM_SetOnline)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
