#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of zip entries and of the blob format (the polynomial of zlib's
// crc32, same values), continued over pieces: update(update(0, a), b) is the
// CRC of a followed by b. Where the processor multiplies without carries
// (PCLMULQDQ with SSE4.1), 64 bytes at a time are folded into four 128-bit
// remainders; short pieces, the last bytes of a piece and other processors
// take zlib's table-driven way.
class CCrc32
{
public:
    static std::uint32_t update(std::uint32_t crc, const void* data, std::size_t size);
    // zlib's way alone, as on a processor without the instructions: lets the
    // tests and the benchmark run it on any machine.
    static std::uint32_t updatePortable(std::uint32_t crc, const void* data, std::size_t size);
    // Whether update() folds with carry-less multiplication on this processor.
    static bool folds();

    // The folding's constants, in the bit-reflected order of the CRC (the
    // lowest bit holds the highest power). kXn is the remainder of x^n modulo
    // the polynomial, reflected over 32 bits and shifted left by one: the
    // distances of 4 x 128 bits (544, 480), of 128 bits (160, 96) and of the
    // last 64 bits (64). The Barrett pair is the polynomial itself and
    // floor(x^64 / polynomial), each reflected over 33 bits.
    static constexpr std::uint64_t kX544 = 0x154442bd4;
    static constexpr std::uint64_t kX480 = 0x1c6e41596;
    static constexpr std::uint64_t kX160 = 0x1751997d0;
    static constexpr std::uint64_t kX96 = 0x0ccaa009e;
    static constexpr std::uint64_t kX64 = 0x163cd6124;
    static constexpr std::uint64_t kPolynomial = 0x1db710641;
    static constexpr std::uint64_t kBarrettQuotient = 0x1f7011641;
};
