// Files that deflate barely shrinks (random, encrypted, already compressed)
// go into the version cache stored; the rest is deflated as before. Either
// way the entry reads back as the file and the archive stays sound.
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>
#include <zlib.h>

#include "VersionCacheTestUtil.h"
#include "sync/CCompressibilityProbe.h"
#include "sync/CDeflateAhead.h"

namespace {

QByteArray probeRandomContent(quint32 seed, qint64 size)
{
    QByteArray data(static_cast<int>(size), Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(rng.generate() & 0xFF);
    return data;
}

// The compressed and uncompressed size of an entry of a package file.
bool probeEntrySizes(const QString& package, const QByteArray& entry, qint64* compressed, qint64* uncompressed)
{
    QuaZip zip(package);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(QString::fromLatin1(entry)))
        return false;
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info))
        return false;
    *compressed = static_cast<qint64>(info.compressedSize);
    *uncompressed = static_cast<qint64>(info.uncompressedSize);
    return true;
}

// Words of a small vocabulary, as in a text file: deflate saves about half.
QByteArray probeWords(quint32 seed, qint64 size)
{
    static const char* const words[] = {"version", "cache", "entry", "package", "the", "a", "of", "file", "sync",
                                        "folder", "blob", "upload", "device", "space", "rule", "level"};
    QRandomGenerator rng(seed);
    QByteArray text;
    while (text.size() < size) {
        text += words[rng.bounded(int(sizeof(words) / sizeof(words[0])))];
        text += rng.bounded(12) == 0 ? '\n' : ' ';
    }
    text.truncate(static_cast<int>(size));
    return text;
}

// The same bytes deflated at the highest level: compressed content.
QByteArray probeDeflated(const QByteArray& plain)
{
    z_stream stream {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, 0) != Z_OK)
        return {};
    QByteArray out(static_cast<int>(deflateBound(&stream, static_cast<uLong>(plain.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.truncate(static_cast<int>(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

// One byte in twelve zero, the rest random: deflate saves a few per cent at
// most, about the threshold.
QByteArray probeBarely(quint32 seed, qint64 size)
{
    QByteArray data = probeRandomContent(seed, size);
    for (int i = 0; i < data.size(); i += 12)
        data[i] = 0;
    return data;
}

} // namespace

class CompressibilityProbe : public VersionCacheTestBase
{
protected:
    QString sourcePath(int n) const { return m_Sources + QStringLiteral("/p%1").arg(n); }

    // Adds the file of n as it is on disk; the package ID.
    QByteArray addFile(int n, QByteArray* md5)
    {
        QByteArray package;
        QString why;
        if (!m_Cache->copyIn(nullptr, CPath(sourcePath(n)), vctest::entryName(n), &package, md5, false, &why)) {
            ADD_FAILURE() << "copyIn failed: " << why.toStdString();
            return {};
        }
        return package;
    }

    // The file's content again, out of the cache.
    QByteArray readBack(const QByteArray& package, int n)
    {
        QByteArray content;
        QByteArray digest;
        qint64 size = -1;
        return copyOutEntry(package, n, &content, &digest, &size) ? content : QByteArray();
    }

    CDeflateAhead m_Store;
};

TEST(CompressibilityProbeJudgement, RandomBytesAreNotWorthDeflatingText)
{
    const QByteArray random = probeRandomContent(7, CCompressibilityProbe::kProbeBytes);
    const QByteArray text = QByteArray("the same line of a text file, again and again\n").repeated(2000);
    EXPECT_FALSE(CCompressibilityProbe::worthDeflating(random.constData(), random.size(), -15, 8, 0));
    EXPECT_TRUE(CCompressibilityProbe::worthDeflating(text.constData(), text.size(), -15, 8, 0));
    // Content that saves about a third, as the tests' files do.
    const QByteArray partly = vctest::content(3, CCompressibilityProbe::kProbeBytes);
    EXPECT_TRUE(CCompressibilityProbe::worthDeflating(partly.constData(), partly.size(), -15, 8, 0));
    EXPECT_FALSE(CCompressibilityProbe::probes(CCompressibilityProbe::kProbeBytes));
    EXPECT_TRUE(CCompressibilityProbe::probes(CCompressibilityProbe::kProbeBytes + 1));
}

// Text and repeats are worth deflating; random and compressed bytes are not,
// whatever the file's own level; content near the threshold may go either way.
TEST(CompressibilityProbeJudgement, TableOfContents)
{
    enum Verdict { Deflate, Store, Either };
    const QByteArray block = probeRandomContent(21, 1024);
    const QByteArray deflated = probeDeflated(probeWords(22, 8 * CCompressibilityProbe::kProbeBytes));
    ASSERT_GT(deflated.size(), CCompressibilityProbe::kProbeBytes);
    struct Case
    {
        const char* what;
        QByteArray content;
        Verdict verdict;
    };
    const Case cases[] = {
        {"words", probeWords(23, CCompressibilityProbe::kProbeBytes), Deflate},
        {"one line again and again", QByteArray("a line of a log file\n").repeated(4000), Deflate},
        {"a random kilobyte repeated", block.repeated(64), Deflate},
        {"zeros", QByteArray(int(CCompressibilityProbe::kProbeBytes), '\0'), Deflate},
        {"a third of the bytes plain", vctest::content(3, CCompressibilityProbe::kProbeBytes), Deflate},
        {"random", probeRandomContent(24, CCompressibilityProbe::kProbeBytes), Store},
        {"random, more than the probe", probeRandomContent(25, 3 * CCompressibilityProbe::kProbeBytes), Store},
        {"a deflated stream", deflated, Store},
        {"barely compressible", probeBarely(26, CCompressibilityProbe::kProbeBytes), Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool worth = CCompressibilityProbe::worthDeflating(c.content.constData(), c.content.size(), -15, 8, 0);
        if (c.verdict != Either) {
            EXPECT_EQ(worth, c.verdict == Deflate);
        }
        // The file's way judges as the memory's does.
        const QString path = QDir::temp().filePath(QStringLiteral("qm-probe-XXXXXX"));
        QTemporaryFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_EQ(file.write(c.content), c.content.size());
        ASSERT_TRUE(file.flush());
        EXPECT_EQ(CCompressibilityProbe::worthDeflatingFile(file.handle(), -15, 8, 0), worth);
    }
}

// Without a rule: a random file is stored, a compressible one deflated; both
// read back, whether the addition deflates itself or takes a helper's stream.
TEST_F(CompressibilityProbe, RandomFilesAreStoredAndReadBack)
{
    struct Case
    {
        const char* what;
        bool random;
        bool ahead;
    };
    const Case cases[] = {
        {"random, by the addition", true, false},
        {"random, deflated ahead", true, true},
        {"compressible, by the addition", false, false},
        {"compressible, deflated ahead", false, true},
    };
    const qint64 size = 1000000;
    int n = 0;
    QByteArray package;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++n;
        const QByteArray content = c.random ? probeRandomContent(quint32(n), size) : vctest::content(n, size);
        ASSERT_TRUE(qmWriteFile(sourcePath(n), content));
        QScopedPointer<CDeflateAhead::CScope> scope;
        if (c.ahead) {
            ASSERT_TRUE(m_Store.add(sourcePath(n), CDeflateAhead::CParams()));
            m_Store.wait(sourcePath(n));
            scope.reset(new CDeflateAhead::CScope(&m_Store));
        }
        QByteArray md5;
        package = addFile(n, &md5);
        ASSERT_FALSE(package.isEmpty());
        EXPECT_EQ(m_Store.waiting(), 0);
        EXPECT_EQ(md5, vctest::md5(content));
        EXPECT_EQ(readBack(package, n), content);
        qint64 compressed = -1;
        qint64 uncompressed = -1;
        ASSERT_TRUE(probeEntrySizes(m_Cache->packagePath(package, false).toString(), vctest::entryName(n), &compressed,
                               &uncompressed));
        EXPECT_EQ(uncompressed, size);
        if (c.random) {
            // Stored blocks: the content plus a few bytes of block headers.
            EXPECT_GE(compressed, size);
            EXPECT_LT(compressed, size + size / 100);
        } else {
            // Deflated: these files save about 5 %.
            EXPECT_LT(compressed, size * 97 / 100);
        }
    }
    QString output;
    EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(package, false).toString(), &output)) << output.toStdString();
}

// The helper reports the level it used: 0 when the probe chose to store, the
// rule's level when a rule chose the parameters (no probe).
TEST_F(CompressibilityProbe, HelperReportsTheLevelItUsed)
{
    ASSERT_TRUE(qmWriteFile(sourcePath(1), probeRandomContent(11, 300000)));
    CDeflateAhead::CParams unruled;
    EXPECT_EQ(CDeflateAhead::deflateFile(sourcePath(1), unruled).level, 0);
    CDeflateAhead::CParams ruled;
    ruled.level = 6;
    ruled.probe = false;
    const CDeflateAhead::CResult result = CDeflateAhead::deflateFile(sourcePath(1), ruled);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.level, 6);
    // A small file is deflated whole without a probe.
    ASSERT_TRUE(qmWriteFile(sourcePath(2), probeRandomContent(12, 4096)));
    EXPECT_EQ(CDeflateAhead::deflateFile(sourcePath(2), unruled).level, -1);
}
