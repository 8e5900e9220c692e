#include "sync/CIncompressibleCheck.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

bool CIncompressibleCheck::certain(const unsigned char* data, std::size_t size, int windowBits, int memLevel)
{
    // Smaller memory levels code smaller blocks, whose counts could be skewed
    // where the check's blocks are not; a tiny input says nothing either way.
    if (memLevel < 6 || size < kBlockBytes || size >= UINT32_MAX)
        return false;
    for (std::size_t at = 0; at < size; at += kBlockBytes) {
        const std::size_t n = size - at < kBlockBytes ? size - at : kBlockBytes;
        // A short last block is counted with the one before it.
        const std::size_t counted = n < kBlockBytes / 2 && at > 0 ? n + kBlockBytes : n;
        if (!evenlySpread(data + at + n - counted, counted))
            return false;
    }
    const int bits = std::abs(windowBits);
    const std::size_t window = std::size_t(1) << (bits >= 8 && bits <= 15 ? bits : 15);
    return repeatedBytes(data, size, window) * 100 <= size * kMaxRepeatPercent;
}

bool CIncompressibleCheck::evenlySpread(const unsigned char* data, std::size_t size)
{
    std::array<std::uint32_t, 256> counts {};
    for (std::size_t i = 0; i < size; ++i)
        ++counts[data[i]];
    double bits = 0;
    const double total = static_cast<double>(size);
    for (const std::uint32_t count : counts)
        if (count != 0)
            bits -= count * std::log2(count / total);
    return bits >= kMinBitsPerByte * total;
}

// Bytes covered by repeats of at least 4 bytes found within the window, each
// repeat followed to its end (as deflate would, up to its longest match).
// One earlier position per hash: a repeat is found from most of its starts.
std::size_t CIncompressibleCheck::repeatedBytes(const unsigned char* data, std::size_t size, std::size_t window)
{
    constexpr int kHashBits = 16;
    constexpr std::size_t kLongest = 258;
    std::unique_ptr<std::uint32_t[]> last(new std::uint32_t[std::size_t(1) << kHashBits]());
    std::size_t repeated = 0;
    std::size_t i = 0;
    while (i + 4 <= size) {
        std::uint32_t word;
        std::memcpy(&word, data + i, 4);
        const std::uint32_t hash = (word * 2654435761u) >> (32 - kHashBits);
        // Positions are stored plus one: zero is "none yet".
        const std::size_t before = last[hash];
        last[hash] = static_cast<std::uint32_t>(i + 1);
        if (before != 0 && i - (before - 1) <= window && std::memcmp(data + before - 1, data + i, 4) == 0) {
            const std::size_t from = before - 1;
            std::size_t length = 4;
            while (i + length < size && length < kLongest && data[from + length] == data[i + length])
                ++length;
            repeated += length;
            i += length;
        } else {
            ++i;
        }
    }
    return repeated;
}
