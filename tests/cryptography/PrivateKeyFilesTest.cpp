// Files with keys and login data are the user's alone under any umask, and
// the key store never loses a key because a save failed.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <QFile>

#include "QmTestUtil.h"
#include "QmUmaskGuard.h"
#include "cryptography/CEncryptedXMLWriter.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAsymKey.h"
#include "cryptography/CStaticKeyCrypter.h"
#include "cryptography/XRGMCache.h"
#include "cryptography/XRGMStore.h"

namespace {

bool privateFilesHasKey(XRGMCache& cache, const char* name)
{
    XRGMCacheEntry* entry = cache.findKey(name, 0);
    if (!entry)
        return false;
    cache.release();
    return true;
}

} // namespace

TEST(PrivateKeyFiles, KeyStoreAndEncryptedXmlFilesAre0600)
{
    QmUmaskGuard mask(022);
    seedRandom(0);
    QmTestDir dir;
    for (bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "over a readable file" : "new file");
        const QString keys = dir.filePath(existing ? QStringLiteral("old.Keys") : QStringLiteral("XRGM.Keys"));
        const QString xml = dir.filePath(existing ? QStringLiteral("old.xml") : QStringLiteral("login.xml"));
        if (existing) {
            ASSERT_TRUE(qmWriteFile(keys, QByteArray()));
            ASSERT_TRUE(qmWriteFile(xml, "old"));
            ASSERT_EQ(qmFileMode(keys), 0644u);
        }

        XRGMCache cache;
        cache.setFilePath(CPath(keys));
        XRGMStore store(&cache);
        ASSERT_TRUE(store.initialize()) << store.error().message();
        ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "Device")) << store.error().message();
        EXPECT_EQ(qmFileMode(keys), 0600u);
        EXPECT_EQ(qmFileMode(keys + QStringLiteral(".lock")), 0600u);

        CStaticKeyCrypter crypter(CHash::sha256(QByteArray("xml key")));
        CEncryptedXMLWriter writer(&crypter);
        writer.writeStartDocument();
        writer.writeTextElement(QStringLiteral("Password"), QStringLiteral("secret"));
        writer.writeEndDocument();
        ASSERT_TRUE(writer.writeFileEncrypted(CPath(xml)));
        EXPECT_EQ(qmFileMode(xml), 0600u);
    }
}

// A key whose save failed stays in memory, is kept through the re-reading
// of the file that every later change does, and reaches the file with the
// next save that succeeds. A removal whose save failed stays a removal.
TEST(PrivateKeyFiles, KeyStoreKeepsKeysWhoseSaveFailed)
{
    QmTestDir dir;
    const QString shortName = dir.filePath(QStringLiteral("XRGM.Keys"));
    {
        XRGMCache cache;
        cache.setFilePath(CPath(shortName));
        XRGMStore store(&cache);
        ASSERT_TRUE(store.initialize());
        ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "one")) << store.error().message();
        ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "gone")) << store.error().message();
    }
    // A file name of 250 bytes can be read, but the temporary file that a
    // save writes first ("name.XXXXXX") cannot be made: every save fails,
    // whoever runs the test.
    const QString longName = dir.filePath(QString(250, QLatin1Char('k')));
    ASSERT_TRUE(QFile::rename(shortName, longName));

    XRGMCache cache;
    cache.setFilePath(CPath(longName));
    XRGMStore store(&cache);
    ASSERT_TRUE(store.initialize()) << store.error().message();
    ASSERT_TRUE(privateFilesHasKey(cache, "one"));

    EXPECT_FALSE(store.generateKey(CSAsymKey::KindDH, 256, "two"));
    EXPECT_TRUE(privateFilesHasKey(cache, "two"));
    EXPECT_FALSE(store.removeKey("gone"));
    EXPECT_FALSE(privateFilesHasKey(cache, "gone"));
    // The next change re-reads the file, which has neither change.
    EXPECT_FALSE(store.generateKey(CSAsymKey::KindDH, 256, "three"));
    EXPECT_TRUE(privateFilesHasKey(cache, "one"));
    EXPECT_TRUE(privateFilesHasKey(cache, "two"));
    EXPECT_TRUE(privateFilesHasKey(cache, "three"));
    EXPECT_FALSE(privateFilesHasKey(cache, "gone"));

    // Saving works again: everything held in memory reaches the file.
    ASSERT_TRUE(QFile::rename(longName, shortName));
    cache.setFilePath(CPath(shortName));
    ASSERT_TRUE(store.generateKey(CSAsymKey::KindDH, 256, "four")) << store.error().message();
    XRGMCache reread;
    reread.setFilePath(CPath(shortName));
    XRGMStore rereadStore(&reread);
    ASSERT_TRUE(rereadStore.initialize());
    for (const char* name : {"one", "two", "three", "four"})
        EXPECT_TRUE(privateFilesHasKey(reread, name)) << name;
    EXPECT_FALSE(privateFilesHasKey(reread, "gone"));
    // Each key keeps the number its key code was made with.
    const std::pair<const char*, int> numbers[] = {{"one", 1}, {"two", 3}, {"three", 4}, {"four", 5}};
    for (const auto& expected : numbers) {
        XRGMCacheEntry* entry = reread.findKey(expected.first, 0);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->number, expected.second) << expected.first;
        reread.release();
    }
}
