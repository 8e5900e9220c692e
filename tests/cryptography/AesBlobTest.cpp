/*
 * Exercises the AES blob engine against itself, against the openssl command and on damaged input.
 * A blob is a version byte, a byte written as 0, 16 encrypted bytes that yield the IV, then the
 * encrypted message and four check bytes, so it is 22 bytes longer than its message. Helpers make
 * repeatable keys and messages and wrap the in-memory calls; engine subclasses override read() and
 * write() to feed the same code in pieces, sample the heap or start an encoding inside another.
 * Blobs made one way are opened the other way, which holds both to one format.
 */
#include <malloc.h>

#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <zlib.h>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "QmTestUtil.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESBuffer.h"
#include "cryptography/CSAESWrapper.h"

namespace {

// Bytes rise by 7 from 0x30 and wrap past 255: byte 31 is 48 + 217 = 265, kept as 9. A shorter key
// is a prefix of a longer one, so the 16-byte key tried in DamageIsDetected is half of the right
// one.
QByteArray blobKey(int length)
{
    QByteArray key(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        key[i] = char(0x30 + i * 7);
    return key;
}

// The low byte of i * 31 repeats every 256 bytes; the xor with i >> 8 makes those stretches
// differ, so byte 0 is 7 and byte 256 is 7 ^ 1 = 6. The pattern starts again after 65536 bytes.
QByteArray blobPlain(int length)
{
    QByteArray plain(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        plain[i] = char((i * 31 + 7) ^ (i >> 8));
    return plain;
}

const unsigned char* blobKeyData(const QByteArray& key)
{
    return reinterpret_cast<const unsigned char*>(key.constData());
}

// Gives an empty array on failure. A success holds at least 22 bytes, even for an empty message,
// so callers can take isEmpty() as a sure sign of failure.
QByteArray blobEncode(int version, const QByteArray& key, const QByteArray& plain, int* code = nullptr)
{
    CSAESBuffer engine;
    QByteArray out(plain.size() + 22, '\0');
    const bool ok = engine.encodeInto(
        version, blobKeyData(key), key.size(), plain.constData(), plain.size(), out.data(), out.size());
    if (code)
        *code = ok ? 0 : engine.errorCode();
    return ok ? out : QByteArray();
}

// Only the return value tells the outcome: after a failure plain is still a buffer of the expected
// size. For blobs under 22 bytes that size is 0, not negative.
bool blobDecode(const QByteArray& key, const QByteArray& blob, QByteArray& plain, int* code = nullptr)
{
    CSAESBuffer engine;
    plain = QByteArray(qMax(blob.size() - 22, 0), '\0');
    const bool ok
        = engine.decodeInto(blobKeyData(key), key.size(), blob.constData(), blob.size(), plain.data(), plain.size());
    if (code)
        *code = ok ? 0 : engine.errorCode();
    return ok;
}

// One AES block decrypted by the openssl command line, as an outside check of the format.
QByteArray blobOpensslDecrypt(const char* mode, const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
    // With -nopad openssl neither checks nor strips padding, which blobs do not have: 32 bytes in
    // give 32 bytes out.
    QStringList arguments {QStringLiteral("enc"), QStringLiteral("-d"), QString::fromLatin1(mode),
        QStringLiteral("-nopad"), QStringLiteral("-K"), QString::fromLatin1(key.toHex())};
    if (!iv.isEmpty())
        arguments << QStringLiteral("-iv") << QString::fromLatin1(iv.toHex());
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted(10000))
        return QByteArray();
    process.write(data);
    // openssl reads until its input ends; with the channel left open it would wait for more until
    // the ten seconds below ran out.
    process.closeWriteChannel();
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

// The engine the piecewise way only: input and output through read() and
// write(), as from a device.
class BlobPiecewise : public CSAES
{
public:
    explicit BlobPiecewise(const QByteArray& input)
        : m_Input(input)
    { }
    qint64 read(char* buffer, qint64 maxLength, int&) override
    {
        const qint64 n = qMin<qint64>(maxLength, m_Input.size() - m_Position);
        std::memcpy(buffer, m_Input.constData() + m_Position, std::size_t(n));
        m_Position += n;
        return n;
    }
    qint64 write(const char* buffer, qint64 length, int&) override
    {
        m_Output.append(buffer, int(length));
        return length;
    }
    const QByteArray& output() const { return m_Output; }

private:
    QByteArray m_Input;
    qint64 m_Position = 0;
    QByteArray m_Output;
};

} // namespace

// Buffers in memory are worked on in place, devices piece by piece: each
// reads what the other writes, at every length around the stolen end, the
// check bytes and the engine's chunk.
TEST(AesBlobTest, InPlaceAndPiecewiseWaysAgree)
{
    seedRandom(0);
    const int chunk = CSAES::ChunkSize;
    QList<int> lengths;
    for (int length = 0; length <= 70; ++length)
        lengths << length;
    // With the four check bytes added, delta -4 ends exactly on the boundary, -5 and -3 fall one
    // byte to either side of it, and -20 ends one 16-byte block earlier. The second boundary lies
    // one block past two whole chunks.
    for (int near : {chunk, 2 * chunk + 16}) {
        for (int delta : {-20, -5, -4, -3, 0, 1, 13})
            lengths << near + delta;
    }
    for (int keyLength : {16, 32}) {
        const QByteArray key = blobKey(keyLength);
        for (int version : {1, 2}) {
            for (int length : lengths) {
                if (keyLength == 16 && length > 70)
                    continue;
                SCOPED_TRACE(QStringLiteral("key %1 version %2 length %3")
                                 .arg(keyLength)
                                 .arg(version)
                                 .arg(length)
                                 .toStdString());
                const QByteArray plain = blobPlain(length);
                CSAESBuffer inPlace;
                QByteArray blob(length + 22, '\0');
                ASSERT_TRUE(inPlace.encodeInto(
                    version, blobKeyData(key), key.size(), plain.constData(), length, blob.data(), blob.size()));
                EXPECT_EQ(inPlace.written(), length + 22);
                BlobPiecewise piecewiseDecoder(blob);
                ASSERT_TRUE(piecewiseDecoder.decode(blobKeyData(key), key.size()));
                EXPECT_TRUE(piecewiseDecoder.output() == plain);

                BlobPiecewise piecewiseEncoder(plain);
                ASSERT_TRUE(piecewiseEncoder.encode(version, blobKeyData(key), key.size()));
                const QByteArray other = piecewiseEncoder.output();
                ASSERT_EQ(other.size(), length + 22);
                QByteArray back(length, '\0');
                CSAESBuffer inPlaceDecoder;
                ASSERT_TRUE(inPlaceDecoder.decodeInto(
                    blobKeyData(key), key.size(), other.constData(), other.size(), back.data(), back.size()));
                EXPECT_EQ(inPlaceDecoder.written(), length);
                EXPECT_TRUE(back == plain);
                // Damage in the last bytes, where the end is staged, is caught in place too.
                QByteArray damaged = other;
                damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x10);
                // The decoder that has just succeeded is used again, so state left by the good run
                // must not carry a damaged blob through.
                EXPECT_FALSE(inPlaceDecoder.decodeInto(
                    blobKeyData(key), key.size(), damaged.constData(), damaged.size(), back.data(), back.size()));
                EXPECT_EQ(inPlaceDecoder.errorCode(), CSAES::Corruption);
            }
        }
    }
}

// Large messages, whose output is made present before it is written.
TEST(AesBlobTest, LargeMessagesThroughTheWrapper)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    // 5 MiB and 7 bytes: with the check bytes 11 bytes are left over after the last full block, so
    // a large message also meets the stolen end.
    const QByteArray plain = blobPlain((5 << 20) + 7);
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        QByteArray blob;
        ASSERT_TRUE(CSAESWrapper::encryptWithKey(version, plain, key, blob));
        ASSERT_EQ(blob.size(), plain.size() + 22);
        BlobPiecewise piecewise(blob);
        ASSERT_TRUE(piecewise.decode(blobKeyData(key), key.size()));
        EXPECT_TRUE(piecewise.output() == plain);
        QByteArray back;
        ASSERT_TRUE(CSAESWrapper::decryptWithKey(blob, key, back));
        EXPECT_TRUE(back == plain);
    }
}

TEST(AesBlobTest, RoundTripsOfShortLengthsInBothVersions)
{
    seedRandom(0);
    for (int keyLength : {16, 24, 32}) {
        const QByteArray key = blobKey(keyLength);
        for (int version : {1, 2}) {
            // At 12 and 28 the message and its check bytes fill whole blocks, 16 and 32 bytes; the
            // other lengths leave a partial block.
            for (int length = 0; length <= 40; ++length) {
                SCOPED_TRACE(QStringLiteral("key %1 version %2 length %3")
                                 .arg(keyLength)
                                 .arg(version)
                                 .arg(length)
                                 .toStdString());
                const QByteArray plain = blobPlain(length);
                const QByteArray blob = blobEncode(version, key, plain);
                ASSERT_EQ(blob.size(), length + 22);
                EXPECT_EQ(quint8(blob.at(0)), quint8(version));
                EXPECT_EQ(quint8(blob.at(1)), 0);
                QByteArray back;
                ASSERT_TRUE(blobDecode(key, blob, back));
                EXPECT_EQ(back, plain);
            }
        }
    }
}

TEST(AesBlobTest, RoundTripsAcrossReadPieces)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    const int piece = CSAES::ChunkSize;
    for (int length : {piece - 5, piece - 4, piece - 3, piece, piece + 1, 2 * piece + 13, 600017}) {
        for (int version : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("version %1 length %2").arg(version).arg(length).toStdString());
            const QByteArray plain = blobPlain(length);
            const QByteArray blob = blobEncode(version, key, plain);
            ASSERT_EQ(blob.size(), length + 22);
            QByteArray back;
            ASSERT_TRUE(blobDecode(key, blob, back));
            EXPECT_TRUE(back == plain);
        }
    }
}

TEST(AesBlobTest, DamageIsDetected)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    for (int version : {1, 2}) {
        for (int length : {0, 5, 11, 12, 13, 27, 28, 29, 100}) {
            SCOPED_TRACE(QStringLiteral("version %1 length %2").arg(version).arg(length).toStdString());
            const QByteArray blob = blobEncode(version, key, blobPlain(length));
            // Starts at 2 because a changed version byte has its own error and a changed second
            // byte is accepted, as shown below. From there on one flipped bit in header, message
            // or check bytes must give Corruption; for length 0 those are bytes 2 to 21.
            for (int at = 2; at < blob.size(); ++at) {
                QByteArray damaged = blob;
                damaged[at] = char(damaged.at(at) ^ 0x01);
                QByteArray back;
                int code = 0;
                EXPECT_FALSE(blobDecode(key, damaged, back, &code)) << at;
                EXPECT_EQ(code, CSAES::Corruption) << at;
            }
            QByteArray unknownVersion = blob;
            unknownVersion[0] = 3;
            QByteArray back;
            int code = 0;
            EXPECT_FALSE(blobDecode(key, unknownVersion, back, &code));
            EXPECT_EQ(code, CSAES::UnknownVersion);
            QByteArray secondByte = blob;
            secondByte[1] = 7;
            // The value 7 makes no difference to decoding, so this byte is outside what the check
            // bytes cover.
            EXPECT_TRUE(blobDecode(key, secondByte, back));
            int wrongKey = 0;
            // A 16-byte key has a valid length and gets past the key test, so the mismatch comes
            // out as Corruption and not as InvalidKey.
            EXPECT_FALSE(blobDecode(blobKey(16), blob, back, &wrongKey));
            EXPECT_EQ(wrongKey, CSAES::Corruption);
        }
    }
}

TEST(AesBlobTest, ShortBlobsAndBadKeys)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    const QByteArray blob = blobEncode(2, key, QByteArray("hello"));
    // The full blob has 27 bytes. Up to 17 bytes the version, the second byte and the 16-byte
    // header are not complete, which is TooShort; from 18 to 21 they are, but the four check bytes
    // are not, which is Corruption.
    for (int length = 0; length < 22; ++length) {
        SCOPED_TRACE(length);
        QByteArray back;
        int code = 0;
        EXPECT_FALSE(blobDecode(key, blob.left(length), back, &code));
        EXPECT_EQ(code, length < 18 ? int(CSAES::TooShort) : int(CSAES::Corruption));
    }
    for (const QByteArray& bad : {QByteArray(20, 'k'), QByteArray()}) {
        int code = 0;
        EXPECT_TRUE(blobEncode(2, bad, QByteArray("x"), &code).isEmpty());
        EXPECT_EQ(code, CSAES::InvalidKey);
        QByteArray back;
        EXPECT_FALSE(blobDecode(bad, blob, back, &code));
        EXPECT_EQ(code, CSAES::InvalidKey);
    }
    int code = 0;
    EXPECT_TRUE(blobEncode(3, key, QByteArray("x"), &code).isEmpty());
    EXPECT_EQ(code, CSAES::UnknownVersion);
}

TEST(AesBlobTest, ErrorMessages)
{
    CSAESBuffer engine;
    const QByteArray key(20, 'k');
    char out[64];
    EXPECT_FALSE(engine.encodeInto(2, blobKeyData(key), key.size(), "abc", 3, out, sizeof(out)));
    EXPECT_EQ(engine.errorMessage(), QStringLiteral("AES encode error- invalid key"));
    // Key and length are both wrong here and the message speaks of the length, so that error takes
    // precedence. The engine has just failed to encode, so the old message has to be replaced too.
    EXPECT_FALSE(engine.decodeInto(blobKeyData(key), key.size(), "\x02", 1, out, sizeof(out)));
    EXPECT_EQ(engine.errorMessage(), QStringLiteral("AES decode error- minimum encrypted message length is 18 bytes"));
}

TEST(AesBlobTest, OutputOneByteTooSmallIsAShortWrite)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    // With the check bytes, 3 comes to 7, less than a block, and 40 to 44, two blocks and 12
    // bytes, so short and long blobs both run out of room.
    for (int length : {3, 40}) {
        const QByteArray plain = blobPlain(length);
        CSAESBuffer engine;
        QByteArray out(length + 21, '\0');
        EXPECT_FALSE(engine.encodeInto(
            2, blobKeyData(key), key.size(), plain.constData(), plain.size(), out.data(), out.size()));
        EXPECT_EQ(engine.errorCode(), CSAES::ShortWrite);
    }
}

TEST(AesBlobTest, AllocatingVariants)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    CSAESBuffer engine;
    // The engine allocates the buffer and the caller frees it with delete[]. The returned length,
    // 10 + 22 = 32, does not count the zero byte placed after the data.
    char* blob = nullptr;
    const int blobLength = engine.encodeToNew(1, blobKeyData(key), key.size(), "plain text", 10, &blob);
    ASSERT_EQ(blobLength, 32);
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob[blobLength], '\0');
    char* plain = nullptr;
    const int plainLength = engine.decodeToNew(blobKeyData(key), key.size(), blob, blobLength, &plain);
    ASSERT_EQ(plainLength, 10);
    // This constructor reads up to the first zero byte, so the comparison also depends on a
    // terminator after the ten message bytes.
    EXPECT_EQ(QByteArray(plain), QByteArray("plain text"));
    delete[] plain;
    blob[0] = 9;
    // plain still holds the address freed above; a failed call has to set it to null, or a caller
    // could free it twice.
    EXPECT_EQ(engine.decodeToNew(blobKeyData(key), key.size(), blob, blobLength, &plain), -1);
    EXPECT_EQ(plain, nullptr);
    EXPECT_EQ(engine.errorCode(), CSAES::UnknownVersion);
    delete[] blob;
}

TEST(AesBlobTest, VersionTwoIsCbcWithACrcTrailer)
{
    seedRandom(0);
    const quint32 abc = quint32(crc32(0L, reinterpret_cast<const Bytef*>("abc"), 3));
    EXPECT_EQ(abc, 0x352441C2u);

    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "no openssl command";
    const QByteArray key = blobKey(32);
    // 28 bytes and the trailer fill two blocks: plain CBC under IV R = D(H).
    const QByteArray plain = blobPlain(28);
    const QByteArray blob = blobEncode(2, key, plain);
    const QByteArray r = blobOpensslDecrypt("-aes-256-ecb", key, QByteArray(), blob.mid(2, 16));
    ASSERT_EQ(r.size(), 16);
    const QByteArray body = blobOpensslDecrypt("-aes-256-cbc", key, r, blob.mid(18));
    ASSERT_EQ(body.size(), 32);
    EXPECT_EQ(body.left(28), plain);
    const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(plain.constData()), 28));
    const char trailer[4] = {char(crc), char(crc >> 8), char(crc >> 16), char(crc >> 24)};
    EXPECT_EQ(body.mid(28), QByteArray(trailer, 4));

    // "abc" is a short blob: T = D(H), W = T[7..15] + body, D(W) = R[7..15] + (P' xor R[0..6]).
    const QByteArray shortBlob = blobEncode(2, key, QByteArray("abc"));
    // 2 + 16 + 7 bytes: message and check bytes do not fill a block, so the body is stored at its
    // real length and the nine bytes missing from its block are recovered from the header.
    ASSERT_EQ(shortBlob.size(), 25);
    const QByteArray t = blobOpensslDecrypt("-aes-256-ecb", key, QByteArray(), shortBlob.mid(2, 16));
    const QByteArray w = t.mid(7) + shortBlob.mid(18);
    // The first nine bytes of D(W) are the part of R that T does not hold, so the masked message
    // starts at offset 9.
    QByteArray p = blobOpensslDecrypt("-aes-256-ecb", key, QByteArray(), w).mid(9);
    ASSERT_EQ(p.size(), 7);
    // T still has R's first seven bytes, as only bytes 7 to 15 were given over to the stolen
    // ciphertext.
    for (int i = 0; i < 7; ++i)
        p[i] = char(p.at(i) ^ t.at(i));
    EXPECT_EQ(p.toHex(), QByteArray("616263c2412435"));
}

TEST(AesBlobTest, VersionOneChainsByRunningXor)
{
    seedRandom(0);
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "no openssl command";
    const QByteArray key = blobKey(32);
    const QByteArray plain = blobPlain(28);
    const QByteArray blob = blobEncode(1, key, plain);
    QByteArray t = blobOpensslDecrypt("-aes-256-ecb", key, QByteArray(), blob.mid(2, 16));
    ASSERT_EQ(t.size(), 16);
    const QByteArray r = t;
    QByteArray decoded;
    for (int block = 0; block < 2; ++block) {
        QByteArray c = blob.mid(18 + 16 * block, 16);
        for (int i = 0; i < 16; ++i)
            c[i] = char(c.at(i) ^ t.at(i));
        const QByteArray p = blobOpensslDecrypt("-aes-256-ecb", key, QByteArray(), c);
        ASSERT_EQ(p.size(), 16);
        // t is R for the first block and R xor P0 for the second. It must change after the
        // decryption, since its old value is what unmasks c. That is also why r keeps a copy of R
        // for the last check.
        for (int i = 0; i < 16; ++i)
            t[i] = char(t.at(i) ^ p.at(i));
        decoded += p;
    }
    EXPECT_EQ(decoded.left(28), plain);
    // Version 1 ends in the first four bytes of R, where version 2 has the CRC of the message.
    EXPECT_EQ(decoded.mid(28), r.left(4));
}

namespace {

// Bytes in use on the heap, by the sanitizer's allocator when it runs,
// else by the C library's.
qint64 blobHeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    // glibc counts blocks from the heap in uordblks and those it maps separately, as it does for
    // large requests, in hblkhd; without the second a large buffer could go unseen. The signed
    // type lets differences be negative.
    return qint64(info.uordblks) + qint64(info.hblkhd);
#endif
}

// The blob engine over memory that records the most heap in use, beyond a
// baseline, whenever it hands input or takes output.
class BlobHeapWatch : public CSAESBuffer
{
public:
    // Call this right before the work to be measured: what is allocated earlier belongs to the
    // baseline and does not count.
    void start()
    {
        m_Baseline = blobHeapInUse();
        m_Peak = 0;
    }
    qint64 peak() const { return m_Peak; }
    qint64 read(char* buffer, qint64 maxLength, int& error) override
    {
        // Sampling happens here and in write() only, so memory taken and given back between two
        // such calls does not show in the peak.
        sample();
        return CSAESBuffer::read(buffer, maxLength, error);
    }
    qint64 write(const char* buffer, qint64 length, int& error) override
    {
        sample();
        return CSAESBuffer::write(buffer, length, error);
    }

private:
    void sample() { m_Peak = qMax(m_Peak, blobHeapInUse() - m_Baseline); }
    qint64 m_Baseline = 0;
    qint64 m_Peak = 0;
};

} // namespace

// A short blob costs memory by its size, not by the engine's chunk.
TEST(AesBlobTest, ShortBlobsTakeMemoryByTheirSize)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    for (int length : {0, 11, 100, 1000}) {
        for (int version : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("version %1 length %2").arg(version).arg(length).toStdString());
            const QByteArray plain = blobPlain(length);
            QByteArray blob(length + 22, '\0');
            BlobHeapWatch encoder;
            encoder.start();
            ASSERT_TRUE(encoder.encodeInto(
                version, blobKeyData(key), key.size(), plain.constData(), plain.size(), blob.data(), blob.size()));
            EXPECT_LT(encoder.peak(), 32 * 1024);

            QByteArray back(length, '\0');
            BlobHeapWatch decoder;
            // The encoder is still alive, but whatever memory it holds is already part of this new
            // baseline.
            decoder.start();
            ASSERT_TRUE(decoder.decodeInto(
                blobKeyData(key), key.size(), blob.constData(), blob.size(), back.data(), back.size()));
            EXPECT_LT(decoder.peak(), 32 * 1024);
            EXPECT_EQ(back, plain);
        }
    }
}

namespace {

// Encodes a second input from inside its own read, on the same thread, while
// its own encoding is still going on.
class BlobNestedEncoder : public BlobPiecewise
{
public:
    BlobNestedEncoder(const QByteArray& input, const QByteArray& inner, const QByteArray& key)
        : BlobPiecewise(input)
        , m_Inner(inner)
        , m_Key(key)
    { }
    qint64 read(char* buffer, qint64 maxLength, int& error) override
    {
        // On its second read the outer encoding is already under way. The inner one runs to its
        // end before the outer gets its data, so working memory used by both would be overwritten
        // here. The inner engine is a plain BlobPiecewise, which keeps the nesting to one level.
        if (++m_Reads == 2) {
            BlobPiecewise inner(m_Inner);
            m_InnerOk = inner.encode(2, blobKeyData(m_Key), m_Key.size());
            m_InnerBlob = inner.output();
        }
        return BlobPiecewise::read(buffer, maxLength, error);
    }
    bool innerOk() const { return m_InnerOk; }
    const QByteArray& innerBlob() const { return m_InnerBlob; }

private:
    QByteArray m_Inner;
    QByteArray m_Key;
    int m_Reads = 0;
    // Stays false if the engine reads fewer than two times, so the assertion on innerOk() also
    // proves that the nesting took place.
    bool m_InnerOk = false;
    QByteArray m_InnerBlob;
};

} // namespace

// Piecewise encodings one after another on one thread: blobs long and short
// in turn, in both versions, each read back whole, and an encoding started
// from inside another's input.
TEST(AesBlobTest, PiecewiseBlobsInTurnOnOneThread)
{
    seedRandom(0);
    const QByteArray key = blobKey(32);
    const int chunk = CSAES::ChunkSize;
    const int lengths[] = {2 * chunk + 29, 5, chunk - 3, 0, 11, 70, chunk + 1, 12, 3 * chunk};
    int seed = 0;
    for (int length : lengths) {
        for (int version : {1, 2}) {
            SCOPED_TRACE(QStringLiteral("version %1 length %2").arg(version).arg(length).toStdString());
            QByteArray plain = blobPlain(length);
            // Non-empty messages get first bytes from 1 to 16, no two alike. Without this both
            // versions of a length would carry the same message, and leftovers from the run before
            // could pass for the right result. An empty message has no byte to set.
            if (length > 0)
                plain[0] = char(++seed);
            BlobPiecewise encoder(plain);
            ASSERT_TRUE(encoder.encode(version, blobKeyData(key), key.size()));
            ASSERT_EQ(encoder.output().size(), length + 22);
            QByteArray back;
            ASSERT_TRUE(blobDecode(key, encoder.output(), back));
            EXPECT_TRUE(back == plain);
        }
    }

    const QByteArray outer = blobPlain(2 * chunk + 3);
    QByteArray inner = blobPlain(chunk + 40);
    // Both messages follow the same pattern and would agree over the whole length of the inner
    // one; 'x' in place of 7 keeps either from passing for the other.
    inner[0] = 'x';
    BlobNestedEncoder nested(outer, inner, key);
    ASSERT_TRUE(nested.encode(2, blobKeyData(key), key.size()));
    ASSERT_TRUE(nested.innerOk());
    QByteArray back;
    ASSERT_TRUE(blobDecode(key, nested.output(), back));
    EXPECT_TRUE(back == outer);
    ASSERT_TRUE(blobDecode(key, nested.innerBlob(), back));
    EXPECT_TRUE(back == inner);
}
