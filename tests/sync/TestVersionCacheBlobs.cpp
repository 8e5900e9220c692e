// Packages as upload blobs and back: round trips, the blob header's versions
// and check word, and blobs whose content is no package.

#include <functional>

#include <QFileInfo>
#include <QRandomGenerator>
#include <QtEndian>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

#include "VersionCacheTestUtil.h"
#include "sync/CPackageIntake.h"

namespace {

const QByteArray kKey(32, 'k');

QByteArray blobWord(quint32 word)
{
    uchar bytes[4];
    qToLittleEndian<quint32>(word, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes), 4);
}

} // namespace

// Reaches the note of packages checked on their way in.
class CVersionCacheTest
{
public:
    static void noteChecked(CVersionCache* cache, const QByteArray& packageID,
                            const QHash<QByteArray, QByteArray>& digests)
    {
        cache->rememberCheckedPackage(packageID, digests);
    }
};

class VersionCacheBlobs : public VersionCacheTestBase
{
protected:
    // An ended package of three entries and its blob.
    void SetUp() override
    {
        VersionCacheTestBase::SetUp();
        for (int n = 1; n <= 3; ++n)
            m_Package = add(n, 20000 * n);
        ASSERT_FALSE(m_Package.isEmpty());
        bool exists = false;
        qint64 size = 0;
        ASSERT_TRUE(m_Cache->encryptBlob(m_Package, CPath(blobPath()), kKey, &m_BlobMd5, &exists, &size));
        ASSERT_TRUE(exists);
        m_Blob = qmReadFile(blobPath());
        ASSERT_EQ(size, m_Blob.size());
    }

    QString blobPath() const { return m_Dir.filePath(QStringLiteral("blob")); }

    // Copies version 2 out of packages decrypted from m_Blob, whose versions
    // have the contents given, with and without the note of their check and
    // with their bytes changed after it.
    void checkCopiesOutOfCheckedPackages(const std::function<QByteArray(int)>& contentOf);

    QByteArray m_Package;
    QByteArray m_Blob;
    QByteArray m_BlobMd5;
};

TEST_F(VersionCacheBlobs, RoundTripRegistersTheDownloadedPackage)
{
    // The upload ended the current package first.
    EXPECT_EQ(vctest::packageStatus(m_Package), CVersionCache::S_NEW);
    EXPECT_TRUE(m_Cache->currentPackageID().isEmpty());
    EXPECT_EQ(m_Blob.left(4), blobWord(CVersionCache::kBlobVersionWord));
    EXPECT_EQ(m_BlobMd5, vctest::md5(m_Blob));

    const QByteArray downloaded = vctest::entryName(4242);
    ASSERT_TRUE(CDBAPI().insertPackage(vctest::kSpaceID, downloaded, 0, CVersionCache::S_REMOTE, 0));
    const qint64 cleanableBefore = archiveManager()->getSizeInfo().cleanableSize;
    bool discard = false;
    bool upgrade = false;
    ASSERT_TRUE(m_Cache->decryptBlob(CPath(blobPath()), kKey, downloaded, &discard, &upgrade));
    EXPECT_FALSE(discard);
    EXPECT_FALSE(upgrade);
    const QString path = m_Cache->packagePath(downloaded, false).toString();
    EXPECT_EQ(qmReadFile(path), qmReadFile(m_Cache->packagePath(m_Package, false).toString()));
    qint64 size = 0;
    EXPECT_EQ(vctest::packageStatus(downloaded, &size), CVersionCache::S_DOWNLOADED);
    EXPECT_EQ(size, QFileInfo(path).size());
    EXPECT_EQ(archiveManager()->getSizeInfo().cleanableSize, cleanableBefore + size);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(readsBack(downloaded, n, 20000 * n));
    }
}

TEST_F(VersionCacheBlobs, HeaderVersionsDecideDecryptionOrDiscard)
{
    const QByteArray body = m_Blob.mid(4);
    struct Case
    {
        const char* name;
        QByteArray blob;
        bool ok;
        bool discard;
        bool upgrade;
    };
    const quint32 v2 = CVersionCache::kBlobBase + 2 * CVersionCache::kBlobStep;
    const Case cases[] = {
        {"blob version 1", m_Blob, true, false, false},
        {"blob version 0", blobWord(CVersionCache::kBlobBase) + body, true, false, false},
        {"last word of version 1", blobWord(CVersionCache::kBlobBase + 2 * CVersionCache::kBlobStep - 1) + body, true,
         false, false},
        {"version 2 with its check word", blobWord(v2) + blobWord(v2 ^ CVersionCache::kBlobCheckXor) + body, false,
         false, true},
        {"version 2 with a bad check word", blobWord(v2) + blobWord(v2) + body, false, true, false},
        {"word below the base wraps around", blobWord(CVersionCache::kBlobBase - 1) + body, false, true, false},
        {"6-byte blob of version 2", blobWord(v2) + QByteArray(2, 'x'), false, true, false},
        {"3-byte blob", QByteArray(3, 'x'), false, true, false},
        {"undecryptable body", blobWord(CVersionCache::kBlobVersionWord) + QByteArray(5000, 'z'), false, true, false},
    };
    int n = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qmWriteFile(blobPath(), c.blob));
        const QByteArray id = vctest::entryName(++n);
        bool discard = false;
        bool upgrade = false;
        EXPECT_EQ(m_Cache->decryptBlob(CPath(blobPath()), kKey, id, &discard, &upgrade), c.ok);
        EXPECT_EQ(discard, c.discard);
        EXPECT_EQ(upgrade, c.upgrade);
        // A failed download leaves no package file behind.
        EXPECT_EQ(QFileInfo::exists(m_Cache->packagePath(id, false).toString()), c.ok);
        if (c.ok) {
            EXPECT_TRUE(readsBack(id, 2, 40000));
        }
    }
}

// A blob damaged on its way (cut short, a byte flipped in its last piece or
// its first, a byte more) is refused as corrupt, never as a failed write, and
// leaves neither package nor record behind.
TEST_F(VersionCacheBlobs, DamagedBlobsAreRefusedAndLeaveNothing)
{
    const auto flipped = [&](int at) {
        QByteArray blob = m_Blob;
        blob[at] = char(blob.at(at) ^ 0x20);
        return blob;
    };
    const struct
    {
        const char* name;
        QByteArray blob;
    } cases[] = {
        {"cut short by one byte", m_Blob.left(m_Blob.size() - 1)},
        {"cut short by a piece", m_Blob.left(m_Blob.size() - 4096)},
        {"last byte flipped", flipped(m_Blob.size() - 1)},
        {"a byte of the last piece flipped", flipped(m_Blob.size() - 100)},
        {"first byte of the body flipped", flipped(4)},
        {"a byte of the middle flipped", flipped(m_Blob.size() / 2)},
        {"a byte more", m_Blob + QByteArray(1, 'x')},
    };
    int n = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(qmWriteFile(blobPath(), c.blob));
        const QByteArray id = vctest::entryName(++n);
        bool discard = false;
        bool upgrade = false;
        bool writeFailed = false;
        EXPECT_FALSE(m_Cache->decryptBlob(CPath(blobPath()), kKey, id, &discard, &upgrade, &writeFailed));
        EXPECT_TRUE(discard);
        EXPECT_FALSE(upgrade);
        EXPECT_FALSE(writeFailed);
        EXPECT_FALSE(QFileInfo::exists(m_Cache->packagePath(id, false).toString()));
        EXPECT_EQ(vctest::packageStatus(id), -1);
    }
}

// A blob written into an intake as it arrives, in pieces of any size, is
// stored or refused as the same blob from a file; an intake opened again (an
// answer that starts over) forgets what came before.
TEST_F(VersionCacheBlobs, BlobsPushedIntoAnIntakeAreStoredOrRefusedAsFromAFile)
{
    const quint32 v2 = CVersionCache::kBlobBase + 2 * CVersionCache::kBlobStep;
    QByteArray flipped = m_Blob;
    flipped[m_Blob.size() / 2] = char(flipped.at(m_Blob.size() / 2) ^ 0x20);
    const struct
    {
        const char* name;
        QByteArray garbageFirst; // written, then the intake opened again
        QByteArray blob;
        bool ok;
        bool discard;
        bool upgrade;
    } cases[] = {
        {"whole", {}, m_Blob, true, false, false},
        {"whole after an answer that started over", m_Blob.left(7000) + "junk", m_Blob, true, false, false},
        {"cut short by one byte", {}, m_Blob.left(m_Blob.size() - 1), false, true, false},
        {"a byte of the middle flipped", {}, flipped, false, true, false},
        {"a byte more", {}, m_Blob + QByteArray(1, 'x'), false, true, false},
        {"version 2 with its check word", {}, blobWord(v2) + blobWord(v2 ^ CVersionCache::kBlobCheckXor) + m_Blob.mid(4),
         false, false, true},
        {"6-byte blob of version 2", {}, blobWord(v2) + QByteArray(2, 'x'), false, true, false},
        {"3-byte blob", {}, QByteArray(3, 'x'), false, true, false},
        {"nothing", {}, QByteArray(), false, true, false},
    };
    const int pieces[] = {1, 7, 4093, 65536, 1 << 30};
    int n = 700;
    for (const auto& c : cases) {
        for (const int piece : pieces) {
            // Single bytes only for the short blobs: the long ones take too long.
            if (piece == 1 && c.blob.size() > 100)
                continue;
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << piece);
            const QByteArray id = vctest::entryName(++n);
            ASSERT_TRUE(CDBAPI().insertPackage(vctest::kSpaceID, id, 0, CVersionCache::S_REMOTE, 0));
            std::unique_ptr<CPackageIntake> intake = m_Cache->openIntake(id, kKey);
            ASSERT_TRUE(intake);
            if (!c.garbageFirst.isEmpty()) {
                EXPECT_EQ(intake->write(c.garbageFirst), c.garbageFirst.size());
                intake->close();
                ASSERT_TRUE(intake->open(QIODevice::WriteOnly | QIODevice::Truncate));
                EXPECT_EQ(intake->size(), 0);
            }
            for (int at = 0; at < c.blob.size(); at += piece) {
                const int length = qMin(piece, c.blob.size() - at);
                EXPECT_EQ(intake->write(c.blob.constData() + at, length), length);
            }
            EXPECT_EQ(intake->size(), c.blob.size());
            bool discard = false;
            bool writeFailed = false;
            EXPECT_EQ(m_Cache->storeIntake(*intake, &discard, &writeFailed), c.ok);
            EXPECT_EQ(discard, c.discard);
            EXPECT_FALSE(writeFailed);
            EXPECT_EQ(intake->state() == CPackageIntake::State::eUpgrade, c.upgrade);
            intake.reset();
            EXPECT_EQ(QFileInfo::exists(m_Cache->packagePath(id, false).toString()), c.ok);
            EXPECT_EQ(vctest::packageStatus(id), c.ok ? CVersionCache::S_DOWNLOADED : CVersionCache::S_REMOTE);
            if (c.ok) {
                EXPECT_TRUE(readsBack(id, 3, 60000));
            }
        }
    }
}

TEST_F(VersionCacheBlobs, BlobOfSomethingThatIsNoPackageIsDiscarded)
{
    // A blob whose body decrypts well but is no zip is never taken in.
    const QByteArray fake = vctest::entryName(900);
    ASSERT_TRUE(qmWriteFile(m_Cache->packagePath(fake, true).toString(), QByteArray(10000, 'q')));
    bool exists = false;
    qint64 size = 0;
    ASSERT_TRUE(m_Cache->encryptBlob(fake, CPath(blobPath()), kKey, nullptr, &exists, &size));
    const QByteArray id = vctest::entryName(901);
    bool discard = false;
    EXPECT_FALSE(m_Cache->decryptBlob(CPath(blobPath()), kKey, id, &discard, nullptr));
    EXPECT_TRUE(discard);
    EXPECT_FALSE(QFileInfo::exists(m_Cache->packagePath(id, false).toString()));
    EXPECT_EQ(vctest::packageStatus(id), -1);
}

TEST_F(VersionCacheBlobs, UploadOfAMissingPackageWritesNothing)
{
    const QByteArray gone = vctest::entryName(555);
    QFile::remove(blobPath());
    bool exists = true;
    qint64 size = -1;
    EXPECT_TRUE(m_Cache->encryptBlob(gone, CPath(blobPath()), kKey, nullptr, &exists, &size));
    EXPECT_FALSE(exists);
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(QFileInfo::exists(blobPath()));
}

TEST_F(VersionCacheBlobs, GoldenBlobOfVersionOneDecrypts)
{
    // A blob written by this client with a fixed key: the version word, then
    // the AES body of a package of two entries.
    const QByteArray golden = qmReadFile(QStringLiteral(QM_TEST_SOURCE_DIR "/fixtures/sync/golden-v1.blob"));
    ASSERT_GT(golden.size(), 4);
    EXPECT_EQ(golden.left(4), QByteArray::fromHex("1c20db0b"));
    ASSERT_TRUE(qmWriteFile(blobPath(), golden));
    QByteArray fixedKey(32, '\0');
    for (int i = 0; i < 32; ++i)
        fixedKey[i] = char(i);
    struct Case
    {
        const char* name;
        QByteArray key;
        bool ok;
    };
    const Case cases[] = {{"the fixed key", fixedKey, true}, {"another key", kKey, false}};
    int n = 600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray id = vctest::entryName(++n);
        bool discard = false;
        EXPECT_EQ(m_Cache->decryptBlob(CPath(blobPath()), c.key, id, &discard, nullptr), c.ok);
        EXPECT_EQ(discard, !c.ok);
        EXPECT_EQ(QFileInfo::exists(m_Cache->packagePath(id, false).toString()), c.ok);
        if (c.ok) {
            EXPECT_TRUE(readsBack(id, 1, 5000));
            EXPECT_TRUE(readsBack(id, 2, 70000));
        }
    }
}

void VersionCacheBlobs::checkCopiesOutOfCheckedPackages(const std::function<QByteArray(int)>& contentOf)
{
    // The versions the downloaded packages must hold, as the log gave them.
    QHash<QByteArray, QByteArray> digests;
    for (int n = 1; n <= 3; ++n)
        digests.insert(vctest::entryName(n), vctest::md5(contentOf(n)));
    ASSERT_TRUE(qmWriteFile(blobPath(), m_Blob));
    struct Case
    {
        const char* name;
        bool change;     // a byte of version 2's content changed in the package
        bool noteAgain;  // and the package noted as checked afterwards
        bool ok;
        bool noteOther = false; // noted with another digest for version 2
    };
    const Case cases[] = {
        {"as checked on its way in", false, false, true},
        {"a byte changed after the check", true, false, false},
        // The stamp cannot tell: reading the entry (its CRC-32) does.
        {"a byte changed under the same stamp", true, true, false},
        // The noted digest is the one a copy out gives: it is not worked
        // out again.
        {"noted with another digest", false, false, false, true},
    };
    int n = 700;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray id = vctest::entryName(++n);
        // The versions of this case's package alone.
        CDBQuery clear = CDBQuery::makeCachedQuery(QStringLiteral("DELETE FROM tbl_version WHERE SpaceID = ?"));
        clear.bind(0, vctest::kSpaceID);
        ASSERT_TRUE(clear.execute());
        for (int v = 1; v <= 3; ++v) {
            CDBQuery insert = CDBQuery::makeCachedQuery(
                QStringLiteral("INSERT INTO tbl_version (SpaceID, FileID, CreatorID, CreateTime, Flags, GlobalID, "
                               "ResourceID, Size, Fingerprint) VALUES (?, ?, 1, 0, 0, ?, ?, ?, ?)"));
            insert.bind(0, vctest::kSpaceID);
            insert.bind(1, n * 10 + v);
            insert.bindByteArray(2, vctest::entryName(v));
            insert.bindByteArray(3, id);
            insert.bind(4, qint64(20000 * v));
            insert.bindByteArray(5, digests.value(vctest::entryName(v)));
            ASSERT_TRUE(insert.execute());
        }
        bool discard = false;
        ASSERT_TRUE(m_Cache->decryptBlob(CPath(blobPath()), kKey, id, &discard, nullptr));
        const QString path = m_Cache->packagePath(id, false).toString();
        if (c.change) {
            // Inside version 2's data: its name ends the entry's local
            // header (and a short extra field follows).
            const QByteArray package = qmReadFile(path);
            const int header = package.indexOf(vctest::entryName(2));
            ASSERT_GT(header, 0);
            const int at = header + vctest::entryName(2).size() + 2000;
            ASSERT_LT(at, package.indexOf(vctest::entryName(3)));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(at));
            ASSERT_EQ(file.write(QByteArray(1, char(package.at(at) ^ 0x5a))), 1);
            file.close();
            if (c.noteAgain)
                CVersionCacheTest::noteChecked(m_Cache.data(), id, digests);
        }
        if (c.noteOther) {
            QHash<QByteArray, QByteArray> other = digests;
            other.insert(vctest::entryName(2), vctest::md5("another content"));
            CVersionCacheTest::noteChecked(m_Cache.data(), id, other);
        }
        const CPath target(m_Dir.filePath(QStringLiteral("out")));
        QFile::remove(target.toString());
        QByteArray digest;
        qint64 size = -1;
        EXPECT_EQ(m_Cache->copyOut(id, vctest::entryName(2), target, &digest, &size, true, 40000,
                                   digests.value(vctest::entryName(2))),
                  c.ok);
        EXPECT_EQ(QFileInfo::exists(target.toString()), c.ok);
        if (c.ok) {
            EXPECT_EQ(digest, digests.value(vctest::entryName(2)));
            EXPECT_EQ(size, 40000);
            EXPECT_EQ(qmReadFile(target.toString()), contentOf(2));
        }
    }
}

TEST_F(VersionCacheBlobs, CheckedPackageCopiesOutAndItsChangedBytesAreStillRefused)
{
    checkCopiesOutOfCheckedPackages([](int n) { return vctest::content(n, 20000 * n); });
}

// The same with incompressible content, whose entries keep it as it is
// (deflated at level 0, stored blocks only).
class VersionCacheStoredBlobs : public VersionCacheBlobs
{
protected:
    static QByteArray randomContent(int n)
    {
        QByteArray data(20000 * n, Qt::Uninitialized);
        QRandomGenerator rng(quint32(n) * 40503u + 7u);
        rng.fillRange(reinterpret_cast<quint32*>(data.data()), qsizetype(data.size() / 4));
        return data;
    }

    void SetUp() override
    {
        VersionCacheTestBase::SetUp();
        for (int n = 1; n <= 3; ++n) {
            const QString path = m_Sources + QStringLiteral("/random%1").arg(n);
            ASSERT_TRUE(qmWriteFile(path, randomContent(n)));
            QByteArray digest;
            QString why;
            ASSERT_TRUE(m_Cache->copyIn(nullptr, CPath(path), vctest::entryName(n), &m_Package, &digest, false, &why))
                << why.toStdString();
        }
        bool exists = false;
        qint64 size = 0;
        ASSERT_TRUE(m_Cache->encryptBlob(m_Package, CPath(blobPath()), kKey, &m_BlobMd5, &exists, &size));
        m_Blob = qmReadFile(blobPath());
        // No entry is compressed: each keeps its content as it is.
        QuaZip zip(m_Cache->packagePath(m_Package, false).toString());
        ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
        int kept = 0;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            ASSERT_TRUE(zip.getCurrentFileInfo(&info));
            kept += info.compressedSize >= info.uncompressedSize ? 1 : 0;
        }
        ASSERT_EQ(kept, 3);
    }
};

TEST_F(VersionCacheStoredBlobs, CheckedPackageCopiesOutAndItsChangedBytesAreStillRefused)
{
    checkCopiesOutOfCheckedPackages(&VersionCacheStoredBlobs::randomContent);
}
