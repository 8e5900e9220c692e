// Files that deflate barely shrinks (random, encrypted, already compressed)
// go into the version cache stored; the rest is deflated as before. Either
// way the entry reads back as the file and the archive stays sound.
#include <QFile>
#include <QRandomGenerator>

#include <quazip/quazip.h>
#include <quazip/quazipfileinfo.h>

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
        const CPath target(m_Dir.filePath(QStringLiteral("out")));
        QByteArray digest;
        qint64 got = -1;
        QString why;
        if (!m_Cache->copyOut(package, vctest::entryName(n), target, &digest, &got, true, -1, {}, &why)) {
            ADD_FAILURE() << "copyOut " << n << ": " << why.toStdString();
            return {};
        }
        return qmReadFile(target.toString());
    }

    CDeflateAhead m_Store;
};

TEST(CompressibilityProbeJudgement, RandomBytesAreNotWorthDeflatingText)
{
    const QByteArray random = probeRandomContent(7, CCompressibilityProbe::kProbeBytes);
    const QByteArray text = QByteArray("the same line of a text file, again and again\n").repeated(2000);
    EXPECT_FALSE(CCompressibilityProbe::worthDeflating(random.constData(), random.size(), -1, -15, 8, 0));
    EXPECT_TRUE(CCompressibilityProbe::worthDeflating(text.constData(), text.size(), -1, -15, 8, 0));
    // Content that saves about a third, as the tests' files do.
    const QByteArray partly = vctest::content(3, CCompressibilityProbe::kProbeBytes);
    EXPECT_TRUE(CCompressibilityProbe::worthDeflating(partly.constData(), partly.size(), -1, -15, 8, 0));
    EXPECT_FALSE(CCompressibilityProbe::probes(CCompressibilityProbe::kProbeBytes));
    EXPECT_TRUE(CCompressibilityProbe::probes(CCompressibilityProbe::kProbeBytes + 1));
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
