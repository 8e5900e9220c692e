// The hosting-server log position (page, offset and record length) and the
// reading of a downloaded log buffer record by record.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <limits>

#include "QmLogCapture.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CLogMessage.h"

namespace {

using Pos = CKX2Protocol::CKX2LogPos;

// Parsing keeps what the text says, even negative or missing parts, while printing falls back to
// "0_0" as soon as page or offset is negative. The table checks both directions for each text.
TEST(KX2LogPos, ParsesAndPrintsPositions)
{
    struct Case
    {
        const char* text;
        qint64 page;
        qint64 offset;
        qint64 length;
        const char* printed;
    };
    // "_" and ":" both separate, and only the order of the numbers counts: "7:100_52" is page 7,
    // offset 100, length 52 and prints as "7_100:52". A part that is missing or unreadable becomes
    // -1, except that empty text gives 0 for page and offset. An offset of 8388608 is kept and not
    // carried over to the next page.
    const Case cases[] = {
        {"7_100", 7, 100, -1, "7_100"},
        {"7_100:52", 7, 100, 52, "7_100:52"},
        {"12_4096:310", 12, 4096, 310, "12_4096:310"},
        {"7:100_52", 7, 100, 52, "7_100:52"},
        {"", 0, 0, -1, "0_0"},
        {"a_b", -1, -1, -1, "0_0"},
        // "|" separates nothing: the whole text is one unreadable piece.
        {"3|8", -1, -1, -1, "0_0"},
        {"5", 5, -1, -1, "0_0"},
        {"-2_4", -2, 4, -1, "0_0"},
        {"4_8388608", 4, 8388608, -1, "4_8388608"},
        {"0_0:0", 0, 0, 0, "0_0:0"},
    };
    QmLogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Pos pos {QString::fromLatin1(c.text)};
        EXPECT_EQ(pos.m_Page, c.page);
        EXPECT_EQ(pos.m_Offset, c.offset);
        EXPECT_EQ(pos.m_RecordLength, c.length);
        EXPECT_EQ(pos.toString(), QString::fromLatin1(c.printed));
    }
    // A length of 0 given as a number means "not known".
    EXPECT_EQ(Pos(12, 4096, 0).m_RecordLength, -1);
    EXPECT_EQ(Pos(12, 4096, 0).toString(), QStringLiteral("12_4096"));
    EXPECT_EQ(Pos().toString(), QStringLiteral("0_0"));
    Pos copy;
    copy = Pos(3, 9, 47);
    EXPECT_EQ(copy.toString(), QStringLiteral("3_9:47"));
}

TEST(KX2LogPos, NumbersOrderPagesAndStayWithin64Bits)
{
    EXPECT_EQ(Pos(1, 0).toNumber(), 8388608);
    EXPECT_EQ(Pos(0, 0).toNumber(), 0);
    // A page counts for 8388608, so page 4 with offset 1000 is 33554432 + 1000 = 33555432.
    EXPECT_EQ(Pos(4, 1000).toNumber(), 4 * 8388608LL + 1000);
    // An offset a little beyond a full page exceeds the next page's start.
    EXPECT_GT(Pos(0, 8388609).toNumber(), Pos(1, 0).toNumber());
    // Stored text may hold any number: the result stops at the bounds.
    QmLogCapture quiet;
    // Here multiplying the page would overflow, below in the negative direction, and in the third
    // check adding the offset would; each stops at the nearest bound and does not wrap around to
    // the other sign.
    EXPECT_EQ(Pos(QStringLiteral("9223372036854775807_5")).toNumber(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Pos(QStringLiteral("-9223372036854775807_0")).toNumber(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(Pos(1, std::numeric_limits<qint64>::max()).toNumber(), std::numeric_limits<qint64>::max());
}

TEST(KX2LogPos, IsBeyondTheDeviceSpreadOfTheDistance)
{
    // For device "abc" the spread takes 13 % off: 0x60000 gives 342097, 1000 gives 870.
    const QByteArray device("abc");
    // Each call returns a new position, held through the base type that isBeyond() takes.
    const auto other
        = [](qint64 page, qint64 offset) { return QSharedPointer<ATransferProtocol::CLogPos>(new Pos(page, offset)); };
    struct Case
    {
        const char* name;
        Pos pos;
        qint64 distance;
        QSharedPointer<ATransferProtocol::CLogPos> other;
        bool beyond;
    };
    // A position is beyond only if its distance is strictly greater than the spread one, so 870 is
    // not and 871 is. A distance of 0 or less stands for 0x60000, and a null other position counts
    // as the start of the log. Distances use the numbers of toNumber(): page 1 offset 0 lies 871
    // after page 0 offset 8387737.
    const Case cases[] = {
        {"equal to the default spread", Pos(0, 342097), 0, other(0, 0), false},
        {"one byte more", Pos(0, 342098), 0, other(0, 0), true},
        {"negative distance is the default", Pos(0, 342098), -5, other(0, 0), true},
        {"on a later page", Pos(1, 342097), 0, other(1, 0), false},
        {"on a later page, one more", Pos(1, 342098), 0, other(1, 0), true},
        {"without another position", Pos(0, 871), 1000, nullptr, true},
        {"without another position, equal", Pos(0, 870), 1000, nullptr, false},
        {"across a page", Pos(1, 0), 1000, other(0, 8388608 - 871), true},
        {"other at the end of the numbers", Pos(1, 0), 1000, other(std::numeric_limits<qint64>::max(), 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.pos.isBeyond(device, c.distance, c.other), c.beyond);
    }
    QmLogCapture quiet;
    // Without a device ID there is nothing to derive the spread from: the answer is false however
    // far apart the positions are, and the failed assertion is logged.
    EXPECT_FALSE(Pos(9, 0).isBeyond(QByteArray(), 1000, other(0, 0)));
    EXPECT_TRUE(quiet.contains(QStringLiteral("!deviceID.isEmpty()")));
}

struct ReadRecord
{
    int result = -1;
    QString position;
    QString next;
    QByteArray id;
    QByteArray payload;
};

// Collects records up to and including the first call that returns a code other than 0, so the
// list is one longer than the number of records and its last entry tells how the reading ended.
QList<ReadRecord> readAll(CKX2Protocol& protocol)
{
    QList<ReadRecord> out;
    for (;;) {
        ReadRecord r;
        // What the caller passes in is replaced by the buffer's positions.
        r.position = QStringLiteral("99_99");
        r.result = protocol.deserializeNextMessage(r.position, r.id, r.next, r.payload);
        out << r;
        // The size limit stops the loop at eleven entries should the reader never report an end.
        if (r.result != 0 || out.size() > 10)
            return out;
    }
}

TEST(KX2LogPos, LogBufferIsReadRecordByRecordFromItsPosition)
{
    const QByteArray first = CLogMessage::serialize("ABC", "x");
    const QByteArray second = CLogMessage::serialize("0123456789ABCDEFGHJKMNPQRSTUVXYZ", QByteArray(300, 'p'));
    // Each record is 46 bytes longer than its payload. The expected offsets below are built from
    // these two sizes, so the test stops here if the framing differs.
    ASSERT_EQ(first.size(), 47);
    ASSERT_EQ(second.size(), 346);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        Pos start;
        QStringList positions;
        int end;
    };
    // Skipped junk still counts in the offsets: three bytes in front move the first record from
    // 1000 to 1003 and the second to 1003 + 47 = 1050. Records that run past 8388608 stay on page
    // 4 and are numbered onwards from there.
    const Case cases[] = {
        {"clean page", first + second, Pos(4, 1000), {"4_1000:47", "4_1047:346"}, CLogMessage::eNoMoreRecords},
        {"leading junk", QByteArray("\x01\x02\x03", 3) + first + second, Pos(4, 1000), {"4_1003:47", "4_1050:346"},
            CLogMessage::eNoMoreRecords},
        {"trailing junk", first + second + QByteArray(10, 'j'), Pos(4, 8388608), {"4_8388608:47", "4_8388655:346"},
            CLogMessage::eJunkAtEnd},
        {"empty", QByteArray(), Pos(3, 0), {}, CLogMessage::eNoMoreRecords},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffer = QSharedPointer<QBuffer>::create();
        buffer->setData(c.bytes);
        ASSERT_TRUE(buffer->open(QIODevice::ReadOnly));
        CKX2Protocol protocol;
        // The bytes do not say where they belong in the log, so the start position is handed over
        // with the buffer.
        protocol.setLogBuffer(buffer, c.start);
        QmLogCapture quiet;
        const QList<ReadRecord> records = readAll(protocol);
        // One entry more than the records, for the closing code; this also makes the indexed
        // access below valid.
        ASSERT_EQ(records.size(), c.positions.size() + 1);
        for (int i = 0; i < c.positions.size(); ++i) {
            EXPECT_EQ(records.at(i).result, 0);
            EXPECT_EQ(records.at(i).position, c.positions.at(i));
            // The next position is the record's end, its length not known yet.
            const Pos pos(records.at(i).position);
            EXPECT_EQ(records.at(i).next, Pos(pos.m_Page, pos.m_Offset + pos.m_RecordLength).toString());
        }
        if (!c.positions.isEmpty()) {
            // An ID shorter than 32 bytes comes back filled up with zero bytes: 3 + 29 = 32.
            EXPECT_EQ(records.at(0).id, QByteArray("ABC") + QByteArray(29, '\0'));
            EXPECT_EQ(records.at(0).payload, QByteArray("x"));
            EXPECT_EQ(records.at(1).payload, QByteArray(300, 'p'));
        }
        // Junk after the last record changes only this closing code; the records before it are
        // delivered as usual.
        EXPECT_EQ(records.last().result, c.end);
    }
}

TEST(KX2LogPos, LogBufferThatIsNotOpenIsAFailure)
{
    auto buffer = QSharedPointer<QBuffer>::create();
    CKX2Protocol protocol;
    // The buffer exists but was never opened, which must be told apart from an open, empty one:
    // that ends with eNoMoreRecords, this with eNoBuffer and untouched outputs.
    protocol.setLogBuffer(buffer, Pos(0, 0));
    QString position;
    QString next;
    QByteArray id;
    QByteArray payload;
    QmLogCapture quiet;
    EXPECT_EQ(protocol.deserializeNextMessage(position, id, next, payload), CLogMessage::eNoBuffer);
    EXPECT_TRUE(id.isEmpty());
    EXPECT_TRUE(next.isEmpty());
}

} // namespace
