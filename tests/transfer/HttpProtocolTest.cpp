// The HTTP job machine: attempts and their limits, resumed and block-wise
// blob downloads, halving on 416, truncation of wrong data, stalls.
#include <QBuffer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "CSettings.h"
#include "QmLogCapture.h"
#include "QmScriptedHttpServer.h"
#include "TransferTestUtil.h"
#include "transfer/CHttpProtocol.h"

namespace {

// Fills a blob whose bytes depend on their offset, so that a block written twice, left out or put
// in the wrong place changes the comparison. The i / 251 term breaks the repetition every 256
// bytes that i * 7 alone would have: byte 0 is 0, while byte 256 is 1 and byte 256000 is 251.
QByteArray blobBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

class HttpProtocolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        QObject::connect(protocol.get(), &CHttpProtocol::requestFinished, [this](bool error) {
            ++finished;
            lastError = error;
        });
        // A short limit lets a silent server end an attempt quickly; tests that need another limit
        // pass it to download().
        protocol->engine()->setProgressTimeout(400);
    }
    CTransferUrl url(const QString& path) const
    {
        return CTransferUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.port()) + path);
    }
    // `finished` counts ends and is not reset here. A test that starts a second job must set it to
    // 0 first, or this returns at once with the first job's outcome.
    bool waitFinished() { return qmWaitFor([&] { return finished > 0; }); }
    // Holds one entry per request in order of arrival; a request without a Range header gives an
    // empty string.
    QStringList ranges() const
    {
        QStringList list;
        for (const auto& r : server.requests())
            list << r.headers.value(QStringLiteral("range"));
        return list;
    }
    // The network library sends a GET again by itself when the connection it
    // reused was closed under it; the job asked for each block once.
    QStringList distinctRanges() const
    {
        // Only neighbouring repeats are merged: A, A, B becomes A, B, but A, B, A stays as it is,
        // so a job that went back to an earlier block is still noticed.
        QStringList list;
        for (const QString& range : ranges())
            if (list.isEmpty() || list.last() != range)
                list << range;
        return list;
    }

    // Members are destroyed in reverse order, so the protocol goes before the server it talks to,
    // and this guard goes last.
    QmSettingsGuard guard {{ESetting::UseBlocks, ESetting::BlockSize}};
    QmScriptedHttpServer server;
    std::unique_ptr<CHttpProtocol> protocol = std::make_unique<CHttpProtocol>();
    int finished = 0;
    bool lastError = false;
};

struct AttemptCase
{
    const char* name;
    bool post;
    int status;
    int requests;
    bool error;
};

TEST_F(HttpProtocolTest, AttemptsFollowTheStatus)
{
    // The count covers all attempts, the first included, and four is the limit. Whether a failure
    // is repeated depends on the status: 503 on a post and 404 on a get end the job at once, while
    // 400 and 409 use up all four attempts.
    const AttemptCase cases[] = {
        {"post 503 is fatal at once", true, 503, 1, true},
        {"post 400 runs four times", true, 400, 4, true},
        {"post 200 succeeds", true, 200, 1, false},
        {"get 404 is not repeated", false, 404, 1, true},
        {"get 409 runs four times", false, 409, 4, true},
        {"get 200 succeeds", false, 200, 1, false},
    };
    // The server's count runs on through all rows, so each row is measured from where the previous
    // one ended.
    int before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.script(QStringLiteral("/job"), QmScriptedHttpServer::reply(c.status, "answer"));
        finished = 0;
        if (c.post)
            protocol->post("body", url(QStringLiteral("/job")));
        else
            protocol->download(url(QStringLiteral("/job")));
        ASSERT_TRUE(waitFinished());
        EXPECT_EQ(lastError, c.error);
        EXPECT_EQ(server.requestCount() - before, c.requests);
        // There is one result per attempt, and only those of the latest job: the same protocol
        // object runs all six rows, yet the size matches the row's own count. Posts are also
        // reported under the job number asked for here.
        const QList<ATransfer> results = protocol->getResults(ATransfer::eGetBlob);
        ASSERT_EQ(results.size(), c.requests);
        EXPECT_EQ(results.first().job, int(ATransfer::eGetBlob));
        EXPECT_EQ(results.last().httpStatus, c.status);
        if (c.post) {
            EXPECT_EQ(server.requests().last().body, QByteArray("body"));
        }
        before = server.requestCount();
    }
}

TEST_F(HttpProtocolTest, DownloadIntoMemoryKeepsTheRange)
{
    QmScriptedHttpServer::Script blob = QmScriptedHttpServer::reply(200, blobBytes(1000));
    blob.rangeBlob = true;
    server.script(QStringLiteral("/blob"), blob);
    // Start 100 and length 50 ask for bytes 100 to 149, and only those 50 end up in memory.
    protocol->download(url(QStringLiteral("/blob")), CHTTPImpl::CDownloadRange {100, 50});
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(lastError);
    EXPECT_EQ(protocol->readAll(), blobBytes(1000).mid(100, 50));
    EXPECT_EQ(ranges(), QStringList {QStringLiteral("bytes=100-149")});
}

TEST_F(HttpProtocolTest, StalledBlobResumesWhereItStopped)
{
    QmScriptedHttpServer::Script blob = QmScriptedHttpServer::reply(200, blobBytes(1000));
    blob.rangeBlob = true;
    // The body stops after 600 of 1000 bytes, and only on the first request, so the second one can
    // complete.
    blob.fault = QmScriptedHttpServer::eStallMidBody;
    blob.faultAfter = 600;
    blob.faultCount = 1;
    server.script(QStringLiteral("/blob"), blob);
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    protocol->download(url(QStringLiteral("/blob")), &device, 400);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(lastError);
    EXPECT_EQ(device.data(), blobBytes(1000));
    // The first request asks for the whole blob without a range. The 600 bytes received are kept,
    // and the second request begins at 600 and ends at 999, the last byte of the 1000.
    EXPECT_EQ(ranges(), (QStringList {QString(), QStringLiteral("bytes=600-999")}));
    EXPECT_EQ(protocol->getResults(0).size(), 2);
}

TEST_F(HttpProtocolTest, BlocksOfTheConfiguredSize)
{
    ASSERT_TRUE(settings()->setSetting(ESetting::UseBlocks, true));
    ASSERT_TRUE(settings()->setSetting(ESetting::BlockSize, 256000));
    QmScriptedHttpServer::Script blob = QmScriptedHttpServer::reply(200, blobBytes(600000));
    blob.rangeBlob = true;
    server.script(QStringLiteral("/blob"), blob);
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    // The spy is attached before the job starts so that it misses no progress signal.
    QSignalSpy progress(protocol.get(), &CHttpProtocol::downloadProgress);
    protocol->download(url(QStringLiteral("/blob")), &device);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(lastError);
    EXPECT_EQ(device.data(), blobBytes(600000));
    // Two full blocks cover 512000 bytes and leave 88000. The last range stops at 599999 because
    // the server reported the total; otherwise it would run a full block length.
    EXPECT_EQ(ranges(), (QStringList {QStringLiteral("bytes=0-255999"), QStringLiteral("bytes=256000-511999"),
                            QStringLiteral("bytes=512000-599999")}));
    EXPECT_EQ(protocol->getResults(0).size(), 3);
    ASSERT_FALSE(progress.isEmpty());
    // Progress counts the whole blob, not the block.
    EXPECT_EQ(progress.last().at(0).toLongLong(), 600000);
    EXPECT_EQ(progress.last().at(1).toLongLong(), 600000);
}

TEST_F(HttpProtocolTest, RangeNotSatisfiableHalvesTheBlock)
{
    ASSERT_TRUE(settings()->setSetting(ESetting::UseBlocks, true));
    ASSERT_TRUE(settings()->setSetting(ESetting::BlockSize, 256000));
    QmScriptedHttpServer::Script blob = QmScriptedHttpServer::reply(200, blobBytes(200000));
    blob.rangeBlob = true;
    // With the total hidden, the job cannot shorten its requests to the 200000 bytes there are.
    // 256000 is refused as longer than 128000 and halved once. The halved size is kept for the
    // next block, which brings the remaining 72000 bytes and, being short, ends the download.
    blob.reportTotal = false;
    blob.maxRange = 128000;
    server.script(QStringLiteral("/blob"), blob);
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    protocol->download(url(QStringLiteral("/blob")), &device);
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(lastError);
    EXPECT_EQ(device.data(), blobBytes(200000));
    EXPECT_EQ(distinctRanges(), (QStringList {QStringLiteral("bytes=0-255999"), QStringLiteral("bytes=0-127999"),
                            QStringLiteral("bytes=128000-255999")}));
}

TEST_F(HttpProtocolTest, DeviceWithMoreThanTheBlobIsTruncated)
{
    QmScriptedHttpServer::Script blob = QmScriptedHttpServer::reply(200, blobBytes(1000));
    blob.rangeBlob = true;
    server.script(QStringLiteral("/blob"), blob);
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    // The device already holds 1200 bytes, more than the whole blob of 1000, so they cannot be its
    // beginning. The job fails after one request and empties the device instead of leaving the
    // wrong data there.
    device.write(QByteArray(1200, 'w'));
    protocol->download(url(QStringLiteral("/blob")), &device);
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(lastError);
    EXPECT_TRUE(device.data().isEmpty());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(HttpProtocolTest, ServerStallingWithoutDataEndsTheJob)
{
    // Headers come, the body never: every block ends in a time-out that
    // adds no byte, so each retry costs an attempt.
    QmScriptedHttpServer::Script blob = QmScriptedHttpServer::reply(200, blobBytes(1000));
    blob.rangeBlob = true;
    blob.reportTotal = false;
    blob.fault = QmScriptedHttpServer::eStallMidBody;
    blob.faultAfter = 0;
    server.script(QStringLiteral("/blob"), blob);
    QBuffer device;
    device.open(QIODevice::ReadWrite);
    protocol->download(url(QStringLiteral("/blob")), &device, 400);
    // A fifth request also ends the wait, so a job that retried without limit fails on the count
    // below and does not use up the long time-out.
    ASSERT_TRUE(qmWaitFor([&] { return finished > 0 || server.requestCount() > 4; }, 60000));
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(lastError);
    EXPECT_EQ(server.requestCount(), 4);
    EXPECT_TRUE(device.data().isEmpty());
}

TEST_F(HttpProtocolTest, NullDeviceFailsWithoutARequest)
{
    // The cast selects the overload that takes a device.
    protocol->download(url(QStringLiteral("/blob")), static_cast<QIODevice*>(nullptr));
    // Checked without waiting: the end is signalled from within download() itself.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(lastError);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(protocol->isRunning());
}

TEST_F(HttpProtocolTest, DeletingDuringARequestAbortsIt)
{
    QmScriptedHttpServer::Script stall;
    stall.fault = QmScriptedHttpServer::eStall;
    server.script(QStringLiteral("/stall"), stall);
    // The long time-out keeps the stalled request alive until the object is deleted; the fixture's
    // 400 could end it first.
    protocol->download(url(QStringLiteral("/stall")), CHTTPImpl::CDownloadRange(), 600000);
    ASSERT_TRUE(qmWaitFor([&] { return server.requestCount() == 1; }));
    // Capturing starts once the server has the request, so the messages checked come from the
    // deletion.
    QmLogCapture log(QmLogCapture::eAdmitAll);
    protocol.reset();
    EXPECT_TRUE(log.contains(QStringLiteral("killing current network request to")));
    EXPECT_FALSE(log.contains(QStringLiteral("ASSERT:")));
    // Deleting the protocol drops the job without signalling its end.
    EXPECT_EQ(finished, 0);
}

TEST_F(HttpProtocolTest, NewJobAfterTheLastOneEnded)
{
    server.script(QStringLiteral("/a"), QmScriptedHttpServer::reply(200, "first"));
    server.script(QStringLiteral("/b"), QmScriptedHttpServer::reply(200, "second"));
    protocol->download(url(QStringLiteral("/a")));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(protocol->readAll(), QByteArray("first"));
    finished = 0;
    protocol->download(url(QStringLiteral("/b")));
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(protocol->readAll(), QByteArray("second"));
    // The results of the first job are gone once the second one starts, just as readAll() above
    // returns only the second body.
    EXPECT_EQ(protocol->getResults(0).size(), 1);
}

TEST_F(HttpProtocolTest, RedirectLeftByTheLastJobIsNotFollowed)
{
    // The first job ends on a redirection it gave up following; the engine
    // still holds that reply when the next job starts.
    server.script(QStringLiteral("/loop"),
        QmScriptedHttpServer::reply(302, "moved", {{QStringLiteral("Location"), QStringLiteral("/loop")}}));
    server.script(QStringLiteral("/ok"), QmScriptedHttpServer::reply(200, "fine"));
    protocol->download(url(QStringLiteral("/loop")));
    ASSERT_TRUE(waitFinished());
    EXPECT_TRUE(lastError);
    finished = 0;
    protocol->download(url(QStringLiteral("/ok")));
    ASSERT_TRUE(waitFinished());
    EXPECT_FALSE(lastError);
    EXPECT_EQ(protocol->readAll(), QByteArray("fine"));
    // Had the held redirection been followed after the new job began, the last target would be
    // "/loop".
    EXPECT_EQ(server.requests().last().target, QStringLiteral("/ok"));
}

} // namespace
