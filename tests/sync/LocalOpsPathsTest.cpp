// Path validity, permission words and time stamps of entries in the folder.

#include <sys/stat.h>

#include "LocalOpsTestUtil.h"
#include "QmLogCapture.h"
#include "fs/CFSHelper.h"

// The check works on the text of path and name alone, so no fixture is needed and none of the
// entries exist.
TEST(LocalOpsPaths, NamesThatCannotBeEntriesAreInvalid)
{
    struct Case
    {
        QString path;
        QString name;
        bool invalid;
    };
    // The root row, with an empty path and the name "/", is the one case where a name may hold a
    // slash. The folders in the path are judged like the name itself: "/a/../" and "/CON/" are
    // invalid even with the plain name "x". CON is a device name on Windows, and it is refused
    // whatever system the test runs on.
    const Case cases[] = {
        {QStringLiteral("/"), QStringLiteral("a.txt"), false},
        {QStringLiteral("/docs/sub/"), QStringLiteral("a b.txt"), false},
        {QString(), QStringLiteral("/"), false},
        {QStringLiteral("/"), QString(), true},
        {QStringLiteral("/"), QStringLiteral("."), true},
        {QStringLiteral("/"), QStringLiteral(".."), true},
        {QStringLiteral("/"), QStringLiteral("a/b"), true},
        {QStringLiteral("/"), QStringLiteral("a\\b"), true},
        {QStringLiteral("/"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"), true},
        {QStringLiteral("/a/../"), QStringLiteral("x"), true},
        {QStringLiteral("/a/./"), QStringLiteral("x"), true},
        {QStringLiteral("/a\\b/"), QStringLiteral("x"), true},
        {QStringLiteral("/"), QStringLiteral("CON"), true},
        {QStringLiteral("/CON/"), QStringLiteral("x"), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFSDBOperations::isPathOrFileNameInvalid(c.path, c.name), c.invalid)
            << c.path.toStdString() << " | " << c.name.toStdString();
}

// The digits of a word are sets of read, write and execute bits in hexadecimal. An unsupported
// word such as 0x6046 is replaced as a whole by the default 0x6644, with a warning. A supported
// one is at most raised to the owner's access without a word in the log: 0x4044 becomes 0x6644,
// and 0x0000 becomes 0x6600 for a file but 0x7700 for a folder.
TEST(LocalOpsPaths, PermissionWordsKeepTheOwnersAccess)
{
    struct Case
    {
        bool folder;
        int word;
        int corrected;
        // The number is logged in hexadecimal and padded with blanks to four places, which is why
        // 0x0046 is expected as "  46".
        const char* logged; // the warning's numbers, or empty
    };
    const Case cases[] = {
        {false, 0x6644, 0x6644, ""},
        {false, 0x6046, 0x6644, "6046, defaulting to: 6644"},
        {false, 0x0046, 0x6644, "  46, defaulting to: 6644"},
        {true, 0x7755, 0x7755, ""},
        // "000" is a known combination, but it would lock this client out.
        {false, 0x0000, 0x6600, ""},
        {true, 0x0000, 0x7700, ""},
        {false, 0x4044, 0x6644, ""},
    };
    for (const Case& c : cases) {
        // The trace prints the word in decimal, so a failure for 0x6046 is reported as 24646.
        SCOPED_TRACE(c.word);
        CDBFile row;
        row.setFlags(c.folder ? CDBFileFlag::Directory | CDBFileFlag::Visible : CDBFileFlag::Visible);
        row.setPermissions(c.word);
        // A new capture for each case, so the counts below belong to a single call.
        QmLogCapture log;
        CFSDBOperations::checkAndCorrectPermissions(row);
        EXPECT_EQ(row.getPermissions(), c.corrected);
        if (*c.logged) {
            EXPECT_EQ(log.count(QStringLiteral("[Warning]"), {QString::fromLatin1(c.logged)}), 1);
        } else {
            EXPECT_EQ(log.count(QStringLiteral("unsupported permissions")), 0);
        }
    }
}

// NUL is a device name on Windows. The row has to stay in the database, but it may no longer claim
// that its file is in the folder.
TEST_F(LocalOpsTest, AnInvalidNameMakesTheEntryVirtualAndAbsent)
{
    CDBVersion version;
    CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("NUL"), "x", false, &version);
    // No file was written for this row. The mark is set by hand so that its reset to 0 can be
    // seen.
    ASSERT_TRUE(CDBAPI().setFileCurrentVersionIDInFS(file.getID(), version.getID()));
    // The mark was changed in the database only, so the object is read again before it is handed
    // to the check.
    file = CDBFile::getFileByID(file.getID());
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.checkPathInvalidAndUpdateDB(file));
    CDBFile stored = CDBFile::getFileByID(file.getID());
    // Masked with both flags, so the comparison fails if either is missing and ignores the others.
    EXPECT_EQ(stored.getFlags() & (CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName),
              CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName);
    EXPECT_EQ(stored.getCurrentVersionIDInFS(), 0u);
    // A valid name later clears InvalidPathName, not Virtual.
    ASSERT_TRUE(CDBAPI().setFileName(file.getID(), QStringLiteral("null.txt")));
    // Read again so that the row passed to the check carries the new name and not "NUL".
    stored = CDBFile::getFileByID(file.getID());
    ASSERT_TRUE(ops.checkPathInvalidAndUpdateDB(stored));
    stored = CDBFile::getFileByID(file.getID());
    EXPECT_EQ(stored.getFlags() & (CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName), CDBFileFlag::Virtual);
}

// The first half shows that the times are really written, the second that they are not written
// through a linked folder. Without the first half, a method that does nothing would pass the
// second.
TEST_F(LocalOpsTest, TimeStampsFollowTheRowsAndNeverGoThroughALink)
{
    CDBVersion version;
    CDBFile file = makeFile(QStringLiteral("/t/"), QStringLiteral("a.txt"), "times", true, &version);
    // Gives the file a time other than the recorded one, otherwise the correction could not be
    // told from doing nothing.
    setMTime(QStringLiteral("/t/a.txt"), 1234567890000LL);
    CFSDBOperations ops(m_Space.data(), nullptr);
    ASSERT_TRUE(ops.correctTimeStampsInFS(file, version));
    CFSHelper::EntryFacts facts;
    ASSERT_TRUE(CFSHelper::readEntryFacts(abs(QStringLiteral("/t/a.txt")), facts));
    // The modification time comes from the version, while the creation time checked below is also
    // the one in the file's row.
    EXPECT_EQ(facts.modifiedMs, 1600000000000LL);
    EXPECT_EQ(CFSHelper::storedCreationTime(CPath(abs(QStringLiteral("/t/a.txt")))).toMSecsSinceEpoch(),
              1500000000000LL);
    EXPECT_EQ(CDBFile::getFileByID(file.getID()).getCreateTimeMSecs(), 1500000000000.0);

    // The folder of the row is a link to a folder outside the Space.
    const QString outside = m_Data.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(qmWriteFile(outside + QStringLiteral("/b.txt"), "outside"));
    struct stat before;
    // Taken before the call, as the outside file has no prescribed time; the test can only show
    // that its time did not change.
    ASSERT_EQ(::stat(QFile::encodeName(outside + QStringLiteral("/b.txt")).constData(), &before), 0);
    ASSERT_TRUE(QFile::link(outside, abs(QStringLiteral("/l"))));
    CDBVersion v2;
    // The row has the same content as the file outside, so the link is the only thing that speaks
    // against writing the times.
    CDBFile linked = makeFile(QStringLiteral("/l/"), QStringLiteral("b.txt"), "outside", false, &v2);
    // Leaving the entry alone is not reported as an error.
    EXPECT_TRUE(ops.correctTimeStampsInFS(linked, v2));
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(outside + QStringLiteral("/b.txt")).constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // The creation time is stored separately from the modification time, so it needs a check of
    // its own.
    EXPECT_FALSE(CFSHelper::storedCreationTime(CPath(outside + QStringLiteral("/b.txt"))).isValid());
}

// The flag is derived from what the version cache holds under the version's resource ID. The
// return value gives the same answer as the flag.
TEST_F(LocalOpsTest, ArchivedFlagFollowsTheVersionCache)
{
    const QByteArray data("archived content");
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("a.txt"), data, false, &version);
    ASSERT_TRUE(archive(file, version, data));
    CFSDBOperations ops(m_Space.data(), nullptr);
    // Cleared in the object after archiving, so the call has to find the content itself to set the
    // flag again.
    version.setFlag(CDBVersionFlag::Archived, false);
    EXPECT_TRUE(ops.updateArchivedFlag(version));
    EXPECT_TRUE(version.getFlags() & CDBVersionFlag::Archived);
    // Nothing was stored under this ID, so the flag that was just set must go again, although the
    // earlier content is still in the cache.
    version.setResourceID("P0000000000000000000000000000MISSING");
    EXPECT_FALSE(ops.updateArchivedFlag(version));
    EXPECT_FALSE(version.getFlags() & CDBVersionFlag::Archived);
}
