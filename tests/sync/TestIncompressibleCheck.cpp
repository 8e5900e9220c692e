// The quick bound on deflate's saving: random bytes are certain not to shrink,
// anything with skewed counts (overall or in part) or with repeats is left to
// deflate; where it says certain, deflate indeed saves under 2.5 %.
#include <vector>

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <zlib.h>

#include "sync/CIncompressibleCheck.h"

namespace {

std::vector<unsigned char> checkRandom(quint32 seed, std::size_t size)
{
    std::vector<unsigned char> bytes(size);
    QRandomGenerator rng(seed);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(rng.generate());
    return bytes;
}

std::vector<unsigned char> checkRepeated(const std::vector<unsigned char>& block, std::size_t size)
{
    std::vector<unsigned char> bytes;
    while (bytes.size() < size)
        bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.resize(size);
    return bytes;
}

// Raw deflate's output size at this level, memory level 8.
std::size_t checkDeflatedSize(const std::vector<unsigned char>& bytes, int level)
{
    z_stream stream {};
    if (deflateInit2(&stream, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return 0;
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return done ? size : 0;
}

} // namespace

TEST(IncompressibleCheck, TableOfContents)
{
    constexpr std::size_t probe = 65536;
    std::vector<unsigned char> halves = checkRandom(1, probe);
    // Each half uses only half of the byte values: even overall, skewed per half.
    for (std::size_t i = 0; i < halves.size(); ++i)
        halves[i] = static_cast<unsigned char>((halves[i] & 0x7f) | (i < probe / 2 ? 0 : 0x80));
    std::vector<unsigned char> sparseZeros = checkRandom(2, probe);
    for (std::size_t i = 0; i < sparseZeros.size(); i += 12)
        sparseZeros[i] = 0;
    std::vector<unsigned char> text;
    const char line[] = "a line of a log file with a number 1234567\n";
    while (text.size() < probe)
        text.insert(text.end(), line, line + sizeof(line) - 1);
    struct Case
    {
        const char* what;
        std::vector<unsigned char> bytes;
        int memLevel;
        bool certain;
    };
    const Case cases[] = {
        {"random", checkRandom(3, probe), 8, true},
        {"random, odd size", checkRandom(4, probe + 100), 8, true},
        {"random, memory level 9", checkRandom(5, probe), 9, true},
        {"random, memory level 5 (small blocks)", checkRandom(6, probe), 5, false},
        {"random, under one block", checkRandom(7, CIncompressibleCheck::kBlockBytes - 1), 8, false},
        {"a random kilobyte repeated", checkRepeated(checkRandom(8, 1024), probe), 8, false},
        {"16 random KiB repeated", checkRepeated(checkRandom(9, 16384), probe), 8, false},
        {"random, each half skewed", halves, 8, false},
        {"random with a zero every 12 bytes", sparseZeros, 8, false},
        {"text", text, 8, false},
        {"zeros", std::vector<unsigned char>(probe, 0), 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool certain = CIncompressibleCheck::certain(c.bytes.data(), c.bytes.size(), -15, c.memLevel);
        EXPECT_EQ(certain, c.certain);
        if (!certain)
            continue;
        // What it calls certain, deflate indeed barely shrinks, at either end of the levels.
        for (const int level : {1, 9}) {
            const std::size_t deflated = checkDeflatedSize(c.bytes, level);
            ASSERT_GT(deflated, 0u);
            EXPECT_GT(deflated * 1000, c.bytes.size() * 975) << "level " << level;
        }
    }
}
