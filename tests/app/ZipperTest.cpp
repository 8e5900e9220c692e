// Zip archives of files and folder trees: entry names, contents, progress,
// the target checks and aborts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSignalSpy>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "QmTestUtil.h"
#include "app/CZipper.h"

namespace {

// Every entry of an archive with its content (folders with an empty one).
QMap<QString, QByteArray> zipperEntries(const QString& archivePath)
{
    // An archive that cannot be opened gives an empty map, which fails the comparisons of the
    // callers. Entries of the same name would collapse into one, so the size counts distinct
    // names.
    QMap<QString, QByteArray> entries;
    QuaZip archive(archivePath);
    if (!archive.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = archive.goToFirstFile(); more; more = archive.goToNextFile()) {
        // QuaZipFile reads whichever entry the archive currently stands on, so it is opened, read
        // and closed before the loop moves on.
        QuaZipFile file(&archive);
        // One unreadable entry discards everything collected so far; a partly readable archive
        // cannot pass for a complete one.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        entries.insert(archive.getCurrentFileName(), file.readAll());
        file.close();
    }
    return entries;
}

// The first term repeats every 256 bytes, and the second shifts it by one for each block of 4096,
// so neighbouring blocks differ: byte 0 is 0, while byte 4096 is (28672 + 1) & 0xff = 1. The size
// must fit an int.
QByteArray zipperPattern(qint64 size)
{
    QByteArray data(int(size), Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[int(i)] = char((i * 7 + i / 4096) & 0xff);
    return data;
}

} // namespace

TEST(ZipperTest, FolderTreeBecomesEntriesRelativeToItsParent)
{
    QmTestDir dir;
    const QString logs = dir.filePath(QStringLiteral("src/logs"));
    ASSERT_TRUE(qmWriteFile(logs + QStringLiteral("/a.txt"), "alpha"));
    ASSERT_TRUE(qmWriteFile(logs + QStringLiteral("/.hidden"), "h"));
    ASSERT_TRUE(qmWriteFile(logs + QStringLiteral("/sub/b.log"), ""));
    ASSERT_TRUE(QDir().mkpath(logs + QStringLiteral("/empty")));
    // The link has no counterpart in the expected entries: symbolic links are left out of the
    // archive.
    ASSERT_TRUE(QFile::link(logs + QStringLiteral("/a.txt"), logs + QStringLiteral("/link.txt")));
    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("src/single.txt")), "one"));

    CZipper zipper;
    QSignalSpy progress(&zipper, &CZipper::zipProgress);
    QSignalSpy errors(&zipper, &CZipper::error);
    const QString target = dir.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(zipper.zip({CPath(logs), CPath(dir.filePath(QStringLiteral("src/single.txt")))}, CPath(target), false,
        QString()));
    EXPECT_EQ(errors.count(), 0);
    const QMap<QString, QByteArray> entries = zipperEntries(target);
    // Names start at the source's own folder, without "src/", and folders end in a slash. That
    // slash is what separates the empty folder from the empty file b.log. A map compares without
    // regard to order, so the order is checked through the progress reports.
    const QMap<QString, QByteArray> expected = {{"logs/", ""}, {"logs/empty/", ""}, {"logs/sub/", ""},
        {"logs/a.txt", "alpha"}, {"logs/.hidden", "h"}, {"logs/sub/b.log", ""}, {"single.txt", "one"}};
    EXPECT_EQ(entries, expected);
    // Folders first, then files; each source counts its own entries.
    ASSERT_EQ(progress.count(), 7);
    // The arguments are the total of the source, the position within it, the size in bytes and the
    // name. The tree gives 3 folders and 3 files, thus 6, and single.txt starts again with a total
    // of 1 and its 3 bytes.
    EXPECT_EQ(progress.at(0).at(0).toUInt(), 6u);
    EXPECT_EQ(progress.at(0).at(1).toUInt(), 1u);
    EXPECT_EQ(progress.at(0).at(3).toString(), QStringLiteral("logs"));
    EXPECT_EQ(progress.at(5).at(1).toUInt(), 6u);
    EXPECT_EQ(progress.at(6).at(0).toUInt(), 1u);
    EXPECT_EQ(progress.at(6).at(2).toLongLong(), 3);

    // An empty folder: one entry, one progress report.
    const QString empty = dir.filePath(QStringLiteral("nothing"));
    ASSERT_TRUE(QDir().mkpath(empty));
    progress.clear();
    ASSERT_TRUE(zipper.zip(CPath(empty), CPath(dir.filePath(QStringLiteral("empty.zip"))), false, QString()));
    EXPECT_EQ(zipperEntries(dir.filePath(QStringLiteral("empty.zip"))).keys(), QStringList {QStringLiteral("nothing/")});
    ASSERT_EQ(progress.count(), 1);
    EXPECT_EQ(progress.at(0), (QList<QVariant> {1u, 1u, qlonglong(0), QStringLiteral("nothing")}));
}

// Contents around the chunk size survive, and appending adds entries.
TEST(ZipperTest, ContentsAroundTheChunkSizeAndAppending)
{
    QmTestDir dir;
    const QString target = dir.filePath(QStringLiteral("out.zip"));
    CZipper zipper;
    bool first = true;
    // The first size creates the archive and the other three append to it, because appending to a
    // missing archive is refused, as is creating over an existing one.
    for (qint64 size : {qint64(0), CZipper::kChunkSize - 1, CZipper::kChunkSize, CZipper::kChunkSize + 1}) {
        SCOPED_TRACE(size);
        const QString name = QStringLiteral("f%1.bin").arg(size);
        ASSERT_TRUE(qmWriteFile(dir.filePath(name), zipperPattern(size)));
        ASSERT_TRUE(zipper.zip(CPath(dir.filePath(name)), CPath(target), !first, QString()));
        first = false;
        // A missing entry would also yield an empty array, so for size 0 this comparison proves
        // little; the count of 4 at the end covers that case.
        EXPECT_EQ(zipperEntries(target).value(name), zipperPattern(size));
    }
    EXPECT_EQ(zipperEntries(target).size(), 4);
}

TEST(ZipperTest, TargetChecksRefuseWithoutTouchingAnything)
{
    QmTestDir dir;
    const QString source = dir.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(qmWriteFile(source, "a"));
    const QString existing = dir.filePath(QStringLiteral("existing.zip"));
    ASSERT_TRUE(qmWriteFile(existing, "not a zip"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("folder.zip"))));
    struct Case
    {
        const char* name;
        QString target;
        bool append;
    };
    // Each target contradicts the append flag or cannot be a file, so zip() must refuse before it
    // announces a start.
    const Case cases[] = {
        {"append to a missing archive", dir.filePath(QStringLiteral("missing.zip")), true},
        {"create over an existing file", existing, false},
        {"a folder as target", dir.filePath(QStringLiteral("folder.zip")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZipper zipper;
        QSignalSpy errors(&zipper, &CZipper::error);
        QSignalSpy started(&zipper, &CZipper::zipStarted);
        EXPECT_FALSE(zipper.zip(CPath(source), CPath(c.target), c.append, QString()));
        EXPECT_EQ(errors.count(), 1);
        // value() gives a default instead of failing on a missing signal, and that default is 0 as
        // well; the count above is what proves that an error was sent.
        EXPECT_EQ(errors.value(0).value(0).toUInt(), 0u);
        EXPECT_EQ(started.count(), 0);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing.zip"))));
    EXPECT_EQ(qmReadFile(existing), "not a zip");
    CZipper zipper;
    // No sources at all, or a source that does not exist, is a failure too and not an empty
    // archive.
    EXPECT_FALSE(zipper.zip(QList<CPath>(), CPath(dir.filePath(QStringLiteral("x.zip"))), false, QString()));
    EXPECT_FALSE(zipper.zip(CPath(dir.filePath(QStringLiteral("gone"))), CPath(dir.filePath(QStringLiteral("y.zip"))),
        false, QString()));
}

// An abort ends the running zip once (one error), and the next zip on the
// same object runs normally.
TEST(ZipperTest, AbortEndsOneZip)
{
    QmTestDir dir;
    const QString small = dir.filePath(QStringLiteral("small.txt"));
    const QString big = dir.filePath(QStringLiteral("big.bin"));
    ASSERT_TRUE(qmWriteFile(small, "s"));
    // Three chunks, so the big file takes more than one round of copying.
    ASSERT_TRUE(qmWriteFile(big, zipperPattern(3 * CZipper::kChunkSize)));
    CZipper zipper;
    QSignalSpy errors(&zipper, &CZipper::error);
    QSignalSpy finished(&zipper, &CZipper::zipFinished);
    // Asked to stop once the first entry is written: the big file is not.
    const QMetaObject::Connection stop = QObject::connect(&zipper, &CZipper::zipProgress, &zipper, &CZipper::abort);
    // Sender and receiver are the same object, so the connection is direct and abort() runs inside
    // zip(), during the progress report for small.txt.
    EXPECT_FALSE(zipper.zip({CPath(small), CPath(big)}, CPath(dir.filePath(QStringLiteral("a.zip"))), false, QString()));
    // Left connected, it would abort the second zip at its first report as well.
    QObject::disconnect(stop);
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    // The request is used up by the zip it ended; otherwise the next one would start out aborted.
    EXPECT_FALSE(zipper.isAborted());

    ASSERT_TRUE(zipper.zip({CPath(small), CPath(big)}, CPath(dir.filePath(QStringLiteral("b.zip"))), false, QString()));
    // Still the one error from the aborted run, since the spy was not cleared.
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(zipperEntries(dir.filePath(QStringLiteral("b.zip"))).value(QStringLiteral("big.bin")),
        qmReadFile(big));
}

TEST(ZipperTest, QueuedJobs)
{
    QmTestDir dir;
    CZipper zipper;
    QSignalSpy started(&zipper, &CZipper::jobsStarted);
    QSignalSpy finished(&zipper, &CZipper::jobsFinished);
    // An empty queue still sends both signals, so a listener waiting for the end is not left
    // hanging.
    zipper.processZipJobs();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(finished.count(), 1);

    ASSERT_TRUE(qmWriteFile(dir.filePath(QStringLiteral("a.txt")), "a"));
    zipper.addZipJob(CPath(dir.filePath(QStringLiteral("a.txt"))), CPath(dir.filePath(QStringLiteral("a.zip"))));
    // The job with the missing source fails without keeping the batch from finishing, and it
    // leaves no archive behind.
    zipper.addZipJob(CPath(dir.filePath(QStringLiteral("gone"))), CPath(dir.filePath(QStringLiteral("g.zip"))));
    zipper.processZipJobs();
    // Two in total: one from the empty run and one for the whole batch, not one per job.
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(zipperEntries(dir.filePath(QStringLiteral("a.zip"))).value(QStringLiteral("a.txt")), QByteArray("a"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("g.zip"))));
}
