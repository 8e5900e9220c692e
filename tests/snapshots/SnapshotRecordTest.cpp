/*
 * Checks the byte format of a single snapshot record and the reader's verdict on sound, cut,
 * damaged and unknown input. The tests fill a record and store it, or build the bytes by hand with
 * SnapshotBytes, and then load them. The type of the loaded record tells both its kind and the
 * outcome of the reader, such as end of stream, ignore, upgrade or corrupted, so most checks look
 * at getType. Loading several records from one stream shows that the reader stops exactly at the
 * end of a record.
 */
#include <QDataStream>
#include <gtest/gtest.h>
#include <random>

#include "QmLogCapture.h"
#include "SnapshotTestUtil.h"
#include "snapshots/CSnapshotData.h"

namespace {

using Key = CSnapshotDataAttributeBase;
using T = CSnapshotDataType;

// A version record with every kind of value it carries.
CSnapshotData recordFullVersion()
{
    CSnapshotData record(T::SDT_VersionData);
    record.version.setVersionID(7);
    record.version.setFileID(3);
    record.version.setParentVersionID(6);
    record.version.setCreatorID(2);
    record.version.setCreateTime(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC));
    // Does not fit in 32 bits, so a size narrowed on the way through the bytes would show in the
    // round trip.
    record.version.setFileSize(5000000000ULL);
    record.version.setVersionNo(4);
    record.version.setCompressed(true);
    record.version.setFileFingerPrint(QByteArray(16, '\x5a'));
    record.version.setVersionGlobalID("ABCDEFGHJKMNPQRSTUVXYZ0123456789");
    return record;
}

TEST(SnapshotRecord, EmptyRecordIsTenBytesForEveryType)
{
    // Steps through the numbers one by one, so the type codes between these two must have no gaps.
    for (quint32 type = T::SDT_AddressData; type <= T::SDT_SpaceMetaData; ++type) {
        SCOPED_TRACE(type);
        const QByteArray bytes = snapshotStored(CSnapshotData(T::SnapshotDataType(type)));
        // Eight bytes of head and two of end mark; the first key of a filled record therefore
        // starts at offset 8.
        EXPECT_EQ(bytes, SnapshotBytes().head(type).end().bytes());
        EXPECT_EQ(bytes.size(), 10);
        qint64 consumed = 0;
        const CSnapshotData loaded = snapshotLoaded(bytes, &consumed);
        EXPECT_EQ(loaded.getType(), type);
        EXPECT_EQ(consumed, 10);
    }
}

TEST(SnapshotRecord, OnlyPublicationExpiryAndFlagsMayBeIgnored)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC);
    struct Case {
        int key;
        int flag;
    } const cases[] = {{Key::SDAK_PublishID, 0}, {Key::SDAK_PublishTime, 0}, {Key::SDAK_PublishExpiryTime, 1},
        {Key::SDAK_PublishFlags, 1}};
    // One value is set per record, so its key is the first one after the head and its flag has a
    // fixed place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CSnapshotData record(T::SDT_PublishedVersionData);
        if (c.key == Key::SDAK_PublishID)
            record.publishedVersion.setPublishID(9);
        else if (c.key == Key::SDAK_PublishTime)
            record.publishedVersion.setPublishTime(when);
        else if (c.key == Key::SDAK_PublishExpiryTime)
            record.publishedVersion.setPublishExpiryTime(when);
        else
            record.publishedVersion.setPublishFlags(2);
        const QByteArray bytes = snapshotStored(record);
        // The two key bytes, the flag and the type code take offsets 8 to 11, so a record with a
        // value has at least 12 bytes.
        ASSERT_GT(bytes.size(), 11);
        // The key is stored with its low byte first: offset 8 holds the key, which is below 256
        // here, offset 9 its zero high byte, and offset 10 the flag.
        EXPECT_EQ(quint8(bytes[8]), c.key);
        EXPECT_EQ(quint8(bytes[9]), 0);
        EXPECT_EQ(quint8(bytes[10]), c.flag);
    }
}

TEST(SnapshotRecord, FullRecordRoundTripsAndKeepsItsViewsBound)
{
    const CSnapshotData record = recordFullVersion();
    const QByteArray bytes = snapshotStored(record);
    ASSERT_FALSE(bytes.isEmpty());
    CSnapshotData loaded = snapshotLoaded(bytes);
    ASSERT_EQ(loaded.getType(), quint32(T::SDT_VersionData));
    EXPECT_EQ(loaded.valueMap(), record.valueMap());
    EXPECT_EQ(loaded.version.getFileSize(), 5000000000LL);

    // Copies and assignments keep their views on themselves.
    CSnapshotData copy(loaded);
    CSnapshotData assigned;
    assigned = loaded;
    // Different numbers go into the two copies, so a view still bound to another object would
    // change the 4 in loaded or miss its own record.
    copy.version.setVersionNo(11);
    assigned.version.setVersionNo(12);
    EXPECT_EQ(loaded.version.getVersionNo(), 4u);
    EXPECT_EQ(copy.version.getVersionNo(), 11u);
    EXPECT_EQ(assigned.version.getVersionNo(), 12u);
    EXPECT_EQ(copy.version.c, &copy);
    EXPECT_EQ(assigned.file.c, &assigned);
}

TEST(SnapshotRecord, EmptyValuesAreLeftOutAndReadAsDefaults)
{
    CSnapshotData record(T::SDT_AddressData);
    record.address.setAddressFlags(0);
    record.address.setUserRegName(QString());
    // The zero is present in the record itself, so its absence after the load comes from the trip
    // through the bytes.
    EXPECT_TRUE(record.hasValue(Key::SDAK_AddressFlags));
    const CSnapshotData loaded = snapshotLoaded(snapshotStored(record));
    EXPECT_EQ(loaded.getType(), quint32(T::SDT_AddressData));
    EXPECT_FALSE(loaded.hasValue(Key::SDAK_AddressFlags));
    // The view takes a non-const pointer, hence the cast; a getter is all that is called through
    // it.
    EXPECT_EQ(CSnapshotAddressData(const_cast<CSnapshotData*>(&loaded)).getAddressFlags(), 0u);
}

// Byte strings of the reader with their outcome and how much of them it reads.
TEST(SnapshotRecord, ReaderOutcomes)
{
    // A whole record that follows the skippable one below. The reader must leave it unread: 8
    // bytes of head, 2 of key, 1 of flag, 1 of type code, 4 of value and 2 of end make the 18
    // consumed bytes.
    const QByteArray next = SnapshotBytes().head(T::SDT_SpaceData).end().bytes();
    struct Case {
        const char* name;
        QByteArray bytes;
        quint32 result;
        qint64 consumed; // -1: not checked
    } const cases[] = {
        {"empty stream", QByteArray(), T::SDT_EndOfStream, 0},
        {"cut type word", QByteArray::fromHex("0500"), T::SDT_EndOfStream, -1},
        {"end type leaves what follows", SnapshotBytes().u32(64536).u32(0).end().bytes(), T::SDT_EndOfStream, 4},
        {"skippable unknown type", SnapshotBytes().head(12, 1).u16(24).u8(0).u8(5).u32(7).end().raw(next).bytes(),
            T::SDT_Ignore, 18},
        {"unknown type not skippable", SnapshotBytes().head(12, 0).end().bytes(), T::SDT_Upgrade, -1},
        {"valid type with flags 2", SnapshotBytes().head(T::SDT_FileData, 2).end().bytes(), T::SDT_Upgrade, -1},
        {"reader result as type", SnapshotBytes().head(64537).end().bytes(), T::SDT_Corrupted, -1},
        {"corrupted as type", SnapshotBytes().head(64539).end().bytes(), T::SDT_Corrupted, -1},
        {"type with high bit", SnapshotBytes().head(0x80000005u).end().bytes(), T::SDT_Corrupted, -1},
        {"unknown type code", SnapshotBytes().head(5).u16(24).u8(0).u8(19).end().bytes(), T::SDT_Upgrade, -1},
        {"type code 0", SnapshotBytes().head(5).u16(24).u8(0).u8(0).end().bytes(), T::SDT_Upgrade, -1},
        {"unknown key not skippable", SnapshotBytes().head(5).u16(100).u8(0).u8(3).u8(1).end().bytes(),
            T::SDT_Upgrade, -1},
        {"known key with flag 2", SnapshotBytes().head(5).u16(24).u8(2).u8(3).u8(1).end().bytes(), T::SDT_Upgrade,
            -1},
        {"unknown key with flag 3", SnapshotBytes().head(5).u16(100).u8(3).u8(3).u8(1).end().bytes(),
            T::SDT_Upgrade, -1},
        {"text length beyond the data", SnapshotBytes().head(8).u16(60).u8(0).u8(14).u32(0xFFFFFFF0u).hex("4142").bytes(),
            T::SDT_Corrupted, -1},
        {"byte length beyond the data", SnapshotBytes().head(6).u16(50).u8(0).u8(11).u32(0x7FFFFFFFu).bytes(),
            T::SDT_Corrupted, -1},
        {"list count beyond the data", SnapshotBytes().head(6).u16(50).u8(0).u8(16).u32(0x40000000u).bytes(),
            T::SDT_Corrupted, -1},
        {"meta data with a cut name", SnapshotBytes().head(11).u16(69).u8(0).u8(18).u16(0xFFFF).bytes(),
            T::SDT_Corrupted, -1},
    };
    QmLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qint64 consumed = 0;
        // Bad input is reported through the type of the returned record, which is why one
        // comparison covers all the outcomes.
        const CSnapshotData record = snapshotLoaded(c.bytes, &consumed);
        EXPECT_EQ(record.getType(), c.result);
        if (c.consumed >= 0) {
            EXPECT_EQ(consumed, c.consumed);
        }
    }
}

TEST(SnapshotRecord, SkippedRecordIsFollowedByTheNextOne)
{
    // A record of the unknown type 12 marked as skippable, then a Space record whose key 68 holds
    // 42.
    const QByteArray bytes = SnapshotBytes().head(12, 1).u16(24).u8(0).u8(5).u32(7).end()
                                 .head(T::SDT_SpaceData).u16(68).u8(0).u8(3).u8(42).end().bytes();
    // One stream and one record object serve all the loads, so the test covers both the position
    // after a skip and the clearing of old values.
    QDataStream stream(bytes);
    CSnapshotData record;
    record.load(stream);
    EXPECT_EQ(record.getType(), quint32(T::SDT_Ignore));
    record.load(stream);
    ASSERT_EQ(record.getType(), quint32(T::SDT_SpaceData));
    EXPECT_EQ(record.space.getServerVersionCount(), 42u);
    EXPECT_FALSE(record.hasValue(Key::SDAK_FileID)); // a new load starts empty
    // Both records are used up, and a stream that ends between records is reported as its end and
    // not as damage.
    record.load(stream);
    EXPECT_EQ(record.getType(), quint32(T::SDT_EndOfStream));
}

TEST(SnapshotRecord, UnknownSkippableKeysAndMismatchedValuesAreDropped)
{
    QmLogCapture log;
    // Key 100 with flag 1 and key 24 (a number) carrying a text.
    const QByteArray bytes = SnapshotBytes().head(5).u16(24).u8(0).u8(12).u8(1).hex("41")
                                 .u16(35).u8(0).u8(12).u8(1).hex("61")
                                 .u16(100).u8(1).u8(3).u8(9).end().bytes();
    // The two bad attributes are dropped one by one and the record stays valid. Key 35 stands
    // between them and still loads, which shows that the reader passed over the dropped value by
    // its right length.
    const CSnapshotData record = snapshotLoaded(bytes);
    ASSERT_EQ(record.getType(), quint32(T::SDT_FileData));
    EXPECT_FALSE(record.hasValue(Key::SDAK_FileID));
    EXPECT_FALSE(record.hasValue(CSnapshotData::Key(100)));
    EXPECT_EQ(record.getString(Key::SDAK_FileName), QStringLiteral("a"));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("false")));
}

// Every cut inside a record, in any of its fields, is a damaged stream; a cut
// inside the type word is the end of the data.
TEST(SnapshotRecord, EveryCutInsideARecordIsCorrupted)
{
    CSnapshotData record = recordFullVersion();
    // Adds one more attribute to the full record, so the cuts pass through that field too.
    record.version.setDeleted(true);
    const QByteArray bytes = snapshotStored(record);
    ASSERT_GT(bytes.size(), 60);
    QmLogCapture log;
    // Starts at 1, as ReaderOutcomes has the empty stream, and stops one byte short of the whole
    // record, which would load.
    for (int length = 1; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const CSnapshotData cut = snapshotLoaded(bytes.left(length));
        // The type word has four bytes. With 3 of them there is no record yet; with 4 the type is
        // known and the rest of the head is missing, which is damage.
        EXPECT_EQ(cut.getType(), length < 4 ? quint32(T::SDT_EndOfStream) : quint32(T::SDT_Corrupted));
    }
}

// Damaged copies of sound records, made by a fixed random sequence: each
// loads or ends in one of the reader's results, and every record that loads
// is written and read back with its type.
TEST(SnapshotRecord, DamagedRecordsNeverBreakTheReader)
{
    CSnapshotData meta(T::SDT_SpaceMetaData);
    meta.spaceMeta.setSpaceMetaData(QStringLiteral("name"), QStringLiteral("value"));
    CSnapshotData file(T::SDT_FileData);
    file.file.setFilePath(QStringLiteral("/Docs/"));
    file.file.setFileName(QStringLiteral("a.txt"));
    file.file.setFileID(7);
    const QByteArray sound = snapshotStored(recordFullVersion()) + snapshotStored(meta) + snapshotStored(file);
    // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
    std::mt19937 random(4711);
    QmLogCapture log;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = sound;
        // One to four changes a round, each of which overwrites a byte, cuts the tail off or
        // inserts a 0xFF or 0x00 byte.
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) {
            const int at = int(random() % quint32(bytes.size()));
            switch (random() % 3) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes.truncate(at); break;
            default: bytes.insert(at, char(random() % 2 ? 0xFF : 0x00)); break;
            }
            // A cut at position 0 leaves nothing, and the next change would then take a remainder
            // by a size of zero.
            if (bytes.isEmpty())
                break;
        }
        QDataStream stream(bytes);
        CSnapshotData record;
        // The sound bytes hold three records, but inserted bytes can change how many are found;
        // the limit bounds the loads of a round whatever the reader returns.
        for (int n = 0; n < 16; ++n) {
            record.load(stream);
            const quint32 type = record.getType();
            if (type == T::SDT_EndOfStream || type == T::SDT_Upgrade || type == T::SDT_Corrupted)
                break;
            // A record the reader skipped cannot be stored again; the stream already stands behind
            // it, so the next load goes on from there.
            if (!record.hasValidType())
                continue;
            const QByteArray again = snapshotStored(record);
            ASSERT_FALSE(again.isEmpty());
            // The type alone is compared, because storing leaves empty values out and the values
            // may differ from those first loaded.
            ASSERT_EQ(snapshotLoaded(again).getType(), type);
        }
    }
}

TEST(SnapshotRecord, StoreRefusesUnknownKeys)
{
    // The using declaration puts the base's insertValue into the public part of the struct, so the
    // test can insert a raw key number.
    struct Probe : CSnapshotData {
        using CSnapshotData::insertValue;
    } record;
    record.insertValue(CSnapshotData::Key(100), QVariant(1u));
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QmLogCapture log;
    // The unknown key is accepted on insertion and refused on storing, with a false result and a
    // log line that names the key.
    EXPECT_FALSE(record.store(stream));
    EXPECT_TRUE(log.contains(QStringLiteral("Attribute key is unknown, AttributeKey: 100")));
}

TEST(SnapshotRecord, TypeTexts)
{
    // The unknown numbers include direct neighbours of known ones: 10000 lies right below 10001
    // and 64540 right above 64539. For these the text falls back to the number.
    struct Case {
        quint32 type;
        QString text;
    } const cases[] = {
        {5, QStringLiteral("CSnapshotDataType::SnapshotDataType (SDT_FileData)")},
        {10001, QStringLiteral("CSnapshotDataType::SnapshotDataType (SDT_FileDataDirs)")},
        {64535, QStringLiteral("CSnapshotDataType::SnapshotDataType (SDT_InternalBegin)")},
        {64539, QStringLiteral("CSnapshotDataType::SnapshotDataType (SDT_Corrupted)")},
        {12, QStringLiteral("Unknown Type - (CSnapshotDataType::SnapshotDataType) 12")},
        {10000, QStringLiteral("Unknown Type - (CSnapshotDataType::SnapshotDataType) 10000")},
        {64540, QStringLiteral("Unknown Type - (CSnapshotDataType::SnapshotDataType) 64540")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapshotDataTypeText(c.type), c.text);
    // With true as second argument the bare name is returned, or the bare number if the type is
    // unknown.
    EXPECT_EQ(snapshotDataTypeToString(6, true), QStringLiteral("SDT_VersionData"));
    EXPECT_EQ(snapshotDataTypeToString(77, true), QStringLiteral("77"));
    EXPECT_EQ(snapshotDataKeyToString(35), QStringLiteral("CSnapshotDataAttributeBase::SnapshotDataAttributeKey (SDAK_FileName)"));
    EXPECT_EQ(CSnapshotDataAttributes::declaredTypeOfKey(47), int(CStreamingAttributeBase::AT_UInt_8));
    EXPECT_EQ(CSnapshotDataAttributes::declaredTypeOfKey(60), int(CStreamingAttributeBase::AT_Utf8_4));
    // A key without a declared type answers 0 instead of failing.
    EXPECT_EQ(CSnapshotDataAttributes::declaredTypeOfKey(73), 0);
}

} // namespace
