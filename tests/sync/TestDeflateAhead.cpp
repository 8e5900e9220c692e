// Files deflated ahead on helper threads: the addition writes the finished
// stream into its entry, which reads back as the file; a file changed after
// it was read is copied afresh; what is not taken leaves the store.
#include <utime.h>

#include <QFile>
#include <QRandomGenerator>
#include <zlib.h>

#include "VersionCacheTestUtil.h"
#include "sync/CCompressibilityProbe.h"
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

namespace {

QByteArray randomBytes(int seed, qint64 size)
{
    QByteArray data(static_cast<int>(size), Qt::Uninitialized);
    QRandomGenerator rng(static_cast<quint32>(seed));
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(rng.generate() & 0xFF);
    return data;
}

QByteArray inflateRaw(const QByteArray& deflated, qint64 size)
{
    QByteArray out(static_cast<int>(size) + 1, Qt::Uninitialized);
    z_stream stream {};
    if (inflateInit2(&stream, -15) != Z_OK)
        return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const qint64 produced = static_cast<qint64>(stream.total_out);
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    out.truncate(static_cast<int>(produced));
    return out;
}

} // namespace

// One thread deflates file after file with the same read buffer: large, then
// small, then large again, stored and deflated; each result holds its own
// file's bytes and nothing a file before left behind.
TEST_F(DeflateAhead, FilesInTurnOnOneThreadEachGiveTheirOwnBytes)
{
    CDeflateAhead::CParams deflated;
    deflated.level = 6;
    deflated.probe = false;
    const CDeflateAhead::CParams probed;
    struct Case
    {
        qint64 size;
        bool compressible;
    };
    const Case cases[] = {
        {CDeflateAhead::kMaxFileBytes, false}, {1, true}, {0, false}, {300000, true}, {4097, false},
        {CDeflateAhead::kMaxFileBytes - 1, true}, {17, false},
    };
    int n = 400;
    for (const Case& c : cases) {
        ++n;
        SCOPED_TRACE(testing::Message() << "size " << c.size << (c.compressible ? " deflated" : " probed"));
        // The probe stores random bytes; one letter repeated deflates.
        const QByteArray bytes = c.compressible ? QByteArray(static_cast<int>(c.size), 'q') : randomBytes(n, c.size);
        ASSERT_TRUE(qmWriteFile(sourcePath(n), bytes));
        const CDeflateAhead::CResult result
            = CDeflateAhead::deflateFile(sourcePath(n), c.compressible ? deflated : probed);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.md5, vctest::md5(bytes));
        EXPECT_EQ(result.crc,
            static_cast<quint32>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()),
                static_cast<uInt>(bytes.size()))));
        EXPECT_EQ(result.stamp.size, c.size);
        // Files the probe stores come as their bytes, the others as a
        // finished stream (files too small to probe are deflated).
        if (result.level == 0) {
            EXPECT_FALSE(c.compressible);
            EXPECT_TRUE(result.deflated.isEmpty());
            EXPECT_TRUE(result.plain == bytes);
        } else {
            EXPECT_FALSE(!c.compressible && CCompressibilityProbe::probes(c.size));
            EXPECT_TRUE(inflateRaw(result.deflated, c.size) == bytes);
        }
    }
}
