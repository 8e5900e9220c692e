/*
 * Checks CFileRecord on records built from plain values: how permission and attribute words are
 * converted, when a fingerprint is given, and how two records compare by time, size, content and
 * sort keys. The comparisons answer twice, through the return value and through an ok flag; false
 * with ok false is a failed comparison, not a difference. The tables place their values on either
 * side of each rule.
 */
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "sync/CFileRecord.h"

namespace {

// Folder and name are fixed, so two records differ only in the arguments given here. The default
// fingerprint is not empty, which lets content be compared from the records alone.
CFileRecord fileRecord(double created, double modified, qint64 size, quint32 attributes = 0,
                       const QByteArray& fingerprint = QByteArray("fp"))
{
    return CFileRecord::fromValues(false, QStringLiteral("/d/"), QStringLiteral("f"), 0, size, attributes, 0644,
                                   fingerprint, nullptr, created, modified);
}

} // namespace

TEST(FileRecordValues, PermissionsAndAttributeWords)
{
    struct Case
    {
        quint32 in;
        quint32 stored;
    };
    // The second hex digit of the result is a copy of the first and the lower two stay: 0x7644
    // gives 0x7744, 0x0644 gives 0x0044. These are hex words, unlike the octal 0644 given to
    // fromValues.
    const Case permissions[] = {{0x7644, 0x7744}, {0x0644, 0x0044}, {0x6644, 0x6644}, {0x7755, 0x7755}};
    for (const Case& c : permissions)
        EXPECT_EQ(CFileRecord::normalizePermissions(c.in), c.stored) << std::hex << c.in;
    // The stored word has its own bit layout and is no plain copy: 0x1 becomes 2, 0x6 becomes 5,
    // while 0x20 and 0x80 add nothing.
    const Case words[] = {{0x80, 0}, {0x21, 2}, {0x6, 5}, {0x1, 2}, {0x0, 0}};
    for (const Case& c : words)
        EXPECT_EQ(CFileRecord::attributesFromWindowsWord(c.in), c.stored) << std::hex << c.in;
}

TEST(FileRecordValues, NullAndFolderRecordsAreNeverHashed)
{
    bool ok = false;
    EXPECT_TRUE(CFileRecord().getFingerprint(&ok).isEmpty());
    EXPECT_TRUE(ok);
    const CFileRecord folder = CFileRecord::fromValues(true, QStringLiteral("/"), QStringLiteral("a"), 0, 0, 0,
                                                       0755, QByteArray(), nullptr, 1000.0, 0.0);
    ok = false;
    EXPECT_TRUE(folder.getFingerprint(&ok).isEmpty());
    EXPECT_TRUE(ok);
    QmLogCapture log;
    // ok is still true from the call before, so the comparison itself has to clear it. A folder
    // has no content to compare, not even with itself.
    EXPECT_FALSE(CFileRecord::isContentEqual(folder, folder, &ok));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(CFileRecord::isSizeEqual(CFileRecord(), fileRecord(1, 1, 10), &ok));
    EXPECT_FALSE(ok);
}

// Database records carry a relative key: a missing fingerprint must not be
// read from whatever lies at that path from the file-system root.
TEST(FileRecordValues, DatabaseRecordIsNotHashedFromItsKey)
{
    const CFileRecord row = CFileRecord::fromValues(false, QStringLiteral("/etc/"), QStringLiteral("hostname"), 0, 5,
                                                    0, 0644, QByteArray(), nullptr, 1.0, 1.0);
    bool ok = false;
    EXPECT_TRUE(row.getFingerprint(&ok).isEmpty());
}

TEST(FileRecordCompare, TimesOnFatVolumesCompareIn10msSteps)
{
    struct Case
    {
        double a;
        double b;
        bool fat;
        bool equal;
    };
    // With fat set, times are cut down to 10 ms steps, not compared by distance: 1001 and 1009 at
    // the end share a step, while 1009 and 1011 are 2 ms apart but in different ones. The half
    // millisecond in the last row is ignored even without fat.
    const Case cases[] = {
        {1600000001001.0, 1600000001009.0, true, true},
        {1600000001001.0, 1600000001009.0, false, false},
        {1600000001009.0, 1600000001011.0, true, false},
        {1600000001000.0, 1600000001000.5, false, true},
    };
    for (const Case& c : cases) {
        CFileRecord a = fileRecord(1.0, c.a, 1);
        CFileRecord b = fileRecord(1.0, c.b, 1);
        // One record from such a volume is enough to make the comparison coarse.
        if (c.fat)
            a.setFsType(8);
        bool ok = false;
        EXPECT_EQ(CFileRecord::isTimeEqual(a, b, false, &ok), c.equal) << qint64(c.a) << " " << qint64(c.b);
        EXPECT_TRUE(ok);
    }
}

// isModified: a size difference is a change even when the time stayed, and
// a new time with the same size is decided by the content.
TEST(FileRecordCompare, ModifiedTable)
{
    struct Case
    {
        const char* what;
        double modifiedB;
        qint64 sizeB;
        QByteArray fingerprintB;
        bool withContent;
        bool modified;
    };
    // Rows four and five pass withContent as false and still depend on the fingerprint, xx against
    // fp: when both records carry one, it decides under either setting.
    const Case cases[] = {
        {"same time, same size", 2000, 10, "fp", false, false},
        {"same time, other size", 2000, 11, "fp", false, true},
        {"same time, other size, by content", 2000, 11, "fp", true, true},
        {"other time, same size, other content, size-only setting", 3000, 10, "xx", false, true},
        {"other time, same size, same content, size-only setting", 3000, 10, "fp", false, false},
        {"other time, same size, other content", 3000, 10, "xx", true, true},
        {"other time, same size, same content", 3000, 10, "fp", true, false},
        {"other time, other size", 3000, 12, "fp", false, true},
    };
    for (const Case& c : cases) {
        const CFileRecord a = fileRecord(1000, 2000, 10);
        const CFileRecord b = fileRecord(1000, c.modifiedB, c.sizeB, 0, c.fingerprintB);
        bool ok = false;
        EXPECT_EQ(CFileRecord::isModified(a, b, c.withContent, &ok), c.modified) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

// Without user extended attributes the attribute word and the creation time
// of an entry are stand-ins: they never make a record differ.
TEST(FileRecordCompare, UnstoredAttributesCompareEqual)
{
    const CFileRecord stored = fileRecord(1000, 2000, 10, CFSInfo::ReadOnly | CFSInfo::Hidden);
    CFileRecord onDisk = fileRecord(555, 2000, 10, 0);
    bool ok = false;
    EXPECT_FALSE(CFileRecord::isEqual(onDisk, stored, false, &ok));
    EXPECT_TRUE(ok);
    // Marking one side is enough, whichever argument it is passed as.
    onDisk.setStoredAttributes(false);
    EXPECT_TRUE(CFileRecord::isEqual(onDisk, stored, false, &ok));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(CFileRecord::isEqual(stored, onDisk, true, &ok));
    EXPECT_TRUE(ok);
    // The modification time and size still count.
    EXPECT_FALSE(CFileRecord::isEqual(onDisk, fileRecord(1000, 2001, 10), false, &ok));
}

TEST(FileRecordCompare, OrderByKeys)
{
    const CFileRecord a = CFileRecord::fromValues(false, QStringLiteral("/x/"), QStringLiteral("b"), 0, 1, 0, 0,
                                                  QByteArray("1"), nullptr, 1.0, 1.0);
    const CFileRecord b = CFileRecord::fromValues(false, QStringLiteral("/a/"), QStringLiteral("b"), 0, 1, 0, 0,
                                                  QByteArray("1"), nullptr, 1.0, 1.0);
    const CFileRecord c = CFileRecord::fromValues(false, QStringLiteral("/a/"), QStringLiteral("c"), 0, 1, 0, 0,
                                                  QByteArray("1"), nullptr, 1.0, 1.0);
    // Keys apply from first to last, and true means ascending. b precedes a because the names tie
    // and /a/ sorts before /x/; a precedes c by name, although its path is the later one.
    const CFileRecord::KeyOrder byNameThenPath{{CFileRecord::CK_Name, true}, {CFileRecord::CK_Path, true}};
    EXPECT_TRUE(CFileRecord::lessByKeys(byNameThenPath, b, a));
    EXPECT_FALSE(CFileRecord::lessByKeys(byNameThenPath, a, b));
    EXPECT_TRUE(CFileRecord::lessByKeys(byNameThenPath, a, c));
    const CFileRecord::KeyOrder descending{{CFileRecord::CK_Name, false}};
    EXPECT_TRUE(CFileRecord::lessByKeys(descending, c, a));
    EXPECT_FALSE(CFileRecord::lessByKeys({}, a, b));
    EXPECT_FALSE(CFileRecord::lessByKeys({{12, true}}, a, b));
}
