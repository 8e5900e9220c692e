// Additions to and reads from the packages of a version cache, with the
// package limits, the records of ended packages and the system's unzip.

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "VersionCacheTestUtil.h"
#include "cryptography/CHashMd5Beside.h"
#include "sync/CCacheNames.h"

class VersionCacheEntries : public VersionCacheTestBase
{
};

TEST_F(VersionCacheEntries, SmallFilesSplitAtTheLimitsAndReadBack)
{
    // Mostly small files, with a few large ones that force the size limit.
    struct Added
    {
        int n;
        qint64 size;
        QByteArray package;
        QByteArray md5;
    };
    QList<Added> added;
    for (int n = 0; n < 2500; ++n) {
        const qint64 size = n % 1200 == 17 ? 1500000 : 100 + (n * 37) % 1400;
        Added a {n, size, {}, {}};
        a.package = add(n, size, false, &a.md5);
        ASSERT_FALSE(a.package.isEmpty()) << n;
        EXPECT_EQ(a.md5, vctest::md5(vctest::content(n, size))) << n;
        added << a;
    }
    QMap<QByteArray, int> entries;
    for (const Added& a : added)
        ++entries[a.package];
    int full = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        EXPECT_LE(it.value(), 1001) << it.key().constData();
        full += it.value() == 1001 ? 1 : 0;
        const QString path = m_Cache->packagePath(it.key(), false).toString();
        EXPECT_LE(QFileInfo(path).size(), CVersionCache::kMaxPackageSize + 1600000) << path.toStdString();
        QString output;
        EXPECT_TRUE(vctest::unzipTests(path, &output)) << output.toStdString();
    }
    EXPECT_GE(full, 1);
    EXPECT_GE(entries.size(), 4);
    for (const Added& a : added) {
        ASSERT_TRUE(readsBack(a.package, a.n, a.size)) << a.n;
    }
    // Every package but the current one was ended and recorded as new.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.key() != m_Cache->currentPackageID()) {
            EXPECT_EQ(vctest::packageStatus(it.key()), CVersionCache::S_NEW) << it.key().constData();
        }
    }
}

TEST_F(VersionCacheEntries, PackageChoiceFollowsTheLimits)
{
    struct Case
    {
        const char* name;
        qint64 firstSize;  // what the current package holds first (0: nothing)
        qint64 secondSize; // the next addition
        bool single;       // the next addition asks for a package of its own
        bool samePackage;  // the next addition joins the first package
        bool firstEnded;   // the first package was ended (recorded)
        bool secondEnded;  // the second addition's package was ended too
    };
    const Case cases[] = {
        {"3 MiB joins a small package (estimate 1.5 MiB)", 1024, 3 * 1048576, false, true, false, false},
        {"2.1 MiB estimate does not join", 1024, 4400000, false, false, true, false},
        {"single entry leaves a package with entries", 1024, 1000, true, false, true, true},
        {"single entry joins an empty package", 0, 1000, true, true, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        ASSERT_TRUE(m_Cache->startPackage());
        const QByteArray first = m_Cache->currentPackageID();
        if (c.firstSize > 0) {
            ASSERT_EQ(add(++n, c.firstSize), first);
        }
        const int second = ++n;
        const QByteArray package = add(second, c.secondSize, c.single);
        ASSERT_FALSE(package.isEmpty());
        EXPECT_EQ(package == first, c.samePackage);
        EXPECT_EQ(vctest::packageStatus(first) == CVersionCache::S_NEW, c.firstEnded);
        if (package != first) {
            EXPECT_EQ(vctest::packageStatus(package) == CVersionCache::S_NEW, c.secondEnded);
        }
        EXPECT_TRUE(readsBack(package, second, c.secondSize));
        EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(package, false).toString()));
        // End the package of this case, so the next starts afresh.
        EXPECT_TRUE(m_Cache->endPackage(m_Cache->currentPackageID().isEmpty() ? first : m_Cache->currentPackageID(),
                                        false));
    }
}

TEST_F(VersionCacheEntries, EndPackageRegistersOrDropsACorruptPackage)
{
    struct Case
    {
        const char* name;
        QByteArray bytes; // the package file's content
        bool corrupt;
        bool recorded;
    };
    const Case cases[] = {
        {"sound package", QByteArray(100, 'x'), false, true},
        {"corrupt and tiny", QByteArray(62, 'x'), true, false},
        {"corrupt but large", QByteArray(63, 'x'), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        ASSERT_TRUE(m_Cache->startPackage());
        const QByteArray id = m_Cache->currentPackageID();
        const QString path = m_Cache->packagePath(id, true).toString();
        ASSERT_TRUE(qmWriteFile(path, c.bytes));
        // Not counted yet: -1 counts as holding entries.
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        ASSERT_TRUE(m_Cache->startPackage());
        ASSERT_EQ(m_Cache->currentPackageID(), id);
        EXPECT_TRUE(m_Cache->endPackage(id, c.corrupt));
        EXPECT_EQ(vctest::packageStatus(id) == CVersionCache::S_NEW, c.recorded);
        EXPECT_EQ(QFileInfo::exists(path), c.recorded);
        EXPECT_TRUE(m_Cache->currentPackageID().isEmpty());
    }
    // Ending a package that is not current changes nothing.
    EXPECT_TRUE(m_Cache->endPackage(vctest::entryName(5), false));
}

TEST_F(VersionCacheEntries, CopyOutRefusesWhatDoesNotMatchItsVersion)
{
    const qint64 size = 5000;
    QByteArray md5;
    const QByteArray package = add(1, size, false, &md5);
    ASSERT_FALSE(package.isEmpty());
    struct Case
    {
        const char* name;
        QByteArray entry;
        qint64 expectedSize;
        QByteArray expectedMd5;
        bool ok;
    };
    const Case cases[] = {
        {"matching size and MD5", vctest::entryName(1), size, md5, true},
        {"no expectation", vctest::entryName(1), -1, {}, true},
        {"declared larger than the version", vctest::entryName(1), size - 1, {}, false},
        {"another MD5", vctest::entryName(1), size, vctest::md5("other"), false},
        {"entry not in the package", vctest::entryName(2), -1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPath target(m_Dir.filePath(QStringLiteral("target")));
        QFile::remove(target.toString());
        QString why;
        qint64 got = -1;
        const bool ok = m_Cache->copyOut(package, c.entry, target, nullptr, &got, true, c.expectedSize,
                                         c.expectedMd5, &why);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(QFileInfo::exists(target.toString()), c.ok);
        EXPECT_EQ(why.isEmpty(), c.ok) << why.toStdString();
        // Nothing temporary is left beside the target.
        EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), c.ok ? 1 : 0);
    }
    // An existing target stays as it was until a complete copy replaces it.
    const CPath target(m_Dir.filePath(QStringLiteral("target")));
    ASSERT_TRUE(qmWriteFile(target.toString(), "old"));
    EXPECT_FALSE(m_Cache->copyOut(package, vctest::entryName(1), target, nullptr, nullptr, true, size,
                                  vctest::md5("other")));
    EXPECT_EQ(qmReadFile(target.toString()), QByteArray("old"));
    EXPECT_TRUE(m_Cache->copyOut(package, vctest::entryName(1), target, nullptr, nullptr, true, size, md5));
    EXPECT_EQ(qmReadFile(target.toString()), vctest::content(1, size));
}

// A version added again to the same package (a retry after a failed commit,
// content fetched anew) reads back as its latest addition, never as the
// earlier entry of the same name.
TEST_F(VersionCacheEntries, AVersionAddedAgainReadsBackAsItsLatestContent)
{
    const QByteArray first = vctest::content(7, 4000);
    const QByteArray latest = vctest::content(8, 3000);
    const QString path = m_Sources + QStringLiteral("/again");
    QByteArray packages[2];
    int i = 0;
    for (const QByteArray& data : {first, latest}) {
        ASSERT_TRUE(qmWriteFile(path, data));
        QString why;
        ASSERT_TRUE(m_Cache->copyIn(nullptr, CPath(path), vctest::entryName(1), &packages[i], nullptr, false, &why))
            << why.toStdString();
        ++i;
    }
    ASSERT_EQ(packages[0], packages[1]);
    const CPath target(m_Dir.filePath(QStringLiteral("target")));
    QByteArray md5;
    qint64 size = -1;
    ASSERT_TRUE(m_Cache->copyOut(packages[1], vctest::entryName(1), target, &md5, &size, true, latest.size(),
                                 vctest::md5(latest)));
    EXPECT_EQ(qmReadFile(target.toString()), latest);
    EXPECT_EQ(size, latest.size());
    // The earlier content is not what the name stands for any more.
    EXPECT_FALSE(m_Cache->copyOut(packages[1], vctest::entryName(1), target, nullptr, nullptr, true, first.size(),
                                  vctest::md5(first)));
    EXPECT_EQ(qmReadFile(target.toString()), latest);
}

// Copies out of one package find each entry through the package's index of
// entries, read once; a package that grew since (an entry added, a version
// added again) is read anew, so the new entries and the latest content of a
// name come out.
TEST_F(VersionCacheEntries, CopiesOutOfAPackageThatGrewSeeItsNewEntries)
{
    constexpr int kEntries = 12;
    QByteArray package;
    for (int n = 1; n <= kEntries; ++n) {
        const QByteArray added = add(n, 500 + n);
        ASSERT_FALSE(added.isEmpty());
        ASSERT_TRUE(package.isEmpty() || added == package);
        package = added;
    }
    const CPath target(m_Dir.filePath(QStringLiteral("target")));
    const auto copiedOut = [&](int n, const QByteArray& data) {
        QByteArray md5;
        qint64 size = -1;
        return m_Cache->copyOut(package, vctest::entryName(n), target, &md5, &size, true, data.size(),
                                vctest::md5(data))
            && qmReadFile(target.toString()) == data && size == data.size();
    };
    for (int n : {7, 1, kEntries, 3}) {
        EXPECT_TRUE(copiedOut(n, vctest::content(n, 500 + n))) << n;
    }
    ASSERT_EQ(add(kEntries + 1, 900), package);
    const QByteArray again = vctest::content(99, 700);
    const QString path = m_Sources + QStringLiteral("/again");
    ASSERT_TRUE(qmWriteFile(path, again));
    QByteArray same;
    ASSERT_TRUE(m_Cache->copyIn(nullptr, CPath(path), vctest::entryName(3), &same, nullptr, false, nullptr));
    ASSERT_EQ(same, package);
    EXPECT_TRUE(copiedOut(kEntries + 1, vctest::content(kEntries + 1, 900)));
    EXPECT_TRUE(copiedOut(3, again));
    EXPECT_TRUE(copiedOut(7, vctest::content(7, 507)));
    EXPECT_FALSE(m_Cache->copyOut(package, vctest::entryName(kEntries + 2), target, nullptr, nullptr, true, -1, {}));
}

TEST_F(VersionCacheEntries, CopyOutOfAMissingPackageDropsItsRecord)
{
    const QByteArray package = add(1, 3000);
    ASSERT_TRUE(m_Cache->endPackage(package, false));
    ASSERT_EQ(vctest::packageStatus(package), CVersionCache::S_NEW);
    EXPECT_TRUE(m_Cache->exists(package));
    ASSERT_TRUE(QFile::remove(m_Cache->packagePath(package, false).toString()));
    QString why;
    EXPECT_FALSE(m_Cache->copyOut(package, vctest::entryName(1), CPath(m_Dir.filePath(QStringLiteral("t"))),
                                  nullptr, nullptr, true, -1, {}, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(vctest::packageStatus(package), -1);
    EXPECT_FALSE(m_Cache->exists(package));
}

TEST_F(VersionCacheEntries, RefusedNamesNeverBecomePaths)
{
    struct Case
    {
        QByteArray id;
        bool valid;
    };
    const Case ids[] = {
        {"0123456789ABCDEFGHJKMNPQRSTUVXYZ", true},
        {"0123456789abcdefghjkmnpqrstuvxyz", true},
        {"0123456789ABCDEFGHJKMNPQRSTUVXY", false},
        {"0123456789ABCDEFGHJKMNPQRSTUVXYZ0", false},
        {"../../../../../../../../../../etc", false},
        {"0123456789ABCDEFGHJKMNPQRSTUVX/Z", false},
        {QByteArray("0123456789ABCDEFGHJKMNPQRSTUVX\0Z", 32), false},
        {"", false},
    };
    for (const Case& c : ids) {
        SCOPED_TRACE(c.id.toStdString());
        EXPECT_EQ(CCacheNames::isValidID(c.id), c.valid);
        EXPECT_EQ(m_Cache->packagePath(c.id, false).isEmpty(), !c.valid);
        if (c.valid) {
            EXPECT_TRUE(m_Cache->packagePath(c.id, false).toString().startsWith(m_Archive));
        }
    }
    CVersionCache badSpace(2, "../../x", CPath(m_Archive));
    EXPECT_TRUE(badSpace.packagePath(vctest::entryName(1), false).isEmpty());
    EXPECT_FALSE(badSpace.startPackage());
    struct NameCase
    {
        QString name;
        bool valid;
    };
    const NameCase names[] = {
        {QStringLiteral("report.pdf"), true},     {QStringLiteral(".hidden"), true}, {QString(), false},
        {QStringLiteral("."), false},             {QStringLiteral(".."), false},     {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},          {QString(QChar(0)), false},
    };
    for (const NameCase& c : names) {
        EXPECT_EQ(CCacheNames::isValidFileName(c.name), c.valid) << c.name.toStdString();
    }
}

TEST_F(VersionCacheEntries, PackagesJournalAndFoldersArePrivate)
{
    const QByteArray package = add(1, 2000);
    ASSERT_FALSE(package.isEmpty());
    const CPath path = m_Cache->packagePath(package, false);
    EXPECT_EQ(qmFileMode(path.toString()), 0600u);
    EXPECT_EQ(qmFileMode(path.parentToString(false, false)), 0700u);
    EXPECT_EQ(qmFileMode(m_Cache->packageLogPath().toString()), 0600u);
    EXPECT_EQ(qmFileMode(m_Cache->packageLogPath().parentToString(false, false)), 0700u);
}

// The copy loop hands each piece to a digest on a helper thread while it
// writes it: the digest and the bytes stay those of the source, in order, at
// sizes around a piece, and a copy refused half-way leaves no digest running
// over freed buffers.
TEST(VersionCacheCopyLoop, DigestsWhatItCopiesAtEverySize)
{
    const qint64 piece = qint64(1) << 20;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const qint64 size : {qint64(0), qint64(1), piece - 1, piece, piece + 1, 3 * piece + 7, 40 * piece + 3}) {
        SCOPED_TRACE(size);
        const QByteArray data = vctest::content(int(size % 97), size);
        for (const bool toFile : {false, true}) {
            QBuffer source;
            source.setData(data);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            QBuffer memory;
            QFile file(dir.filePath(QStringLiteral("copy-%1").arg(size)));
            QIODevice* target = toFile ? static_cast<QIODevice*>(&file) : &memory;
            ASSERT_TRUE(target->open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray md5;
            qint64 copied = -1;
            ASSERT_TRUE(CVersionCache::copyData(&source, target, &md5, size, &copied));
            target->close();
            EXPECT_EQ(copied, size);
            EXPECT_EQ(md5, vctest::md5(data));
            if (toFile) {
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                EXPECT_TRUE(file.readAll() == data);
            } else {
                EXPECT_TRUE(memory.data() == data);
            }
        }
        // Refused past the limit, with the digest of earlier pieces under way.
        if (size > 2 * piece) {
            QBuffer source;
            source.setData(data);
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            QBuffer target;
            ASSERT_TRUE(target.open(QIODevice::WriteOnly));
            QByteArray md5;
            EXPECT_FALSE(CVersionCache::copyData(&source, &target, &md5, size, nullptr, 2 * piece + 1));
            EXPECT_TRUE(md5.isEmpty());
        }
    }
    // Two digests in a row from one object start each from no data.
    CHashMd5Beside digest;
    digest.add("abc", 3);
    EXPECT_EQ(digest.result(), vctest::md5(QByteArray("abc")));
    digest.addHere("abc", 3);
    EXPECT_EQ(digest.result(), vctest::md5(QByteArray("abc")));
}
