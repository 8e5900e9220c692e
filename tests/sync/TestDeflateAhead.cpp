// Files deflated ahead on helper threads: the addition writes the finished
// stream into its entry, which reads back as the file; a file changed after
// it was read is copied afresh; what is not taken leaves the store.
#include <utime.h>

#include <QFile>

#include "VersionCacheTestUtil.h"
#include "sync/CDeflateAhead.h"

class DeflateAhead : public VersionCacheTestBase
{
protected:
    QString sourcePath(int n) const { return m_Sources + QStringLiteral("/f%1").arg(n); }

    // Adds the file of n as it is on the disk now.
    QByteArray addAsIs(int n, QByteArray* md5)
    {
        QByteArray package;
        QString why;
        if (!m_Cache->copyIn(nullptr, CPath(sourcePath(n)), vctest::entryName(n), &package, md5, false, &why)) {
            ADD_FAILURE() << "copyIn failed: " << why.toStdString();
            return {};
        }
        return package;
    }

    CDeflateAhead m_Store;
};

TEST_F(DeflateAhead, EntryDeflatedAheadReadsBackAsTheFile)
{
    const qint64 sizes[] = {1, 4096, 300000, CDeflateAhead::kMaxFileBytes};
    int n = 0;
    QByteArray package;
    for (const qint64 size : sizes) {
        ++n;
        source(n, size);
        ASSERT_TRUE(m_Store.add(sourcePath(n), CDeflateAhead::CParams()));
        // The archiver lets the job finish with the file before it locks it.
        m_Store.wait(sourcePath(n));
        const CDeflateAhead::CScope scope(&m_Store);
        QByteArray md5;
        package = addAsIs(n, &md5);
        ASSERT_FALSE(package.isEmpty()) << size;
        EXPECT_EQ(md5, vctest::md5(vctest::content(n, size))) << size;
        EXPECT_EQ(m_Store.waiting(), 0) << "the addition took the result";
        EXPECT_TRUE(readsBack(package, n, size)) << size;
    }
    QString output;
    EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(package, false).toString(), &output)) << output.toStdString();
}

TEST_F(DeflateAhead, FileChangedAfterItWasReadIsCopiedAfresh)
{
    source(1, 200000);
    ASSERT_TRUE(m_Store.add(sourcePath(1), CDeflateAhead::CParams()));
    m_Store.wait(sourcePath(1));
    // New content of the same size, and other times.
    const QByteArray changed = vctest::content(99, 200000);
    ASSERT_TRUE(qmWriteFile(sourcePath(1), changed));
    struct utimbuf times {};
    times.actime = 1000000000;
    times.modtime = 1000000000;
    ASSERT_EQ(::utime(QFile::encodeName(sourcePath(1)).constData(), &times), 0);
    const CDeflateAhead::CScope scope(&m_Store);
    QByteArray md5;
    const QByteArray package = addAsIs(1, &md5);
    ASSERT_FALSE(package.isEmpty());
    EXPECT_EQ(md5, vctest::md5(changed));
    const CPath target(m_Dir.filePath(QStringLiteral("out")));
    QByteArray digest;
    qint64 got = -1;
    ASSERT_TRUE(m_Cache->copyOut(package, vctest::entryName(1), target, &digest, &got, true));
    EXPECT_EQ(qmReadFile(target.toString()), changed);
}

TEST_F(DeflateAhead, FilesItCannotTakeAreLeftToTheAddition)
{
    struct Case
    {
        const char* what;
        qint64 size; // -1: no file
        bool ok;
    };
    const Case cases[] = {
        {"a file", 1000, true},
        {"an empty file", 0, true},
        {"no file", -1, false},
        {"a file above the limit", CDeflateAhead::kMaxFileBytes + 1, false},
    };
    int n = 100;
    for (const Case& c : cases) {
        ++n;
        if (c.size >= 0)
            source(n, c.size);
        const CDeflateAhead::CResult result = CDeflateAhead::deflateFile(sourcePath(n), CDeflateAhead::CParams());
        EXPECT_EQ(result.ok, c.ok) << c.what;
        if (result.ok) {
            EXPECT_EQ(result.md5, vctest::md5(vctest::content(n, c.size))) << c.what;
        }
    }
    // At most kMaxAhead at once, each file once.
    for (int i = 0; i < CDeflateAhead::kMaxAhead; ++i) {
        source(200 + i, 100);
        EXPECT_TRUE(m_Store.add(sourcePath(200 + i), CDeflateAhead::CParams()));
        EXPECT_FALSE(m_Store.add(sourcePath(200 + i), CDeflateAhead::CParams()));
    }
    source(300, 100);
    EXPECT_FALSE(m_Store.add(sourcePath(300), CDeflateAhead::CParams()));
    CDeflateAhead::CResult taken;
    EXPECT_TRUE(m_Store.take(sourcePath(200), &taken));
    EXPECT_TRUE(taken.ok);
    EXPECT_FALSE(m_Store.take(sourcePath(300), &taken));
    EXPECT_EQ(m_Store.waiting(), CDeflateAhead::kMaxAhead - 1);
}
