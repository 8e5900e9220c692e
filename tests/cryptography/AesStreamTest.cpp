/*
 * Tests the AES layers above the single blob: the in-memory wrapper, streaming between devices
 * with an MD5 of the output, verification of files, and decryption of pieces as they arrive. The
 * blob form adds 22 bytes to a message; a second form, with a marker, an IV and a length word,
 * pads the message and has no check value. Failing input gets as much attention as good input,
 * through error codes, log text and the state of output arguments. Files for verification carry a
 * header word, and in one layout a check word, in front of the blob.
 */
#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "QmTestUtil.h"
#include "cryptography/CAESCrypter.h"
#include "cryptography/CAESMd5Crypter.h"
#include "cryptography/CAESVerify.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"

namespace {

QByteArray streamKey()
{
    return CHash::sha256(QByteArray("stream test key"));
}

// The low byte of i * 13 repeats every 256 bytes; adding i >> 7 shifts it, so byte 256 is 2 where
// byte 0 is 0. The pattern starts again after 32768 bytes.
QByteArray streamPlain(int length)
{
    QByteArray plain(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        plain[i] = char(i * 13 + (i >> 7));
    return plain;
}

// Low byte first on any machine: 198909980, which is 0x0BDB201C, is stored as 1C 20 DB 0B.
void streamWriteWord(QFile& file, quint32 word)
{
    char bytes[4];
    qToLittleEndian(word, bytes);
    file.write(bytes, 4);
}

} // namespace

TEST(AesStreamTest, WrapperRoundTripsAndFailures)
{
    seedRandom(0);
    const QByteArray key = streamKey();
    for (int version : {1, 2}) {
        QByteArray blob;
        ASSERT_TRUE(CSAESWrapper::encryptWithKey(version, QByteArray("settings value"), key, blob));
        EXPECT_EQ(blob.size(), 14 + 22);
        QByteArray plain;
        ASSERT_TRUE(CSAESWrapper::decryptWithKey(blob, key, plain));
        EXPECT_EQ(plain, QByteArray("settings value"));
        QmLogCapture log;
        // plain still holds the message from the good run, so finding it empty shows that a failed
        // call clears it.
        EXPECT_FALSE(CSAESWrapper::decryptWithKey(blob, CHash::sha256(QByteArray("other")), plain));
        EXPECT_TRUE(plain.isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("-4")));
    }
    QmLogCapture log;
    QByteArray out("stale");
    EXPECT_FALSE(CSAESWrapper::encryptWithKey(3, QByteArray("x"), key, out));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("-1")));

    QByteArray blob;
    // The key is CHash::md5 of the password, which decryptWithPassword has to work out from the
    // password by itself.
    ASSERT_TRUE(CSAESWrapper::encryptWithKey(2, QByteArray("pw data"), CHash::md5(QStringLiteral("secret")), blob));
    QByteArray plain;
    EXPECT_TRUE(CSAESWrapper::decryptWithPassword(blob, QStringLiteral("secret"), plain));
    EXPECT_EQ(plain, QByteArray("pw data"));
}

TEST(AesStreamTest, EvpForm)
{
    seedRandom(0);
    const QByteArray key = streamKey();
    QByteArray empty;
    ASSERT_TRUE(CSAESWrapper::encryptEvp(QByteArray(), key, empty));
    EXPECT_TRUE(empty.startsWith(CSAESWrapper::evpMarker()));
    // Marker, IV, length word and ciphertext. Padding adds a whole block when the message ends on
    // a block boundary, so even an empty message takes 16 bytes of ciphertext; the length word
    // holds that 16, high byte first.
    ASSERT_EQ(empty.size(), 4 + 16 + 4 + 16);
    EXPECT_EQ(empty.mid(20, 4).toHex(), QByteArray("00000010"));
    QByteArray plain("stale");
    // decryptWithKey opens this form as well as the blob form, so it has to tell them apart by
    // their bytes alone.
    EXPECT_TRUE(CSAESWrapper::decryptWithKey(empty, key, plain));
    EXPECT_TRUE(plain.isEmpty());

    QByteArray form;
    const QByteArray text = streamPlain(100);
    ASSERT_TRUE(CSAESWrapper::encryptEvp(text, key, form));
    // 100 bytes are padded to seven blocks, 112 bytes, behind 24 bytes of marker, IV and length.
    EXPECT_EQ(form.size(), 24 + 112);
    ASSERT_TRUE(CSAESWrapper::decryptWithKey(form, key, plain));
    EXPECT_EQ(plain, text);
    // This form has no check value: a wrong key shows only in the padding,
    // which comes out valid by chance about once in 256 random IVs. It must
    // never give the text back, and a refusal leaves nothing.
    const bool opened = CSAESWrapper::decryptWithKey(form, CHash::sha256(QByteArray("wrong")), plain);
    EXPECT_NE(plain, text);
    if (!opened) {
        EXPECT_TRUE(plain.isEmpty());
    }
    EXPECT_FALSE(CSAESWrapper::decryptWithKey(form.left(30), key, plain));

    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "no openssl command";
    QProcess process;
    // There is no -nopad here: openssl strips the padding itself, so 100 bytes come out of the 112
    // that follow the first 24.
    process.start(QStringLiteral("openssl"),
        {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
            QString::fromLatin1(key.toHex()), QStringLiteral("-iv"), QString::fromLatin1(form.mid(4, 16).toHex())});
    ASSERT_TRUE(process.waitForStarted(10000));
    process.write(form.mid(24));
    process.closeWriteChannel();
    process.waitForFinished(10000);
    EXPECT_EQ(process.readAllStandardOutput(), text);
}

TEST(AesStreamTest, DeviceRoundTripWithMd5)
{
    seedRandom(0);
    QmTestDir dir;
    const QByteArray key = streamKey();
    struct Case
    {
        int length;
        int version;
        CAESMd5Crypter::Digest digest;
    };
    // A few pieces, and more pieces than may wait for the digest at once; the
    // digest on a helper thread and on the encrypting one.
    constexpr auto kBeside = CAESMd5Crypter::Digest::Beside;
    constexpr auto kInline = CAESMd5Crypter::Digest::Inline;
    const Case cases[] = {{700001, 1, kBeside}, {700001, 2, kBeside}, {9 * 1024 * 1024 + 5, 1, kBeside},
        {9 * 1024 * 1024 + 5, 2, kBeside}, {700001, 2, kInline}, {9 * 1024 * 1024 + 5, 2, kInline},
        {12, 1, kInline}};
    for (const Case& c : cases) {
        const int length = c.length;
        const int version = c.version;
        SCOPED_TRACE(testing::Message() << "length " << length << " version " << version << " inline "
                                        << (c.digest == kInline));
        const QByteArray data = streamPlain(length);
        ASSERT_TRUE(qmWriteFile(dir.filePath("plain"), data));
        QFile input(dir.filePath("plain"));
        QFile encrypted(dir.filePath("blob"));
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        // The cases share the same two files. Truncate drops the blob before, so the 12-byte case,
        // which follows one of 9 MiB, reads back just its own 34 bytes.
        ASSERT_TRUE(encrypted.open(QIODevice::WriteOnly | QIODevice::Truncate));
        CAESMd5Crypter crypter(c.digest);
        crypter.setEncodingVersion(version);
        QByteArray md5;
        ASSERT_TRUE(crypter.encryptWithMd5(key, &input, &encrypted, md5));
        // Closing flushes what QFile still buffers; read earlier, the file could lack its end, and
        // neither size nor MD5 would match.
        encrypted.close();
        const QByteArray blob = qmReadFile(dir.filePath("blob"));
        EXPECT_EQ(blob.size(), data.size() + 22);
        EXPECT_EQ(quint8(blob.at(0)), quint8(version));
        EXPECT_EQ(md5, CHash::md5(blob));

        QFile in(dir.filePath("blob"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        // No version is set: the decrypter has to take it from the blob's first byte.
        CAESCrypter decrypter;
        ASSERT_TRUE(decrypter.decrypt(key, &in, &out));
        EXPECT_TRUE(out.data() == data);
    }
}

TEST(AesStreamTest, HeaderCountsInTheMd5)
{
    seedRandom(0);
    const QByteArray key = streamKey();
    QBuffer input;
    input.setData(QByteArray("content"));
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    char header[4];
    qToLittleEndian(CAESVerify::headerWord(1), header);
    // The caller has written the header before the encryption starts.
    for (const auto digest : {CAESMd5Crypter::Digest::Beside, CAESMd5Crypter::Digest::Inline}) {
        input.seek(0);
        output.setData(QByteArray(header, 4));
        // Append puts the blob after the four header bytes; with WriteOnly alone writing would
        // start at 0 and overwrite them.
        output.open(QIODevice::WriteOnly | QIODevice::Append);
        CAESMd5Crypter crypter(digest);
        QByteArray md5;
        ASSERT_TRUE(crypter.encryptWithHeaderMd5(key, &input, &output, md5, header, 4));
        EXPECT_EQ(md5, CHash::md5(output.data()));
        // setData() does nothing on an open QBuffer, so it must be closed before the next round
        // resets it.
        output.close();
    }
    EXPECT_EQ(CAESVerify::headerWord(1), 198909980u);
}

TEST(AesStreamTest, RefusedWriteIsReported)
{
    seedRandom(0);
    QBuffer input;
    input.setData(QByteArray("content"));
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::ReadOnly);
    CAESMd5Crypter crypter;
    QByteArray md5("untouched");
    EXPECT_FALSE(crypter.encryptWithMd5(streamKey(), &input, &output, md5));
    EXPECT_TRUE(crypter.errorString().startsWith(QStringLiteral("Write error: ")));
    // On failure the digest argument keeps its old value, unlike the wrapper's output, which is
    // cleared.
    EXPECT_EQ(md5, QByteArray("untouched"));
}

TEST(AesStreamTest, VerifyBlobFiles)
{
    seedRandom(0);
    QmTestDir dir;
    const QByteArray key = streamKey();
    QByteArray blob;
    ASSERT_TRUE(CSAESWrapper::encryptWithKey(1, streamPlain(5000), key, blob));

    // Writes the header word, the check word if there is one, then the body. The QFile is
    // destroyed on return, which flushes and closes it before verifyBlob() opens the path.
    const auto makeFile = [&](const QString& name, quint32 word, const quint32* check, const QByteArray& body) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        streamWriteWord(file, word);
        if (check)
            streamWriteWord(file, *check);
        file.write(body);
        return dir.filePath(name);
    };
    // The version in the header word is separate from the one inside the blob: the file named v2
    // holds a blob of version 1.
    const quint32 v2 = CAESVerify::headerWord(2);
    const quint32 v2check = v2 ^ 0x8D6A2B5Fu;
    const quint32 badCheck = v2check ^ 1u;

    CAESVerify verify;
    EXPECT_TRUE(verify.verifyBlob(key, makeFile(QStringLiteral("v1"), 198909980u, nullptr, blob)));
    EXPECT_TRUE(verify.verifyBlob(key, makeFile(QStringLiteral("v2"), v2, &v2check, blob)));
    {
        QmLogCapture log;
        EXPECT_FALSE(verify.verifyBlob(key, makeFile(QStringLiteral("v2bad"), v2, &badCheck, blob)));
        EXPECT_TRUE(log.contains(QStringLiteral("BAD CHECK BYTES")));
    }
    {
        QmLogCapture log;
        // The header version is the one thing wrong in this file, so the log must not report a
        // failed decryption as well.
        EXPECT_FALSE(
            verify.verifyBlob(key, makeFile(QStringLiteral("v4096"), CAESVerify::headerWord(4096), nullptr, blob)));
        EXPECT_TRUE(log.contains(QStringLiteral("VERIFY BAD VERSION")));
        EXPECT_FALSE(log.contains(QStringLiteral("VERIFY ENCRYPTION FAILED")));
    }
    {
        QmLogCapture log;
        EXPECT_FALSE(
            verify.verifyBlob(key, makeFile(QStringLiteral("cut"), 198909980u, nullptr, blob.left(blob.size() - 1))));
        EXPECT_TRUE(log.contains(QStringLiteral("VERIFY ENCRYPTION FAILED")));
    }
    {
        QmLogCapture log;
        // Uses the file v1 written by the first check above, so that one has to stay ahead of
        // this.
        EXPECT_FALSE(verify.verifyBlob(CHash::sha256(QByteArray("x")), dir.filePath(QStringLiteral("v1"))));
        EXPECT_TRUE(log.contains(QStringLiteral("VERIFY ENCRYPTION FAILED")));
    }
    {
        QmLogCapture log;
        EXPECT_FALSE(verify.verifyBlob(key, dir.filePath(QStringLiteral("missing"))));
        EXPECT_TRUE(log.contains(QStringLiteral("VERIFY CANNOT OPEN")));
    }
    {
        QmLogCapture log;
        ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("tiny")), QByteArray("ab")));
        EXPECT_FALSE(verify.verifyBlob(key, dir.filePath(QStringLiteral("tiny"))));
        EXPECT_TRUE(log.contains(QStringLiteral("VERIFY FAILED TO READ VERSION")));
    }
}

// Pushed in pieces of any size, a blob decrypts as when it is read whole, and
// a damaged one fails with the same code.
TEST(AesStreamTest, PushedPiecesDecryptAsTheWholeBlob)
{
    seedRandom(0);
    const QByteArray key = streamKey();
    const int lengths[] = {0, 1, 11, 12, 15, 16, 17, 31, 32, 33, 48, 4096, 65536 * 3 + 7, 300001, 262144 * 2 + 13};
    // Ciphertext starts at offset 18, so pieces of 16 never line up with its blocks, and pieces of
    // 17 shift by one byte each time. 1 << 30 exceeds the largest blob here and pushes it whole.
    const int pieceSizes[] = {1, 5, 16, 17, 4093, 1 << 30};
    for (const int version : {1, 2}) {
        for (const int length : lengths) {
            const QByteArray plain = streamPlain(length);
            QBuffer input;
            input.setData(plain);
            ASSERT_TRUE(input.open(QIODevice::ReadOnly));
            QBuffer encrypted;
            ASSERT_TRUE(encrypted.open(QIODevice::WriteOnly));
            CAESCrypter encrypter;
            encrypter.setEncodingVersion(version);
            ASSERT_TRUE(encrypter.encrypt(key, &input, &encrypted));
            const QByteArray blob = encrypted.data();
            QByteArray flipped = blob;
            // The index falls behind the 18-byte header: a message of 1 byte makes a blob of 23
            // and an index of 11 + 9 = 20. For length 0 the copy stays unchanged.
            if (length > 0)
                flipped[blob.size() / 2 + 9] = char(flipped.at(blob.size() / 2 + 9) ^ 0x40);
            const struct
            {
                const char* name;
                QByteArray blob;
            } cases[] = {{"whole", blob},
                {"cut short", blob.left(blob.size() - 1)},
                {"a byte more", blob + QByteArray(1, 'x')},
                {"a byte flipped", flipped},
                {"header only", blob.left(17)}};
            for (const auto& c : cases) {
                // What the whole blob read from a device gives.
                QBuffer wholeIn;
                wholeIn.setData(c.blob);
                ASSERT_TRUE(wholeIn.open(QIODevice::ReadOnly));
                QBuffer wholeOut;
                ASSERT_TRUE(wholeOut.open(QIODevice::WriteOnly));
                CAESCrypter reference;
                const bool referenceOk = reference.decrypt(key, &wholeIn, &wholeOut);
                for (const int piece : pieceSizes) {
                    SCOPED_TRACE(testing::Message() << "version " << version << " length " << length << " "
                                                    << c.name << " pieces of " << piece);
                    QBuffer out;
                    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                    CAESCrypter crypter;
                    crypter.beginDecrypt(key, &out);
                    bool ok = true;
                    // The first refused piece ends the loop and endDecrypt() is then skipped, so
                    // the code compared below is the one from that refusal.
                    for (int at = 0; ok && at < c.blob.size(); at += piece)
                        ok = crypter.decryptPiece(c.blob.constData() + at, qMin(piece, c.blob.size() - at));
                    ok = ok && crypter.endDecrypt();
                    EXPECT_EQ(ok, referenceOk);
                    EXPECT_EQ(crypter.errorCode(), reference.errorCode());
                    if (referenceOk) {
                        EXPECT_TRUE(out.data() == plain);
                    }
                }
                // Compares contents and not case names, because for length 0 the "flipped" case
                // equals the whole blob and must decrypt.
                if (c.blob == blob) {
                    EXPECT_TRUE(referenceOk);
                } else if (length > 0 || c.blob.size() != blob.size()) {
                    EXPECT_FALSE(referenceOk);
                }
            }
        }
    }
}
