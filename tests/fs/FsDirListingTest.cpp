/*
 * Holds the directory listing of CDirListing against QDir, which serves as the reference, on one
 * folder that the fixture fills afresh for each test. Requests that handles() accepts are listed
 * both ways and compared entry by entry. Requests it refuses are put to CDir, whose answers must
 * still be those of QDir. A last test pins file times to exact milliseconds, both for a single
 * CFileInfo and for one that comes out of a listing.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "fs/CDir.h"
#include "fs/CDirListing.h"

// A folder with every kind of entry a listing must classify as QDir does.
class FsDirListingTest : public ::testing::Test
{
protected:
    // A.txt and a.txt must be two files, so the test folder has to lie on a case-sensitive file
    // system. Their sizes differ from each other and from b.txt, so a mix-up shows in the size
    // comparison.
    void SetUp() override
    {
        const QString root = m_Dir.path();
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/b.txt"), "bbbb"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/A.txt"), "a"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/a.txt"), "aa"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/.hidden"), "h"));
        ASSERT_TRUE(qmWriteFile(root + QStringLiteral("/Zsub/inner.txt"), "i"));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/.hiddenDir")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/csub")));
        // Link targets are relative and resolve from the folder of the link, so this one reaches
        // b.txt and the next csub, while the third points at nothing.
        ASSERT_EQ(::symlink("b.txt", QFile::encodeName(root + QStringLiteral("/linkToFile")).constData()), 0);
        ASSERT_EQ(::symlink("csub", QFile::encodeName(root + QStringLiteral("/linkToDir")).constData()), 0);
        ASSERT_EQ(::symlink("missing", QFile::encodeName(root + QStringLiteral("/dangling")).constData()), 0);
        // QDir counts pipes and dangling links as system entries, so these two tell the filters
        // with QDir::System from those without.
        ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/fifo")).constData(), 0600), 0);
    }

    QmTestDir m_Dir;
};

// The fast listing answers every filter and order it takes on exactly as QDir
// would: the same entries in the same order with the same sizes, kinds and times.
TEST_F(FsDirListingTest, AgreesWithQDir)
{
    // Part of every filter below, because handles() refuses a request that would have to list "."
    // and "..".
    const QDir::Filters base = QDir::NoDotAndDotDot;
    const QList<QDir::Filters> filterCases = {
        base | QDir::Files,
        base | QDir::Dirs,
        base | QDir::AllEntries,
        base | QDir::AllEntries | QDir::Hidden,
        base | QDir::AllEntries | QDir::Hidden | QDir::System,
        base | QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoSymLinks,
        base | QDir::Files | QDir::System,
        base | QDir::AllDirs | QDir::Hidden,
    };
    const QList<QDir::SortFlags> sortCases = {
        QDir::Name,
        QDir::Name | QDir::IgnoreCase,
        QDir::Name | QDir::DirsFirst,
        QDir::Name | QDir::DirsLast | QDir::IgnoreCase,
        QDir::Name | QDir::Reversed,
    };
    for (const QDir::Filters filters : filterCases) {
        for (const QDir::SortFlags sort : sortCases) {
            // Names the filter and order in each failure message, as 8 filters times 5 orders run
            // through the same assertions.
            SCOPED_TRACE(testing::Message() << "filters " << int(filters) << " sort " << int(sort));
            ASSERT_TRUE(CDirListing::handles(filters, sort));
            QList<CFileInfo> fast;
            ASSERT_TRUE(CDirListing::list(CPath(m_Dir.path()), filters, sort, fast));
            const QFileInfoList reference = QDir(m_Dir.path()).entryInfoList(filters, sort);
            QStringList fastNames;
            QStringList referenceNames;
            for (const CFileInfo& entry : fast)
                fastNames << entry.fileName();
            for (const QFileInfo& entry : reference)
                referenceNames << entry.fileName();
            // With A.txt and a.txt tied, index i may mean different files in the two lists. The
            // names are therefore compared in lower case and the details skipped; the three
            // case-sensitive orders still check them.
            if (sort & QDir::IgnoreCase) {
                // QDir leaves names equal but for case in any order.
                auto lower = [](QStringList names) {
                    for (QString& name : names)
                        name = name.toLower();
                    return names;
                };
                ASSERT_EQ(lower(fastNames), lower(referenceNames));
                continue;
            }
            ASSERT_EQ(fastNames, referenceNames);
            for (int i = 0; i < fast.size(); ++i) {
                const QFileInfo& expected = reference.at(i);
                EXPECT_EQ(fast.at(i).absoluteFilePath(), expected.absoluteFilePath());
                EXPECT_EQ(fast.at(i).exists(), expected.exists()) << expected.fileName().toStdString();
                EXPECT_EQ(fast.at(i).isDir(), expected.isDir()) << expected.fileName().toStdString();
                EXPECT_EQ(fast.at(i).isFile(), expected.isFile()) << expected.fileName().toStdString();
                EXPECT_EQ(fast.at(i).isSymLink(), expected.isSymLink()) << expected.fileName().toStdString();
                // isFile() follows links, so linkToFile is included here and must report the 4
                // bytes of b.txt. Sizes of folders, pipes and dangling links are not compared.
                if (expected.isFile()) {
                    EXPECT_EQ(fast.at(i).size(), expected.size()) << expected.fileName().toStdString();
                }
                // A dangling link does not exist for QFileInfo and has no modification time to
                // compare.
                if (expected.exists()) {
                    EXPECT_EQ(fast.at(i).lastModifiedMs(), expected.lastModified().toMSecsSinceEpoch());
                }
            }
        }
    }
}

// Orders and filters the fast listing does not cover go through QDir, and the
// folder's own filter and order apply when none is given, as with QDir.
TEST_F(FsDirListingTest, OtherRequestsKeepQDirAnswers)
{
    // Three separate reasons to refuse: an order by time, a permission filter, and dot entries
    // that are not excluded.
    EXPECT_FALSE(CDirListing::handles(QDir::Files | QDir::NoDotAndDotDot, QDir::Time));
    EXPECT_FALSE(CDirListing::handles(QDir::Files | QDir::NoDotAndDotDot | QDir::Readable, QDir::Name));
    EXPECT_FALSE(CDirListing::handles(QDir::Files, QDir::Name)); // "." and ".." would be listed

    const CDir folder {CPath(m_Dir.path())};
    const QList<CFileInfo> bySize = folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Size);
    ASSERT_FALSE(bySize.isEmpty());
    // QDir::Size puts the largest first. linkToFile also counts 4 bytes through its target, so the
    // name breaks the tie in favour of b.txt.
    EXPECT_EQ(bySize.first().fileName(), QStringLiteral("b.txt"));

    QDir plain(m_Dir.path());
    const QStringList expected = plain.entryList();
    QStringList names;
    for (const CFileInfo& entry : folder.entryInfoList())
        names << entry.fileName();
    EXPECT_EQ(names, expected);
}

// Times are the stat data's UTC milliseconds, the same instant QFileInfo gives.
TEST_F(FsDirListingTest, TimesAreUtcMilliseconds)
{
    const QString file = m_Dir.path() + QStringLiteral("/b.txt");
    // The first element is the access time, the second the modification time. The nanoseconds are
    // cut to whole milliseconds: 1600000000 s and 123456789 ns give 1600000000123.
    struct timespec times[2] = {{1600000000, 123456789}, {1600000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    const CFileInfo single {CPath(file)};
    EXPECT_EQ(single.lastModifiedMs(), qint64(1600000000123));
    EXPECT_EQ(single.lastModified().timeSpec(), Qt::UTC);
    EXPECT_EQ(single.lastModified().toMSecsSinceEpoch(), qint64(1600000000123));
    const CDir folder {CPath(m_Dir.path())};
    // The same file read through a listing, whose entries may be filled in another way than a
    // single CFileInfo, must give the same number.
    for (const CFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.fileName() == QLatin1String("b.txt")) {
            EXPECT_EQ(entry.lastModifiedMs(), qint64(1600000000123));
        }
    }
    // A missing file reports 0 milliseconds, which alone would read as the start of 1970; the
    // invalid QDateTime below tells the two apart.
    EXPECT_EQ(CFileInfo(CPath(m_Dir.path() + QStringLiteral("/none"))).lastModifiedMs(), 0);
    EXPECT_FALSE(CFileInfo(CPath(m_Dir.path() + QStringLiteral("/none"))).lastModified().isValid());
}
