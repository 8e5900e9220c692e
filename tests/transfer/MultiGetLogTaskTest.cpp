// The multi-Space log poller of the command protocol against the in-process
// test server: which Spaces are due and how they are grouped, the split of
// long requests, each Space's share of the answer, failures that hand
// Spaces back to the per-Space poller and the waits after failed connections.
#include <QTcpServer>
#include <atomic>
#include <cstring>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "CSettings.h"
#include "PollTaskTestUtil.h"
#include "QmLogCapture.h"
#include "QmV3Server.h"
#include "TransferTestUtil.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CMultiGetLogTask.h"
#include "transfer/CTransferSpaceTasks.h"

namespace {

class MultiGetLogTaskTest : public PollTaskTest
{
protected:
    void SetUp() override
    {
        PollTaskTest::SetUp();
        ASSERT_TRUE(m_V3.start());
        settings()->setSetting(ESetting::EnableKxpv3, true);
        CHostServerProtocolV3::sOffset = 0;
        m_Now = QDateTime::currentMSecsSinceEpoch();
        m_Task.setWallClock([this] { return m_Now.load(); });
        m_Task.durationClock().setSource(m_Clock.source());
    }
    void TearDown() override
    {
        m_Task.detach();
        PollTaskTest::TearDown();
    }

    // A Space on the command-protocol server, due at once. host and port
    // change only the Space URL (the server listens on 127.0.0.1).
    QSharedPointer<CSpace> addV3Space(qint64 spid, const QString& host = QString(), int port = 0)
    {
        const QString folder = QStringLiteral("/v3/%1").arg(spid);
        m_V3.addSpace(spid, "pw" + QByteArray::number(spid), folder);
        const quint32 id = addSpaceRow("V3SPACE" + QByteArray::number(spid));
        QSharedPointer<CSpace> space = makeSpace(id, folder, QString::number(spid));
        QUrl url(m_V3.spaceUrl(spid));
        url.setScheme(QStringLiteral("kx2"));
        if (!host.isEmpty())
            url.setHost(host);
        if (port != 0)
            url.setPort(port);
        CSpaceRecord& r = space->record();
        r.SpaceURL = CTransferUrl(url.toString());
        r.HostProtocolCapability = 1;
        r.MultiLogDueTime = 0;
        EXPECT_TRUE(space->useHostProtocolV3());
        spaceManager()->addSpace(space);
        return space;
    }
    QString v3Log(const QSharedPointer<CSpace>& space) const
    {
        return QStringLiteral("/v3/%1/protolog/v3.log").arg(space->getSpaceURL().getUserName());
    }
    void appendLog(const QSharedPointer<CSpace>& space, const QStringList& names)
    {
        QByteArray data = m_Server.readFile(v3Log(space));
        for (const QString& name : names)
            data += logRecord(name);
        ASSERT_TRUE(m_Server.writeFile(v3Log(space), data));
    }
    QStringList queuedFor(quint32 spaceID) const
    {
        QStringList names;
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT Event FROM tbl_eventin WHERE SpaceID = %1 ORDER BY ID").arg(spaceID));
        EXPECT_TRUE(query.execute());
        while (query.next()) {
            CEvent event;
            EXPECT_TRUE(event.deserialize(query.getByteArray(QStringLiteral("Event"))));
            names << event.createDirectory.getFileName();
        }
        return names;
    }
    static QByteArrayList spidsOf(const QmV3Server::Request& request) { return request.args.value("spid"); }
    static QByteArray spidOf(const QSharedPointer<CSpace>& space) { return space->getSpaceURL().getUserName().toUtf8(); }
    static qint64 due(const QSharedPointer<CSpace>& space) { return space->record().MultiLogDueTime.load(); }

    QmV3Server m_V3 {m_Server};
    QmSettingsGuard m_Settings {{ESetting::EnableKxpv3}};
    QmSteppingClock m_Clock {0};
    std::atomic<qint64> m_Now {0};
    CMultiGetLogTask m_Task {spaceManager()};
};

TEST_F(MultiGetLogTaskTest, TaskIdentityAndGate)
{
    std::unique_ptr<CTask> made(CTransferSpaceTasks::createMultiLogTask(spaceManager()));
    ASSERT_NE(dynamic_cast<CMultiGetLogTask*>(made.get()), nullptr);
    EXPECT_EQ(made->typeCode(), 34);
    EXPECT_EQ(made->name(), QStringLiteral("CMultiGetLogTask"));
    EXPECT_EQ(made->timeLimit(), -1);

    // An offline client never polls.
    addV3Space(501);
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOffline);
    EXPECT_FALSE(m_Task.checkRunnable(false, false, false));
    CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
    EXPECT_TRUE(m_Task.checkRunnable(false, false, false));
}

// A Space is due once its next poll time lies more than a second in the
// past; Spaces group by host whatever their ports and schemes.
TEST_F(MultiGetLogTaskTest, DueSpacesGroupByHost)
{
    struct Case
    {
        qint64 offset; // next poll time relative to now; INT64_MIN: 0
        bool due;
    };
    const Case cases[] = {{std::numeric_limits<qint64>::min(), true}, {0, false}, {-500, false}, {-1000, false},
        {-1001, true}, {-1500, true}, {5000, false}};
    QList<quint32> expected;
    qint64 spid = 600;
    for (const Case& c : cases) {
        ++spid;
        const auto space = addV3Space(spid, QStringLiteral("a.example"), 1000 + int(spid));
        space->record().MultiLogDueTime
            = c.offset == std::numeric_limits<qint64>::min() ? 0 : m_Now.load() + c.offset;
        if (c.due)
            expected << space->getSpaceID();
    }
    const auto other = addV3Space(++spid, QStringLiteral("b.example"));
    // Neither a Space of the per-Space protocol nor one whose gate is closed.
    const auto off = addV3Space(++spid, QStringLiteral("b.example"));
    off->record().HostProtocolCapability = 0;
    const auto closed = addV3Space(++spid, QStringLiteral("b.example"));
    closed->record().TransferEnabled = false;

    const QMap<QString, QList<quint32>> groups = m_Task.dueSpacesByHost(m_Now.load());
    EXPECT_EQ(groups.keys(), (QStringList {"a.example", "b.example"}));
    EXPECT_EQ(groups.value(QStringLiteral("a.example")), expected);
    EXPECT_EQ(groups.value(QStringLiteral("b.example")), QList<quint32> {other->getSpaceID()});
}

// One request per host, each Space's records go to that Space, a Space
// that received messages is polled again at once, an empty one in 60 s.
TEST_F(MultiGetLogTaskTest, OneRequestPerHostImportsEachSpacesShare)
{
    const auto a = addV3Space(701);
    const auto b = addV3Space(702);
    const auto c = addV3Space(703);
    const auto d = addV3Space(704, QStringLiteral("localhost"));
    appendLog(a, {"a1", "a2"});
    appendLog(c, {"c1"});
    appendLog(d, {"d1"});

    const CTaskQueueInfo asked = runOnce(&m_Task);
    const auto requests = m_V3.requests(QStringLiteral("getlog"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(spidsOf(requests.at(0)), (QByteArrayList {"701", "702", "703"}));
    EXPECT_EQ(requests.at(0).args.value("lpos"), (QByteArrayList {"1_0", "1_0", "1_0"}));
    EXPECT_EQ(spidsOf(requests.at(1)), QByteArrayList {"704"});
    EXPECT_EQ(requests.at(0).pieces, QByteArrayList {"protolog"});

    EXPECT_EQ(queuedFor(a->getSpaceID()), (QStringList {"a1", "a2"}));
    EXPECT_EQ(queuedFor(b->getSpaceID()), QStringList());
    EXPECT_EQ(queuedFor(c->getSpaceID()), QStringList {"c1"});
    EXPECT_EQ(queuedFor(d->getSpaceID()), QStringList {"d1"});
    EXPECT_EQ(due(a), 0);
    EXPECT_EQ(due(b), m_Now.load() + 60000);
    EXPECT_EQ(due(c), 0);
    EXPECT_EQ(QString::fromLatin1(a->getLogPositionText()).section(QLatin1Char(':'), 0, 0),
        QStringLiteral("1_%1").arg(m_Server.readFile(v3Log(a)).size()));
    // Messages arrived: the next run comes at once.
    EXPECT_EQ(asked.getQueueType(), int(CTaskQueue::Asap));

    // It asks from the new positions, finds nothing more and waits 60 s.
    m_V3.clearRequests();
    m_Now += 1;
    expectScheduledIn(&m_Task, 60000);
    const auto again = m_V3.requests(QStringLiteral("getlog"));
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(spidsOf(again.at(0)), (QByteArrayList {"701", "703"}));
    EXPECT_EQ(again.at(0).args.value("lpos").value(0), a->getLogPositionText());
    EXPECT_EQ(queuedFor(a->getSpaceID()), (QStringList {"a1", "a2"}));
    EXPECT_EQ(due(a), m_Now.load() + 60000);
}

// A group whose signed arguments pass 1500 bytes is split: the second half
// goes first, and the group asks for the smaller wait of both halves.
TEST_F(MultiGetLogTaskTest, LongGroupSplitsSecondHalfFirst)
{
    QList<quint32> ids;
    QByteArrayList spids;
    for (qint64 spid = 1001; spid <= 1061; ++spid) {
        ids << addV3Space(spid)->getSpaceID();
        spids << QByteArray::number(spid);
    }
    // "/spid~1001/rid~0/lpos~1_0" is 25 bytes: 61 of them with the command,
    // the time stamp and the auth code come to about 1600.
    const int length = 61 * 25 + int(strlen("getlog/protolog/ts~1765600000/auth~")) + 43;
    ASSERT_GT(length, 1500);
    ASSERT_LT(length, 1700);
    appendLog(spaceManager()->getSpace(ids.first()), {"first"});

    EXPECT_EQ(m_Task.performForThese(ids), 0);
    const auto requests = m_V3.requests(QStringLiteral("getlog"));
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(spidsOf(requests.at(0)), spids.mid(30));
    EXPECT_EQ(spidsOf(requests.at(1)), spids.mid(0, 30));
    EXPECT_EQ(queuedFor(ids.first()), QStringList {"first"});
}

// A Space whose arguments alone are too long cannot be split: it fails,
// waits 60 s, and the others of its group are still polled.
TEST_F(MultiGetLogTaskTest, OversizeSpaceFailsAlone)
{
    const auto a = addV3Space(1101);
    const auto huge = addV3Space(1102);
    const auto c = addV3Space(1103);
    QUrl url(huge->getSpaceURL().asString(CTransferUrl::eFull));
    url.setUserName(QString(1600, QLatin1Char('u')));
    huge->record().SpaceURL = CTransferUrl(url.toString());
    ASSERT_TRUE(huge->useHostProtocolV3());
    appendLog(c, {"c1"});

    QmLogCapture log;
    EXPECT_EQ(m_Task.performForThese({a->getSpaceID(), huge->getSpaceID(), c->getSpaceID()}), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("too long")));
    EXPECT_EQ(due(huge), m_Now.load() + 60000);
    EXPECT_EQ(due(a), m_Now.load() + 60000);
    EXPECT_EQ(queuedFor(c->getSpaceID()), QStringList {"c1"});
    for (const auto& request : m_V3.requests(QStringLiteral("getlog")))
        EXPECT_FALSE(spidsOf(request).contains(QByteArray(1600, 'u')));

    // Alone in its group it is not halved for ever.
    EXPECT_EQ(m_Task.performForThese({huge->getSpaceID()}), 60000);
}

// A server that does not know the request (content not found) and a Space
// the server's store cannot serve (-4) go back to the per-Space poller.
TEST_F(MultiGetLogTaskTest, NotFoundAndStoreFailureHandBackToThePoller)
{
    struct Case
    {
        const char* name;
        QmV3Server::Fault fault;
        bool aBack; // Space 1201 leaves the command protocol
        bool bBack;
    };
    const Case cases[] = {
        {"404", {QStringLiteral("getlog"), QmV3Server::eStatus, 404, 1, 0}, true, true},
        {"-4 for one Space", {QStringLiteral("getlog"), QmV3Server::eEntryError, -4, 1, 1201}, true, false},
        {"other entry error", {QStringLiteral("getlog"), QmV3Server::eEntryError, -25015, 1, 1201}, false, false},
        {"500", {QStringLiteral("getlog"), QmV3Server::eStatus, 500, 1, 0}, false, false},
    };
    const auto a = addV3Space(1201);
    const auto b = addV3Space(1202);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& space : {a, b}) {
            space->record().HostProtocolCapability = 1;
            space->record().MultiLogDueTime = 0;
        }
        m_V3.addFault(c.fault);
        QmLogCapture quiet;
        EXPECT_EQ(m_Task.performForThese({a->getSpaceID(), b->getSpaceID()}), 60000);
        EXPECT_EQ(a->useHostProtocolV3(), !c.aBack);
        EXPECT_EQ(b->useHostProtocolV3(), !c.bBack);
        m_V3.clearFaults();
    }
}

// A failed connection sets every Space of the group to twice the request's
// duration, at least 10 s, and the run to that wait.
TEST_F(MultiGetLogTaskTest, FailedConnectionWaitsTwiceItsDuration)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const auto a = addV3Space(1301, QString(), closedPort);
    const auto b = addV3Space(1302, QString(), closedPort);
    const struct
    {
        qint64 durationMs;
        qint64 wait;
    } cases[] = {{8000, 16000}, {2000, 10000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.durationMs);
        m_Clock.setStep(c.durationMs);
        a->record().MultiLogDueTime = 0;
        b->record().MultiLogDueTime = 0;
        QmLogCapture quiet;
        expectScheduledIn(&m_Task, c.wait);
        EXPECT_EQ(due(a), m_Now.load() + c.wait);
        EXPECT_EQ(due(b), m_Now.load() + c.wait);
        EXPECT_TRUE(a->useHostProtocolV3());
    }
}

// Payloads shorter than announced, negative and huge lengths: the Space
// concerned is not imported and keeps its time; nothing is read beyond the
// payload and the following Spaces go on where the reading stopped.
// The log data of an answer ends inside a record still being written: the
// Space stands after the last whole record, never inside the one cut off,
// and reads that record once it is whole.
TEST_F(MultiGetLogTaskTest, ARecordStillBeingWrittenIsReadOnceWhole)
{
    const auto a = addV3Space(1301);
    const QByteArray first = logRecord(QStringLiteral("written1"));
    const QByteArray second = logRecord(QStringLiteral("written2"));
    ASSERT_TRUE(m_Server.writeFile(v3Log(a), first + second.left(second.size() / 2)));
    {
        QmLogCapture quiet;
        m_Task.performForThese({a->getSpaceID()});
    }
    EXPECT_EQ(queuedFor(a->getSpaceID()), QStringList {"written1"});
    EXPECT_EQ(a->getLogPositionText(), "1_" + QByteArray::number(first.size()));
    CDBQuery row = CDBAPI().getSpace(a->getSpaceID());
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.getString(QStringLiteral("LogPosition")), QStringLiteral("1_%1").arg(first.size()));

    ASSERT_TRUE(m_Server.writeFile(v3Log(a), first + second));
    a->record().MultiLogDueTime = 0;
    m_Task.performForThese({a->getSpaceID()});
    EXPECT_EQ(queuedFor(a->getSpaceID()), (QStringList {"written1", "written2"}));
    EXPECT_EQ(a->getLogPositionText(), "1_" + QByteArray::number(first.size() + second.size()));
}

// A Space that stands at the end of a closed page: the server goes on with
// the next page from its start, and the positions are counted on that page
// (counted on the closed one they would lie past its end, inside nothing).
TEST_F(MultiGetLogTaskTest, DataOfTheNextPageIsCountedOnThatPage)
{
    // (Message IDs of their own: the readers' memory of applied messages is
    // the process's.)
    m_V3.setStoreFront(QmV3Server::Handler());
    const auto a = addV3Space(1501);
    const QString pages = QStringLiteral("/v3/1501/protolog/");
    const QByteArray closed = logRecord(QStringLiteral("paged1"));
    const QByteArray open = logRecord(QStringLiteral("paged2")) + logRecord(QStringLiteral("paged3"));
    ASSERT_TRUE(m_Server.writeFile(pages + QStringLiteral("1.log"), closed));
    ASSERT_TRUE(m_Server.writeFile(pages + QStringLiteral("last.log"), open));
    ASSERT_TRUE(a->setLogPosition(QStringLiteral("1_%1").arg(closed.size()), true));

    m_Task.performForThese({a->getSpaceID()});
    EXPECT_EQ(queuedFor(a->getSpaceID()), (QStringList {"paged2", "paged3"}));
    const QByteArray end = "2_" + QByteArray::number(open.size());
    EXPECT_EQ(a->getLogPositionText(), end);

    // Asked from there, nothing comes again.
    EXPECT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_eventin")).execute());
    a->record().MultiLogDueTime = 0;
    m_Task.performForThese({a->getSpaceID()});
    EXPECT_EQ(queuedFor(a->getSpaceID()), QStringList());
    EXPECT_EQ(a->getLogPositionText(), end);
}

TEST_F(MultiGetLogTaskTest, ShortAndUntrustedLengths)
{
    const auto a = addV3Space(1401);
    const auto b = addV3Space(1402);
    appendLog(b, {"b1"});
    struct Case
    {
        const char* name;
        QmV3Server::Fault fault;
        QString logged;
        bool aEmpty; // Space 1401 read its (empty) share
        bool bImported;
    };
    const Case cases[] = {
        {"payload cut", {QStringLiteral("getlog"), QmV3Server::eShortPayload, 10, 1, 0},
            QStringLiteral("oneSpace.length() != spaceReply.rlen"), true, false},
        {"negative", {QStringLiteral("getlog"), QmV3Server::eEntryLength, -5, 1, 1401},
            QStringLiteral("negative length"), false, true},
        {"beyond the payload", {QStringLiteral("getlog"), QmV3Server::eEntryLength, 1 << 30, 1, 1401},
            QStringLiteral("oneSpace.length() != spaceReply.rlen"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->record().MultiLogDueTime = 0;
        b->record().MultiLogDueTime = 0;
        b->setLogPosition(QStringLiteral("1_0"), true);
        EXPECT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_eventin")).execute());
        m_V3.addFault(c.fault);
        QmLogCapture log;
        m_Task.performForThese({a->getSpaceID(), b->getSpaceID()});
        EXPECT_TRUE(log.contains(c.logged)) << log.text().toStdString();
        EXPECT_EQ(due(a), c.aEmpty ? m_Now.load() + 60000 : 0);
        EXPECT_EQ(queuedFor(a->getSpaceID()), QStringList());
        EXPECT_EQ(queuedFor(b->getSpaceID()), c.bImported ? QStringList {"b1"} : QStringList());
        EXPECT_EQ(b->getLogPositionText() != QByteArray("1_0"), c.bImported);
        // Not imported: the time is kept, so the next run asks again.
        EXPECT_EQ(due(b), 0);
        m_V3.clearFaults();
    }
}

// Forged or unsigned answers change nothing.
TEST_F(MultiGetLogTaskTest, UnsignedOrForgedAnswersImportNothing)
{
    const auto a = addV3Space(1501);
    appendLog(a, {"a1"});
    for (const auto kind : {QmV3Server::eUnsigned, QmV3Server::eBadSignature, QmV3Server::eWrongEcho}) {
        SCOPED_TRACE(int(kind));
        m_V3.addFault({QStringLiteral("getlog"), kind, 0, 1, 0});
        QmLogCapture quiet;
        EXPECT_EQ(m_Task.performForThese({a->getSpaceID()}), 60000);
        EXPECT_EQ(queuedFor(a->getSpaceID()), QStringList());
        EXPECT_EQ(due(a), 0);
        EXPECT_EQ(a->getLogPositionText(), QByteArray("1_0"));
    }
    m_V3.clearFaults();
    EXPECT_EQ(m_Task.performForThese({a->getSpaceID()}), 0);
    EXPECT_EQ(queuedFor(a->getSpaceID()), QStringList {"a1"});
}

// The next poll times are written by the task's thread while Spaces ask for
// polls on others; both sides run at once (a race detector sees any
// unguarded access).
TEST_F(MultiGetLogTaskTest, NextPollTimesUnderConcurrentUse)
{
    const auto a = addV3Space(1601, QStringLiteral("a.example"));
    const auto b = addV3Space(1602, QStringLiteral("a.example"));
    std::atomic<bool> stop {false};
    std::atomic<int> requests {0};
    std::thread asker([&] {
        while (!stop.load()) {
            a->scheduleLogPollerTask();
            b->record().MultiLogDueTime = requests.load() % 2 ? 0 : m_Now.load();
            ++requests;
        }
    });
    int seen = 0;
    for (int i = 0; i < 2000 || requests.load() < 2000; ++i)
        seen += m_Task.dueSpacesByHost(m_Now.load()).value(QStringLiteral("a.example")).size();
    stop = true;
    asker.join();
    spaceManager()->multiLogTask()->detach();
    EXPECT_GT(seen, 0);
}

} // namespace
