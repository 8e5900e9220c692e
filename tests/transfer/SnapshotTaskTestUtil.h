#pragma once

// The snapshot task of a Space with real folders, database and version cache
// whose URL points at the in-process log-page server: snapshot rows, events
// of the snapshot log (queued or on the server), and runs of the task.

#include <functional>

#include "CSettingData.h"
#include "CSettings.h"
#include "MessageTestUtil.h"
#include "SpaceTransferTestUtil.h"
#include "core/CHostQuotaInfo.h"
#include "core/CTaskMutexHolder.h"
#include "core/CUserManager.h"
#include "cryptography/CSAESWrapper.h"
#include "db/CDBSnapshot.h"
#include "db/CSnapshotPhase.h"
#include "transfer/CSnapshotTask.h"

class SnapshotTaskTest : public SpaceTransferTest
{
public:
    static constexpr const char* kOtherDevice = "B0000000000000000000000000000002";
    static constexpr const char* kOwnDevice = "A0000000000000000000000000000001";

    void SetUp() override
    {
        SpaceTransferTest::SetUp();
        ASSERT_NE(task(), nullptr);
        // The snapshot log: page 0 closed, the open page in "last.log".
        ASSERT_TRUE(m_Server.writeFile(serverPath(QStringLiteral("snapshot/0.log")), QByteArray()));
        ASSERT_TRUE(m_Server.writeFile(serverPath(QStringLiteral("snapshot/last.log")), QByteArray()));
        m_Space->record().SnapshotLogPosition = QByteArray("1_0");
        // The members' addresses as a loaded program knows them.
        userManager()->loadAddressBook();
        // The data folder of the test is not the database's: the size of
        // the database file is read through a link to the real one.
        const QString linked = settings()->getDatabaseFilePath();
        const QString real = m_Database.path() + QLatin1Char('/') + QFileInfo(linked).fileName();
        ASSERT_TRUE(QFileInfo(real).size() > 0) << real.toStdString();
        QFile::remove(linked);
        ASSERT_TRUE(QFile::link(real, linked));
    }

    void TearDown() override
    {
        settings()->resetSetting(ESetting::EnableCreateSnapshot);
        settings()->resetSetting(ESetting::EnableLoadSnapshot);
        SpaceTransferTest::TearDown();
    }

    CSnapshotTask* task() const { return dynamic_cast<CSnapshotTask*>(m_Space->task(CSpace::TS_Snapshot)); }

    // Runs body inside one run of the snapshot task, on the test's thread;
    // the schedule the run asked for.
    CTaskQueueInfo inRun(const std::function<void(CSnapshotTask&)>& body)
    {
        CSnapshotTask* t = task();
        t->detach();
        const CTaskMutexHolderPtr holder = t->beginRun();
        t->prepare();
        body(*t);
        const CTaskQueueInfo asked = t->pendingInfo();
        t->finishRun();
        t->detach();
        return asked;
    }
    CDBSnapshot mostRecent(const QSet<int>& phases)
    {
        CDBSnapshot found;
        inRun([&](CSnapshotTask& t) { found = t.getMostRecentSnapshot(phases); });
        return found;
    }
    CTaskQueueInfo run()
    {
        return inRun([](CSnapshotTask& t) { t.performTask(); });
    }
    // The delay a schedule asked for, measured against the run's start.
    static bool isDelay(const CTaskQueueInfo& asked, qint64 before, qint64 after, qint64 delayMs)
    {
        return asked.getQueueType() == int(CTaskQueue::Sched) && asked.getExecTime() >= before + delayMs
            && asked.getExecTime() <= after + delayMs;
    }
    bool runScheduledIn(qint64 delayMs)
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const CTaskQueueInfo asked = run();
        return isDelay(asked, before, QDateTime::currentMSecsSinceEpoch(), delayMs);
    }

    static void setThreshold(CSpace& space, qint64 threshold)
    {
        CHostQuotaInfo info = space.getHostQuotaInfo();
        info.hostSnapshotThreshold = threshold;
        space.setHostQuotaInfo(info);
    }

    // ---- Events and rows
    static QByteArray gid(char tag, int n)
    {
        return QByteArray(1, tag) + QByteArray::number(n).rightJustified(31, '0');
    }
    static CEvent createEvent(const QByteArray& snapshotID, const QByteArray& resourceID,
                              const QByteArray& creator = kOtherDevice, const QByteArray& logPosition = "0_100",
                              qint64 size = 1000, const QByteArray& fingerprint = "0123456789abcdef0123456789abcdef",
                              quint32 databaseVersion = 35)
    {
        CEvent event(CEventType::ET_CreateSnapshot);
        event.setUserGlobalID(creator);
        event.setUserName(QStringLiteral("bob"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC));
        event.createSnapshot.setSnapshotGlobalID(snapshotID);
        event.createSnapshot.setResourceGlobalID(resourceID);
        event.createSnapshot.setSnapshotCreatorID(creator);
        event.createSnapshot.setSpaceLogPosition(logPosition);
        event.createSnapshot.setKernelVersion(QStringLiteral("1.0.0.1"));
        event.createSnapshot.setDatabaseVersion(databaseVersion);
        event.createSnapshot.setFileSize(size);
        event.createSnapshot.setFileFingerPrint(fingerprint);
        return event;
    }
    static CEvent deleteEvent(const QByteArray& snapshotID, const QByteArray& deleter = kOtherDevice)
    {
        CEvent event(CEventType::ET_DeleteSnapshot);
        event.setUserGlobalID(deleter);
        event.setUserName(QStringLiteral("bob"));
        event.setEventTime(QDateTime::fromMSecsSinceEpoch(1700000100000LL, Qt::UTC));
        event.deleteSnapshot.setSnapshotGlobalID(snapshotID);
        event.deleteSnapshot.setSnapshotDeleterID(deleter);
        return event;
    }
    // A snapshot row of this Space made from a CreateSnapshot event.
    quint32 insertSnapshot(const CEvent& created, int phase, const QByteArray& storedEvent = QByteArray())
    {
        CEvent copy = created;
        CDBSnapshot row = CDBSnapshot::fromCreateSnapshotEvent(copy.createSnapshot);
        row.setSpaceID(spaceID());
        row.setSnapshotPhase(phase);
        row.setEvent(storedEvent);
        EXPECT_TRUE(row.insert());
        return CDBSnapshot::getByGlobalID(copy.createSnapshot.getSnapshotGlobalID()).getID();
    }
    static CDBSnapshot snapshot(const QByteArray& snapshotID) { return CDBSnapshot::getByGlobalID(snapshotID); }
    static int phaseOf(const QByteArray& snapshotID)
    {
        const CDBSnapshot row = snapshot(snapshotID);
        return row.isEmpty() ? -1 : row.getPhase();
    }
    // An event as the log reader queues it from the snapshot log.
    void queueLogEvent(CEvent event, int type = DB_TRANSFERIN_SNAPSHOTMESSAGE)
    {
        event.header.setEventOrigin(CEventType::EO_Log);
        EXPECT_TRUE(CDBAPI().insertEventIn(spaceID(), event.serialize(), type));
    }
    int eventInCount() const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_eventin WHERE SpaceID = ?"));
        q.bind(0, spaceID());
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    }
    // One message of events appended to the server's snapshot log.
    void publish(const QList<CEvent>& events)
    {
        QByteArray plain;
        for (const CEvent& event : events)
            plain += event.serializeGlobal();
        QByteArray encrypted;
        ASSERT_TRUE(CSAESWrapper::encryptWithKey(1, plain, m_Key, encrypted));
        const QByteArray message = qmMessageWord(CMessageCrypter::headerWord(1)) + encrypted;
        const QString path = serverPath(QStringLiteral("snapshot/last.log"));
        ASSERT_TRUE(m_Server.writeFile(path, m_Server.readFile(path)
                                                 + CLogMessage::serialize(gid('M', ++m_Messages), message)));
    }
    int m_Messages = 0;
};
