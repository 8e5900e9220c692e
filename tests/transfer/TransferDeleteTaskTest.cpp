// The transfer-delete task against real servers: the log-page test server and
// the command-protocol test server on its store. Rows go only after the server
// confirmed them, failures back off, rows of unknown kinds never make the task
// spin.
#include <QDateTime>
#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "CSettings.h"
#include "MessageTestUtil.h"
#include "QmLogCapture.h"
#include "QmLogPageServer.h"
#include "QmV3Server.h"
#include "RegServerCom/CRegServer.h"
#include "TransferTestUtil.h"
#include "V3TestUtil.h"
#include "app/CStartUp.h"
#include "core/CSpaceManager.h"
#include "core/CTaskManager.h"
#include "core/CTaskQueueInfo.h"
#include "transfer/CTransferDeleteTask.h"

namespace {

// Runs a body on a thread of the program's own kind and waits for it.
class QmDeleteTaskThread : public CBasicThread
{
public:
    explicit QmDeleteTaskThread(std::function<void()> body)
        : CBasicThread(QStringLiteral("delete-task-test"))
        , m_Body(std::move(body))
    {
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

class TransferDeleteTaskTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        MessageDatabaseFixture::SetUp();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        regServer()->setAccountDisabled(false);
        regServer()->setDeviceWipedOut(false);
        taskManager()->createQueues();
        ASSERT_TRUE(m_Store.start());
        ASSERT_TRUE(m_V3.start());
        m_V3.addSpace(41, "pw41", QStringLiteral("/spaces/41"));
        CSpaceRecord& r = m_Space->record();
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ErrorFlags = 0;
        useLogPages();
        spaceManager()->addSpace(m_Space);
    }
    void TearDown() override
    {
        CTask::cancelAll();
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            m_Space->task(slot)->detach();
        spaceManager()->forgetSpace(m_SpaceID);
        taskManager()->createQueues();
    }
    void useLogPages()
    {
        m_Space->record().SpaceURL = CTransferUrl(m_Store.spaceUrl(QStringLiteral("/spaces/s1"), QStringLiteral("7")));
        m_Space->record().HostProtocolCapability = 0;
        m_Folder = QStringLiteral("/spaces/s1/7");
    }
    void useCommands()
    {
        m_Space->record().SpaceURL = CTransferUrl(QStringLiteral("kxp://41:pw41@127.0.0.1:%1/spaces/41").arg(m_V3.port()));
        m_Space->record().HostProtocolCapability = 1;
        settings()->setSetting(ESetting::EnableKxpv3, true);
        m_Folder = QStringLiteral("/spaces/41");
    }
    void queue(int type, const QByteArray& resource, const QByteArray& event = QByteArray())
    {
        static int s_Unique = 0;
        ASSERT_TRUE(CDBAPI().insertTransferDelete(m_SpaceID, type, resource, event, QByteArray::number(++s_Unique)));
    }
    QList<QByteArray> rows() const
    {
        QList<QByteArray> resources;
        CDBQuery query = CDBAPI().getTransfersDeleteOfSpace(m_SpaceID);
        while (query.next())
            resources << query.value(QStringLiteral("ResourceID")).toByteArray();
        return resources;
    }
    static QByteArray unpublishEvent(const QByteArray& globalID, const QString& name)
    {
        CEvent event = qmMessageEvent(CEventType::ET_SetPublishData, QString());
        event.setPublishData.setVersionGlobalID(globalID);
        event.setPublishData.setPublishName(name);
        event.setPublishData.setUnPublished();
        return qmEventRecord(event);
    }
    // One run on a worker thread; the delay it asked for (-1: none, 0: at once).
    qint64 runOnce()
    {
        CTransferDeleteTask task(m_SpaceID);
        CTaskQueueInfo asked;
        auto* thread = new QmDeleteTaskThread([&] {
            task.detach();
            const CTaskMutexHolderPtr holder = task.beginRun();
            task.prepare();
            task.performTask();
            asked = task.pendingInfo();
            task.finishRun();
        });
        thread->startThread();
        EXPECT_TRUE(qmWaitFor([&] { return thread->isFinished(); }, 120000));
        delete thread;
        if (asked.isNull())
            return -1;
        return asked.getExecTime() == 0 ? 0 : asked.getExecTime() - QDateTime::currentMSecsSinceEpoch();
    }

    QmLogPageServer m_Store;
    QmV3Server m_V3 {m_Store};
    QString m_Folder;
    QmSettingsGuard m_Settings {{ESetting::EnableKxpv3}};
};

TEST_F(TransferDeleteTaskTest, RowsGoOnlyAfterTheServerConfirmed)
{
    QmLogCapture log;
    for (const bool commands : {false, true}) {
        commands ? useCommands() : useLogPages();
        for (const char* blob : {"b1", "b2", "b3"}) {
            ASSERT_TRUE(m_Store.writeFile(m_Folder + "/data/" + blob, "x"));
            queue(CTransferDeleteTask::eDeleteBlob, blob);
        }
        EXPECT_EQ(runOnce(), 0) << commands;
        EXPECT_TRUE(rows().isEmpty()) << commands;
        for (const char* blob : {"b1", "b2", "b3"})
            EXPECT_FALSE(m_Store.exists(m_Folder + "/data/" + blob)) << commands << blob;
        // Nothing left: the next run waits five minutes.
        const qint64 idle = runOnce();
        EXPECT_GT(idle, 250000) << commands;
        EXPECT_LE(idle, CTransferDeleteTask::kIdleDelayMs) << commands;
    }
    EXPECT_EQ(m_V3.requests(QStringLiteral("delblob")).size(), 3);
}

TEST_F(TransferDeleteTaskTest, FailureKeepsTheRowAndBacksOff)
{
    QmLogCapture log;
    for (const bool commands : {false, true}) {
        commands ? useCommands() : useLogPages();
        queue(CTransferDeleteTask::eDeleteBlob, "f1");
        queue(CTransferDeleteTask::eDeleteBlob, "f2");
        if (commands) {
            m_V3.addFault({QStringLiteral("delblob"), QmV3Server::eServerError, -5, -1});
        } else {
            QmLogPageServer::Fault fault;
            fault.method = QStringLiteral("POST");
            fault.kind = QmLogPageServer::eStatus;
            fault.status = 500;
            fault.count = -1;
            m_Store.addFault(fault);
        }
        m_V3.clearRequests();
        const qint64 backOff = runOnce();
        EXPECT_GT(backOff, 5000) << commands;
        EXPECT_LE(backOff, 60000) << commands;
        EXPECT_EQ(rows(), (QList<QByteArray> {"f1", "f2"})) << commands;
        if (commands) {
            EXPECT_EQ(m_V3.requests(QStringLiteral("delblob")).size(), 1);
        }
        m_Store.clearFaults();
        m_V3.clearFaults();
        EXPECT_EQ(runOnce(), 0) << commands;
        EXPECT_TRUE(rows().isEmpty()) << commands;
    }
}

TEST_F(TransferDeleteTaskTest, RowsOfUnknownTypeStayWithoutSpinning)
{
    QmLogCapture log;
    queue(7, "odd");
    const qint64 alone = runOnce();
    EXPECT_GT(alone, 250000);
    EXPECT_EQ(rows(), QList<QByteArray> {"odd"});
    EXPECT_TRUE(log.contains(QStringLiteral("transfer delete row of unknown type")));

    ASSERT_TRUE(m_Store.writeFile(m_Folder + "/data/b9", "x"));
    queue(CTransferDeleteTask::eDeleteBlob, "b9");
    EXPECT_EQ(runOnce(), 0);
    EXPECT_EQ(rows(), QList<QByteArray> {"odd"});
    EXPECT_FALSE(m_Store.exists(m_Folder + "/data/b9"));
    EXPECT_GT(runOnce(), 250000);
}

TEST_F(TransferDeleteTaskTest, UnpublishRemovesThePublishedCopy)
{
    QmLogCapture log;
    const QByteArray globalID = "V0000000000000000000000000000001";
    for (const bool commands : {false, true}) {
        commands ? useCommands() : useLogPages();
        const QString published = m_Folder + "/public/" + QString::fromLatin1(globalID) + "/a.txt";
        ASSERT_TRUE(m_Store.writeFile(published, "published"));
        queue(CTransferDeleteTask::eUnpublish, globalID, unpublishEvent(globalID, QStringLiteral("a.txt")));
        EXPECT_EQ(runOnce(), 0) << commands;
        EXPECT_FALSE(m_Store.exists(published)) << commands;
        EXPECT_TRUE(rows().isEmpty()) << commands;
    }
    EXPECT_FALSE(log.contains(QStringLiteral("ASSERT")));
    // An empty event still sends the request, after saying what is wrong.
    queue(CTransferDeleteTask::eUnpublish, globalID);
    m_V3.clearRequests();
    runOnce();
    EXPECT_TRUE(log.hasAssert(QStringLiteral("event.isValid()")));
    EXPECT_TRUE(log.hasAssert(QStringLiteral("!event.setPublishData.getPublishName().isEmpty()")));
    const auto sent = m_V3.requests(QStringLiteral("delpub"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().pieces, QByteArrayList {globalID});
}

} // namespace
