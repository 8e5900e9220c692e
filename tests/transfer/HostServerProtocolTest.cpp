// The hosting server's request steps against the log-page test server: blob
// uploads with resumption and checksum restarts, appends, deletions, the
// session log-in, log reads across pages and blob downloads.
#include <QBuffer>
#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "cryptography/CHash.h"
#include "cryptography/CSAESWrapper.h"
#include "QmLogCapture.h"
#include "QmAnswerCuttingProxy.h"
#include "QmLogPageServer.h"
#include "TransferTestUtil.h"
#include "transfer/CHostServerProtocol.h"
#include "transfer/CHostServerReadSteps.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CKX2Session.h"
#include "transfer/CLogMessage.h"

namespace {

const QString kHsSpace = QStringLiteral("/spaces/s1");
const QString kHsUser = QStringLiteral("7");
const QString kHsFolder = QStringLiteral("/spaces/s1/7");

QByteArray hsBytes(int size, int seed = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251 + seed) & 0xff);
    return bytes;
}

QByteArray hsMd5(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5);
}

class HostServerProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        QObject::connect(protocol.get(), &CHostServerProtocol::requestFinished, [this](bool error) {
            ++finished;
            lastError = error;
        });
        protocol->engine()->setProgressTimeout(2000);
    }
    void TearDown() override { CKX2Session::setClock(nullptr); }

    CTransferUrl url(const QString& below) const
    {
        return CTransferUrl(server.spaceUrl(kHsSpace + QLatin1Char('/') + kHsUser + below, kHsUser));
    }
    // Runs one job; true when it ended.
    template <typename Call> bool run(Call call)
    {
        const int before = finished;
        call(*protocol);
        return qmWaitFor([&] { return finished > before; });
    }
    QList<QmLogPageServer::Request> requestsOf(const QString& method) const
    {
        QList<QmLogPageServer::Request> found;
        for (const auto& r : server.requests())
            if (r.method == method)
                found << r;
        return found;
    }
    int logins() const
    {
        int count = 0;
        for (const auto& r : server.requests())
            count += r.method == QLatin1String("POST") && r.body == "LOGIN\r\n" ? 1 : 0;
        return count;
    }
    bool upload(QBuffer& source, const QString& blob)
    {
        return run([&](CHostServerProtocol& p) {
            p.uploadBlob(&source, url(QStringLiteral("/data/") + blob), hsMd5(source.data()));
        });
    }

    QmSettingsGuard guard {{ESetting::BlockSize, ESetting::UseBlocks}};
    QmLogPageServer server;
    std::unique_ptr<CHostServerProtocol> protocol = std::make_unique<CHostServerProtocol>();
    int finished = 0;
    bool lastError = false;
};

// ---- Blob upload

struct UploadCase
{
    const char* name;
    int size;
    int storedBefore; // -1: nothing on the server
    QStringList seekPositions; // of the PUTs ("" for none)
    int sizeQueries;
};

TEST_F(HostServerProtocolTest, UploadResumesWhereTheServerCopyEnds)
{
    const UploadCase cases[] = {
        {"small blob: one PUT at 0 with the hash, no size query", 5000, -1, {QString()}, 0},
        {"two blocks stored: one PUT at their end", 600000, 512000, {QStringLiteral("512000")}, 1},
        {"absent blob: three blocks from 0", 600000, -1,
            {QString(), QStringLiteral("256000"), QStringLiteral("512000")}, 1},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        const QString blob = QString::fromLatin1(c.name).left(5).remove(QLatin1Char(' '));
        const QByteArray data = hsBytes(c.size, c.size);
        if (c.storedBefore >= 0) {
            ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/data/") + blob, data.left(c.storedBefore)));
        }
        QBuffer source;
        source.setData(data);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(upload(source, blob));
        EXPECT_FALSE(lastError);
        EXPECT_EQ(server.readFile(kHsFolder + QStringLiteral("/data/") + blob), data);
        const auto puts = requestsOf(QStringLiteral("PUT"));
        QStringList seeks;
        for (const auto& put : puts)
            seeks << put.headers.value(QStringLiteral("seek-pos"));
        EXPECT_EQ(seeks, c.seekPositions);
        for (int i = 0; i < puts.size(); ++i)
            EXPECT_EQ(puts[i].headers.contains(QStringLiteral("p1md5check")), i == puts.size() - 1) << i;
        EXPECT_EQ(puts.last().headers.value(QStringLiteral("p1md5check")).toLatin1(), hsMd5(data).toHex());
        EXPECT_EQ(requestsOf(QStringLiteral("GET")).size(), c.sizeQueries);
    }
}

TEST_F(HostServerProtocolTest, ChecksumFailuresRestartUntilTheAttemptsAreUsed)
{
    struct Case
    {
        const char* name;
        int size;
        int puts;
        int sizeQueries;
    };
    // A large blob asks for the stored length before every pass and fails at
    // the fourth refusal; a small one spends an attempt on each size step and
    // fails at its fourth pass, after the third refusal.
    const Case cases[] = {
        {"large", 20000, 4, 4},
        {"small", 5000, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearFaults();
        const QString blob = QString::fromLatin1(c.name);
        // An empty copy: the size query answers 0 without using an attempt.
        ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/data/") + blob, QByteArray()));
        QmLogPageServer::Fault fault;
        fault.method = QStringLiteral("PUT");
        fault.kind = QmLogPageServer::eHostError;
        fault.status = 200;
        fault.errorCode = -3;
        fault.count = -1;
        server.addFault(fault);
        QBuffer source;
        source.setData(hsBytes(c.size));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(upload(source, blob));
        EXPECT_TRUE(lastError);
        const auto puts = requestsOf(QStringLiteral("PUT"));
        EXPECT_EQ(puts.size(), c.puts);
        for (const auto& put : puts)
            EXPECT_FALSE(put.headers.contains(QStringLiteral("seek-pos"))) << "every pass starts at 0";
        EXPECT_EQ(requestsOf(QStringLiteral("GET")).size(), c.sizeQueries);
    }
}

TEST_F(HostServerProtocolTest, SizeQueryAnswersDecideTheUpload)
{
    struct Case
    {
        const char* name;
        int errorCode;
        int status;
        bool error;
        int puts;
    };
    // -4 with 417: the other store cannot be asked, the blob is sent from 0;
    // any other hosting-server error ends the job before a PUT.
    const Case cases[] = {
        {"-4 with 417", -4, 417, false, 1},
        {"-4 with 200", -4, 200, true, 0},
        {"space disabled", -25013, 200, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearFaults();
        QmLogPageServer::Fault fault;
        fault.method = QStringLiteral("GET");
        fault.kind = QmLogPageServer::eHostError;
        fault.status = c.status;
        fault.errorCode = c.errorCode;
        server.addFault(fault);
        QBuffer source;
        source.setData(hsBytes(20000, c.status));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(upload(source, QStringLiteral("q%1").arg(c.errorCode)));
        EXPECT_EQ(lastError, c.error);
        EXPECT_EQ(requestsOf(QStringLiteral("PUT")).size(), c.puts);
    }
}

TEST_F(HostServerProtocolTest, RedirectedSizeQueryComparesTheOtherStore)
{
    struct Case
    {
        const char* name;
        int stored;
        int puts;
        int removes;
    };
    const Case cases[] = {
        {"complete there: done without a PUT", 20000, 0, 0},
        {"shorter there: removed and sent again", 12000, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearFaults();
        const QString blob = QStringLiteral("r%1").arg(c.stored);
        const QByteArray data = hsBytes(20000, 3);
        ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/data/") + blob, data.left(c.stored)));
        QmLogPageServer::Fault fault;
        fault.method = QStringLiteral("GET");
        fault.pathPart = QStringLiteral("/data/");
        fault.kind = QmLogPageServer::eRedirect;
        server.addFault(fault);
        QBuffer source;
        source.setData(data);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(upload(source, blob));
        EXPECT_FALSE(lastError);
        EXPECT_EQ(requestsOf(QStringLiteral("PUT")).size(), c.puts);
        int removes = 0;
        bool plain = false;
        for (const auto& r : server.requests()) {
            removes += r.body == "REMOVE" ? 1 : 0;
            plain = plain || r.path.startsWith(QLatin1String("/plain/"));
        }
        EXPECT_EQ(removes, c.removes);
        EXPECT_TRUE(plain) << "the size was asked of the other store";
        EXPECT_EQ(server.readFile(kHsFolder + QStringLiteral("/data/") + blob), data);
    }
}

// ---- Appends, deletions, the plain post and the session

TEST_F(HostServerProtocolTest, AppendIsSentFourTimesAtMost)
{
    struct Case
    {
        const char* name;
        int failures;
        bool error;
        int puts;
    };
    const Case cases[] = {
        {"accepted at once", 0, false, 1},
        {"accepted at the third answer", 2, false, 3},
        {"refused for ever: four PUTs", -1, true, 4},
        {"fourth answer accepted: still a failure", 3, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearFaults();
        if (c.failures != 0) {
            QmLogPageServer::Fault fault;
            fault.method = QStringLiteral("PUT");
            fault.kind = QmLogPageServer::eStatus;
            fault.status = 400;
            fault.count = c.failures;
            server.addFault(fault);
        }
        ASSERT_TRUE(run([&](CHostServerProtocol& p) {
            p.uploadMessage("record", url(QStringLiteral("/protolog/last.log")));
        }));
        EXPECT_EQ(lastError, c.error);
        EXPECT_EQ(requestsOf(QStringLiteral("PUT")).size(), c.puts);
        for (const auto& put : requestsOf(QStringLiteral("PUT")))
            EXPECT_EQ(put.headers.value(QStringLiteral("seek-pos")), QStringLiteral("EOF"));
    }
}

TEST_F(HostServerProtocolTest, StaleSessionLogsInFirst)
{
    qint64 now = 100000;
    CKX2Session::setClock([&now] { return now; });
    struct Case
    {
        qint64 advance;
        int logins;
    };
    // The first append logs in; a challenge 5 s old is still good, one 25 s old is not.
    const Case cases[] = {{0, 1}, {5000, 0}, {25000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.advance);
        server.clearRequests();
        now += c.advance;
        ASSERT_TRUE(run([&](CHostServerProtocol& p) {
            p.uploadMessage("r", url(QStringLiteral("/protolog/last.log")));
        }));
        EXPECT_FALSE(lastError);
        EXPECT_EQ(logins(), c.logins);
        ASSERT_FALSE(server.requests().isEmpty());
        EXPECT_EQ(server.requests().first().body == "LOGIN\r\n", c.logins == 1);
    }
    EXPECT_EQ(server.readFile(kHsFolder + QStringLiteral("/protolog/last.log")), QByteArray("rrr"));
}

TEST_F(HostServerProtocolTest, DeletionsTakeAGoneResourceAsDone)
{
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/data/b1"), "blob"));
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.del(url(QStringLiteral("/data/b1"))); }));
    EXPECT_FALSE(lastError);
    EXPECT_FALSE(server.exists(kHsFolder + QStringLiteral("/data/b1")));
    // Gone already: the server answers -4.
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.del(url(QStringLiteral("/data/b1"))); }));
    EXPECT_FALSE(lastError);
    // Any other error code is a failure.
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("POST");
    fault.pathPart = QStringLiteral("/data/");
    fault.kind = QmLogPageServer::eHostError;
    fault.status = 200;
    fault.errorCode = -25012;
    server.addFault(fault);
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.del(url(QStringLiteral("/data/b2"))); }));
    EXPECT_TRUE(lastError);

    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/0.log"), "x"));
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.delSpace(url(QString())); }));
    EXPECT_FALSE(lastError);
    EXPECT_FALSE(server.exists(kHsFolder));
}

TEST_F(HostServerProtocolTest, PlainPostNeedsNoSessionAndIsNotRepeated)
{
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("POST");
    fault.kind = QmLogPageServer::eStatus;
    fault.status = 400;
    server.addFault(fault);
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.hostServerPost("LOGIN\r\n", url(QStringLiteral("/x"))); }));
    EXPECT_TRUE(lastError);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(protocol->getResults(4).size(), 1);
}

TEST_F(HostServerProtocolTest, StatusFlagsEndTheJob)
{
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("PUT");
    fault.kind = QmLogPageServer::eHostError;
    fault.status = 200;
    fault.flags = 0x10;
    server.addFault(fault);
    ASSERT_TRUE(run([&](CHostServerProtocol& p) {
        p.uploadMessage("record", url(QStringLiteral("/protolog/last.log")));
    }));
    EXPECT_TRUE(lastError);
    const QList<ATransfer> results = protocol->getResults(ATransfer::ePutLog);
    ASSERT_FALSE(results.isEmpty());
    EXPECT_EQ(results.last().getHostServerStatus(), 0x10u);
    EXPECT_EQ(requestsOf(QStringLiteral("PUT")).size(), 1);
}

TEST_F(HostServerProtocolTest, TwoWritersAppendWholeRecords)
{
    // Two protocol objects, each with its own engine and session, append
    // 500 records each at the same time; every record arrives whole and each
    // writer's records stay in their order.
    constexpr int kPerWriter = 500;
    CHostServerProtocol other;
    struct Writer
    {
        CHostServerProtocol* protocol;
        QByteArray name;
        int sent = 0;
        int failed = 0;
    };
    Writer writers[] = {{protocol.get(), "A"}, {&other, "B"}};
    const CTransferUrl last = url(QStringLiteral("/protolog/last.log"));
    for (Writer& w : writers) {
        Writer* writer = &w;
        QObject::connect(w.protocol, &CHostServerProtocol::requestFinished, w.protocol, [writer, last](bool error) {
            writer->failed += error ? 1 : 0;
            if (++writer->sent < kPerWriter) {
                const QByteArray id = writer->name + QByteArray::number(writer->sent).rightJustified(31, '0');
                writer->protocol->uploadMessage(CLogMessage::serialize(id, id.repeated(3)), last);
            }
        });
    }
    for (Writer& w : writers) {
        const QByteArray id = w.name + QByteArray::number(0).rightJustified(31, '0');
        w.protocol->uploadMessage(CLogMessage::serialize(id, id.repeated(3)), last);
    }
    ASSERT_TRUE(qmWaitFor([&] { return writers[0].sent == kPerWriter && writers[1].sent == kPerWriter; }, 300000));
    EXPECT_EQ(writers[0].failed + writers[1].failed, 0);

    // An append whose answer was lost (a time-out on a loaded machine, a
    // dropped connection) is sent again only once the page's tail showed it
    // is not there: no record follows itself.
    QBuffer page;
    page.setData(server.readFile(kHsFolder + QStringLiteral("/protolog/last.log")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    int next[2] = {0, 0};
    int repeated = 0;
    for (;;) {
        CLogMessage record;
        qint64 offset = 0;
        if (record.scanNext(&page, 0, 0, &offset) != CLogMessage::eRecordFound)
            break;
        const int index = record.id().startsWith('A') ? 0 : 1;
        const int number = record.id().mid(1).toInt();
        EXPECT_EQ(record.payload(), record.id().repeated(3));
        if (number == next[index] - 1) {
            ++repeated;
            continue;
        }
        EXPECT_EQ(number, next[index]);
        ++next[index];
    }
    EXPECT_EQ(repeated, 0);
    EXPECT_EQ(next[0], kPerWriter);
    EXPECT_EQ(next[1], kPerWriter);
    EXPECT_TRUE(page.atEnd());
}

TEST_F(HostServerProtocolTest, AppendWithoutAnAnswerStandsOnce)
{
    // The connection of an append breaks: after the server stored it (its
    // answer is lost), or before the request reached it. Neither the network
    // library nor the step sends a stored record again, and a lost one goes
    // again: the record stands in the page exactly once, and the job succeeds.
    struct Case
    {
        const char* name;
        QmAnswerCuttingProxy::ECut cut;
        int appendsServed;
    };
    const Case cases[] = {
        {"answer lost after the append was stored", QmAnswerCuttingProxy::eAfterAnswer, 1},
        {"request lost before the server", QmAnswerCuttingProxy::eBeforeServer, 1},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        QmAnswerCuttingProxy proxy(server.port());
        proxy.cut(c.cut, 1, [](const QByteArray& head) {
            return head.startsWith("PUT ") && head.contains("/protolog/last.log");
        });
        QUrl through(server.spaceUrl(kHsSpace + QLatin1Char('/') + kHsUser + QStringLiteral("/protolog/last.log"), kHsUser));
        through.setPort(proxy.port());
        const QByteArray id = QByteArray("C") + QByteArray::number(++number).rightJustified(31, '0');
        const QByteArray record = CLogMessage::serialize(id, id.repeated(5));
        const QByteArray before = server.readFile(kHsFolder + QStringLiteral("/protolog/last.log"));

        CHostServerProtocol cutProtocol;
        cutProtocol.engine()->setProgressTimeout(2000);
        bool ended = false;
        bool failed = true;
        QObject::connect(&cutProtocol, &CHostServerProtocol::requestFinished, [&](bool error) {
            ended = true;
            failed = error;
        });
        cutProtocol.uploadMessage(record, CTransferUrl(through));
        ASSERT_TRUE(qmWaitFor([&] { return ended; }));
        EXPECT_FALSE(failed);
        EXPECT_EQ(proxy.cutCount(), 1);

        const QByteArray page = server.readFile(kHsFolder + QStringLiteral("/protolog/last.log"));
        EXPECT_EQ(page, before + record);
        int served = 0;
        for (const QmLogPageServer::Request& request : requestsOf(QStringLiteral("PUT")))
            served += request.status == 200 && request.path.endsWith(QLatin1String("/protolog/last.log"));
        EXPECT_EQ(served, c.appendsServed);
    }
}

TEST_F(HostServerProtocolTest, NewSpaceCommandUnderThePasswordKey)
{
    const QByteArray key = CHash::md5(QString::fromLatin1(server.passwordHex()));
    const CTransferUrl serverUrl(QStringLiteral("kxp://x:%1@127.0.0.1:%2/service")
                                     .arg(QString::fromLatin1(server.passwordHex()))
                                     .arg(server.port()));
    auto command = [](const QByteArray& title) -> QByteArray {
        return "<?xml version='1.0' encoding='utf-8'?><quillmere><version>1000</version><command>newspace</command>"
               "<space><title>" + title + "</title><version>4.1.1316</version></space></quillmere>";
    };
    struct Case
    {
        const char* name;
        QByteArray title;
        QByteArray replyKey; // empty: a refusal in clear
        QString madeTitle;
    };
    const Case cases[] = {
        {"escaped title", "A &amp; B &lt;c&gt;", key, QStringLiteral("A & B <c>")},
        {"unescaped title breaks the command", "A & B <c>", QByteArray(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray encrypted;
        ASSERT_TRUE(CSAESWrapper::encryptWithKey(1, command(c.title), key, encrypted));
        ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.hostServerPost(encrypted, serverUrl); }));
        EXPECT_EQ(lastError, c.replyKey.isEmpty());
        if (!c.replyKey.isEmpty()) {
            QByteArray reply;
            ASSERT_TRUE(CSAESWrapper::decryptWithKey(protocol->postReply(), c.replyKey, reply));
            EXPECT_TRUE(reply.contains("<spaceurl>kx2://") && reply.contains("@127.0.0.1:")) << reply.constData();
            EXPECT_EQ(server.newSpaceTitles().last(), c.madeTitle);
        }
    }
    EXPECT_EQ(server.newSpaceTitles().size(), 1);
    // A command under another key is no proof of the password.
    QByteArray foreign;
    ASSERT_TRUE(CSAESWrapper::encryptWithKey(1, command("x"), QByteArray(16, 'k'), foreign));
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.hostServerPost(foreign, serverUrl); }));
    EXPECT_TRUE(lastError);
    EXPECT_EQ(server.newSpaceTitles().size(), 1);
}

// ---- Log reads

class HostServerLogReadTest : public HostServerProtocolTest
{
protected:
    void SetUp() override
    {
        HostServerProtocolTest::SetUp();
        ASSERT_TRUE(buffer.open());
    }
    bool poll(qint64 page, qint64 offset)
    {
        return run([&](CHostServerProtocol& p) {
            p.pollLog(url(QStringLiteral("/protolog/%1.log").arg(page)), url(QStringLiteral("/protolog/last.log")),
                &buffer, qulonglong(offset));
        });
    }
    QByteArray bufferBytes()
    {
        buffer.flush();
        QFile in(buffer.fileName());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    // "<page>@<seek position>" of each GET, space-separated.
    QString getPaths() const
    {
        QStringList paths;
        for (const auto& r : requestsOf(QStringLiteral("GET")))
            paths << r.path.section(QLatin1Char('/'), -1) + QLatin1Char('@') + r.headers.value(QStringLiteral("seek-pos"));
        return paths.join(QLatin1Char(' '));
    }

    QTemporaryFile buffer;
};

TEST_F(HostServerLogReadTest, ReadsFollowThePages)
{
    const QByteArray page4 = hsBytes(1500, 4);
    const QByteArray page5 = hsBytes(700, 5);
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/4.log"), page4));
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/5.log"), page5));
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/last.log"), "growing"));

    // Inside a page: one block up to the page's end.
    ASSERT_TRUE(poll(4, 1000));
    EXPECT_FALSE(lastError);
    EXPECT_FALSE(protocol->isPageChanged());
    EXPECT_EQ(bufferBytes(), page4.mid(1000));
    EXPECT_EQ(getPaths(), QStringLiteral("4.log@1000"));

    // At a page's end: on to the next page from 0.
    server.clearRequests();
    ASSERT_TRUE(poll(4, 1500));
    EXPECT_FALSE(lastError);
    EXPECT_TRUE(protocol->isPageChanged());
    EXPECT_EQ(bufferBytes(), page5);
    EXPECT_EQ(getPaths(), QStringLiteral("4.log@1500 5.log@0"));

    // A page not written yet: its data is still in last.log; the numbered
    // page is asked once more afterwards.
    server.clearRequests();
    ASSERT_TRUE(poll(6, 2));
    EXPECT_FALSE(lastError);
    EXPECT_EQ(bufferBytes(), QByteArray("owing"));
    EXPECT_EQ(getPaths(), QStringLiteral("6.log@2 last.log@2 6.log@2"));
}

TEST_F(HostServerLogReadTest, ReadsBlockByBlock)
{
    const QByteArray page = hsBytes(600000, 9);
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/0.log"), page));
    for (auto header : {QmLogPageServer::eP1Length, QmLogPageServer::eContentRange}) {
        SCOPED_TRACE(int(header));
        server.setTotalHeader(header);
        server.clearRequests();
        ASSERT_TRUE(poll(0, 100));
        EXPECT_FALSE(lastError);
        EXPECT_EQ(bufferBytes(), page.mid(100));
        EXPECT_EQ(getPaths(), QStringLiteral("0.log@100 0.log@256100 0.log@512100"));
    }
}

TEST_F(HostServerLogReadTest, GrownLastPageIsRenamedBeyondAPage)
{
    struct Case
    {
        qint64 offset;
        bool renamed;
    };
    const Case cases[] = {{9000000, true}, {CKX2Protocol::CKX2LogPos::kPageBytes, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        server.clearRequests();
        QFile::remove(server.diskPath(kHsFolder + QStringLiteral("/protolog/4.log")));
        ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/last.log"), QByteArray(int(c.offset), 'x')));
        ASSERT_TRUE(poll(4, c.offset));
        // No new data in last.log ends the read as a failure without data.
        EXPECT_TRUE(lastError);
        int renames = 0;
        for (const auto& r : server.requests())
            renames += r.body == "RENAME\r\n4.log" ? 1 : 0;
        EXPECT_EQ(renames, c.renamed ? 1 : 0);
        EXPECT_EQ(server.exists(kHsFolder + QStringLiteral("/protolog/4.log")), c.renamed);
        EXPECT_EQ(server.exists(kHsFolder + QStringLiteral("/protolog/last.log")), !c.renamed);
    }
}

TEST_F(HostServerLogReadTest, FaultsEndTheRead)
{
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/protolog/1.log"), hsBytes(200000)));
    struct Case
    {
        const char* name;
        QmLogPageServer::EFaultKind kind;
        int maxGets;
        const char* logged;
        // A cut the network library does not report is read on block by block.
        bool mayComplete;
    };
    const Case cases[] = {
        {"redirected page", QmLogPageServer::eRedirect, 1, "Please Whitelist */protolog/*", false},
        {"empty blocks under a lying total", QmLogPageServer::eEmptyBlock, 4, "", false},
        {"server error", QmLogPageServer::eStatus, 1, "", false},
        // The network library may also send a GET once more by itself on a
        // closed connection, and on a loaded machine it did so twice, also
        // after the read ended: the case comes last, so that such a late GET
        // is not counted against another one.
        {"dropped mid-block", QmLogPageServer::eDropMidBody, 6, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearFaults();
        QmLogPageServer::Fault fault;
        fault.method = QStringLiteral("GET");
        fault.kind = c.kind;
        fault.count = -1;
        fault.status = 503;
        fault.dropAfter = 50000;
        server.addFault(fault);
        QmLogCapture log;
        ASSERT_TRUE(poll(1, 0));
        if (c.mayComplete && !lastError) {
            EXPECT_EQ(bufferBytes(), hsBytes(200000));
        } else {
            EXPECT_TRUE(lastError) << getPaths().toStdString();
        }

        EXPECT_LE(requestsOf(QStringLiteral("GET")).size(), c.maxGets);
        if (*c.logged) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged)));
        }
    }
    // Without the fault the same read goes through from where it was asked.
    server.clearFaults();
    ASSERT_TRUE(poll(1, 0));
    EXPECT_FALSE(lastError);
    EXPECT_EQ(bufferBytes(), hsBytes(200000));
}

TEST(HostServerGetLog, NextPageUrl)
{
    const struct
    {
        const char* from;
        const char* to;
    } cases[] = {
        {"kx2://h/s/7/protolog/3.log", "/s/7/protolog/4.log"},
        {"kx2://h/s/7/protolog/last.log", "/s/7/protolog/last.log"},
        {"kx2://h/s/7/snapshot/0.log", "/s/7/snapshot/1.log"},
        {"kx2://h/s/7/protolog/x.log", "/s/7/protolog/x.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        QmLogCapture log;
        EXPECT_EQ(CHostServerGetLog::nextPageUrl(CTransferUrl(QString::fromLatin1(c.from))).getUrl().path(),
            QString::fromLatin1(c.to));
    }
}

// ---- Blob downloads

TEST_F(HostServerProtocolTest, DownloadResumesAndFollowsARedirect)
{
    const QByteArray data = hsBytes(700000, 1);
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/data/d1"), data));
    struct Case
    {
        const char* name;
        int have;
        QmLogPageServer::EFaultKind fault;
        bool useFault;
        QString firstSeek;
    };
    const Case cases[] = {
        {"fresh", 0, QmLogPageServer::eStatus, false, QStringLiteral("0")},
        {"resumed at 300000", 300000, QmLogPageServer::eStatus, false, QStringLiteral("300000")},
        {"redirected blocks", 0, QmLogPageServer::eRedirect, true, QStringLiteral("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.clearFaults();
        if (c.useFault) {
            QmLogPageServer::Fault fault;
            fault.method = QStringLiteral("GET");
            fault.pathPart = QStringLiteral("/spaces/");
            fault.kind = c.fault;
            fault.count = -1;
            server.addFault(fault);
        }
        QTemporaryFile target;
        ASSERT_TRUE(target.open());
        target.write(data.left(c.have));
        ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.downloadBlob(url(QStringLiteral("/data/d1")), &target); }));
        EXPECT_FALSE(lastError);
        target.flush();
        QFile in(target.fileName());
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), data);
        const auto gets = requestsOf(QStringLiteral("GET"));
        ASSERT_FALSE(gets.isEmpty());
        EXPECT_EQ(gets.first().headers.value(QStringLiteral("seek-pos")), c.firstSeek);
    }
}

TEST_F(HostServerProtocolTest, DownloadFaults)
{
    const QByteArray data = hsBytes(300000, 2);
    ASSERT_TRUE(server.writeFile(kHsFolder + QStringLiteral("/data/d2"), data));
    QTemporaryFile target;
    ASSERT_TRUE(target.open());

    // Every answer is cut after 40000 bytes. Whether the network library
    // reports the cut or not, what the target keeps is a true prefix of the
    // blob, and the next job resumes after it.
    QmLogPageServer::Fault drop;
    drop.method = QStringLiteral("GET");
    drop.kind = QmLogPageServer::eDropMidBody;
    drop.dropAfter = 40000;
    drop.count = -1;
    server.addFault(drop);
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.downloadBlob(url(QStringLiteral("/data/d2")), &target); }));
    const qint64 kept = target.size();
    if (lastError) {
        EXPECT_LT(kept, data.size());
    } else {
        EXPECT_EQ(kept, data.size()) << "a cut the library did not report is read on from where it ended";
    }
    {
        target.flush();
        QFile prefix(target.fileName());
        ASSERT_TRUE(prefix.open(QIODevice::ReadOnly));
        EXPECT_EQ(prefix.readAll(), data.left(int(kept)));
    }
    server.clearRequests();
    server.clearFaults();
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.downloadBlob(url(QStringLiteral("/data/d2")), &target); }));
    EXPECT_FALSE(lastError);
    // The network library may send the cut GET once more by itself, late:
    // the resumed read is the one that asks from where the target ends.
    QStringList seekPositions;
    for (const auto& request : requestsOf(QStringLiteral("GET")))
        seekPositions << request.headers.value(QStringLiteral("seek-pos"));
    EXPECT_TRUE(seekPositions.contains(QString::number(kept))) << qPrintable(seekPositions.join(QLatin1Char(' ')));
    target.flush();
    QFile in(target.fileName());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), data);

    // Empty blocks while the total says more is due: a few attempts, then the end.
    QTemporaryFile other;
    ASSERT_TRUE(other.open());
    server.clearRequests();
    QmLogPageServer::Fault lying;
    lying.method = QStringLiteral("GET");
    lying.kind = QmLogPageServer::eEmptyBlock;
    lying.count = -1;
    server.addFault(lying);
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.downloadBlob(url(QStringLiteral("/data/d2")), &other); }));
    EXPECT_TRUE(lastError);
    EXPECT_EQ(requestsOf(QStringLiteral("GET")).size(), 4);

    // An absent blob.
    server.clearFaults();
    ASSERT_TRUE(run([&](CHostServerProtocol& p) { p.downloadBlob(url(QStringLiteral("/data/none")), &other); }));
    EXPECT_TRUE(lastError);
}

// ---- The server as a process of its own

QByteArray hsProcessLine(QProcess& process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(60000))
            return QByteArray();
    }
    return process.readLine().trimmed();
}

TEST(LogPageServerProcess, AppendsAndReadsAcrossProcesses)
{
    QProcess process;
    process.start(QStringLiteral(QM_LOG_PAGE_SERVER), {QStringLiteral("00112233445566778899aabbccddeeff")});
    ASSERT_TRUE(process.waitForStarted(60000));
    const QByteArray portLine = hsProcessLine(process);
    ASSERT_TRUE(portLine.startsWith("port ")) << portLine.constData();
    const QByteArray rootLine = hsProcessLine(process);
    ASSERT_TRUE(rootLine.startsWith("root ")) << rootLine.constData();
    const QString base = QStringLiteral("kx2://7:00112233445566778899aabbccddeeff@127.0.0.1:%1/p/7")
                             .arg(QString::fromLatin1(portLine.mid(5)));

    CHostServerProtocol protocol;
    int finished = 0;
    bool lastError = true;
    QObject::connect(&protocol, &CHostServerProtocol::requestFinished, [&](bool error) {
        ++finished;
        lastError = error;
    });
    // One refused append, told over the control channel, is repeated.
    process.write("fault PUT last.log status 400 1\n");
    ASSERT_EQ(hsProcessLine(process), QByteArray("ok"));
    protocol.uploadMessage("one record", CTransferUrl(base + QStringLiteral("/protolog/last.log")));
    ASSERT_TRUE(qmWaitFor([&] { return finished == 1; }));
    EXPECT_FALSE(lastError);
    QFile page(QString::fromLocal8Bit(rootLine.mid(5)) + QStringLiteral("/p/7/protolog/last.log"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), QByteArray("one record"));

    QTemporaryFile buffer;
    ASSERT_TRUE(buffer.open());
    protocol.pollLog(CTransferUrl(base + QStringLiteral("/protolog/0.log")),
        CTransferUrl(base + QStringLiteral("/protolog/last.log")), &buffer, 4);
    ASSERT_TRUE(qmWaitFor([&] { return finished == 2; }));
    EXPECT_FALSE(lastError);
    buffer.flush();
    EXPECT_EQ(buffer.size(), 6);

    process.write("quit\n");
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
}

} // namespace
