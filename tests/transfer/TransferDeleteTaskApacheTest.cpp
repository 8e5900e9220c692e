// The transfer-delete task on a Space kept on a real Apache with mod_dav:
// rows go only after Apache confirmed the deletion, a refused request keeps
// its row and backs off, rows of unknown kinds never make the task spin.
#include <limits>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "CBasicThread.h"
#include "DAVTestUtil.h"
#include "MessageTestUtil.h"
#include "QmApacheDav.h"
#include "QmLogCapture.h"
#include "RegServerCom/CRegServer.h"
#include "TransferTestUtil.h"
#include "app/CStartUp.h"
#include "core/CSpaceManager.h"
#include "core/CTaskManager.h"
#include "core/CTaskQueueInfo.h"
#include "transfer/CTransferDeleteTask.h"

namespace {

const QString kDeleteDavUser = QStringLiteral("deleter");
const QString kDeleteDavPassword = QStringLiteral("delete secret");

// Runs a body on a thread of the program's own kind.
class QmApacheDeleteThread : public CBasicThread
{
public:
    explicit QmApacheDeleteThread(std::function<void()> body)
        : CBasicThread(QStringLiteral("apache-delete-test"))
        , m_Body(std::move(body))
    {
    }

protected:
    void runMethod() override { m_Body(); }

private:
    std::function<void()> m_Body;
};

class TransferDeleteTaskApacheTest : public MessageDatabaseFixture
{
protected:
    void SetUp() override
    {
        if (!QmApacheDav::isInstalled())
            GTEST_SKIP() << "apache2 with mod_dav is not installed (scripts/setup-deps.sh installs it)";
        MessageDatabaseFixture::SetUp();
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::onEnableSpaceTasks();
        regServer()->setAccountDisabled(false);
        regServer()->setDeviceWipedOut(false);
        taskManager()->createQueues();
        ASSERT_TRUE(m_Apache.start(kDeleteDavUser, kDeleteDavPassword)) << m_Apache.errorLog().toStdString();
        QmDavProtocol creator;
        ASSERT_TRUE(creator.run([&](CDAV2& p) {
            p.createSpace("device", qmDavUrl(m_Apache.davUrl(), kDeleteDavUser, kDeleteDavPassword),
                {{"title", "D1"}});
        }));
        ASSERT_FALSE(creator.last().isError()) << qmDavDescribe(creator.last());
        m_Url = creator.getUrl();
        ASSERT_TRUE(QFileInfo(onDisk(QStringLiteral("data"))).isDir());
        CSpaceRecord& r = m_Space->record();
        r.SpaceURL = m_Url;
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ErrorFlags = 0;
        spaceManager()->addSpace(m_Space);
        m_Added = true;
    }
    void TearDown() override
    {
        if (!m_Added)
            return;
        CTask::cancelAll();
        for (int slot = 0; slot < CSpace::TS_Count; ++slot)
            m_Space->task(slot)->detach();
        spaceManager()->forgetSpace(m_SpaceID);
        taskManager()->createQueues();
    }
    QString onDisk(const QString& relative) const { return m_Apache.root() + QStringLiteral("/D1/") + relative; }
    void blob(const QString& name) { ASSERT_TRUE(qmWriteFile(onDisk(QStringLiteral("data/") + name), "blob")); }
    bool blobExists(const QString& name) const { return QFileInfo::exists(onDisk(QStringLiteral("data/") + name)); }
    void queue(int type, const QByteArray& resource)
    {
        static int s_Unique = 0;
        ASSERT_TRUE(CDBAPI().insertTransferDelete(m_SpaceID, type, resource, QByteArray(),
            "apache" + QByteArray::number(++s_Unique)));
    }
    QList<QByteArray> rows() const
    {
        QList<QByteArray> resources;
        CDBQuery query = CDBAPI().getTransfersDeleteOfSpace(m_SpaceID);
        while (query.next())
            resources << query.value(QStringLiteral("ResourceID")).toByteArray();
        return resources;
    }
    void usePassword(const QString& password)
    {
        QUrl url(m_Url.asString(CTransferUrl::eFull));
        url.setPassword(password);
        m_Space->record().SpaceURL = CTransferUrl(url.toString());
    }
    // One run on a worker thread; the delay it asked for (-1: none, 0: at once).
    qint64 runOnce()
    {
        CTransferDeleteTask task(m_SpaceID);
        CTaskQueueInfo asked;
        auto* thread = new QmApacheDeleteThread([&] {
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

    QmApacheDav m_Apache;
    CTransferUrl m_Url;
    bool m_Added = false;
};

TEST_F(TransferDeleteTaskApacheTest, RowsGoOnlyAfterApacheDeleted)
{
    QmLogCapture log;
    const QStringList names {QStringLiteral("BLOBA000000000000000000000000001"),
        QStringLiteral("BLOBA000000000000000000000000002"), QStringLiteral("BLOBA000000000000000000000000003")};
    for (const QString& name : names) {
        blob(name);
        queue(CTransferDeleteTask::eDeleteBlob, name.toLatin1());
    }
    // A blob that is gone already counts as deleted.
    queue(CTransferDeleteTask::eDeleteBlob, "BLOBA000000000000000000000000004");
    EXPECT_EQ(runOnce(), 0);
    EXPECT_TRUE(rows().isEmpty());
    for (const QString& name : names)
        EXPECT_FALSE(blobExists(name)) << name.toStdString();
    // Nothing left: the next run waits five minutes.
    const qint64 idle = runOnce();
    EXPECT_GT(idle, 250000);
    EXPECT_LE(idle, CTransferDeleteTask::kIdleDelayMs);
}

// Apache refuses the account: the row and the blob stay, the next run comes
// after at least ten seconds (twice a request's duration when that is
// longer); with the right account both go.
TEST_F(TransferDeleteTaskApacheTest, RefusedDeletionKeepsTheRowAndBacksOff)
{
    QmLogCapture log;
    const QString first = QStringLiteral("BLOBB000000000000000000000000001");
    const QString second = QStringLiteral("BLOBB000000000000000000000000002");
    blob(first);
    blob(second);
    queue(CTransferDeleteTask::eDeleteBlob, first.toLatin1());
    queue(CTransferDeleteTask::eDeleteBlob, second.toLatin1());
    usePassword(QStringLiteral("wrong"));
    const qint64 backOff = runOnce();
    EXPECT_GE(backOff, CTransferDeleteTask::kMinimumBackOffMs - 2000);
    EXPECT_LE(backOff, 120000);
    EXPECT_EQ(rows(), (QList<QByteArray> {first.toLatin1(), second.toLatin1()}));
    EXPECT_TRUE(blobExists(first));
    EXPECT_TRUE(blobExists(second));

    usePassword(kDeleteDavPassword);
    EXPECT_EQ(runOnce(), 0);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(blobExists(first));
    EXPECT_FALSE(blobExists(second));
}

// A row of a kind this client does not know stays, and a run that could
// handle none of its rows waits five minutes instead of running again at once.
TEST_F(TransferDeleteTaskApacheTest, UnknownRowsStayWithoutSpinning)
{
    QmLogCapture log;
    queue(9, "odd");
    EXPECT_GT(runOnce(), 250000);
    EXPECT_EQ(rows(), QList<QByteArray> {"odd"});
    EXPECT_TRUE(log.contains(QStringLiteral("transfer delete row of unknown type")));

    const QString name = QStringLiteral("BLOBC000000000000000000000000001");
    blob(name);
    queue(CTransferDeleteTask::eDeleteBlob, name.toLatin1());
    EXPECT_EQ(runOnce(), 0);
    EXPECT_FALSE(blobExists(name));
    EXPECT_EQ(rows(), QList<QByteArray> {"odd"});
    EXPECT_GT(runOnce(), 250000);
}

} // namespace

// The wait after a failed request is twice its time, never below the
// minimum and never beyond the maximum, however long the request took.
TEST(TransferDeleteTaskBackOff, StaysWithinItsBounds)
{
    const struct
    {
        qint64 failed;
        qint64 expected;
    } cases[] = {
        {0, CTransferDeleteTask::kMinimumBackOffMs},
        {-5, CTransferDeleteTask::kMinimumBackOffMs},
        {30000, 60000},
        {3600 * 1000LL, CTransferDeleteTask::kMaximumBackOffMs},
        {std::numeric_limits<qint64>::max(), CTransferDeleteTask::kMaximumBackOffMs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTransferDeleteTask::backOffDelay(c.failed), c.expected) << c.failed;
}
