#pragma once

// A Space with real folders, database and version cache in which the real
// scanner writes the file-system events and the real archiver tasks work
// them off.

#include <signal.h>

#include <chrono>
#include <thread>

#include <QFile>
#include <QRandomGenerator>

#include "LocalOpsTestUtil.h"
#include "core/CScanJob.h"
#include "core/CTaskMutexHolder.h"
#include "core/CTaskQueueInfo.h"
#include "db/CDBRecordRows.h"
#include "sync/CArchiver.h"
#include "sync/CArchiverTask.h"
#include "sync/CDelayedArchiverTask.h"
#include "sync/CScanner.h"

// The crash trials' step hook: the child kills itself with SIGKILL when the
// armed step is reached for the armed time.
struct ArchiverStepKill
{
    static inline int s_Step = 0;
    static inline int s_Occurrence = 0;
    static inline int s_Reached = 0;

    static void arm(int step, int occurrence)
    {
        s_Step = step;
        s_Occurrence = occurrence;
        s_Reached = 0;
    }
    static void reach(int step)
    {
        if (step == s_Step && ++s_Reached == s_Occurrence)
            ::raise(SIGKILL);
    }
    // Kills the child at a moment of its run instead of at a step.
    static void after(int delayUs)
    {
        std::thread([delayUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            ::raise(SIGKILL);
        }).detach();
    }
};

// Incompressible content of the given size, the same for the same seed.
inline QByteArray archiverRandomBytes(int size, quint32 seed)
{
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (char& c : data)
        c = char(rng.generate() & 0xFF);
    return data;
}

// A second program that keeps a file open for reading until it is stopped.
class ArchiverReaderProcess : public LocalOpsWriterProcess
{
public:
    explicit ArchiverReaderProcess(const QString& path)
        : LocalOpsWriterProcess(path, "<")
    {
    }
};

class ArchiverTest : public LocalOpsTest
{
public:
    // A full scan as the scanner task runs it: events into tbl_eventfs.
    void scan()
    {
        m_Space->addScanJob(CScanJob(CScanJob::ST_Manual), 0);
        m_Space->beginScan();
        CScanner scanner(CScanner::Success, nullptr, m_Space.data(), false);
        EXPECT_TRUE(scanner.process());
        m_Space->endScan();
    }

    // One run of a task on the test's thread; the schedule it asked for.
    static CTaskQueueInfo runOnce(CTask* task)
    {
        task->detach();
        const CTaskMutexHolderPtr holder = task->beginRun();
        task->prepare();
        task->performTask();
        const CTaskQueueInfo asked = task->pendingInfo();
        task->finishRun();
        return asked;
    }
    CTask* archiverTask() const { return m_Space->task(CSpace::TS_Archiver); }
    CTask* delayedArchiverTask() const { return m_Space->task(CSpace::TS_DelayedArchiver); }
    CTaskQueueInfo runArchiver() { return runOnce(archiverTask()); }
    // Scans and archives until the queue is empty.
    void scanAndArchive()
    {
        scan();
        for (int i = 0; i < 10 && !queuedEvents().isEmpty(); ++i)
            runArchiver();
        EXPECT_TRUE(queuedEvents().isEmpty());
    }

    CEvent fsEvent(CEvent::EventType type, const QString& path, const QString& name, bool isDir)
    {
        CEvent e(type);
        e.header.initialize(int(spaceID()));
        e.header.setEventOrigin(CEventType::EO_Internal);
        e.setBool(CEventAttributeBase::AK_FS_IsDirectory, isDir);
        e.setString(CEventAttributeBase::AK_FS_FilePath, path);
        e.setString(CEventAttributeBase::AK_FS_FileName, name);
        const QFileInfo info(abs(path + name));
        if (!isDir && info.exists()) {
            e.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(info.size()));
            e.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, info.lastModified().toUTC());
        }
        return e;
    }
    CEvent moveEvent(const QString& path, const QString& name, const QString& newPath, const QString& newName,
                     bool isDir)
    {
        CEvent e = fsEvent(CEvent::ET_FS_FileMoved, newPath, newName, isDir);
        e.setString(CEventAttributeBase::AK_FS_FilePath, path);
        e.setString(CEventAttributeBase::AK_FS_FileName, name);
        e.setString(CEventAttributeBase::AK_FS_FileNewPath, newPath);
        e.setString(CEventAttributeBase::AK_FS_FileNewName, newName);
        return e;
    }
    void queue(QList<CEvent> events, bool parked = false)
    {
        CFSDBOperations ops(m_Space.data(), nullptr);
        ASSERT_TRUE(ops.insertFSEvents(events, false, parked));
    }

    // The outgoing events of the Space in queue order, and how many.
    QList<CEvent> outEvents() const
    {
        QList<CEvent> events;
        CDBQuery rows = CDBAPI().getEventsOut(spaceID(), 0);
        while (rows.next()) {
            CEvent event;
            EXPECT_TRUE(event.deserialize(rows.value(QStringLiteral("Event")).toByteArray()));
            events << event;
        }
        return events;
    }
    // "type path+name" of each outgoing event from index `from` on, in order.
    QStringList outSummary(int from = 0) const
    {
        QStringList lines;
        const QList<CEvent> events = outEvents();
        for (int i = from; i < events.size(); ++i) {
            const CEvent& e = events.at(i);
            QString line = QString::number(e.getEventType());
            const QString path = e.getString(CEventAttributeBase::AK_FilePath);
            if (!path.isEmpty() || !e.getString(CEventAttributeBase::AK_FileName).isEmpty())
                line += QLatin1Char(' ') + path + e.getString(CEventAttributeBase::AK_FileName);
            lines << line;
        }
        return lines;
    }
    int outCount() const { return outEvents().size(); }

    // Rows at a place, every state.
    QList<CDBFile> rowsAt(const QString& path, const QString& name) const
    {
        CDBQuery q = CDBAPI().getFileByPathName(spaceID(), path, name);
        return CDBRecordRows<CDBFile>::listFromQuery(q, nullptr);
    }
    CDBFile liveRow(const QString& path, const QString& name) const
    {
        for (const CDBFile& f : rowsAt(path, name)) {
            if ((f.getFlags() & CDBFileFlag::Visible) && !(f.getFlags() & CDBFileFlag::Trashed))
                return f;
        }
        return CDBFile();
    }
    QList<CDBVersion> versionsOf(quint32 fileID) const { return CDBVersion::getVersionsOfFile(fileID, 0); }
    int versionCount() const
    {
        CDBQuery q = CDBQuery::makeCachedQuery(QStringLiteral("SELECT COUNT(*) FROM tbl_version WHERE SpaceID = ?"));
        q.bind(0, spaceID());
        q.execute();
        return q.next() ? q.value(0).toInt() : -1;
    }
    bool sql(const QString& statement) const
    {
        CDBQuery q = CDBQuery::makeUncachedQuery(statement);
        return q.execute();
    }
};
