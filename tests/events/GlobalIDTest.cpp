/*
 * Checks the 32-character identifiers of CGlobalIDGenerator from the bit level up: words become
 * bytes, bytes become base-32 text, and finished identifiers must differ and count up. The fixed
 * examples need no generator state, while the later tests share the single instance().
 * globalIDCounter() reverses the last text group so that consecutive identifiers can be compared
 * as numbers.
 */
#include <thread>
#include <vector>

#include <QSet>
#include <gtest/gtest.h>

#include "EventsTestUtil.h"
#include "QmLogCapture.h"
#include "core/CGlobalIDGenerator.h"
#include "cryptography/CHash.h"

namespace {

// The counter word of an identifier: the low 32 bits of its last group.
quint32 globalIDCounter(const QByteArray& id)
{
    // A character's index is its 5-bit value. X, J, K, Y, M, N, Z fill 18 to 24, so I, L and O
    // never appear.
    static const QByteArray alphabet("0123456789ABCDEFGHXJKYMNZPQRSTUV");
    quint64 group = 0;
    for (char ch : id.right(8))
        group = (group << 5) | quint64(alphabet.indexOf(ch));
    // Eight characters carry 40 bits, and the top 8 belong to the word before the counter, so they
    // are masked off.
    return quint32(group & 0xffffffffu);
}

} // namespace

TEST(GlobalIDTest, ExampleIdentifier)
{
    // Five big-endian words make 20 bytes, hence four groups of 5 bytes and 32 characters. The
    // third and fourth words are the high and low halves of one 64-bit microsecond count.
    const QByteArray bits = QByteArray::fromHex("12345678"
                                                "0000002a"
                                                "0005543d"
                                                "f729c000"
                                                "00000007");
    EXPECT_EQ(CGlobalIDGenerator::toBase32(bits), QStringLiteral("28Q5CU000002K005AGUVEAE000000007"));
    QByteArray joined = CGlobalIDGenerator::uintToBytes(0x12345678) + CGlobalIDGenerator::uintToBytes(42);
    const quint64 micros = Q_UINT64_C(1500000000000) * 1000;
    joined += CGlobalIDGenerator::uintToBytes(quint32(micros >> 32)) + CGlobalIDGenerator::uintToBytes(quint32(micros));
    joined += CGlobalIDGenerator::uintToBytes(7);
    EXPECT_EQ(joined, bits);
}

TEST(GlobalIDTest, Base32Groups)
{
    struct Case
    {
        const char* hex;
        const char* text;
    };
    const Case cases[] = {{"0000000000", "00000000"}, {"ffffffffff", "VVVVVVVV"}, {"0000000012", "0000000X"},
        {"0000000015", "0000000Y"}, {"0000000018", "0000000Z"}, {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CGlobalIDGenerator::toBase32(QByteArray::fromHex(c.hex)), QString::fromLatin1(c.text));

    QmLogCapture log;
    // A single byte is padded with zero bits: 11111 gives V, 11100 gives S, and the rest are 0.
    // The length complaint is logged once, yet text is still returned.
    EXPECT_EQ(CGlobalIDGenerator::toBase32(QByteArray::fromHex("ff")), QStringLiteral("VS000000"));
    EXPECT_EQ(log.count(QStringLiteral("(bits.length() % 5) == 0")), 1);
    EXPECT_EQ(CGlobalIDGenerator::uintToBytes(0x01020304).toHex(), QByteArray("01020304"));
}

TEST(GlobalIDTest, GeneratedIdentifiersAreWellFormedAndCountUp)
{
    seedRandom(0);
    CGlobalIDGenerator* generator = CGlobalIDGenerator::instance();
    EXPECT_EQ(generator, CGlobalIDGenerator::instance());
    const QByteArray a = generator->generate();
    const QByteArray b = generator->generate();
    ASSERT_EQ(a.size(), 32);
    ASSERT_EQ(b.size(), 32);
    EXPECT_NE(a, b);
    // Unsigned subtraction keeps the step at 1 even if the counter wraps from 0xffffffff to 0.
    EXPECT_EQ(quint32(globalIDCounter(b) - globalIDCounter(a)), 1u);
    for (char ch : QByteArray(a + b)) {
        EXPECT_TRUE(QByteArray("0123456789ABCDEFGHXJKYMNZPQRSTUV").contains(ch)) << ch;
        EXPECT_FALSE(ch == 'I' || ch == 'L' || ch == 'O' || ch == 'W');
    }
}

TEST(GlobalIDTest, ThreadsGetDistinctIdentifiers)
{
    seedRandom(0);
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    // Sized before the threads start, so the vector never reallocates and each worker appends to
    // its own list without a lock.
    std::vector<QList<QByteArray>> made(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&made, t] {
            for (int i = 0; i < perThread; ++i)
                made[std::size_t(t)].append(CGlobalIDGenerator::instance()->generate());
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    QSet<QByteArray> all;
    for (const QList<QByteArray>& list : made) {
        for (const QByteArray& id : list) {
            EXPECT_EQ(id.size(), 32);
            all.insert(id);
        }
    }
    EXPECT_EQ(all.size(), threads * perThread);
}
