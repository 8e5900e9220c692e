// The database side of a full scan kept per folder: each folder's files are
// matched with that folder's rows only, whatever order the rows came in.
#include <gtest/gtest.h>

#include "sync/CFolderRows.h"

namespace {

CFileRecord folderRowsRecord(const QString& folder, const QString& name, qint64 size)
{
    return CFileRecord::fromValues(false, folder, name, 0, size, 0, 0, QByteArray(), nullptr, 1000.0, 2000.0);
}

QStringList folderRowsKeys(const QList<CFileRecord>& records)
{
    QStringList keys;
    for (const CFileRecord& record : records)
        keys << record.getPath() + record.getName();
    keys.sort();
    return keys;
}

} // namespace

// Rows of one folder that arrive apart are still that folder's; a folder on
// disk without rows gives singles, rows without a folder on disk too.
TEST(FolderRowsTest, EachFolderMeetsOnlyItsOwnRows)
{
    CFolderRows rows;
    rows.append(folderRowsRecord(QStringLiteral("/a/"), QStringLiteral("one"), 1));
    rows.append(folderRowsRecord(QStringLiteral("/b/"), QStringLiteral("one"), 1));
    rows.append(folderRowsRecord(QStringLiteral("/a/"), QStringLiteral("two"), 2));
    rows.append(folderRowsRecord(QStringLiteral("/gone/"), QStringLiteral("x"), 3));
    rows.finishReading();
    EXPECT_EQ(rows.rowCount(), 4);

    CCompareResult result;
    const QList<CFileRecord> inA{folderRowsRecord(QStringLiteral("/a/"), QStringLiteral("one"), 1),
                                 folderRowsRecord(QStringLiteral("/a/"), QStringLiteral("two"), 20)};
    ASSERT_TRUE(rows.matchFolder(QStringLiteral("/a/"), inA, false, result));
    const QList<CFileRecord> inNew{folderRowsRecord(QStringLiteral("/new/"), QStringLiteral("one"), 1)};
    ASSERT_TRUE(rows.matchFolder(QStringLiteral("/new/"), inNew, false, result));
    rows.takeUnmatched(result);

    EXPECT_EQ(result.equals, 1);
    ASSERT_EQ(result.diffs.size(), 1);
    EXPECT_EQ(result.diffs.first().first.getSize(), 20);
    EXPECT_EQ(result.diffs.first().second.getSize(), 2);
    EXPECT_EQ(folderRowsKeys(result.singlesLeft), QStringList{QStringLiteral("/new/one")});
    EXPECT_EQ(folderRowsKeys(result.singlesRight), (QStringList{QStringLiteral("/b/one"), QStringLiteral("/gone/x")}));
    EXPECT_EQ(result.totalLeftCount(), 3);
    EXPECT_EQ(result.totalRightCount(), rows.rowCount());
}

// Two rows of one key: the last one read counts, the other is not reported.
TEST(FolderRowsTest, TheLastRowOfAKeyCounts)
{
    CFolderRows rows;
    rows.append(folderRowsRecord(QStringLiteral("/"), QStringLiteral("twice"), 1));
    rows.append(folderRowsRecord(QStringLiteral("/"), QStringLiteral("twice"), 2));
    rows.finishReading();
    EXPECT_EQ(rows.rowCount(), 1);
    CCompareResult result;
    ASSERT_TRUE(rows.matchFolder(QStringLiteral("/"), {}, false, result));
    rows.takeUnmatched(result);
    ASSERT_EQ(result.singlesRight.size(), 1);
    EXPECT_EQ(result.singlesRight.first().getSize(), 2);
}
