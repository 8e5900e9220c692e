#pragma once

#include <cstddef>

// A quick bound on what deflate can save on some bytes, cheaper than
// deflating them: deflate saves only by coding bytes in fewer bits than their
// spread across the 256 values allows (at most the entropy of each block's
// byte counts) and by replacing repeats of earlier bytes within its window.
// Bytes spread almost evenly in every block, with almost no repeats, cannot
// shrink by a few per cent; anything else is for deflate to judge.
class CIncompressibleCheck
{
public:
    // The bytes of a block whose byte counts are judged on their own (no
    // larger than the blocks deflate codes with memory levels of 6 and up).
    static constexpr std::size_t kBlockBytes = 4096;
    // Below this many bits a byte in any block, coding alone might save.
    static constexpr double kMinBitsPerByte = 7.9;
    // Bytes inside repeats of 4 bytes or more, per cent of all, at most.
    static constexpr std::size_t kMaxRepeatPercent = 1;

    // True only when deflate with this window and memory level certainly
    // saves under 2.5 % of these bytes (1.25 % by coding, 1 % by repeats).
    static bool certain(const unsigned char* data, std::size_t size, int windowBits, int memLevel);

private:
    static bool evenlySpread(const unsigned char* data, std::size_t size);
    static std::size_t repeatedBytes(const unsigned char* data, std::size_t size, std::size_t window);
};
