// The blocking host transfer: jobs in a nested loop on worker threads,
// aborts from outside and by a stopping thread, progress to the transfer
// manager, the choice of protocol objects, and the failure tables.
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
#include "transfer/CKX2Protocol.h"
#include "transfer/CTransferManager.h"

namespace {

const CTransferUrl kKx2(QStringLiteral("kx2s://host.example/space/7"));
const CTransferUrl kDav(QStringLiteral("davs://dav.example/spaces/7"));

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
        CKX2Protocol::setDefaultScript({});
        CKX2Protocol::clearAllCalls();
        CHostServerProtocolV3::setDefaultScript({});
        CHostServerProtocolV3::clearAllCalls();
    }
    void TearDown() override
    {
        CKX2Protocol::setDefaultScript({});
        CHostServerProtocolV3::setDefaultScript({});
        spaceManager()->forgetSpace(m_SpaceID);
    }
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
    static bool waitForCall(const QString& part)
    {
        return qmWaitFor([&] {
            for (const QString& call : CKX2Protocol::allCalls())
                if (call.contains(part))
                    return true;
            return false;
        });
    }
};

TEST_F(HostTransferTest, JobRunsInANestedLoopOnAWorker)
{
    for (const bool synchronous : {false, true}) {
        SCOPED_TRACE(synchronous ? "result before the loop" : "result inside the loop");
        CKX2Protocol::CScript script;
        script.m_Synchronous = synchronous;
        CKX2Protocol::setDefaultScript(script);
        bool ok = false;
        ATransfer result;
        ASSERT_TRUE(onWorker([&] {
            CHostTransfer transfer(3);
            ok = transfer.deleteBlobs(kKx2, QStringLiteral("blob-1"), 0, 0);
            result = transfer.getResult();
        }));
        EXPECT_TRUE(ok);
        EXPECT_EQ(result.job, int(ATransfer::eDeleteBlob));
    }
    // A failed result is kept and reported.
    CKX2Protocol::CScript failing;
    failing.m_Results << ATransfer(ATransfer::eNoJob, CHttpStatus(401, 500, QStringLiteral("POST"), QStringLiteral("e")));
    CKX2Protocol::setDefaultScript(failing);
    bool ok = true;
    int status = 0;
    ASSERT_TRUE(onWorker([&] {
        CHostTransfer transfer(3);
        ok = transfer.deleteSpace(kKx2, 0, 0);
        status = transfer.getResult().getStatus().m_HttpStatus;
    }));
    EXPECT_FALSE(ok);
    EXPECT_EQ(status, 500);
}

TEST_F(HostTransferTest, AbortFromAnotherThread)
{
    CKX2Protocol::CScript script;
    script.m_Hang = true;
    CKX2Protocol::setDefaultScript(script);
    std::atomic<CHostTransfer*> running {nullptr};
    std::atomic<int> ok {-1};
    auto* worker = new QmBodyThread([&] {
        CHostTransfer transfer(3);
        running = &transfer;
        ok = transfer.downloadBlob(QStringLiteral("res"), QStringLiteral("blob"), kKx2, CPath(m_Database.path()), 0, 0);
        running = nullptr;
    });
    worker->startThread();
    ASSERT_TRUE(waitForCall(QStringLiteral("downloadBlob blob")));
    ASSERT_TRUE(qmWaitFor([&] { return running.load() != nullptr; }));
    running.load()->abort();
    ASSERT_TRUE(qmWaitFor([&] { return worker->isFinished(); }, 60000));
    EXPECT_EQ(ok.load(), 0);
    delete worker;
}

TEST_F(HostTransferTest, StoppingThreadAbortsItsJob)
{
    CKX2Protocol::CScript script;
    script.m_Hang = true;
    script.m_Progress << qMakePair(qlonglong(1), qlonglong(10));
    CKX2Protocol::setDefaultScript(script);
    std::atomic<int> ok {-1};
    auto* worker = new QmBodyThread([&] {
        CHostTransfer transfer(3);
        ok = transfer.uploadBlob(QStringLiteral("res-up"), CPath(m_Database.path() + QStringLiteral("/blob")), kKx2,
            QByteArray(16, 'm'), 0, 0);
    });
    worker->startThread();
    ASSERT_TRUE(waitForCall(QStringLiteral("uploadBlob blob")));
    worker->exitThread();
    ASSERT_TRUE(qmWaitFor([&] { return worker->isFinished(); }, 60000));
    EXPECT_EQ(ok.load(), 0);
    delete worker;
}

TEST_F(HostTransferTest, ProgressReachesTheManagerOnlyWithAResource)
{
    const QByteArray resource = QByteArray("progress-") + QByteArray::number(QDateTime::currentMSecsSinceEpoch());
    CTransferManager::instance()->downloadStarted(1, m_SpaceID, resource, nullptr);
    CKX2Protocol::CScript script;
    script.m_Progress << qMakePair(qlonglong(5), qlonglong(10));
    CKX2Protocol::setDefaultScript(script);
    ASSERT_TRUE(onWorker([&] {
        CHostTransfer transfer(CHostTransfer::eDownloadProgress);
        transfer.deleteBlobs(kKx2, QStringLiteral("no-resource"), 0, 0);
    }));
    EXPECT_EQ(CTransferManager::instance()->getProgress(resource), -1);
    ASSERT_TRUE(onWorker([&] {
        CHostTransfer transfer(CHostTransfer::eDownloadProgress);
        transfer.downloadBlob(QString::fromLatin1(resource), QStringLiteral("blob"), kKx2, CPath(m_Database.path()), 0, 0);
    }));
    EXPECT_EQ(CTransferManager::instance()->getProgress(resource), 50);
    CTransferManager::instance()->downloadFinished(m_SpaceID, resource, 0, {});
}

TEST_F(HostTransferTest, ProtocolChoice)
{
    m_Space->record().HostProtocolCapability = 1;
    spaceManager()->addSpace(m_Space);
    QmSettingsGuard guard({ESetting::EnableKxpv3});
    settings()->setSetting(ESetting::EnableKxpv3, false);
    const CPath file(m_Database.path() + QStringLiteral("/file"));
    ASSERT_TRUE(onWorker([&] {
        {
            CHostTransfer transfer(0);
            EXPECT_TRUE(transfer.putLog(QString(), file, kKx2, nullptr, 0, m_SpaceID, 1));
            // The object keeps its log protocol for a later publication.
            EXPECT_TRUE(transfer.publishBlob(file, kKx2, QStringLiteral("F1"), QStringLiteral("a.txt"), QByteArray(),
                QString(), QDateTime(), 0, m_SpaceID, 9));
            // A URL of another kind makes new protocol objects.
            EXPECT_TRUE(transfer.deleteBlobs(kDav, QStringLiteral("b1"), 0, m_SpaceID));
            EXPECT_EQ(transfer.getProtocolType(), int(CTransferUrl::eDAV));
            EXPECT_TRUE(transfer.deleteBlobs(kKx2, QStringLiteral("b2"), 0, m_SpaceID));
            EXPECT_EQ(transfer.getProtocolType(), int(CTransferUrl::eKX2));
        }
        {
            // A new object prefers the command protocol for publications.
            CHostTransfer transfer(0);
            EXPECT_TRUE(transfer.publishBlob(file, kKx2, QStringLiteral("F1"), QStringLiteral("a.txt"), QByteArray(),
                QString(), QDateTime(), 0, m_SpaceID, 9));
        }
    }));
    EXPECT_EQ(CKX2Protocol::allCalls(),
        (QStringList {QStringLiteral("CKX2Protocol:putLog"), QStringLiteral("CKX2Protocol:uploadBlob F1/a.txt 1"),
            QStringLiteral("CDAV2:deleteBlob b1 0"), QStringLiteral("CKX2Protocol:deleteBlob b2 0")}));
    EXPECT_EQ(CHostServerProtocolV3::allCalls(), QStringList {QStringLiteral("CHostServerProtocolV3:putPublic a.txt")});
}

TEST_F(HostTransferTest, UnknownUrlTypeFailsAndKeepsTheResult)
{
    CHostTransfer transfer(0);
    const CTransferUrl none(QStringLiteral("ftp://nowhere.example/x"));
    EXPECT_FALSE(transfer.deleteBlobs(none, QStringLiteral("b"), 0, 0));
    EXPECT_FALSE(transfer.getResult().isError());
    EXPECT_TRUE(transfer.getPublicFileUrl(none, QStringLiteral("F"), QStringLiteral("n"), 0, 0, 0).isEmpty());
    EXPECT_TRUE(transfer.createLogPos(none, QStringLiteral("1_2"), 100).isNull());
    // The public URL of a WebDAV Space has the network scheme.
    CHostTransfer dav(0);
    EXPECT_EQ(dav.getPublicFileUrl(kDav, QStringLiteral("F1"), QStringLiteral("a.txt"), CTransferUrl::Unencoded, 0, 0),
        QStringLiteral("https://dav.example/spaces/7/public/F1/a.txt"));
}

TEST_F(HostTransferTest, IsErrorAndLogPositionTables)
{
    struct ErrorCase
    {
        const char* name;
        ATransfer result;
        bool ok;
        bool error;
    };
    const ErrorCase errors[] = {
        {"success", ATransfer(ATransfer::eGetBlob), true, false},
        {"http 500", ATransfer(ATransfer::eGetBlob, CHttpStatus(401, 500, QStringLiteral("GET"), QString())), false, false},
        {"connection refused", ATransfer(ATransfer::eGetBlob, CHttpStatus(1, 0, QStringLiteral("GET"), QString())), false,
            true},
        {"html page",
            ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolUnexpectedHTMLPage, CHttpStatus(0, 200, QString(), QString())),
            false, true},
        {"redirected",
            ATransfer(ATransfer::eGetBlob, ATransfer::eProtocolRedirected, CHttpStatus(0, 302, QString(), QString())),
            false, true},
    };
    for (const ErrorCase& c : errors) {
        SCOPED_TRACE(c.name);
        CKX2Protocol::CScript script;
        script.m_Results << c.result;
        CKX2Protocol::setDefaultScript(script);
        bool ok = !c.ok;
        bool error = !c.error;
        ASSERT_TRUE(onWorker([&] {
            CHostTransfer transfer(0);
            ok = transfer.downloadBlob(QString(), QStringLiteral("b"), kKx2, CPath(m_Database.path()), 0, 0);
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
