// From a downloaded log to incoming events: every message either reaches the
// queue with its position, is passed over for good (invalid, not for this
// key), or stops the loop so that the next poll reads it again.
#include <QBuffer>
#include <QSharedPointer>
#include <QtEndian>
#include <gtest/gtest.h>

#include "MessageTestUtil.h"
#include "QmLogCapture.h"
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

class LogLoopTest : public MessageDatabaseFixture
{
protected:
    QByteArray good(const QString& name) const { return logMessage(qmDirectoryRecord(name), m_Key); }
    // A log of three messages at 1_0, 1_1 and 1_2.
    CKX2Protocol::CScript log(const QByteArray& second) const
    {
        CKX2Protocol::CScript script;
        script.m_Log = {{QStringLiteral("1_0"), "m1", QStringLiteral("1_1"), good(QStringLiteral("a"))},
            {QStringLiteral("1_1"), "m2", QStringLiteral("1_2"), second},
            {QStringLiteral("1_2"), "m3", QStringLiteral("1_3"), good(QStringLiteral("c"))}};
        return script;
    }
    int poll(const CKX2Protocol::CScript& script)
    {
        CKX2Protocol protocol;
        protocol.setScript(script);
        protocol.getLog(m_Space, CTransferUrl(QStringLiteral("kx2s://host/space")), nullptr, CPath(),
            DB_TRANSFERIN_MESSAGE);
        QByteArray id;
        QmLogCapture quiet;
        return protocol.insertMessageUpdateLogPosition(storedPosition(), id);
    }
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        ASSERT_TRUE(CDBAPI().setSpaceLogPosition(m_SpaceID, QStringLiteral("1_0"), DB_TRANSFERIN_MESSAGE));
    }
};

TEST_F(LogLoopTest, GoodLogReachesTheQueue)
{
    EXPECT_EQ(poll(log(good(QStringLiteral("b")))), 1);
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
    EXPECT_EQ(storedPosition(), QStringLiteral("1_3"));
    EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), QStringLiteral("1_3"));
}

TEST_F(LogLoopTest, DownloadedLogPageReachesTheQueueWithByteOffsets)
{
    const QByteArray records[] = {CLogMessage::serialize("m1", good(QStringLiteral("a"))),
        CLogMessage::serialize("m2", good(QStringLiteral("b")))};
    auto buffer = QSharedPointer<QBuffer>::create();
    // Junk between the records is skipped, not stored.
    buffer->setData(records[0] + QByteArray("junk") + records[1]);
    ASSERT_TRUE(buffer->open(QIODevice::ReadOnly));
    CKX2Protocol protocol;
    protocol.setLogBuffer(buffer, CKX2Protocol::CKX2LogPos(1, 0));
    protocol.getLog(m_Space, CTransferUrl(QStringLiteral("kx2s://host/space")), nullptr, CPath(),
        DB_TRANSFERIN_MESSAGE);
    QByteArray id;
    QmLogCapture quiet;
    EXPECT_EQ(protocol.insertMessageUpdateLogPosition(storedPosition(), id), CLogMessage::eNoMoreRecords);
    EXPECT_EQ(queuedNames(), (QStringList {"a", "b"}));
    const QString end = QStringLiteral("1_%1").arg(records[0].size() + 4 + records[1].size());
    EXPECT_EQ(storedPosition(), end);
    EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), end);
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
        CKX2Protocol::CScript first = log(c.second);
        first.m_Log.removeLast();
        EXPECT_EQ(poll(first), 1);
        EXPECT_EQ(bool(m_Space->getErrorFlags() & CSpace::EF_DecryptionError), c.decryptionFlag);
        EXPECT_EQ(storedPosition(), QStringLiteral("1_2"));
        // The next poll goes on after it; a message that decrypts clears the flag.
        EXPECT_EQ(poll(log(c.second)), 1);
        EXPECT_FALSE(m_Space->getErrorFlags() & CSpace::EF_DecryptionError);
        EXPECT_EQ(queuedNames(), (QStringList {"a", "c"}));
        EXPECT_EQ(storedPosition(), QStringLiteral("1_3"));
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
        EXPECT_EQ(poll(log(c.second)), ATransferProtocol::kMessageFailed);
        // Neither position passed the message, and nothing after it was read.
        EXPECT_EQ(queuedNames(), QStringList {"a"});
        EXPECT_EQ(storedPosition(), QStringLiteral("1_1"));
        EXPECT_EQ(QString::fromLatin1(m_Space->getLogPositionText()), QStringLiteral("1_1"));
        // Once the message can be read, the next poll resumes there.
        EXPECT_EQ(poll(log(good(QStringLiteral("b")))), 1);
        EXPECT_EQ(queuedNames(), (QStringList {"a", "b", "c"}));
        EXPECT_EQ(storedPosition(), QStringLiteral("1_3"));
    }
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

} // namespace
