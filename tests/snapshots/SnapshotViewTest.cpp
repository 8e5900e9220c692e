/*
 * Checks the typed views of a CSnapshotData record, such as file, version or history, which read
 * and write the attributes of the record they belong to. A record is built with a type, filled
 * through the matching view, and read back either at once or after a pass through snapshotStored
 * and snapshotLoaded. Views are also built alone, with no record behind them, and must then read
 * as empty values. The tests share no state; each builds its own records.
 */
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "SnapshotTestUtil.h"
#include "snapshots/CSnapshotData.h"

namespace {

using T = CSnapshotDataType;

// Whether each view's type test accepts a record of the type.
TEST(SnapshotView, EachViewAcceptsOnlyItsType)
{
    // The numbers 1 to 11 have one view each; for 0, 12, 10001 and 64536 all results must be
    // false.
    for (quint32 type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 10001u, 64536u}) {
        SCOPED_TRACE(type);
        // The braces matter: with parentheses this would declare a function named record with a
        // parameter named type.
        CSnapshotData record{T::SnapshotDataType(type)};
        // The order is that of the type numbers, because the loop below takes index view - 1 for a
        // type: for type 5 only results[4], the file view, may be true.
        const bool results[] = {record.address.isValid(), record.user.isValid(), record.device.isValid(),
            record.userMeta.isValid(), record.file.isValid(), record.version.isValid(),
            record.publishedVersion.isValid(), record.comment.isValid(), record.history.isValid(),
            record.space.isValid(), record.spaceMeta.isValid()};
        for (quint32 view = 1; view <= 11; ++view)
            EXPECT_EQ(results[view - 1], view == type) << "view " << view;
    }
    EXPECT_FALSE(CSnapshotFileData().checkType(nullptr));
}

TEST(SnapshotView, FilePathReadsAsDirectoryKey)
{
    struct Case {
        const char* stored;
        const char* read;
    } const cases[] = {{"Docs/Sub", "/Docs/Sub/"}, {"/Docs/Sub/", "/Docs/Sub/"}, {"Docs", "/Docs/"}, {nullptr, ""}};
    // A path that was never set must read as empty, not as a lone slash.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        CSnapshotData record(T::SDT_FileData);
        if (c.stored)
            record.file.setFilePath(QString::fromUtf8(c.stored));
        EXPECT_EQ(record.file.getFilePath(), QString::fromUtf8(c.read));
        if (c.stored) {
            // The setter keeps the text as given and the slashes come with reading: "Docs" stays
            // "Docs" in the record but reads as "/Docs/".
            EXPECT_EQ(record.getString(CSnapshotDataAttributeBase::SDAK_FilePath), QString::fromUtf8(c.stored));
        }
    }
}

TEST(SnapshotView, SizesAboveFourGiBRoundTrip)
{
    // Cut to 32 bits, 4294967296 would come back as 0 and 5000000000 as 705032704, so both show a
    // narrowed field on the way.
    for (quint64 size : {0ULL, 1ULL, 4294967296ULL, 5000000000ULL}) {
        SCOPED_TRACE(size);
        CSnapshotData record(T::SDT_HistoryData);
        record.history.setFileSize(size);
        CSnapshotData loaded = snapshotLoaded(snapshotStored(record));
        ASSERT_EQ(loaded.getType(), quint32(T::SDT_HistoryData));
        EXPECT_EQ(loaded.history.getFileSize(), qint64(size));
        CSnapshotData version(T::SDT_VersionData);
        version.version.setFileSize(size);
        EXPECT_EQ(snapshotLoaded(snapshotStored(version)).version.getFileSize(), qint64(size));
    }
}

TEST(SnapshotView, MetaDataHoldsNameAndText)
{
    CSnapshotData user(T::SDT_UserMetaData);
    user.userMeta.setUserMetaData(QStringLiteral("color"), QStringLiteral("blue"));
    CSnapshotData space(T::SDT_SpaceMetaData);
    space.spaceMeta.setSpaceMetaData(QStringLiteral("quota"), QStringLiteral("10"));
    CSnapshotData loadedUser = snapshotLoaded(snapshotStored(user));
    CSnapshotData loadedSpace = snapshotLoaded(snapshotStored(space));
    EXPECT_EQ(loadedUser.userMeta.getUserMetaData(), CMetaData(QStringLiteral("color"), QStringLiteral("blue")));
    EXPECT_EQ(loadedSpace.spaceMeta.getSpaceMetaData(), CMetaData(QStringLiteral("quota"), QStringLiteral("10")));
    CSnapshotData empty(T::SDT_UserMetaData);
    EXPECT_TRUE(empty.userMeta.getUserMetaData().getKey().isEmpty());
    EXPECT_FALSE(empty.userMeta.getUserMetaData().getValue().isValid());
}

TEST(SnapshotView, EveryKindRoundTrips)
{
    // The odd 123 milliseconds make the comparison fail if storing rounds to whole seconds.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1600000000123LL, Qt::UTC);
    CSnapshotData user(T::SDT_UserData);
    user.user.setUserID(3);
    user.user.setUserRights(0x7FF);
    user.user.setJoinSpaceTime(when);
    user.user.setIsSpaceCreator(true);
    user.user.setIsSpaceOwner(true);
    CSnapshotData loaded = snapshotLoaded(snapshotStored(user));
    EXPECT_EQ(loaded.user.getUserID(), 3u);
    EXPECT_EQ(loaded.user.getUserRights(), 0x7FFu);
    EXPECT_EQ(loaded.user.getJoinSpaceTime(), when);
    EXPECT_TRUE(loaded.user.isSpaceCreator());
    EXPECT_TRUE(loaded.user.isSpaceOwner());
    EXPECT_FALSE(loaded.user.getLeaveSpaceTime().isValid());

    CSnapshotData comment(T::SDT_CommentData);
    // 70000 characters are more than a 16-bit length can count, and U+263A takes three bytes in
    // UTF-8, so a mix-up of characters and bytes shows too.
    comment.comment.setComment(QString(70000, QChar(0x263A)));
    comment.comment.setCommentGlobalID("G");
    comment.comment.setCreatorID(5);
    CSnapshotData loadedComment = snapshotLoaded(snapshotStored(comment));
    EXPECT_EQ(loadedComment.comment.getComment(), QString(70000, QChar(0x263A)));
    EXPECT_EQ(loadedComment.comment.getCreatorID(), 5u);
    // An attribute that was never set must stay absent after loading, not turn up with a default
    // value.
    EXPECT_FALSE(loadedComment.hasValue(CSnapshotDataAttributeBase::SDAK_CommenterID));
}

TEST(SnapshotView, UnboundViewLogsAndReadsEmpty)
{
    QmLogCapture log;
    CSnapshotFileData file;
    // With no record behind the view the write has nowhere to go, so the ID still reads as 0.
    file.setFileID(4);
    EXPECT_EQ(file.getFileID(), 0u);
    EXPECT_TRUE(file.getFilePath().isEmpty());
    EXPECT_FALSE(file.isTrashed());
    CSnapshotVersionData version;
    EXPECT_EQ(version.getFileSize(), 0);
    EXPECT_TRUE(version.getFileFingerPrint().isEmpty());
    EXPECT_FALSE(version.getCreateTime().isValid());
    EXPECT_TRUE(CSnapshotSpaceMetaData().getSpaceMetaData().getKey().isEmpty());
    EXPECT_TRUE(log.hasAssert(QStringLiteral("c")));
}

} // namespace
