// Which protocol a host transfer object speaks for a Space: the first
// request that names a Space decides. A transfer-out run that sends only a
// message asks for the log position first (no Space given): the message
// must still go as a command where the Space's server speaks it.
#include <QDir>
#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "CSettings.h"
#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "QmLogPageServer.h"
#include "QmTestUtil.h"
#include "QmV3Server.h"
#include "TransferTestUtil.h"
#include "core/CSpaceManager.h"
#include "transfer/CHostTransfer.h"

namespace {

class QmProtocolChoiceThread : public CBasicThread
{
public:
    explicit QmProtocolChoiceThread(std::function<void()> body)
        : CBasicThread(QStringLiteral("protocol-choice-test"))
        , m_Body(std::move(body))
    {
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

class HostTransferProtocolChoiceTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        ASSERT_TRUE(m_Store.start());
        ASSERT_TRUE(m_V3.start());
        m_V3.addSpace(41, "pw41", QStringLiteral("/spaces/41"));
        m_Space->record().SpaceURL =
            CTransferUrl(QStringLiteral("kxp://41:pw41@127.0.0.1:%1/spaces/41").arg(m_V3.port()));
        m_Space->record().HostProtocolCapability = 1;
        settings()->setSetting(ESetting::EnableKxpv3, true);
        spaceManager()->addSpace(m_Space);
        // A message file is named after its global ID.
        m_Message = m_Dir.filePath(QStringLiteral("MSG00000000000000000000000000001"));
        ASSERT_TRUE(qmWriteFile(m_Message, QByteArray("an encrypted message")));
    }
    void TearDown() override { spaceManager()->forgetSpace(m_SpaceID); }

    // Runs a body on a worker thread, as the tasks do, and waits for it.
    static void onWorker(std::function<void()> body)
    {
        auto* thread = new QmProtocolChoiceThread(std::move(body));
        thread->startThread();
        EXPECT_TRUE(qmWaitFor([&] { return thread->isFinished(); }, 120000));
        delete thread;
    }

    QmLogPageServer m_Store;
    QmV3Server m_V3 {m_Store};
    QmTestDir m_Dir;
    QString m_Message;
    QmSettingsGuard m_Settings {{ESetting::EnableKxpv3}};
};

TEST_F(HostTransferProtocolChoiceTest, AMessageAfterALogPositionGoesAsACommand)
{
    QmLogCapture log;
    const CTransferUrl url = m_Space->getSpaceURL();
    bool sent = false;
    onWorker([&] {
        CHostTransfer transfer(CHostTransfer::eUploadProgress);
        const auto position = transfer.createLogPos(url, QStringLiteral("0_0"), 100);
        ASSERT_TRUE(position);
        sent = transfer.putLog(QString(), CPath(m_Message), url, position, 0, m_SpaceID, 1);
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(m_V3.requests(QStringLiteral("putlog")).size(), 1);
    EXPECT_FALSE(m_Store.readFile(QStringLiteral("/spaces/41/protolog/v3.log")).isEmpty());
}

} // namespace
