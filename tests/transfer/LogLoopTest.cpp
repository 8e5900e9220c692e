// From a log on the server to incoming events: every message either reaches
// the queue with its position, is passed over for good (invalid, not for this
// key), or stops the loop so that the next poll reads it again.
#include <QBuffer>
#include <QSharedPointer>
#include <QtEndian>
#include <limits>
#include <gtest/gtest.h>

#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "QmLogPageServer.h"
#include "TransferTestUtil.h"
#include "cryptography/CSAESWrapper.h"
#include "db/DBTransferTypes.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CLogMessage.h"
#include "transfer/CMessageCrypter.h"

namespace {

QByteArray logMessage(const QByteArray& plain, const QByteArray& key)
{
    QByteArray out;
    EXPECT_TRUE(CSAESWrapper::encryptWithKey(1, plain, key, out));
    return qmMessageWord(CMessageCrypter::headerWord(1)) + out;
}

const QString kLogFolder = QStringLiteral("/spaces/s1/7/protolog");

// Logs on the log-page test server, read by the real protocol into the queue.
class LogLoopTest : public MessageDatabaseFixture
{
protected:
    QByteArray good(const QString& name) const { return logMessage(qmDirectoryRecord(name), m_Key); }
    static QByteArray record(const QByteArray& id, const QByteArray& payload)
    {
        return CLogMessage::serialize(id, payload);
    }
    // A log of three messages.
    QList<QByteArray> log(const QByteArray& second) const
    {
        return {record("m1", good(QStringLiteral("a"))), record("m2", second), record("m3", good(QStringLiteral("c")))};
    }
    // The position just after the first records of a log (on page 1).
    static QString after(const QList<QByteArray>& records, int count)
    {
        qint64 offset = 0;
        for (int i = 0; i < count; ++i)
            offset += records[i].size();
        return QStringLiteral("1_%1").arg(offset);
    }
    // Puts the log on the server as the growing page after page 0 and reads
    // it from the stored position; the result's protocol error.
    int poll(const QList<QByteArray>& records)
    {
        QByteArray page;
        for (const QByteArray& r : records)
            page += r;
        EXPECT_TRUE(m_Server.writeFile(kLogFolder + QStringLiteral("/last.log"), page));
        CKX2Protocol protocol;
        QList<ATransfer> results;
        QObject::connect(&protocol, &ATransferProtocol::doRequestFinished, &protocol,
            [&](const ATransfer& result) { results << result; });
        QmLogCapture quiet;
        protocol.getLog(m_Space, CTransferUrl(m_Server.spaceUrl(QStringLiteral("/spaces/s1"), QStringLiteral("7"))),
            protocol.createLogPos(storedPosition(), 0), CPath(), DB_TRANSFERIN_MESSAGE);
        EXPECT_TRUE(qmWaitFor([&] { return !results.isEmpty(); }));
        return results.isEmpty() ? -100 : results.first().protocolError;
    }
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        ASSERT_TRUE(m_Server.start());
        // Page 0 is closed; the log goes on in "last.log" as page 1.
        ASSERT_TRUE(m_Server.writeFile(kLogFolder + QStringLiteral("/0.log"), QByteArray()));
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, QStringLiteral("1_0"), DB_TRANSFERIN_MESSAGE));
    }

    QmLogPageServer m_Server;
};

TEST_F(LogLoopTest, GoodLogReachesTheQueue)
{
    const QList<QByteArray> records = log(good(QStringLiteral("b")));
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(storedPosition(), after(records, 3));
    EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), after(records, 3));
    // Nothing new: no message, and the position stays.
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoData));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(storedPosition(), after(records, 3));
}

TEST_F(LogLoopTest, JunkBetweenRecordsIsSkipped)
{
    const QList<QByteArray> records {
        record("m1", good(QStringLiteral("a"))), QByteArray("junk"), record("m2", good(QStringLiteral("b")))};
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b"}));
    EXPECT_EQ(storedPosition(), after(records, 3));
    EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), after(records, 3));
}

TEST_F(LogLoopTest, LogDataThatArrivedByAnotherWay)
{
    m_Space->setLogPosition(QStringLiteral("1_0"), false);
    const QByteArray data = record("m1", good(QStringLiteral("a"))) + record("m2", good(QStringLiteral("b")));
    QmLogCapture quiet;
    EXPECT_EQ(CKX2Protocol::insertLogPageData(m_Space, data, "1_0"), 0);
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b"}));
    EXPECT_EQ(storedPosition(), QStringLiteral("1_%1").arg(data.size()));
    EXPECT_EQ(CKX2Protocol::insertLogPageData(m_Space, QByteArray(), "1_0"), 5);
}

// Another reader read the first record while the block asked from the log's
// start was on its way: the block is still read from the start, so the
// position ends at the log's real end (counted from where the Space stood,
// it would pass the end, and no later poll would find the records after it).
TEST_F(LogLoopTest, ABlockIsReadFromWhereItWasAskedEvenWhenAnotherReaderMovedOn)
{
    const QByteArray first = record("m1", good(QStringLiteral("a")));
    const QByteArray data = first + record("m2", good(QStringLiteral("b")));
    m_Space->setLogPosition(QStringLiteral("1_%1").arg(first.size()), false);
    QmLogCapture quiet;
    EXPECT_EQ(CKX2Protocol::insertLogPageData(m_Space, data, "1_0"), 0);
    EXPECT_EQ(storedPosition(), QStringLiteral("1_%1").arg(data.size()));
    EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), QStringLiteral("1_%1").arg(data.size()));
    EXPECT_TRUE(queuedNames().contains(QStringLiteral("b")));
}

TEST_F(LogLoopTest, MessagesThatCanNeverBeReadArePassedOver)
{
    struct Case
    {
        const char* name;
        QByteArray second;
        bool decryptionFlag;
    };
    const Case cases[] = {
        {"too short", QByteArray("ab"), false},
        {"invalid version", qmMessageWord(0) + QByteArray(40, 'x'), false},
        {"invalid check", qmMessageWord(CMessageCrypter::headerWord(2)) + qmMessageWord(1), false},
        {"other key", logMessage(qmDirectoryRecord(QStringLiteral("b")), QByteArray(32, 'k')), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), m_SpaceID);
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, QStringLiteral("1_0"), DB_TRANSFERIN_MESSAGE));
        // A log that ends with the bad message: it is passed, the flag shows it.
        const QList<QByteArray> records = log(c.second);
        EXPECT_EQ(poll(records.mid(0, 2)), int(ATransfer::eProtocolNoError));
        EXPECT_EQ(bool(m_Space->getErrorFlags() & CSpace::EF_DecryptionError), c.decryptionFlag);
        EXPECT_EQ(storedPosition(), after(records, 2));
        // The next poll goes on after it; a message that decrypts clears the flag.
        EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
        EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
        EXPECT_EQ(queuedNames(), (QStringList {"a", "c"}));
        EXPECT_EQ(storedPosition(), after(records, 3));
    }
}

TEST_F(LogLoopTest, MessagesThatMayStillBeReadStopTheLoop)
{
    const quint32 v2 = CMessageCrypter::headerWord(2);
    QByteArray upgradeRecord = qmDirectoryRecord(QStringLiteral("b"));
    upgradeRecord[0] = char(30);
    struct Case
    {
        const char* name;
        QByteArray second;
    };
    const Case cases[] = {
        {"newer format", qmMessageWord(v2) + qmMessageWord(v2 ^ CMessageCrypter::kCheckMask)},
        {"record that needs an upgrade", logMessage(qmDirectoryRecord(QStringLiteral("b0")) + upgradeRecord, m_Key)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), m_SpaceID);
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, QStringLiteral("1_0"), DB_TRANSFERIN_MESSAGE));
        m_Space->setLogPosition(QStringLiteral("1_0"), false);
        QList<QByteArray> records = log(c.second);
        // The read fails, neither position passed the message, and nothing
        // after it was read.
        EXPECT_EQ(poll(records), ATransferProtocol::kMessageFailed);
        EXPECT_EQ(queuedNames(), QStringList {"a"});
        EXPECT_EQ(storedPosition(), after(records, 1));
        EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), after(records, 1));
        // Once the message can be read (the same length), the next poll resumes there.
        records[1] = record("m2", good(QStringLiteral("b")));
        EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
        EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
        EXPECT_EQ(storedPosition(), after(records, 3));
    }
}

// A position past the page's end, as a junk record that claimed bytes the
// page never held left it: the read brings it back to just after the last
// message read correctly (or, knowing none, to the page's start), and the
// device reads every later change.
TEST_F(LogLoopTest, PositionsBeyondThePageEndAreBroughtBack)
{
    const QList<QByteArray> records = log(good(QStringLiteral("b")));
    const QByteArray later = record("m4", good(QStringLiteral("d")));
    const qint64 pageEnd = after(records, 3).mid(2).toLongLong();
    struct Case
    {
        const char* name;
        QString lastRead;
        QString broughtBackTo;
        QStringList read;
    };
    const Case cases[] = {
        {"last message read known", after(records, 1), after(records, 1), {"b", "c", "d"}},
        {"nothing read before", QString(), QStringLiteral("1_0"), {"a", "b", "c", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), m_SpaceID);
        ASSERT_TRUE(CDBAPI().setSpaceMeta(m_SpaceID, QStringLiteral("com.quillmere.space-last-read-log-position"),
            c.lastRead.isEmpty() ? QString() : c.lastRead, 2));
        const QString poisoned = QStringLiteral("1_%1").arg(pageEnd + 5000);
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, poisoned, DB_TRANSFERIN_MESSAGE));
        m_Space->setLogPosition(poisoned, false);
        EXPECT_NE(poll(records), int(ATransfer::eProtocolNoError));
        EXPECT_EQ(storedPosition(), c.broughtBackTo);
        EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), c.broughtBackTo);
        EXPECT_EQ(poll(records + QList<QByteArray> {later}), int(ATransfer::eProtocolNoError));
        EXPECT_EQ(queuedNames(), c.read);
        EXPECT_EQ(storedPosition(), QStringLiteral("1_%1").arg(pageEnd + later.size()));
        EXPECT_EQ(CDBAPI().getSpaceLastReadLogPosition(m_SpaceID), storedPosition());
    }
}

// The page's end, when a position past it is brought back, may lie inside a
// record still being written (or one of a page written anew): standing there,
// the device would lose that record and read its rest as junk from then on.
// The position goes back to a record's end only, and every record arrives
// once the page is whole.
TEST_F(LogLoopTest, APositionBroughtBackNeverFallsInsideARecord)
{
    const QList<QByteArray> records = log(good(QStringLiteral("b")));
    const QList<QByteArray> beingWritten {records[0], records[1].left(records[1].size() / 2)};
    const qint64 pageEnd = after(beingWritten, 2).mid(2).toLongLong();
    struct Case
    {
        const char* name;
        QString lastRead;
    };
    const Case cases[] = {
        {"nothing read before", QString()},
        {"last message read beyond the page's end", after(records, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDBAPI().deleteRows(QStringLiteral("tbl_eventin"), QStringLiteral("SpaceID"), m_SpaceID);
        ASSERT_TRUE(CDBAPI().setSpaceMeta(m_SpaceID, QStringLiteral("com.quillmere.space-last-read-log-position"),
            c.lastRead, 2));
        const QString poisoned = QStringLiteral("1_%1").arg(pageEnd + 5000);
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, poisoned, DB_TRANSFERIN_MESSAGE));
        m_Space->setLogPosition(poisoned, false);
        EXPECT_NE(poll(beingWritten), int(ATransfer::eProtocolNoError));
        EXPECT_EQ(storedPosition(), QStringLiteral("1_0"));
        EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), QStringLiteral("1_0"));
        // The record is whole now: nothing of the page is lost.
        EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
        EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
        EXPECT_EQ(storedPosition(), after(records, 3));
    }
}

// A reply cut by the connection inside a record: the Space stands after the
// last whole record at most, and the next reply brings the rest.
TEST_F(LogLoopTest, AReplyCutInsideARecordLeavesThePositionOnARecordEnd)
{
    const QList<QByteArray> records = log(good(QStringLiteral("b")));
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("GET");
    fault.pathPart = QStringLiteral("last.log");
    fault.kind = QmLogPageServer::eDropMidBody;
    fault.dropAfter = records[0].size() + records[1].size() / 2;
    m_Server.addFault(fault);
    poll(records);
    const QStringList boundaries {QStringLiteral("1_0"), after(records, 1)};
    EXPECT_TRUE(boundaries.contains(storedPosition())) << storedPosition().toStdString();
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(storedPosition(), after(records, 3));
}

// An answer longer than the read asked for is refused whole: a junk record
// in the bytes beyond would carry the position past the page's end.
TEST_F(LogLoopTest, AnAnswerLongerThanAskedIsRefused)
{
    const QList<QByteArray> records = log(good(QStringLiteral("b")));
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("GET");
    fault.pathPart = QStringLiteral("last.log");
    fault.kind = QmLogPageServer::eLongAnswer;
    fault.extra = record("junk", QByteArray(300000, 'j'));
    m_Server.addFault(fault);
    EXPECT_NE(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(storedPosition(), QStringLiteral("1_0"));
    EXPECT_TRUE(queuedNames().isEmpty());
    // The next answer is honest: everything arrives, and a later change too.
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
    const QByteArray later = record("m4", good(QStringLiteral("d")));
    EXPECT_EQ(poll(records + QList<QByteArray> {later}), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c", "d"}));
}

TEST(LogPositionTest, SpreadByDevice)
{
    EXPECT_EQ(ATransferProtocol::spreadByDeviceId(1000, "abc"), 870);
    QmLogCapture quiet;
    EXPECT_EQ(ATransferProtocol::spreadByDeviceId(1000, QByteArray()), 0);
    // Signed bytes: the sum can be negative and is taken modulo as unsigned.
    EXPECT_EQ(ATransferProtocol::spreadByDeviceId(0, "\xff"), 0);
    for (const QByteArray& device : {QByteArray("dev-1"), QByteArray("z"), QByteArray("0123456789")}) {
        const qint64 spread = ATransferProtocol::spreadByDeviceId(1000, device);
        EXPECT_GE(spread, 800);
        EXPECT_LE(spread, 1200);
    }
}

// A server's snapshot threshold is any 64-bit number: the spread of one at
// either end of the range stays in it, and no position is beyond the
// largest.
TEST(LogPositionTest, SpreadOfAHugeThresholdStaysInRange)
{
    using Pos = CKX2Protocol::CKX2LogPos;
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // "z" spreads by +20 %, "abc" by -13 %, "dev-1" by its own share.
    for (const QByteArray& device : {QByteArray("z"), QByteArray("abc"), QByteArray("dev-1")}) {
        SCOPED_TRACE(device.constData());
        const qint64 spread = ATransferProtocol::spreadByDeviceId(kMax, device);
        EXPECT_GE(spread, kMax / 10 * 8);
        EXPECT_LE(spread, kMax);
    }
    EXPECT_EQ(ATransferProtocol::spreadByDeviceId(kMax, "z"), kMax);
    EXPECT_EQ(ATransferProtocol::spreadByDeviceId(std::numeric_limits<qint64>::min(), "z"),
              std::numeric_limits<qint64>::min());
    EXPECT_EQ(ATransferProtocol::spreadByDeviceId(1000000, "z"), 1200000);
    // The last page of the range is not beyond the largest threshold.
    const Pos far(QStringLiteral("%1_0").arg(kMax / Pos::kPageBytes));
    const auto start = QSharedPointer<ATransferProtocol::CLogPos>(new Pos(QStringLiteral("1_0")));
    EXPECT_FALSE(far.isBeyond("z", kMax, {}));
    EXPECT_FALSE(far.isBeyond("z", kMax, start));
    EXPECT_FALSE(Pos(QStringLiteral("3_0")).isBeyond("abc", kMax, start));
}

TEST(LogPositionTest, HostingServerPositionsOrder)
{
    using Pos = CKX2Protocol::CKX2LogPos;
    struct Case
    {
        Pos a;
        Pos b;
        bool less;
        bool greater;
    };
    const Case cases[] = {
        {Pos(5, 100), Pos(5, 200), true, false},
        {Pos(4, 900), Pos(5, 0), true, false},
        {Pos(5, 0), Pos(5, 0), false, false},
        {Pos(-1, 0), Pos(5, 0), false, false},
        {Pos(5, 0), Pos(5, -3), false, false},
        {Pos(QStringLiteral("3_7")), Pos(QStringLiteral("3_8")), true, false},
        {Pos(QStringLiteral("3_7")), Pos(QStringLiteral("3|8")), false, false},
        {Pos(QString()), Pos(QStringLiteral("0_5")), true, false},
    };
    QmLogCapture quiet;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString(c.a.toString() + QStringLiteral(" ") + c.b.toString()).toStdString());
        EXPECT_EQ(c.a < c.b, c.less);
        EXPECT_EQ(c.b < c.a, c.greater);
    }
    EXPECT_EQ(Pos(QStringLiteral("7_12:3")).m_RecordLength, 3);
    EXPECT_FALSE(Pos(QStringLiteral("garbage")).isValid());
}

// A record that stands twice in the log (an append sent again whose first
// copy had been stored) is applied once, and the log goes on after both; a
// log read again from an earlier place applies its records again.
TEST_F(LogLoopTest, ARecordThatStandsTwiceIsAppliedOnce)
{
    const QByteArray first = record("m1", good(QStringLiteral("a")));
    const QList<QByteArray> records {first, record("m2", good(QStringLiteral("b"))), first};
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b"}));
    EXPECT_EQ(storedPosition(), after(records, 3));
    EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), after(records, 3));

    ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, QStringLiteral("1_0"), DB_TRANSFERIN_MESSAGE));
    m_Space->setLogPosition(QStringLiteral("1_0"), false);
    EXPECT_EQ(poll(records), int(ATransfer::eProtocolNoError));
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "a", "b"}));
    EXPECT_EQ(storedPosition(), after(records, 3));
}

} // namespace
