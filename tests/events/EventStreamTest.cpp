/*
 * Pins down the bytes of event records and the reader's answer to damaged or unfamiliar ones. A
 * record is a head of type, flags, time, creator and user name, then attributes made of a two-byte
 * key, a flags byte, a code and a value, and finally the end marker 18fc; numbers are
 * little-endian. Tests compare written events with hex literals, call the attribute writer
 * directly through storeValue(), or compose records by hand and look at the result of load(). That
 * result is either the event type or one of the special types for end of stream, corruption,
 * upgrade and ignore.
 */
#include <QBuffer>
#include <QDataStream>
#include <gtest/gtest.h>

#include "EventsTestUtil.h"
#include "QmLogCapture.h"
#include "cryptography/CHash.h"
#include "events/CEvent.h"

namespace {

// Must equal the creator that eventsStampedEvent() sets, as the expected heads are built from this
// constant and the events from that helper. The same holds for the user name and the time written
// out in streamExampleHead().
const char* const s_StreamCreatorID = "0123456789ABCDEFGHJKMNPQRSTUVXYZ";

// The record of the example: type 7, time 1500000000000, creator of 32 bytes,
// user ann, file name a.txt, size 300, not compressed, event ID 7.
CEvent streamExampleEvent()
{
    // The stamp supplies creator, name and time. Only three file attributes and the event ID are
    // added, which keeps the hex literals short enough to check by hand.
    CEvent event = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    event.createFileVersion.setFileName(QStringLiteral("a.txt"));
    event.createFileVersion.setFileSize(300);
    event.createFileVersion.setFileCompressed(false);
    event.header.setEventID(7);
    return event;
}

// Builds the 53 bytes before the first attribute: 4 for the type, 4 for the flags, 8 for the time,
// then 1 + 32 for the creator and 1 + 3 for the name. Without the time, as in the fingerprint
// form, 45 remain.
QByteArray streamExampleHead(bool withTime)
{
    EventsBytes b;
    b.hex("07000000").hex("00000000");
    if (withTime)
        b.hex("00008079efd37542");
    // The literal 32 is the length of the creator constant and has to change along with it.
    // 03616e6e is the length 3 followed by the letters of the name.
    b.u8(32).raw(s_StreamCreatorID).hex("03616e6e");
    return b.bytes();
}

// The example with the size in its short form (code 4 and 2 bytes).
QByteArray streamExampleShortSize()
{
    // Each piece is one attribute. In 120000042c01 the key is 18, the flags are 0, the code is 4,
    // and 2c01 is 300 with the low byte first. 1527 is key 10005, the event ID.
    return streamExampleHead(true)
        + QByteArray::fromHex("0c00000c05612e747874"
                              "120000042c01"
                              "20000001"
                              "1527000307"
                              "18fc");
}

// Returns the bytes for a single value, starting with its code and without key or flags. The
// success flag is optional.
QByteArray storeValue(int declaredType, const QVariant& value, bool* result = nullptr)
{
    QByteArray bytes;
    // No byte order is set here and QDataStream starts out big-endian, so the little-endian
    // results expected below show that storeAttribute() sees to the order itself.
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    bool error = false;
    const bool ok = QmStreamer::storeAttribute(stream, declaredType, value, error);
    if (result)
        *result = ok;
    return bytes;
}

// A device that cannot tell its size, like a socket or a pipe.
class StreamSequentialDevice : public QIODevice
{
public:
    explicit StreamSequentialDevice(const QByteArray& data)
        : m_Data(data)
    {
        // Opened here because a QDataStream can only read from a device that is already open.
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // Adds the count of the base class because QIODevice reads ahead into its own buffer. Those
    // bytes have already moved m_Offset but have not yet been handed to the reader.
    qint64 bytesAvailable() const override { return m_Data.size() - m_Offset + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // Never hands out more than is left, and returns 0 once the data is used up, so the copy
        // stays inside m_Data.
        const qint64 n = qMin<qint64>(maxSize, m_Data.size() - m_Offset);
        memcpy(data, m_Data.constData() + m_Offset, size_t(n));
        m_Offset += int(n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // The device keeps its own QByteArray, so it may be built from a temporary such as the result
    // of serialize().
    QByteArray m_Data;
    // Position of the next byte to hand to QIODevice, which can be ahead of what the stream has
    // consumed.
    int m_Offset = 0;
};

} // namespace

// Compares whole records byte by byte. The three forms differ only in the event ID entry and the
// time, so the expected values are put together from shared pieces.
TEST(EventStreamTest, ExampleRecordInAllThreeForms)
{
    const CEvent event = streamExampleEvent();
    // The size is written with code 6 and eight bytes although 300 would fit in two. Values
    // declared as 64-bit are not narrowed, unlike the event ID, which takes code 3 and one byte.
    const QByteArray sizeEntry = QByteArray::fromHex("120000062c01000000000000");
    const QByteArray attributesAfterName
        = QByteArray::fromHex("0c00000c05612e747874") + sizeEntry + QByteArray::fromHex("20000001");
    const QByteArray eventIdEntry = QByteArray::fromHex("1527000307");
    const QByteArray end = QByteArray::fromHex("18fc");

    const QByteArray full = event.serialize();
    EXPECT_EQ(full.toHex(), QByteArray(streamExampleHead(true) + attributesAfterName + eventIdEntry + end).toHex());
    // 53 bytes of head, 10 for the name, 12 for the size, 4 for the compressed flag, 5 for the
    // event ID and 2 for the end marker.
    EXPECT_EQ(full.size(), 86);

    const QByteArray server = event.serializeGlobal();
    EXPECT_EQ(server.toHex(), QByteArray(streamExampleHead(true) + attributesAfterName + end).toHex());
    // The event ID is a local attribute, and leaving out its 5 bytes turns 86 into 81.
    EXPECT_EQ(server.size(), 81);

    const QByteArray fingerprintForm = event.serializeForFingerprint();
    EXPECT_EQ(fingerprintForm.toHex(), QByteArray(streamExampleHead(false) + attributesAfterName + end).toHex());
    // The time is missing as well, which takes off 8 more bytes.
    EXPECT_EQ(fingerprintForm.size(), 73);
    EXPECT_EQ(event.getFingerprint(), CHash::md5(fingerprintForm));
}

// The reader accepts the size in two bytes as well as in eight, while the writer only produces the
// latter. Both inputs must lead to the same event.
TEST(EventStreamTest, BothSizeFormsLoadWithTheSizeIntact)
{
    const QByteArray shortForm = streamExampleShortSize();
    ASSERT_EQ(shortForm.size(), 80);
    const QByteArray longForm = streamExampleEvent().serialize();
    // The short form's server record lacks the local event ID entry: 75 bytes.
    QByteArray shortServerForm = shortForm;
    // Removes the five bytes of the event ID entry, which sit just before the two-byte end marker:
    // 80 - 7 is offset 73, and 75 bytes are left.
    shortServerForm.remove(shortForm.size() - 7, 5);
    ASSERT_EQ(shortServerForm.size(), 75);
    CEvent server;
    ASSERT_TRUE(server.deserialize(shortServerForm));
    EXPECT_EQ(server.createFileVersion.getFileSize(), 300);
    EXPECT_FALSE(server.hasValue(CEventAttributeBase::AK_EventID));
    EXPECT_EQ(server.serializeGlobal(), streamExampleEvent().serializeGlobal());
    for (const QByteArray& bytes : {shortForm, longForm}) {
        CEvent event;
        ASSERT_TRUE(event.deserialize(bytes)) << bytes.toHex().constData();
        EXPECT_EQ(event.getEventType(), quint32(CEventType::ET_CreateFileVersion));
        EXPECT_EQ(event.createFileVersion.getFileSize(), 300);
        // The value is widened to its declared type while loading, so code that uses it does not
        // see which form was in the stream.
        EXPECT_EQ(event.getValue(CEventAttributeBase::AK_FileSize).userType(), int(QMetaType::ULongLong));
        EXPECT_EQ(event.createFileVersion.getFileName(), QStringLiteral("a.txt"));
        // False was stored explicitly, so the attribute has to be present and also have the value
        // false.
        EXPECT_TRUE(event.hasValue(CEventAttributeBase::AK_FileCompressed));
        EXPECT_FALSE(event.createFileVersion.isFileCompressed());
        EXPECT_EQ(event.getUInt(CEventAttributeBase::AK_EventID), 7u);
        EXPECT_EQ(event.getUserGlobalID(), QByteArray(s_StreamCreatorID));
        EXPECT_EQ(event.getUserName(), QStringLiteral("ann"));
        EXPECT_EQ(event.getTimeStampDouble(), 1500000000000.0);
        // Written again, both come out in the writer's form.
        EXPECT_EQ(event.serialize(), longForm);
    }
}

// Checks both sides of each limit: 255 still takes code 3 with one byte, 256 moves to code 4 with
// two, and 65536 to code 5 with four. The declared type is the same in every case; the code
// depends on the value alone.
TEST(EventStreamTest, UnsignedValuesTakeTheNarrowestCode)
{
    struct Case
    {
        uint value;
        const char* hex;
    };
    const Case cases[] = {{1, "0301"}, {255, "03ff"}, {256, "040001"}, {65535, "04ffff"}, {65536, "0500000100"},
        {0xffffffffu, "05ffffffff"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(storeValue(CStreamingAttributeBase::AT_UInt_4, QVariant(c.value)).toHex(), QByteArray(c.hex));
    }
    bool ok = true;
    // Zero has no encoding. The call reports false and leaves the stream untouched, so not even a
    // code byte is written.
    EXPECT_TRUE(storeValue(CStreamingAttributeBase::AT_UInt_4, QVariant(0u), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// Covers one value for each declared type in the table. Booleans have no bytes after the code,
// because code 1 means false and code 2 true. Dates are doubles of milliseconds since the epoch,
// and text is UTF-8 with its length counted in bytes, so the single character in the table has
// length 2.
TEST(EventStreamTest, ValueEncodingsOfEveryCode)
{
    struct Case
    {
        int type;
        QVariant value;
        const char* hex;
    };
    // Number lists have a four-byte count followed by bare four-byte items: 70000 becomes
    // 70110100. In text and byte lists every item repeats its own code and length, as in 0901 78
    // for one byte.
    CValueList numbers;
    numbers << QVariant(1u) << QVariant(70000u);
    CValueList blobs;
    blobs << QVariant(QByteArray("x")) << QVariant(QByteArray("yz"));
    const Case cases[] = {
        {1, QVariant(false), "01"},
        {1, QVariant(true), "02"},
        {6, QVariant(quint64(300)), "062c01000000000000"},
        {7, QVariant(1.5), "07000000000000f83f"},
        {8, QVariant(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC)), "0800008079efd37542"},
        {9, QVariant(QByteArray("ab")), "09026162"},
        {12, QVariant(QStringLiteral("\u00e9")), "0c02c3a9"},
        {15, QVariant::fromValue(numbers), "0f020000000100000070110100"},
        {16, QVariant(QStringList {QStringLiteral("a"), QStringLiteral("bc")}), "10020000000c01610c026263"},
        {17, QVariant::fromValue(blobs), "11020000000901780902797a"},
        {18, QVariant::fromValue(CMetaData(QStringLiteral("k"), QVariant(5u))), "120c016b0305"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        bool ok = false;
        EXPECT_EQ(storeValue(c.type, c.value, &ok).toHex(), QByteArray::fromHex(QByteArray(c.hex)).toHex());
        EXPECT_TRUE(ok);
    }
}

// The length chooses the code just as the size of a number does, whatever the declared type says.
// Up to 255 bytes the length takes one byte; 300 gives 0d with 2c01, and 70000 gives 0b with four
// length bytes.
TEST(EventStreamTest, LongTextAndBytesTakeWiderLengths)
{
    const QString text300(300, QLatin1Char('t'));
    const QByteArray encoded = storeValue(CStreamingAttributeBase::AT_Utf8_4, QVariant(text300));
    EXPECT_EQ(encoded.left(3).toHex(), QByteArray("0d2c01"));
    // One code byte, two length bytes and the 300 characters, which are one byte each in UTF-8.
    EXPECT_EQ(encoded.size(), 303);

    const QByteArray bytes70k(70000, 'b');
    const QByteArray encodedBytes = storeValue(CStreamingAttributeBase::AT_ByteArray_4, QVariant(bytes70k));
    EXPECT_EQ(encodedBytes.left(5).toHex(), QByteArray("0b70110100"));

    const QByteArray bytes255(255, 'b');
    EXPECT_EQ(
        storeValue(CStreamingAttributeBase::AT_ByteArray_4, QVariant(bytes255)).left(2).toHex(), QByteArray("09ff"));
}

// Since zero cannot be encoded, meta data holding it has a key but no value. The writer then gives
// up on the whole record instead of leaving half an attribute in it.
TEST(EventStreamTest, MetaDataWithZeroValueFailsTheRecord)
{
    CEvent event = eventsStampedEvent(CEventType::ET_SetUserData);
    event.setUserData.setUserMetaData(CMetaData(QStringLiteral("k"), QVariant(5u)));
    const QByteArray good = event.serialize();
    // Key 9, flags 0 and code 18, then the text k and the number 5, each with its own code.
    EXPECT_TRUE(good.contains(QByteArray::fromHex("09000012"
                                                  "0c016b0305")));

    event.setUserData.setUserMetaData(CMetaData(QStringLiteral("k"), QVariant(0u)));
    // The caller gets no partial record, and the stream error tells this apart from an event with
    // few attributes.
    EXPECT_TRUE(event.serialize().isEmpty());
    EXPECT_TRUE(event.hasStreamError());
}

// Sets keys 32, 12 and 18 in that order and expects 12, 18, 32 in the stream. A fixed order is
// needed for equal events to give equal bytes, and with them equal fingerprints.
TEST(EventStreamTest, AttributesAreWrittenInAscendingKeyOrder)
{
    CEvent event = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    event.setBool(CEventAttributeBase::AK_FileCompressed, true);
    event.setString(CEventAttributeBase::AK_FileName, QStringLiteral("n"));
    event.setULongLong(CEventAttributeBase::AK_FileSize, 9);
    const QByteArray bytes = event.serialize();
    // Looks for the two key bytes followed by the flags byte.
    const int at12 = bytes.indexOf(QByteArray::fromHex("0c0000"));
    const int at18 = bytes.indexOf(QByteArray::fromHex("120000"));
    const int at32 = bytes.indexOf(QByteArray::fromHex("200000"));
    // Only the first position needs its own check. If a later key were missing, indexOf() would
    // give -1 and the comparison below would fail.
    ASSERT_GT(at12, 0);
    EXPECT_LT(at12, at18);
    EXPECT_LT(at18, at32);
}

// Creator and name have a one-byte length in the head, so neither can exceed 255 bytes. Longer
// ones are shortened and the record is still written.
TEST(EventStreamTest, LongCreatorAndNameAreCutTo255Bytes)
{
    CEvent event = eventsStampedEvent(CEventType::ET_LeaveSpace);
    event.setUserGlobalID(QByteArray(300, 'c'));
    event.setUserName(QString(300, QLatin1Char('u')));
    QmLogCapture log;
    const QByteArray bytes = event.serialize();
    EXPECT_EQ(log.count(QStringLiteral("Event creator ID too long:")), 1);
    // Type, flags, time, two fields with their length bytes and the end marker add up to 530. The
    // event has no attributes, so nothing else may appear.
    ASSERT_EQ(bytes.size(), 4 + 4 + 8 + 1 + 255 + 1 + 255 + 2);
    // Offset 16 follows type, flags and time and holds the creator length. The name length comes 1
    // + 255 bytes later.
    EXPECT_EQ(quint8(bytes.at(16)), 0xff);
    EXPECT_EQ(quint8(bytes.at(16 + 1 + 255)), 0xff);

    CEvent loaded;
    ASSERT_TRUE(loaded.deserialize(bytes));
    EXPECT_EQ(loaded.getUserGlobalID(), QByteArray(255, 'c'));
    EXPECT_EQ(loaded.getUserName(), QString(255, QLatin1Char('u')));
}

// Leaves out one part of the stamp per case and keeps the others valid, so just one check can be
// responsible for the refusal.
TEST(EventStreamTest, WriterRefusesUnstampedEvents)
{
    struct Case
    {
        const char* id;
        const char* name;
        double time;
        // Text that the log must contain exactly once. It repeats the wording of the condition in
        // the writer, so rewording that condition means changing it here.
        const char* assertion;
    };
    const Case cases[] = {{"", "ann", 1.0, "!m_UserGlobalID.isEmpty()"}, {"dev", "", 1.0, "!m_UserName.isEmpty()"},
        {"dev", "ann", 0.0, "(m_TimeStampDouble)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assertion);
        CEvent event(CEventType::ET_LeaveSpace);
        event.setUserGlobalID(QByteArray(c.id));
        event.setUserName(QString::fromLatin1(c.name));
        // A time of 0.0 in the table means that no time is set at all.
        if (c.time != 0.0)
            event.setEventTime(QDateTime::fromMSecsSinceEpoch(qint64(c.time), Qt::UTC));
        QmLogCapture log;
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        EXPECT_FALSE(event.store(stream, false, false));
        // The checks have to come before the first write, otherwise the stream would be left with
        // the start of a record.
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(log.count(QString::fromLatin1(c.assertion)), 1) << log.text().toStdString();
    }
}

// Loads hand-made records and compares only the returned type. Corrupted stands for bytes that
// contradict the format or stop too early, Upgrade for content that a newer program may
// understand, and Ignore for an unknown type whose flags permit skipping it.
TEST(EventStreamTest, ReaderResultsOfMalformedAndForeignRecords)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        quint32 result;
    };
    // An event without attributes, used as the complete record from which the cut versions are
    // taken.
    const QByteArray good = EventsBytes().head(CEventType::ET_LeaveSpace).end().bytes();
    // Fewer than four bytes count as the end of the stream; once a type is there, a cut is
    // corruption. Flags value 1 allows an unknown type or key to be skipped, but any other flag
    // bit asks for an upgrade, even with that one set, as flags 3 shows. An unknown code gives
    // Upgrade, while a known code in the wrong place inside a list or meta data gives Corrupted.
    // The huge lengths and counts must fail on the few bytes present, without reserving memory for
    // what they announce.
    const Case cases[] = {
        {"empty stream", QByteArray(), CEventType::ET_EndOfStream},
        {"one stray byte", QByteArray(1, 'x'), CEventType::ET_EndOfStream},
        {"three stray bytes", QByteArray(3, 'x'), CEventType::ET_EndOfStream},
        {"end-of-stream type", EventsBytes().u32(64536).bytes(), CEventType::ET_EndOfStream},
        {"type only", EventsBytes().u32(7).bytes(), CEventType::ET_Corrupted},
        {"type and part of flags", EventsBytes().u32(7).u8(0).bytes(), CEventType::ET_Corrupted},
        {"cut in the head", good.left(20), CEventType::ET_Corrupted},
        {"cut before the end marker", good.left(good.size() - 1), CEventType::ET_Corrupted},
        {"reader result as type", EventsBytes().head(64537).end().bytes(), CEventType::ET_Corrupted},
        {"upgrade result as type", EventsBytes().head(64538).end().bytes(), CEventType::ET_Corrupted},
        {"negative type", EventsBytes().head(0x80000000u).end().bytes(), CEventType::ET_Corrupted},
        {"unknown type, may ignore", EventsBytes().head(30, 1).end().bytes(), CEventType::ET_Ignore},
        {"unknown type", EventsBytes().head(30, 0).end().bytes(), CEventType::ET_Upgrade},
        {"unknown type, flags 3", EventsBytes().head(30, 3).end().bytes(), CEventType::ET_Upgrade},
        {"range marker type", EventsBytes().head(22, 0).end().bytes(), CEventType::ET_Upgrade},
        {"known type, flags 2", EventsBytes().head(7, 2).end().bytes(), CEventType::ET_Upgrade},
        {"known type, may ignore", EventsBytes().head(7, 1).end().bytes(), CEventType::ET_CreateFileVersion},
        {"code 19", EventsBytes().head(7).u16(12).u8(0).u8(19).end().bytes(), CEventType::ET_Upgrade},
        {"code 0", EventsBytes().head(7).u16(12).u8(0).u8(0).end().bytes(), CEventType::ET_Upgrade},
        {"unknown key, may ignore", EventsBytes().head(7).u16(80).u8(1).u8(3).u8(9).end().bytes(),
            CEventType::ET_CreateFileVersion},
        {"unknown key", EventsBytes().head(7).u16(80).u8(0).u8(3).u8(9).end().bytes(), CEventType::ET_Upgrade},
        {"attribute flags 2", EventsBytes().head(7).u16(12).u8(2).u8(12).u8(1).raw("a").end().bytes(),
            CEventType::ET_Upgrade},
        {"required feature 1", EventsBytes().head(1).u16(55).u8(0).u8(3).u8(1).end().bytes(), CEventType::ET_JoinSpace},
        {"required feature 2", EventsBytes().head(1).u16(55).u8(0).u8(3).u8(2).end().bytes(), CEventType::ET_Upgrade},
        {"list item of the wrong code",
            EventsBytes().head(5).u16(10028).u8(0).u8(16).u32(1).u8(9).u8(1).raw("a").end().bytes(),
            CEventType::ET_Corrupted},
        {"meta key of the wrong code",
            EventsBytes().head(5).u16(9).u8(0).u8(18).u8(9).u8(1).raw("k").u8(3).u8(5).end().bytes(),
            CEventType::ET_Corrupted},
        {"meta value of an unknown code",
            EventsBytes().head(5).u16(9).u8(0).u8(18).u8(12).u8(1).raw("k").u8(19).end().bytes(),
            CEventType::ET_Upgrade},
        {"time that is not a number",
            EventsBytes().head(7).u16(20).u8(0).u8(8).u64(0x7ff8000000000000ull).end().bytes(),
            CEventType::ET_Corrupted},
        {"time beyond every date", EventsBytes().head(7).u16(20).u8(0).u8(8).f64(1e300).end().bytes(),
            CEventType::ET_Corrupted},
        {"huge byte length", EventsBytes().head(7).u16(15).u8(0).u8(11).u32(0xffffffffu).raw("abc").bytes(),
            CEventType::ET_Corrupted},
        {"byte length beyond the record", EventsBytes().head(7).u16(15).u8(0).u8(10).u16(100).raw("abc").bytes(),
            CEventType::ET_Corrupted},
        {"huge unsigned list", EventsBytes().head(7).u16(10008).u8(0).u8(15).u32(0xffffffffu).u32(1).bytes(),
            CEventType::ET_Corrupted},
        {"huge text list", EventsBytes().head(7).u16(10028).u8(0).u8(16).u32(0x7fffffffu).u8(12).u8(0).bytes(),
            CEventType::ET_Corrupted},
        {"huge bytes list", EventsBytes().head(7).u16(38).u8(0).u8(17).u32(0xfffffff0u).u8(9).u8(0).bytes(),
            CEventType::ET_Corrupted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eventsLoad(c.bytes), c.result);
    }
}

// Reaching the end is the normal way to finish reading, so it must not fill the log. Leftovers
// shorter than a type are treated the same.
TEST(EventStreamTest, EmptyStreamEndsWithoutMessage)
{
    QmLogCapture log;
    EXPECT_EQ(eventsLoad(QByteArray()), quint32(CEventType::ET_EndOfStream));
    EXPECT_EQ(eventsLoad(QByteArray(2, 'x')), quint32(CEventType::ET_EndOfStream));
    EXPECT_EQ(log.size(), 0) << log.text().toStdString();
}

// Reads several records from one stream into the same event. Each load() has to stop right behind
// the end marker, or the next one would start in the middle of a record.
TEST(EventStreamTest, RecordsFollowOneAnother)
{
    const CEvent first = streamExampleEvent();
    CEvent second = eventsStampedEvent(CEventType::ET_DeleteDirectory);
    second.deleteDirectory.setFileName(QStringLiteral("old"));
    // Type 40 is unknown but carries flags value 1. Its attribute is still read, which is why the
    // name z can be checked after the load.
    const QByteArray ignorable = EventsBytes().head(40, 1).u16(12).u8(0).u8(12).u8(1).raw("z").end().bytes();
    // Two bytes cannot hold a type, so the last load() reports the end of the stream.
    const QByteArray stream = QByteArray() + first.serialize() + ignorable + second.serialize() + QByteArray(2, '\0');

    QDataStream in(stream);
    CEvent event;
    EXPECT_EQ(event.load(in), quint32(CEventType::ET_CreateFileVersion));
    EXPECT_EQ(event.load(in), quint32(CEventType::ET_Ignore));
    EXPECT_EQ(event.getString(CEventAttributeBase::AK_FileName), QStringLiteral("z"));
    EXPECT_EQ(event.load(in), quint32(CEventType::ET_DeleteDirectory));
    EXPECT_EQ(event.deleteDirectory.getFileName(), QStringLiteral("old"));
    EXPECT_EQ(event.load(in), quint32(CEventType::ET_EndOfStream));
}

// load() gives Ignore as a result for callers that read on, whereas deserialize() expects one
// usable event and returns false. The type left in the event tells why.
TEST(EventStreamTest, IgnorableUnknownTypeDoesNotDeserialize)
{
    CEvent event;
    EXPECT_FALSE(event.deserialize(EventsBytes().head(30, 1).end().bytes()));
    EXPECT_EQ(event.getEventType(), quint32(CEventType::ET_Ignore));
}

TEST(EventStreamTest, TextStopsAtZeroByte)
{
    CEvent event;
    // The explicit size 5 is needed, because a QByteArray made from the literal alone would end at
    // the zero byte. All five bytes are consumed even though the text keeps two, otherwise the end
    // marker would not be found.
    ASSERT_TRUE(
        event.deserialize(EventsBytes().head(7).u16(12).u8(0).u8(12).u8(5).raw(QByteArray("ab\0cd", 5)).end().bytes()));
    EXPECT_EQ(event.createFileVersion.getFileName(), QStringLiteral("ab"));
}

// Key 12 is a text but arrives with code 3, a one-byte number. The code is known, so its value can
// be read past and dropped, and the flag under key 32 still loads.
TEST(EventStreamTest, ValueOfTheWrongCodeIsDroppedAndTheRestLoads)
{
    CEvent event;
    ASSERT_TRUE(event.deserialize(EventsBytes().head(7).u16(12).u8(0).u8(3).u8(5).u16(32).u8(0).u8(2).end().bytes()));
    EXPECT_FALSE(event.hasValue(CEventAttributeBase::AK_FileName));
    EXPECT_TRUE(event.createFileVersion.isFileCompressed());
}

TEST(EventStreamTest, UnknownIgnorableKeyIsSkipped)
{
    CEvent event;
    QmLogCapture log;
    // The value zz has to be consumed according to its code even though nobody uses it; only then
    // does the name after it start at the right byte.
    ASSERT_TRUE(event.deserialize(
        EventsBytes().head(7).u16(80).u8(1).u8(12).u8(2).raw("zz").u16(12).u8(0).u8(12).u8(1).raw("f").end().bytes()));
    EXPECT_EQ(event.createFileVersion.getFileName(), QStringLiteral("f"));
    EXPECT_FALSE(event.hasValue(static_cast<CEventAttributeBase::EventAttributeKey>(80)));
}

TEST(EventStreamTest, DeeplyNestedMetaDataIsRefused)
{
    EventsBytes b;
    b.head(5).u16(9).u8(0);
    // Each round opens another level with three bytes: the meta data code and an empty text as its
    // key. A reader that called itself for every level without a limit would exhaust the stack.
    for (int i = 0; i < 100000; ++i)
        b.u8(18).u8(12).u8(0);
    b.u8(3).u8(1).end();
    EXPECT_EQ(eventsLoad(b.bytes()), quint32(CEventType::ET_Corrupted));

    // A few levels are fine.
    EventsBytes shallow;
    // Meta data a holds meta data b, which holds the number 1.
    shallow.head(5).u16(9).u8(0).u8(18).u8(12).u8(1).raw("a").u8(18).u8(12).u8(1).raw("b").u8(3).u8(1).end();
    CEvent event;
    ASSERT_EQ(eventsLoad(shallow.bytes(), &event), quint32(CEventType::ET_SetUserData));
    const CMetaData outer = event.setUserData.getUserMetaData();
    EXPECT_EQ(outer.getKey(), QStringLiteral("a"));
    EXPECT_EQ(CMetaData::fromVariant(outer.getValue()).getKey(), QStringLiteral("b"));
}

// Tries every possible cut, including those inside counts, item codes and nested values. No
// shorter prefix may pass as a record, because only the end marker completes one.
TEST(EventStreamTest, EveryTruncationOfARecordEndsCleanly)
{
    CEvent source = streamExampleEvent();
    // The three kinds of list and the meta data are added since the plain example has none of
    // them.
    source.setUIntList(CEventAttributeBase::AK_VersionIDs, {1, 2, 3});
    source.setStringList(CEventAttributeBase::AK_EmailUsers, {QStringLiteral("a@b"), QStringLiteral("c@d")});
    source.setByteArrayList(CEventAttributeBase::AK_VersionGlobalIDs, {QByteArray("g1"), QByteArray("g2")});
    source.setMetaData(
        CEventAttributeBase::AK_FileMetaData, CMetaData(QStringLiteral("m"), QVariant(QStringLiteral("v"))));
    const QByteArray bytes = source.serialize();
    ASSERT_FALSE(bytes.isEmpty());
    for (int length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const quint32 expected = length < 4 ? quint32(CEventType::ET_EndOfStream) : quint32(CEventType::ET_Corrupted);
        EXPECT_EQ(eventsLoad(bytes.left(length)), expected);
    }
    EXPECT_EQ(eventsLoad(bytes), quint32(CEventType::ET_CreateFileVersion));
}

TEST(EventStreamTest, SequentialDeviceReadsLongValuesWithoutTrustingTheLength)
{
    // Announces almost 4 GB and supplies three bytes. On a sequential device the reader cannot
    // compare the length with a total size beforehand, so it has to notice while reading that the
    // data runs out.
    const QByteArray hostile = EventsBytes().head(7).u16(15).u8(0).u8(11).u32(0xfffffff0u).raw("abc").bytes();
    StreamSequentialDevice device(hostile);
    QDataStream stream(&device);
    CEvent event;
    EXPECT_EQ(event.load(stream), quint32(CEventType::ET_Corrupted));

    // A long genuine value still loads through the same path.
    CEvent big = eventsStampedEvent(CEventType::ET_CreateFileVersion);
    // 3 MB needs the same code with a four-byte length as the record above, so a long value must
    // not be refused merely for being long.
    big.setByteArray(CEventAttributeBase::AK_FileFingerPrint, QByteArray(3 * 1024 * 1024, 'f'));
    StreamSequentialDevice bigDevice(big.serialize());
    QDataStream bigStream(&bigDevice);
    EXPECT_EQ(event.load(bigStream), quint32(CEventType::ET_CreateFileVersion));
    EXPECT_EQ(event.getByteArray(CEventAttributeBase::AK_FileFingerPrint).size(), 3 * 1024 * 1024);
}

TEST(EventStreamTest, LoadKeepsWhatWasReadBeforeAnError)
{
    CEvent event;
    // The second attribute has the unknown code 19. Nothing tells how long its value is, so the
    // reader has to stop there and cannot look for the end marker.
    const QByteArray bytes = EventsBytes().head(7).u16(12).u8(0).u8(12).u8(1).raw("f").u16(13).u8(0).u8(19).bytes();
    EXPECT_EQ(eventsLoad(bytes, &event), quint32(CEventType::ET_Upgrade));
    // The head and the first attribute stay in the event after the failure, so callers must go by
    // the result and not by whether the event has contents.
    EXPECT_EQ(event.getString(CEventAttributeBase::AK_FileName), QStringLiteral("f"));
    EXPECT_EQ(event.getUserName(), QStringLiteral("ann"));
}
