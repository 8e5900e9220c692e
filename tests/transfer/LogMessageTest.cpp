#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QtEndian>

#include "QmLogCapture.h"
#include "transfer/CLogMessage.h"

namespace {

QByteArray logBytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

struct ScannedRecord
{
    int result = -1;
    qint64 offset = -1;
    QByteArray id;
    QByteArray payload;
};

// Every scan of a buffer until it reports something else than a record.
QList<ScannedRecord> scanAll(QIODevice* device, qint64 startOffset = 0)
{
    QList<ScannedRecord> out;
    CLogMessage message;
    for (;;) {
        ScannedRecord r;
        r.result = message.scanNext(device, 4, startOffset, &r.offset);
        if (r.result == CLogMessage::eRecordFound) {
            r.id = message.id();
            r.payload = message.payload();
        }
        out << r;
        if (r.result != CLogMessage::eRecordFound)
            return out;
    }
}

QList<ScannedRecord> scanBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return scanAll(&buffer);
}

QByteArray paddedID(const QByteArray& id)
{
    return id + QByteArray(CLogMessage::kIDSize - id.size(), '\0');
}

TEST(LogMessage, RecordLayout)
{
    const QByteArray record = CLogMessage::serialize("ABC", "x");
    ASSERT_EQ(record.size(), 47);
    EXPECT_EQ(record.left(4), logBytes({0xFA, 0x01, 0xAB, 0x02}));
    EXPECT_EQ(record.mid(6, 4), logBytes({0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(record.mid(10, 32), paddedID("ABC"));
    EXPECT_EQ(record.mid(42, 1), QByteArray("x"));
    EXPECT_EQ(record.right(4), logBytes({0xFA, 0x02, 0xCD, 0xFE}));
    const quint16 sum = CLogMessage::checksum(paddedID("ABC"), "x", 1);
    EXPECT_EQ(record.mid(4, 2), logBytes({sum & 0xFF, sum >> 8}));
}

TEST(LogMessage, ChecksumShiftsTheHighNibbleBackWithItsSign)
{
    // Over a zero ID, h stays 0. The payload F0 00 00 00 00 00 00 moves F0 up
    // by a nibble per byte to F0000000 at the seventh byte. g = F0000000 has its
    // top bit set, so g >> 24 is FFFFFFF0 and h = h ^ g ^ FFFFFFF0 = FFFFFFF0.
    // The checksum (h >> 16 ^ h) & FFFF is FFFF ^ FFF0 = 000F. A logical shift
    // (the textbook hash) would give h = F0 and the checksum 00F0.
    const QByteArray payload = logBytes({0xF0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(CLogMessage::checksum(QByteArray(32, '\0'), payload.constData(), payload.size()), 0x000F);
    const QByteArray record = CLogMessage::serialize(QByteArray(1, '\0'), payload);
    EXPECT_EQ(record.mid(4, 2), logBytes({0x0F, 0x00}));

    // Small inputs never reach the top nibble: "A" is 0x41.
    EXPECT_EQ(CLogMessage::checksum(QByteArray(32, '\0'), "A", 1), 0x0041);
}

TEST(LogMessage, SerializeRefusesWhatCannotBeARecord)
{
    const struct
    {
        QByteArray id;
        QByteArray payload;
    } cases[] = {
        {QByteArray(), "data"},
        {"ID", QByteArray()},
        {QByteArray(33, 'I'), "data"},
    };
    for (const auto& c : cases) {
        QmLogCapture log(QmLogCapture::eAdmitAll);
        EXPECT_TRUE(CLogMessage::serialize(c.id, c.payload).isEmpty());
        EXPECT_TRUE(log.contains(QStringLiteral("unable to serialize")));
    }
    EXPECT_EQ(CLogMessage::serialize(QByteArray(32, 'I'), "data").size(), 4 + 46);
}

TEST(LogMessage, FillReportsEachDamage)
{
    const QByteArray good = CLogMessage::serialize("ID-1", "payload");
    QByteArray badSum = good;
    badSum[4] = char(badSum[4] ^ 0x01);
    QByteArray badEnd = good;
    badEnd[good.size() - 1] = 0;
    QByteArray longer = good;
    longer[6] = char(200);
    QByteArray huge = good;
    huge.replace(6, 4, logBytes({0xFF, 0xFF, 0xFF, 0xFF}));
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* logText; // nullptr: no line
    } cases[] = {
        {"no marker", "junkjunk", nullptr},
        {"marker only", good.left(4), "corrupted log: no valid checksum"},
        {"no length", good.left(8), "corrupted log: message tuncated at position"},
        {"declared length beyond the buffer", longer, "corrupted log: message tuncated at position"},
        {"length near 4 GiB", huge, "corrupted log: message tuncated at position"},
        {"end marker", badEnd, "corrupted log: invalid magic end value"},
        {"checksum", badSum, "corrupted log: wrong checksum: expected:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QBuffer buffer;
        buffer.setData(c.bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream stream(&buffer);
        stream.setByteOrder(QDataStream::LittleEndian);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        CLogMessage message;
        EXPECT_FALSE(message.fill(stream, 0, 3, 100));
        if (c.logText) {
            EXPECT_TRUE(log.contains({QString::fromLatin1(c.logText), QStringLiteral("3_100")})) << log.text().toStdString();
        } else {
            EXPECT_TRUE(log.isEmpty()) << log.text().toStdString();
        }
    }
    QBuffer buffer;
    buffer.setData(good);
    buffer.open(QIODevice::ReadOnly);
    QDataStream stream(&buffer);
    CLogMessage message;
    ASSERT_TRUE(message.fill(stream, 0, 0, 0));
    EXPECT_EQ(message.id(), paddedID("ID-1"));
    EXPECT_EQ(message.payload(), QByteArray("payload"));
    EXPECT_EQ(message.recordLength(), good.size());
    EXPECT_EQ(buffer.pos(), good.size());
}

TEST(LogMessage, ScanSkipsJunkAroundRecords)
{
    const QByteArray one = CLogMessage::serialize("ONE", "first");
    const QByteArray two = CLogMessage::serialize("TWO", "second payload");
    QByteArray overlong = CLogMessage::serialize("OVER", "abc");
    overlong[6] = char(100);

    {
        SCOPED_TRACE("three junk bytes before a record");
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const auto r = scanBytes("xyz" + one);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[0].result, CLogMessage::eRecordFound);
        EXPECT_EQ(r[0].offset, 3);
        EXPECT_EQ(r[0].id, paddedID("ONE"));
        EXPECT_EQ(r[1].result, CLogMessage::eNoMoreRecords);
        EXPECT_TRUE(log.contains({QStringLiteral("corrupted log of length"), QStringLiteral("3")}));
    }
    {
        SCOPED_TRACE("ten junk bytes at the end");
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const auto r = scanBytes(one + two + "0123456789");
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[1].offset, one.size());
        EXPECT_EQ(r[1].payload, QByteArray("second payload"));
        EXPECT_EQ(r[2].result, CLogMessage::eJunkAtEnd);
        EXPECT_TRUE(log.contains({QStringLiteral("junk at end of file of size"), QStringLiteral("10")}));
    }
    {
        SCOPED_TRACE("a declared length past the end");
        const auto r = scanBytes(one + overlong);
        ASSERT_EQ(r.size(), 2);
        EXPECT_EQ(r[1].result, CLogMessage::eJunkAtEnd);
    }
    {
        SCOPED_TRACE("a record inside a damaged one is found");
        QByteArray damaged = CLogMessage::serialize("OUTER", "...." + two + "....");
        damaged[4] = char(damaged[4] ^ 0x40);
        const auto r = scanBytes(damaged + one);
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].offset, 42 + 4);
        EXPECT_EQ(r[0].id, paddedID("TWO"));
        EXPECT_EQ(r[1].id, paddedID("ONE"));
        EXPECT_EQ(r[2].result, CLogMessage::eNoMoreRecords);
    }
    EXPECT_EQ(scanBytes(QByteArray())[0].result, CLogMessage::eNoMoreRecords);
    CLogMessage message;
    qint64 offset = 0;
    QmLogCapture log(QmLogCapture::eAdmitAll);
    EXPECT_EQ(message.scanNext(nullptr, 0, 0, &offset), CLogMessage::eNoBuffer);
    QBuffer closed;
    EXPECT_EQ(message.scanNext(&closed, 0, 0, &offset), CLogMessage::eNoBuffer);
}

// A false start with a complete frame: a start marker, a wrong checksum and
// a declared length that reaches the end marker at `endMarkerAt`.
QByteArray framedFalseStart(qint64 at, qint64 endMarkerAt)
{
    QByteArray header = CLogMessage::startMarker() + logBytes({0x12, 0x34});
    const quint32 length = quint32(endMarkerAt - at - CLogMessage::kHeaderSize);
    uchar word[4];
    qToLittleEndian<quint32>(length, word);
    header.append(reinterpret_cast<const char*>(word), 4);
    return header + QByteArray(CLogMessage::kIDSize, 'F');
}

// Pages whose every few bytes start a framed false record reaching far ahead:
// each is read and refused once, the records among them are found, and the
// damage is logged in one line with its count instead of a line per start.
TEST(LogMessage, FramedFalseStartsAreRefusedOnceAndLoggedOnce)
{
    const QByteArray genuine = CLogMessage::serialize("REAL", QByteArray(500, 'r'));
    const QByteArray end = CLogMessage::endMarker();
    constexpr int kStarts = 3000;
    constexpr int kStride = 84; // two headers
    struct Case
    {
        const char* name;
        // Where the false starts' declared lengths end: at the end marker of
        // the page's last bytes, or at that of the genuine record after them.
        bool reachIntoTheRecord;
    };
    const Case cases[] = {{"false starts reach past the record", false}, {"false starts end with the record", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 recordAt = qint64(kStarts) * kStride;
        const qint64 pageEnd = recordAt + genuine.size() + 100;
        const qint64 endMarkerAt = c.reachIntoTheRecord ? recordAt + genuine.size() - 4 : pageEnd - 4;
        QByteArray page;
        for (int i = 0; i < kStarts; ++i)
            page.append(framedFalseStart(page.size(), endMarkerAt).leftJustified(kStride, 'j'));
        page.append(genuine);
        page.append(QByteArray(int(pageEnd - 4 - page.size()), 'k'));
        page.append(end);
        ASSERT_EQ(page.size(), pageEnd);
        QmLogCapture log(QmLogCapture::eAdmitAll);
        const auto r = scanBytes(page);
        ASSERT_EQ(r.size(), 2);
        ASSERT_EQ(r[0].result, CLogMessage::eRecordFound);
        EXPECT_EQ(r[0].offset, recordAt);
        EXPECT_EQ(r[0].id, paddedID("REAL"));
        EXPECT_EQ(r[1].result, CLogMessage::eJunkAtEnd);
        EXPECT_EQ(log.count(QStringLiteral("corrupted log")), 1) << log.text().left(2000).toStdString();
        EXPECT_TRUE(log.contains({QStringLiteral("corrupted log of length"), QString::number(recordAt),
            QStringLiteral("with %1 false records").arg(kStarts)}))
            << log.text().left(2000).toStdString();
        EXPECT_EQ(log.count(QStringLiteral("junk at end of file of size")), 1);
    }
}

// A damaged record whose declared length happens to end on the end marker of
// records after it (a torn append): those records are still read.
TEST(LogMessage, RecordsInsideAFramedFalseStartAreRead)
{
    const QByteArray first = CLogMessage::serialize("ONE", QByteArray(300, 'a'));
    const QByteArray second = CLogMessage::serialize("TWO", QByteArray(200, 'b'));
    const qint64 secondEnd = CLogMessage::kHeaderSize + 10 + first.size() + second.size();
    const QByteArray page = framedFalseStart(0, secondEnd - 4) + QByteArray(10, 't') + first + second;
    const auto r = scanBytes(page);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].id, paddedID("ONE"));
    EXPECT_EQ(r[0].offset, CLogMessage::kHeaderSize + 10);
    EXPECT_EQ(r[1].id, paddedID("TWO"));
    EXPECT_EQ(r[2].result, CLogMessage::eNoMoreRecords);
}

// Many records of random sizes, some larger than the scan window, with junk
// between them that holds start markers, false lengths and end markers: every
// record comes back, in order, at its offset.
TEST(LogMessage, ScanFindsEveryRecordAmongHostileJunk)
{
    QRandomGenerator rng(11);
    QByteArray page;
    QList<QPair<qint64, QByteArray>> expected;
    const QByteArray start = CLogMessage::startMarker();
    const QByteArray end = CLogMessage::endMarker();
    for (int i = 0; i < 600; ++i) {
        const int kind = int(rng.bounded(5));
        if (kind == 0) {
            // A false start: a marker with a length that fits and no end marker there.
            QByteArray junk = start + logBytes({0, 0, 16, 0, 0, 0}) + QByteArray(40, 'j');
            page.append(junk);
        } else if (kind == 1) {
            // A false start whose end marker is right but whose checksum is not.
            QByteArray fake = CLogMessage::serialize("FAKE", QByteArray(int(rng.bounded(1, 200)), 'f'));
            fake[5] = char(fake[5] ^ 0x7F);
            page.append(fake);
            page.append(end);
        } else if (kind == 2) {
            page.append(start.left(int(rng.bounded(1, 4))));
        }
        const int size = i % 97 == 0 ? int(rng.bounded(70000, 200000)) : int(rng.bounded(1, 3000));
        QByteArray payload(size, Qt::Uninitialized);
        for (int b = 0; b < size; ++b)
            payload[b] = char(rng.bounded(256));
        const QByteArray id = QByteArray::number(i).rightJustified(32, 'R');
        expected << qMakePair(qint64(page.size()), id);
        page.append(CLogMessage::serialize(id, payload));
    }
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(page);
    file.flush();
    file.seek(0);
    QmLogCapture log(QmLogCapture::eAdmitAll);
    const auto r = scanAll(&file, 1000);
    ASSERT_EQ(r.size(), expected.size() + 1);
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(r[i].result, CLogMessage::eRecordFound) << i;
        EXPECT_EQ(r[i].offset, expected[i].first) << i;
        EXPECT_EQ(r[i].id, expected[i].second) << i;
    }
    EXPECT_EQ(r.last().result, CLogMessage::eNoMoreRecords);
}

} // namespace
