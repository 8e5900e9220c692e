// The CRC-32 against zlib's crc32: every length around the folding's block
// sizes, misaligned starts, pieces cut anywhere, and the portable way forced;
// the folding's constants derived from the polynomial itself.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

#include "cryptography/CCrc32.h"

namespace {

// The polynomial with its x^32 term, highest power in the highest bit.
constexpr std::uint64_t s_Crc32Polynomial = 0x104c11db7;

std::uint64_t crc32Reflect(std::uint64_t value, int bits)
{
    std::uint64_t out = 0;
    for (int i = 0; i < bits; ++i)
        if (value & (std::uint64_t(1) << i))
            out |= std::uint64_t(1) << (bits - 1 - i);
    return out;
}

// x^n modulo the polynomial.
std::uint64_t crc32XPowMod(int n)
{
    std::uint64_t r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & (std::uint64_t(1) << 32))
            r ^= s_Crc32Polynomial;
    }
    return r;
}

// The folding's form of x^n mod P: reflected over 32 bits, shifted by one.
std::uint64_t crc32FoldConstant(int n)
{
    return crc32Reflect(crc32XPowMod(n), 32) << 1;
}

// floor(x^64 / P) by long division over GF(2).
std::uint64_t crc32X64Quotient()
{
    unsigned __int128 dividend = static_cast<unsigned __int128>(1) << 64;
    std::uint64_t quotient = 0;
    for (int degree = 64; degree >= 32; --degree) {
        if (dividend & (static_cast<unsigned __int128>(1) << degree)) {
            quotient |= std::uint64_t(1) << (degree - 32);
            dividend ^= static_cast<unsigned __int128>(s_Crc32Polynomial) << (degree - 32);
        }
    }
    return quotient;
}

std::uint32_t zlibCrc(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

std::vector<unsigned char> crc32Random(std::size_t size, quint32 seed)
{
    std::vector<unsigned char> bytes(size);
    QRandomGenerator rng(seed);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng.generate());
    return bytes;
}

struct Crc32Path
{
    const char* name;
    std::uint32_t (*update)(std::uint32_t, const void*, std::size_t);
};

// The best way of this processor and the portable one, each checked alike.
const Crc32Path s_Crc32Paths[] = {
    {"update", &CCrc32::update},
    {"portable", &CCrc32::updatePortable},
};

// 0 to 300, then each multiple of 16, 64 and 128 up to 4 KiB and its
// neighbours, a few larger sizes, and 1 MiB + 7.
std::vector<std::size_t> crc32Lengths()
{
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (const std::size_t step : {std::size_t(16), std::size_t(64), std::size_t(128)})
        for (std::size_t n = step; n <= 4096; n += step)
            for (std::size_t near : {n - 1, n, n + 1})
                if (near > 300)
                    lengths.push_back(near);
    for (const std::size_t n : {std::size_t(65535), std::size_t(65536), std::size_t(65537), std::size_t(1000003)})
        lengths.push_back(n);
    lengths.push_back(1024 * 1024 + 7);
    return lengths;
}

} // namespace

TEST(Crc32Test, FoldingConstantsFollowFromThePolynomial)
{
    // The last distance's constant is the polynomial's own reflected form.
    EXPECT_EQ(crc32FoldConstant(32), 0x1db710640u);
    EXPECT_EQ(CCrc32::kX544, crc32FoldConstant(4 * 128 + 32));
    EXPECT_EQ(CCrc32::kX480, crc32FoldConstant(4 * 128 - 32));
    EXPECT_EQ(CCrc32::kX160, crc32FoldConstant(128 + 32));
    EXPECT_EQ(CCrc32::kX96, crc32FoldConstant(128 - 32));
    EXPECT_EQ(CCrc32::kX64, crc32FoldConstant(64));
    EXPECT_EQ(CCrc32::kPolynomial, crc32Reflect(s_Crc32Polynomial, 33));
    EXPECT_EQ(CCrc32::kBarrettQuotient, crc32Reflect(crc32X64Quotient(), 33));
}

TEST(Crc32Test, KnownValue)
{
    const char check[] = "123456789";
    for (const Crc32Path& path : s_Crc32Paths) {
        SCOPED_TRACE(path.name);
        EXPECT_EQ(path.update(0, check, 9), 0xcbf43926u);
        EXPECT_EQ(path.update(0, nullptr, 0), 0u);
        EXPECT_EQ(path.update(0x12345678u, nullptr, 0), 0x12345678u);
    }
}

// Each length in a buffer of exactly that size, so that a read past the end
// is the sanitizer's to see; from 0 and from a CRC carried in.
TEST(Crc32Test, EqualsZlibForEveryLength)
{
    SCOPED_TRACE(CCrc32::folds() ? "this processor folds" : "this processor has no folding");
    const std::vector<unsigned char> source = crc32Random(1024 * 1024 + 7, 1);
    for (const std::size_t length : crc32Lengths()) {
        SCOPED_TRACE(length);
        const std::vector<unsigned char> data(source.begin(), source.begin() + std::ptrdiff_t(length));
        const std::uint32_t carried = static_cast<std::uint32_t>(length * 2654435761u);
        for (const Crc32Path& path : s_Crc32Paths) {
            SCOPED_TRACE(path.name);
            ASSERT_EQ(path.update(0, data.data(), length), zlibCrc(0, data.data(), length));
            ASSERT_EQ(path.update(carried, data.data(), length), zlibCrc(carried, data.data(), length));
        }
    }
}

TEST(Crc32Test, MisalignedStarts)
{
    const std::vector<unsigned char> source = crc32Random(4096 + 16, 2);
    for (const std::size_t length : {std::size_t(64), std::size_t(79), std::size_t(100), std::size_t(128),
             std::size_t(1000), std::size_t(4095), std::size_t(4096)}) {
        for (std::size_t offset = 0; offset < 16; ++offset) {
            SCOPED_TRACE(testing::Message() << length << " bytes at " << offset);
            // The data ends where its allocation ends.
            const std::vector<unsigned char> buffer(source.begin(), source.begin() + std::ptrdiff_t(offset + length));
            const unsigned char* start = buffer.data() + offset;
            for (const Crc32Path& path : s_Crc32Paths) {
                SCOPED_TRACE(path.name);
                ASSERT_EQ(path.update(0, start, length), zlibCrc(0, start, length));
            }
        }
    }
}

TEST(Crc32Test, PiecesCutAtRandomPoints)
{
    const std::vector<unsigned char> data = crc32Random(1024 * 1024 + 7, 3);
    const std::uint32_t whole = zlibCrc(0, data.data(), data.size());
    QRandomGenerator rng(4);
    for (int round = 0; round < 40; ++round) {
        // Few large pieces in some rounds, many small ones in others.
        const int cuts = round % 2 == 0 ? rng.bounded(1, 8) : rng.bounded(50, 400);
        std::vector<std::size_t> points {0, data.size()};
        for (int i = 0; i < cuts; ++i)
            points.push_back(rng.bounded(static_cast<quint32>(data.size()) + 1));
        std::sort(points.begin(), points.end());
        for (const Crc32Path& path : s_Crc32Paths) {
            SCOPED_TRACE(testing::Message() << path.name << ", round " << round);
            std::uint32_t crc = 0;
            for (std::size_t i = 1; i < points.size(); ++i)
                crc = path.update(crc, data.data() + points[i - 1], points[i] - points[i - 1]);
            ASSERT_EQ(crc, whole);
        }
    }
}
