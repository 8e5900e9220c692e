// CRC-32 of a 1 MiB buffer in memory: ours (folding where the processor can),
// ours forced to the portable way, and zlib's crc32, side by side in one run.
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include "cryptography/CCrc32.h"

namespace {

// Measures the throughput of three CRC-32 routines over the same 1,048,576 bytes, so that their
// rates can be compared directly. The buffer is built once, on first use and outside the timed
// loops, and then shared read-only. Each benchmark feeds its last checksum into the next call,
// which makes every pass depend on the one before.
constexpr std::size_t s_BenchCrc32Size = 1024 * 1024;

const std::vector<unsigned char>& benchCrc32Buffer()
{
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(s_BenchCrc32Size);
        // A fixed, non-zero start value: the same bytes come out in each run, whereas a state of 0
        // would stay 0 through every shift and XOR and fill the buffer with zeros.
        std::uint32_t x = 0x9e3779b9u;
        for (unsigned char& b : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            b = static_cast<unsigned char>(x);
        }
        return bytes;
    }();
    return buffer;
}

void BM_Crc32Ours(benchmark::State& state)
{
    const std::vector<unsigned char>& buffer = benchCrc32Buffer();
    std::uint32_t crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc = CCrc32::update(crc, buffer.data(), buffer.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
    // Puts the route taken next to the figure, as the same benchmark can measure different code on
    // another processor.
    state.SetLabel(CCrc32::folds() ? "folding" : "portable (no folding on this processor)");
}
BENCHMARK(BM_Crc32Ours)->Unit(benchmark::kMicrosecond);

void BM_Crc32OursPortable(benchmark::State& state)
{
    const std::vector<unsigned char>& buffer = benchCrc32Buffer();
    std::uint32_t crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc = CCrc32::updatePortable(crc, buffer.data(), buffer.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32OursPortable)->Unit(benchmark::kMicrosecond);

void BM_Crc32Zlib(benchmark::State& state)
{
    const std::vector<unsigned char>& buffer = benchCrc32Buffer();
    // Starts at 0, zlib's own initial value, in zlib's type. The length has to fit uInt, which 1
    // MiB does.
    uLong crc = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(crc = crc32(crc, buffer.data(), static_cast<uInt>(buffer.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32Zlib)->Unit(benchmark::kMicrosecond);

} // namespace
