// The registered Space creation and deletion on hosting servers, as core's
// Space creation calls it from a worker thread: against the log-page test
// server, and with a URL no protocol speaks.
#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "QmLogCapture.h"
#include "QmLogPageServer.h"
#include "QmTestUtil.h"
#include "core/IHostSpaceTransfer.h"

namespace {

class QmHostSpaceThread : public CBasicThread
{
public:
    explicit QmHostSpaceThread(std::function<void()> body)
        : CBasicThread(QStringLiteral("host-space-test"))
        , m_Body(std::move(body))
    {
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

bool onHostSpaceWorker(const std::function<void()>& body)
{
    auto* thread = new QmHostSpaceThread(body);
    thread->startThread();
    const bool ended = qmWaitFor([&] { return thread->isFinished(); }, 120000);
    if (ended)
        delete thread;
    return ended;
}

} // namespace

TEST(HostSpaceTransferTest, CreatesAndDeletesThroughTheRegisteredHook)
{
    QmLogPageServer server;
    ASSERT_TRUE(server.start());
    IHostSpaceTransfer* host = IHostSpaceTransfer::hook();
    ASSERT_NE(host, nullptr) << "no host transfer registered: every Space creation fails as unreachable";

    CHostCreateSpaceRequest request;
    request.deviceID = 9001;
    request.serverURL = CTransferUrl(
        QStringLiteral("kxp://u:%1@127.0.0.1:%2/").arg(QString::fromLatin1(server.passwordHex())).arg(server.port()));
    request.spaceName = QStringLiteral("Plans \u00e4");
    ATransfer created;
    CTransferUrl spaceURL;
    ASSERT_TRUE(onHostSpaceWorker([&] { created = host->createSpace(request, &spaceURL); }));
    ASSERT_FALSE(created.isError()) << created.getMessageText().toStdString();
    EXPECT_EQ(spaceURL.getType(), int(CTransferUrl::eKX2));
    EXPECT_EQ(server.newSpaceTitles(), QStringList {request.spaceName});

    ATransfer deleted;
    ASSERT_TRUE(onHostSpaceWorker([&] { deleted = host->deleteSpace(spaceURL); }));
    EXPECT_FALSE(deleted.isError()) << deleted.getMessageText().toStdString();

    // A server no protocol speaks is a failure with a result, never a
    // success without a URL.
    request.serverURL = CTransferUrl(QStringLiteral("ftp://127.0.0.1:1/"));
    spaceURL = CTransferUrl();
    ATransfer refused;
    ASSERT_TRUE(onHostSpaceWorker([&] {
        QmLogCapture quiet;
        refused = host->createSpace(request, &spaceURL);
    }));
    EXPECT_TRUE(refused.isError());
    EXPECT_TRUE(spaceURL.isEmpty());
}
