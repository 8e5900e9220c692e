/*
 * Gives a test one space in three matching forms: a database row, a CSpace object and a path on
 * the log-page server. SetUp makes the row first, because its ID is what the object is created
 * with, then registers the object with the space manager. runOnce takes a task through a whole run
 * on the calling thread and hands back the schedule it asked for. logRecord and queuedNames stand
 * at the two ends of a transfer: one encrypts a record under the key the space holds, the other
 * lists the names that arrived in the event table.
 */
#pragma once

// A Space on the log-page test server with every gate open, a real database
// with the program's schema and the task queues present (no task thread runs):
// the fixture of the tasks that read from the server.

#include <atomic>

#include <QDateTime>
#include <QSharedPointer>
#include <gtest/gtest.h>

#include "../core/TaskTestUtil.h"
#include "MessageTestUtil.h"
#include "QmLogPageServer.h"
#include "QmTestDatabase.h"
#include "core/CNetworkState.h"
#include "cryptography/CSAESWrapper.h"
#include "db/CDBAPI.h"
#include "db/DBTransferTypes.h"
#include "transfer/CLogMessage.h"
#include "transfer/CMessageCrypter.h"
#include "transfer/CTaskClock.h"

// A clock that moves on by step ms at every reading.
class QmSteppingClock
{
public:
    explicit QmSteppingClock(qint64 stepMs)
        : m_Step(stepMs)
    {
    }
    CTaskClock::Source source()
    {
        // fetch_add returns the value before the addition: with a step of 10 the readings are
        // 1000000, 1000010, 1000020. The lambda keeps a bare this, so the clock must outlive the
        // source.
        return [this] { return m_Now.fetch_add(m_Step); };
    }
    // The next reading was already fixed by the old step; the new one shows from the reading after
    // it.
    void setStep(qint64 stepMs) { m_Step = stepMs; }

private:
    std::atomic<qint64> m_Now{1000000};
    std::atomic<qint64> m_Step;
};

class PollTaskTest : public TaskTestBase
{
protected:
    static constexpr const char* kSpacePath = "/spaces/s1";
    static constexpr const char* kServerSpace = "7";

    void SetUp() override
    {
        TaskTestBase::SetUp();
        ASSERT_TRUE(m_Database.isCreated());
        ASSERT_TRUE(m_Server.start());
        regServer()->setLogin(4711, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        m_WasOnline = CNetworkState::instance()->getSyncState();
        CNetworkState::instance()->setSyncState(CNetworkStateTypes::eSyncOnline);
        m_SpaceID = addSpaceRow(QByteArray("SPACEGLOBALID"));
        m_Space = makeSpace(m_SpaceID, QString::fromLatin1(kSpacePath), QString::fromLatin1(kServerSpace));
        spaceManager()->addSpace(m_Space);
    }
    void TearDown() override
    {
        CTask::cancelAll();
        // Covers the spaces a test made itself as well as m_Space, since makeSpace puts both in
        // the list.
        for (const QSharedPointer<CSpace>& space : qAsConst(m_Spaces)) {
            for (int slot = 0; slot < CSpace::TS_Count; ++slot)
                space->task(slot)->detach();
            spaceManager()->removeSpace(space->getSpaceID());
        }
        m_Spaces.clear();
        m_Space.reset();
        CNetworkState::instance()->setSyncState(m_WasOnline);
        regServer()->setLogin(0, QString(), QString(), 0);
        TaskTestBase::TearDown();
    }

    // The default depot equals that of makeSpace; a test that passes another one here must pass it
    // there too, or row and object disagree.
    quint32 addSpaceRow(const QByteArray& globalID, const QByteArray& depot = QByteArray("DEPOT1"))
    {
        quint32 id = 0;
        bool duplicate = false;
        EXPECT_TRUE(CDBAPI().insertSpace(&id, &duplicate, 7, CSpace::P_ACTIVE, 0, 0, 0, QStringLiteral("space"),
            QByteArray("-"), globalID, m_Database.path(), QString(), 3600, QByteArray("-"), 10, depot, 100,
            QDateTime::currentDateTimeUtc(), 0));
        return id;
    }
    // A Space object of the row, on the server at path/user, every gate open.
    QSharedPointer<CSpace> makeSpace(quint32 id, const QString& path, const QString& user,
        const QByteArray& depot = QByteArray("DEPOT1"))
    {
        auto space = QSharedPointer<CSpace>::create(id);
        CSpaceRecord& r = space->record();
        // The same key encrypts in logRecord, so the space can read those records.
        r.SpaceKeyText = QString::fromLatin1(m_Key.toBase64());
        r.SpaceURL = CTransferUrl(m_Server.spaceUrl(path, user));
        r.DepotGlobalID = depot;
        r.Activated = true;
        r.TransferEnabled = true;
        r.Phase = CSpace::P_ACTIVE;
        r.Mode = CSpace::M_Normal;
        r.ErrorFlags = 0;
        r.LogPageSize = 100;
        space->setLogPosition(QStringLiteral("1_0"), true);
        m_Spaces << space;
        return space;
    }

    // One run on the test's thread; the schedule it asked for.
    static CTaskQueueInfo runOnce(CTask* task)
    {
        task->detach();
        // The holder lives until the function returns, so what beginRun gave stays held through
        // finishRun and the last detach.
        const CTaskMutexHolderPtr holder = task->beginRun();
        task->prepare();
        task->performTask();
        const CTaskQueueInfo asked = task->pendingInfo();
        task->finishRun();
        task->detach();
        return asked;
    }
    // Runs the task and checks that it asked for a run after delayMs.
    static void expectScheduledIn(CTask* task, qint64 delayMs)
    {
        // The task picks its time somewhere between the two readings. With a delay of 5000 and
        // readings 1000 and 1030, a time from 6000 to 6030 passes.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const CTaskQueueInfo asked = runOnce(task);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        EXPECT_EQ(asked.getQueueType(), int(CTaskQueue::Sched));
        EXPECT_GE(asked.getExecTime(), before + delayMs);
        EXPECT_LE(asked.getExecTime(), after + delayMs);
    }

    // An encrypted log record that holds one directory event.
    QByteArray logRecord(const QString& name) const
    {
        QByteArray encrypted;
        EXPECT_TRUE(CSAESWrapper::encryptWithKey(1, qmDirectoryRecord(name), m_Key, encrypted));
        // Only the directory record is encrypted; the header word goes in front of it as it is.
        // The message ID comes from the name, so two records of one name share an ID.
        const QByteArray message = qmMessageWord(CMessageCrypter::headerWord(1)) + encrypted;
        return CLogMessage::serialize(("m-" + name).toLatin1(), message);
    }
    // Gives "/spaces/s1/7/protolog".
    QString logFolder() const { return QString::fromLatin1(kSpacePath) + QStringLiteral("/") + kServerSpace + QStringLiteral("/protolog"); }

    QStringList queuedNames() const
    {
        QStringList names;
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT Event FROM tbl_eventin WHERE SpaceID = %1 ORDER BY ID").arg(m_SpaceID));
        EXPECT_TRUE(query.execute());
        while (query.next()) {
            CEvent event;
            EXPECT_TRUE(event.deserialize(query.getByteArray(QStringLiteral("Event"))));
            // Reads each event as a directory event, the one kind logRecord makes.
            names << event.createDirectory.getFileName();
        }
        return names;
    }

    QmTestDatabase m_Database {QmTestDatabase::eFullSchema};
    QmLogPageServer m_Server;
    QByteArray m_Key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    quint32 m_SpaceID = 0;
    QSharedPointer<CSpace> m_Space;
    QList<QSharedPointer<CSpace>> m_Spaces;
    // The default serves a TearDown after a SetUp that stopped before the state was read.
    CNetworkStateTypes::ESyncState m_WasOnline = CNetworkStateTypes::eSyncOnline;
};
