// A large reply over the program's local socket: one request and its 1 MB
// body read whole by the extension's connection.
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "CSThread.h"
#include "ShellExtConnection.h"
#include "../../tests/shellExt/ShellExtRawProgram.h"

namespace {
void BM_MegabyteBody(benchmark::State& state)
{
    CSStartup();
    const std::string path = "/tmp/qm-bench-shx-" + std::to_string(::getpid());
    const std::string reply = CShellExtRawProgram::ok(std::string(1024 * 1024, 'x'));
    {
        CShellExtRawProgram program(path, [&reply](const CShellExtRawProgram::CRequest&) { return reply; });
        ShellExtConnection connection;
        connection.open(path, 60000);
        for (auto _ : state) {
            connection.ask(ShellExtConnection::getRequest("/api/getFolderContentState"));
            benchmark::DoNotOptimize(connection.readBody());
        }
        connection.close();
    }
    CSShutdown();
}
} // namespace

BENCHMARK(BM_MegabyteBody)->Unit(benchmark::kMillisecond);
