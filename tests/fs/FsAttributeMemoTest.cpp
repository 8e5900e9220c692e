#include <QDateTime>

#include <gtest/gtest.h>

#include "QmTestUtil.h"
#include "fs/CAttributeMemo.h"
#include "fs/CFSHelper.h"

namespace {
constexpr qint64 kSecond = 1'000'000'000;
constexpr qint64 kReadStart = 1'700'000'000 * kSecond;
} // namespace

// What a scan may take from the memo instead of the file system: only values
// read well after the entry's last change, and only while the change time is
// still the remembered one.
TEST(FsAttributeMemoTest, KeepsOnlySettledValuesForTheirChangeTime)
{
    struct Case
    {
        const char* what;
        qint64 changeTime;   // when the entry last changed
        qint64 askedChange;  // its change time at the next scan
        quint64 askedInode;
        bool found;
    };
    const Case cases[] = {
        {"settled, unchanged", kReadStart - 10 * kSecond, kReadStart - 10 * kSecond, 7, true},
        {"settled, changed since", kReadStart - 10 * kSecond, kReadStart + kSecond, 7, false},
        {"settled, another entry", kReadStart - 10 * kSecond, kReadStart - 10 * kSecond, 8, false},
        {"changed just before the read", kReadStart - kSecond, kReadStart - kSecond, 7, false},
        {"changed in the read's clock tick", kReadStart, kReadStart, 7, false},
        {"at the margin", kReadStart - CAttributeMemo::kSettledNs, kReadStart - CAttributeMemo::kSettledNs, 7, true},
    };
    for (const Case& c : cases) {
        CAttributeMemo memo;
        CAttributeMemo::Attributes read;
        read.attributeWord = 0x21;
        read.hasCreated = true;
        read.createdMs = 1234;
        memo.remember({3, 7}, c.changeTime, kReadStart, read);
        CAttributeMemo::Attributes got;
        EXPECT_EQ(memo.find({3, c.askedInode}, c.askedChange, &got), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(got.attributeWord, 0x21u) << c.what;
            EXPECT_TRUE(got.hasCreated) << c.what;
            EXPECT_EQ(got.createdMs, 1234) << c.what;
        }
    }
}

// A value read too soon after a change replaces nothing stale: the entry is
// forgotten, so the next scan reads the file system again.
TEST(FsAttributeMemoTest, ARecentChangeForgetsTheEntry)
{
    CAttributeMemo memo;
    CAttributeMemo::Attributes first;
    first.attributeWord = 1;
    memo.remember({1, 1}, kReadStart - 60 * kSecond, kReadStart, first);
    ASSERT_EQ(memo.size(), 1u);
    CAttributeMemo::Attributes second;
    second.attributeWord = 2;
    memo.remember({1, 1}, kReadStart + 5 * kSecond, kReadStart + 5 * kSecond, second);
    EXPECT_EQ(memo.size(), 0u);
    CAttributeMemo::Attributes got;
    EXPECT_FALSE(memo.find({1, 1}, kReadStart - 60 * kSecond, &got));
}

// On a real file, every change of the stored values shows in the next read,
// however quickly the reads follow one another.
TEST(FsAttributeMemoTest, ReadsSeeEveryChangeOfARealFile)
{
    QmTestDir dir;
    const QString path = dir.path() + QStringLiteral("/entry.txt");
    ASSERT_TRUE(qmWriteFile(path, "content"));
    bool supported = false;
    CFSHelper::getFileAttributes(CPath(path), &supported);
    if (!supported)
        GTEST_SKIP() << "the file system keeps no user attributes";
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1'500'000'000'000LL, Qt::UTC);
    ASSERT_TRUE(CFSHelper::setCreationTime(CPath(path), created));
    for (const quint32 word : {0x1u, 0x20u, 0x0u, 0x4u, 0x4u, 0x21u}) {
        ASSERT_TRUE(CFSHelper::setFileAttributes(CPath(path), word));
        for (int read = 0; read < 2; ++read) {
            CFSHelper::EntryFacts facts;
            ASSERT_TRUE(CFSHelper::readEntryFacts(path, facts));
            EXPECT_EQ(facts.attributeWord, word);
            EXPECT_EQ(facts.createdMs, created.toMSecsSinceEpoch());
            EXPECT_TRUE(facts.attributesKept);
        }
    }
}
