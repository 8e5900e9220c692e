// The blocking host transfer against the log-page test server: jobs in a
// nested loop on worker threads,
// aborts from outside and by a stopping thread, progress to the transfer
// manager, the choice of protocol objects, and the failure tables.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "CSettings.h"
#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "TransferTestUtil.h"
#include "core/CSpaceManager.h"
#include "transfer/CHostServerProtocolV3.h"
#include "transfer/CHostTransfer.h"
#include "QmLogPageServer.h"
#include "transfer/CKX2Protocol.h"
#include "transfer/CLogMessage.h"
#include "transfer/CTransferManager.h"

namespace {

const CTransferUrl kDav(QStringLiteral("davs://dav.example/spaces/7"));
const QString kBlobFolder = QStringLiteral("/spaces/s1/7/data/");

// A loopback port that refuses every connection (bound, never listening): a
// server that is not there, without a name lookup that could outlive the test
// on a resolver thread.
class QmRefusingPort
{
public:
    QmRefusingPort()
    {
        m_Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_Fd >= 0 && ::bind(m_Fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::getsockname(m_Fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_Port = ntohs(address.sin_port);
    }
    ~QmRefusingPort()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
    }
    QmRefusingPort(const QmRefusingPort&) = delete;
    QmRefusingPort& operator=(const QmRefusingPort&) = delete;

    quint16 port() const { return m_Port; }

private:
    int m_Fd = -1;
    quint16 m_Port = 0;
};

// Runs a body on a thread of the program's own kind and waits for it.
class QmBodyThread : public CBasicThread
{
public:
    explicit QmBodyThread(std::function<void()> body)
        : CBasicThread(QStringLiteral("host-transfer-test"))
        , m_Body(std::move(body))
    {
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

class HostTransferTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        ASSERT_TRUE(m_Server.start());
    }
    void TearDown() override
    {
        spaceManager()->forgetSpace(m_SpaceID);
    }
    CTransferUrl kx2() const { return CTransferUrl(m_Server.spaceUrl(QStringLiteral("/spaces/s1"), QStringLiteral("7"))); }
    // Runs body on a worker thread; true when it ended in time.
    static bool onWorker(const std::function<void()>& body)
    {
        auto* thread = new QmBodyThread(body);
        thread->startThread();
        const bool ended = qmWaitFor([&] { return thread->isFinished(); }, 60000);
        if (ended)
            delete thread;
        return ended;
    }
    bool requested(const QString& method, const QString& pathPart) const
    {
        for (const auto& request : m_Server.requests())
            if (request.method == method && request.path.contains(pathPart))
                return true;
        return false;
    }
    void stall(const QString& method)
    {
        QmLogPageServer::Fault fault;
        fault.method = method;
        fault.kind = QmLogPageServer::eStall;
        m_Server.addFault(fault);
    }

    QmLogPageServer m_Server;
};

TEST_F(HostTransferTest, JobRunsInANestedLoopOnAWorker)
{
    ASSERT_TRUE(m_Server.writeFile(kBlobFolder + QStringLiteral("blob-1"), "x"));
    bool ok = false;
    ATransfer result;
    ASSERT_TRUE(onWorker([&] {
        CHostTransfer transfer(3);
        ok = transfer.deleteBlobs(kx2(), QStringLiteral("blob-1"), 0, 0);
        result = transfer.getResult();
    }));
    EXPECT_TRUE(ok);
    EXPECT_EQ(result.job, int(ATransfer::eDeleteBlob));
    EXPECT_FALSE(m_Server.exists(kBlobFolder + QStringLiteral("blob-1")));

    // A job that ends inside the call that starts it (nothing to send).
    const CPath shortName(m_Database.path() + QStringLiteral("/short"));
    ASSERT_TRUE(qmWriteFile(shortName.toString(), "m"));
    ASSERT_TRUE(onWorker([&] {
        QmLogCapture quiet;
        CHostTransfer transfer(3);
        ok = transfer.putLog(QString(), shortName, kx2(), transfer.createLogPos(kx2(), QStringLiteral("0_0"), 0), 0, 0, 1);
        result = transfer.getResult();
    }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(result.protocolError, int(ATransfer::eProtocolReadingSource));

    // A failed result is kept and reported.
    QmLogPageServer::Fault fault;
    fault.method = QStringLiteral("POST");
    fault.pathPart = QStringLiteral("/spaces/s1/7");
    fault.status = 500;
    fault.count = -1;
    m_Server.addFault(fault);
    int status = 0;
    ASSERT_TRUE(onWorker([&] {
        QmLogCapture quiet;
        CHostTransfer transfer(3);
        ok = transfer.deleteSpace(kx2(), 0, 0);
        status = transfer.getResult().getStatus().m_HttpStatus;
    }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(status, 500);
}

TEST_F(HostTransferTest, AbortFromAnotherThread)
{
    ASSERT_TRUE(m_Server.writeFile(kBlobFolder + QStringLiteral("blob"), "x"));
    stall(QStringLiteral("GET"));
    std::atomic<CHostTransfer*> running {nullptr};
    std::atomic<int> ok {-1};
    auto* worker = new QmBodyThread([&] {
        CHostTransfer transfer(3);
        running = &transfer;
        ok = transfer.downloadBlob(QStringLiteral("res"), QStringLiteral("blob"), kx2(), CPath(m_Database.path()), 0, 0);
        running = nullptr;
    });
    worker->startThread();
    ASSERT_TRUE(qmWaitFor([&] { return requested(QStringLiteral("GET"), QStringLiteral("data/blob")); }));
    ASSERT_TRUE(qmWaitFor([&] { return running.load() != nullptr; }));
    running.load()->abort();
    ASSERT_TRUE(qmWaitFor([&] { return worker->isFinished(); }, 60000));
    EXPECT_EQ(ok.load(), 0);
    delete worker;
}

TEST_F(HostTransferTest, StoppingThreadAbortsItsJob)
{
    const CPath source(m_Database.path() + QStringLiteral("/blob"));
    ASSERT_TRUE(qmWriteFile(source.toString(), QByteArray(2000000, 'b')));
    QSemaphore entered;
    QSemaphore stopped;
    std::atomic<int> ok {-1};
    auto* worker = new QmBodyThread([&] {
        entered.release();
        stopped.acquire();
        CHostTransfer transfer(3);
        ok = transfer.uploadBlob(QStringLiteral("res-up"), source, kx2(), QByteArray(16, 'm'), 0, 0);
    });
    worker->startThread();
    entered.acquire();
    // The job starts on a thread that is being stopped: it ends without the blob.
    worker->exitThread();
    stopped.release();
    ASSERT_TRUE(qmWaitFor([&] { return worker->isFinished(); }, 60000));
    EXPECT_EQ(ok.load(), 0);
    EXPECT_NE(m_Server.readFile(kBlobFolder + QStringLiteral("blob")).size(), 2000000);
    delete worker;
}

TEST_F(HostTransferTest, ProgressReachesTheManagerOnlyWithAResource)
{
    const QByteArray resource = QByteArray("progress-") + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    CTransferManager::instance()->downloadStarted(1, m_SpaceID, resource, nullptr);
    ASSERT_TRUE(m_Server.writeFile(kBlobFolder + QStringLiteral("blob"), QByteArray(600000, 'p')));
    ASSERT_TRUE(onWorker([&] {
        CHostTransfer transfer(CHostTransfer::eDownloadProgress);
        transfer.downloadBlob(QString(), QStringLiteral("blob"), kx2(), CPath(m_Database.path() + QStringLiteral("/a")),
            0, 0);
    }));
    EXPECT_EQ(CTransferManager::instance()->getProgress(resource), -1);
    ASSERT_TRUE(onWorker([&] {
        CHostTransfer transfer(CHostTransfer::eDownloadProgress);
        EXPECT_TRUE(transfer.downloadBlob(QString::fromLatin1(resource), QStringLiteral("blob"), kx2(),
            CPath(m_Database.path() + QStringLiteral("/b")), 0, 0));
    }));
    EXPECT_EQ(CTransferManager::instance()->getProgress(resource), 100);
    CTransferManager::instance()->downloadFinished(m_SpaceID, resource, 0, {});
}

TEST_F(HostTransferTest, ProtocolChoice)
{
    m_Space->record().HostProtocolCapability = 1;
    spaceManager()->addSpace(m_Space);
    QmSettingsGuard guard({ESetting::EnableKxpv3});
    settings()->setSetting(ESetting::EnableKxpv3, false);
    const QString globalID = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
    const CPath message(m_Database.path() + QLatin1Char('/') + globalID);
    ASSERT_TRUE(qmWriteFile(message.toString(), "message"));
    const CPath file(m_Database.path() + QStringLiteral("/file"));
    ASSERT_TRUE(qmWriteFile(file.toString(), "published"));
    ASSERT_TRUE(m_Server.writeFile(kBlobFolder + QStringLiteral("b2"), "x"));
    const CTransferUrl url = kx2();
    const QmRefusingPort refusing;
    ASSERT_NE(refusing.port(), 0);
    const CTransferUrl absentDav(QStringLiteral("davs://127.0.0.1:%1/spaces/7").arg(refusing.port()));
    ASSERT_TRUE(onWorker([&] {
        QmLogCapture quiet;
        {
            CHostTransfer transfer(0);
            EXPECT_TRUE(transfer.putLog(QString(), message, url, transfer.createLogPos(url, QStringLiteral("0_0"), 0), 0,
                m_SpaceID, 1));
            // The object keeps its log protocol for a later publication.
            EXPECT_TRUE(transfer.publishBlob(file, url, QStringLiteral("F1"), QStringLiteral("a.txt"), QByteArray(),
                QString(), QDateTime(), 0, m_SpaceID, 9));
            // A URL of another kind makes new protocol objects (WebDAV is not there yet).
            EXPECT_FALSE(transfer.deleteBlobs(absentDav, QStringLiteral("b1"), 0, m_SpaceID));
            EXPECT_EQ(transfer.getProtocolType(), int(CTransferUrl::eDAV));
            EXPECT_TRUE(transfer.deleteBlobs(url, QStringLiteral("b2"), 0, m_SpaceID));
            EXPECT_EQ(transfer.getProtocolType(), int(CTransferUrl::eKX2));
        }
        {
            // A new object prefers the command protocol for publications
            // (which this log-page server does not speak).
            CHostTransfer transfer(0);
            EXPECT_FALSE(transfer.publishBlob(file, url, QStringLiteral("F1"), QStringLiteral("b.txt"), QByteArray(),
                QString(), QDateTime(), 0, m_SpaceID, 9));
        }
    }));
    EXPECT_EQ(m_Server.readFile(QStringLiteral("/spaces/s1/7/protolog/last.log")),
        CLogMessage::serialize(globalID.toLatin1(), "message"));
    EXPECT_EQ(m_Server.readFile(QStringLiteral("/spaces/s1/7/public/F1/a.txt")), QByteArray("published"));
    EXPECT_FALSE(m_Server.exists(kBlobFolder + QStringLiteral("b2")));
    EXPECT_FALSE(m_Server.exists(QStringLiteral("/spaces/s1/7/public/F1/b.txt")));
    EXPECT_TRUE(requested(QStringLiteral("GET"), QStringLiteral("/lenpub/file/b.txt/")));
}

TEST_F(HostTransferTest, UnknownUrlTypeFailsAndKeepsTheResult)
{
    CHostTransfer transfer(0);
    const CTransferUrl none(QStringLiteral("ftp://nowhere.example/x"));
    EXPECT_FALSE(transfer.deleteBlobs(none, QStringLiteral("b"), 0, 0));
    EXPECT_FALSE(transfer.getResult().isError());
    EXPECT_TRUE(transfer.getPublicFileUrl(none, QStringLiteral("F"), QStringLiteral("n"), 0, 0, 0).isEmpty());
    EXPECT_TRUE(transfer.createLogPos(none, QStringLiteral("1_2"), 100).isNull());
    // Published blobs do not exist on WebDAV: a WebDAV Space has no public URL.
    CHostTransfer dav(0);
    EXPECT_TRUE(dav.getPublicFileUrl(kDav, QStringLiteral("F1"), QStringLiteral("a.txt"), CTransferUrl::Unencoded, 0, 0)
                    .isEmpty());
}

TEST_F(HostTransferTest, IsErrorAndLogPositionTables)
{
    // Real answers: a stored blob, a server error and a server that is gone.
    QmLogPageServer gone;
    ASSERT_TRUE(gone.start());
    const CTransferUrl goneUrl(gone.spaceUrl(QStringLiteral("/spaces/s1"), QStringLiteral("7")));
    gone.stop();
    ASSERT_TRUE(m_Server.writeFile(kBlobFolder + QStringLiteral("b"), "x"));
    struct ErrorCase
    {
        const char* name;
        int faultStatus; // 0: none
        bool serverGone;
        bool ok;
        bool error;
    };
    const ErrorCase errors[] = {
        {"success", 0, false, true, false},
        {"http 500", 500, false, false, false},
        {"connection refused", 0, true, false, true},
    };
    for (const ErrorCase& c : errors) {
        SCOPED_TRACE(c.name);
        m_Server.clearFaults();
        if (c.faultStatus != 0) {
            QmLogPageServer::Fault fault;
            fault.method = QStringLiteral("GET");
            fault.status = c.faultStatus;
            fault.count = -1;
            m_Server.addFault(fault);
        }
        bool ok = !c.ok;
        bool error = !c.error;
        ASSERT_TRUE(onWorker([&] {
            QmLogCapture quiet;
            CHostTransfer transfer(0);
            ok = transfer.downloadBlob(QString(), QStringLiteral("b"), c.serverGone ? goneUrl : kx2(),
                CPath(m_Database.path() + QStringLiteral("/d")), 0, 0);
            error = transfer.isError();
        }));
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(error, c.error);
    }
    struct PosCase
    {
        const char* a;
        const char* b;
        bool less;
    };
    const PosCase positions[] = {
        {"", "0_5", true}, {"3_0", "2_900", false}, {"", "", false}, {"2_900", "3_0", true}, {"4_1", "4_1", false}};
    for (const PosCase& c : positions)
        EXPECT_EQ(CHostTransfer::isLogPosLess(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.less)
            << c.a << " < " << c.b;
}

} // namespace
