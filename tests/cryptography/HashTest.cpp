#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "QmUnprivileged.h"
#include "cryptography/CHash.h"

namespace {

struct HashCase
{
    const char* input;
    const char* md5;
    const char* sha256;
};

const HashCase s_HashCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
        "d7a8fbb307d7809469ca9abcb0082e4f8d5651e46d3cdb762d02d0bf37c9e592"},
};

QByteArray hex(const QByteArray& bytes)
{
    return bytes.toHex();
}

} // namespace

TEST(HashTest, DigestsOfBytesAndTextsMatchKnownValues)
{
    for (const HashCase& c : s_HashCases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(hex(CHash::md5(QByteArray(c.input))), QByteArray(c.md5));
        EXPECT_EQ(hex(CHash::md5(QString::fromUtf8(c.input))), QByteArray(c.md5));
        EXPECT_EQ(hex(CHash::sha256(QByteArray(c.input))), QByteArray(c.sha256));
        EXPECT_EQ(hex(CHash::sha256(QString::fromUtf8(c.input))), QByteArray(c.sha256));
    }
}

TEST(HashTest, TextIsHashedAsUtf8)
{
    const QString text = QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                                           "e");
    EXPECT_EQ(CHash::md5(text), CHash::md5(text.toUtf8()));
    EXPECT_EQ(CHash::sha256(text), CHash::sha256(text.toUtf8()));
}

TEST(HashTest, StreamingContextsGiveTheOneShotDigest)
{
    CHashMd5Context md5;
    CHash::md5Update(md5, QByteArray("The quick brown "));
    CHash::md5Update(md5, QStringLiteral("fox jumps over the lazy dog"));
    EXPECT_EQ(hex(CHash::md5Final(md5)), QByteArray("9e107d9d372bb6826bd81d3542a419d6"));

    CHashSha256Context sha;
    CHash::sha256Update(sha, QByteArray("a"));
    sha.update("bc", 2);
    EXPECT_EQ(
        hex(CHash::sha256Final(sha)), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));

    md5.reset();
    EXPECT_EQ(hex(CHash::md5Final(md5)), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(HashTest, RandomBytesHaveTheAskedLengthAndDiffer)
{
    seedRandom(1);
    EXPECT_TRUE(isRandomSeeded());
    EXPECT_TRUE(CHash::randomBytes(0).isEmpty());
    EXPECT_TRUE(CHash::randomBytes(-3).isEmpty());
    const QByteArray a = CHash::randomBytes(32);
    const QByteArray b = CHash::randomBytes(32);
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
    EXPECT_NE(randomUInt32(), randomUInt32());
}

TEST(HashTest, SecondSeedChangesNothing)
{
    seedRandom(1);
    seedRandom(2);
    EXPECT_TRUE(isRandomSeeded());
    EXPECT_EQ(CHash::randomBytes(16).size(), 16);
}

TEST(HashTest, HashFileOfEmptyMissingAndMultiPieceFiles)
{
    QmTestDir dir;
    QByteArray digest("untouched");

    ASSERT_TRUE(qmWriteFile(dir.filePath("empty"), QByteArray()));
    ASSERT_TRUE(CHash::hashFile(dir.filePath("empty"), digest));
    EXPECT_EQ(hex(digest), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));

    digest = "untouched";
    EXPECT_FALSE(CHash::hashFile(dir.filePath("missing"), digest));
    EXPECT_EQ(digest, QByteArray("untouched"));

    // 5 MiB: two full pieces and one of 1 MiB.
    QByteArray data(5 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char((i * 131) ^ (i >> 9));
    ASSERT_TRUE(qmWriteFile(dir.filePath("five"), data));
    ASSERT_TRUE(CHash::hashFile(dir.filePath("five"), digest));
    EXPECT_EQ(digest, CHash::md5(data));
}

TEST(HashTest, HashFileOfUnreadableFileFails)
{
    QmTestDir dir;
    const QString path = dir.filePath("locked");
    ASSERT_TRUE(qmWriteFile(path, QByteArray("secret")));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    const QmChildResult child = qmRunUnprivileged([&path]() -> QString {
        QByteArray digest("untouched");
        if (CHash::hashFile(path, digest))
            return QStringLiteral("an unreadable file was hashed");
        if (digest != QByteArray("untouched"))
            return QStringLiteral("the digest was changed");
        return QString();
    });
    EXPECT_TRUE(child.succeeded()) << child.exitCode << ": " << qPrintable(child.message);
}
