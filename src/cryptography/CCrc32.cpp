#include "cryptography/CCrc32.h"

#include <climits>

#include <zlib.h>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QM_CRC32_FOLDING 1
#include <immintrin.h>
#endif

namespace {

// Folding pays for its set-up and final reduction from about this size on.
constexpr std::size_t kCrc32FoldMinimum = 64;

#ifdef QM_CRC32_FOLDING

#define QM_CRC32_TARGET __attribute__((target("pclmul,sse4.1")))

// acc moved forward by the distance of the constants in k (low half for the
// earlier, higher-order 64 bits, high half for the later ones), plus next.
QM_CRC32_TARGET inline __m128i crc32FoldOnto(__m128i acc, __m128i k, __m128i next)
{
    const __m128i earlier = _mm_clmulepi64_si128(acc, k, 0x00);
    const __m128i later = _mm_clmulepi64_si128(acc, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(earlier, later), next);
}

QM_CRC32_TARGET inline __m128i crc32Load(const unsigned char* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The CRC register (not inverted) after `size` bytes, a multiple of 16 and
// at least 64: four 128-bit lanes are folded 512 bits forward per step,
// then onto each other, then the remaining 16-byte blocks one by one, and
// the 128 bits left are reduced to 32 (to 64 bits by the distance
// constants, then Barrett's reduction).
QM_CRC32_TARGET std::uint32_t crc32Fold(std::uint32_t state, const unsigned char* p, std::size_t size)
{
    __m128i lane0 = _mm_xor_si128(crc32Load(p), _mm_cvtsi32_si128(static_cast<int>(state)));
    __m128i lane1 = crc32Load(p + 16);
    __m128i lane2 = crc32Load(p + 32);
    __m128i lane3 = crc32Load(p + 48);
    p += 64;
    size -= 64;

    const __m128i by512 = _mm_set_epi64x(static_cast<long long>(CCrc32::kX480), static_cast<long long>(CCrc32::kX544));
    while (size >= 64) {
        lane0 = crc32FoldOnto(lane0, by512, crc32Load(p));
        lane1 = crc32FoldOnto(lane1, by512, crc32Load(p + 16));
        lane2 = crc32FoldOnto(lane2, by512, crc32Load(p + 32));
        lane3 = crc32FoldOnto(lane3, by512, crc32Load(p + 48));
        p += 64;
        size -= 64;
    }

    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(CCrc32::kX96), static_cast<long long>(CCrc32::kX160));
    __m128i acc = crc32FoldOnto(lane0, by128, lane1);
    acc = crc32FoldOnto(acc, by128, lane2);
    acc = crc32FoldOnto(acc, by128, lane3);
    while (size >= 16) {
        acc = crc32FoldOnto(acc, by128, crc32Load(p));
        p += 16;
        size -= 16;
    }

    // 128 to 96 bits: the earlier 64 bits moved by 96 onto the later ones.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    acc = _mm_xor_si128(_mm_srli_si128(acc, 8), _mm_clmulepi64_si128(acc, by128, 0x10));
    // 96 to 64 bits: the earliest 32 bits moved by 64.
    const __m128i by64 = _mm_set_epi64x(0, static_cast<long long>(CCrc32::kX64));
    acc = _mm_xor_si128(_mm_srli_si128(acc, 4), _mm_clmulepi64_si128(_mm_and_si128(acc, low32), by64, 0x00));
    // Barrett: the quotient's estimate times the polynomial leaves the remainder.
    const __m128i barrett
        = _mm_set_epi64x(static_cast<long long>(CCrc32::kBarrettQuotient), static_cast<long long>(CCrc32::kPolynomial));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(acc, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(acc, t), 1));
}

bool crc32FoldingPresent()
{
    static const bool present = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return present;
}

#endif

} // namespace

std::uint32_t CCrc32::updatePortable(std::uint32_t crc, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong value = crc;
    // zlib takes at most a uInt per call.
    while (size > 0) {
        const uInt n = size > UINT_MAX ? UINT_MAX : static_cast<uInt>(size);
        value = crc32(value, bytes, n);
        bytes += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(value);
}

bool CCrc32::folds()
{
#ifdef QM_CRC32_FOLDING
    return crc32FoldingPresent();
#else
    return false;
#endif
}

std::uint32_t CCrc32::update(std::uint32_t crc, const void* data, std::size_t size)
{
#ifdef QM_CRC32_FOLDING
    if (size >= kCrc32FoldMinimum && crc32FoldingPresent()) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        const std::size_t folded = size & ~std::size_t(15);
        // The register holds the inverse of the CRC between bytes.
        crc = ~crc32Fold(~crc, bytes, folded);
        return updatePortable(crc, bytes + folded, size - folded);
    }
#endif
    return updatePortable(crc, data, size);
}
