#include "sync/CArchiverTask.h"

#include <QCoreApplication>
#include <QHash>
#include <QPair>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CCoordinatedTaskBody.h"
#include "core/CSpace.h"
#include "core/CSpaceRecord.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"
#include "sync/CArchiver.h"
#include "sync/CArchiverBatch.h"
#include "sync/CArchiveManager.h"
#include "sync/CDeflateAhead.h"
#include "sync/CGuiEventManager.h"

namespace {
constexpr int kArchiverTaskType = 2;

// Starts deflating the files of the next rows on helper threads while the
// run still archives the rows before them; the version cache takes each
// result when it adds that file. A result that a row leaves untaken goes
// when the row is done, so the store never holds more than a few files.
class CArchiverLookAhead
{
public:
    CArchiverLookAhead(CSpace* space, const QList<QPair<quint32, QByteArray>>& rows)
        : m_Space(space)
        , m_Rows(rows)
        , m_Scope(&m_Store)
    { }

    // Before row `next` is handled: its own job is done with its file.
    void before(int next)
    {
        const QString path = m_Paths.value(next);
        if (!path.isEmpty())
            m_Store.wait(path);
        m_UpTo = qMax(m_UpTo, next + 1);
        while (m_UpTo < m_Rows.size() && m_UpTo <= next + CDeflateAhead::kMaxAhead
               && m_Store.waiting() < CDeflateAhead::kMaxAhead) {
            start(m_UpTo);
            ++m_UpTo;
        }
    }

    // After row `index` was handled.
    void after(int index)
    {
        const QString path = m_Paths.take(index);
        CDeflateAhead::CResult unused;
        if (!path.isEmpty())
            m_Store.take(path, &unused);
    }

private:
    void start(int index)
    {
        CEvent event(CEvent::ET_EndOfStream);
        if (!event.deserialize(m_Rows.at(index).second))
            return;
        const quint32 type = event.getEventType();
        if ((type != CEvent::ET_FS_FileCreated && type != CEvent::ET_FS_FileModified)
            || event.getBool(CEventAttributeBase::AK_FS_IsDirectory))
            return;
        const qint64 size = qint64(event.getValue(CEventAttributeBase::AK_FS_FileSize).toULongLong());
        if (size <= 0 || size > CDeflateAhead::kMaxFileBytes)
            return;
        CPath source = m_Space->getSpaceRoot();
        source.append(CPath(event.getString(CEventAttributeBase::AK_FS_FilePath)));
        source.append(CPath(event.getString(CEventAttributeBase::AK_FS_FileName)));
        // The parameters the addition will use; stored entries are not worth it.
        CFilterItem rule;
        const bool ruled = archiveManager()->compressionFilter().lookup(source, rule);
        CDeflateAhead::CParams params;
        if (ruled) {
            params.level = rule.level;
            params.windowBits = rule.windowbits;
            params.memLevel = rule.memlevel;
            params.strategy = rule.strategy;
            params.probe = false;
        }
        if (params.level == 0)
            return;
        const QString path = source.toString();
        if (m_Store.add(path, params))
            m_Paths.insert(index, path);
    }

    CSpace* m_Space;
    const QList<QPair<quint32, QByteArray>>& m_Rows;
    CDeflateAhead m_Store;
    CDeflateAhead::CScope m_Scope;
    QHash<int, QString> m_Paths;
    int m_UpTo = 0;
};

} // namespace

CArchiverTask::CArchiverTask(quint32 spaceID)
    : CArchiverTask(spaceID, kArchiverTaskType, QStringLiteral("CArchiverTask"),
                    QCoreApplication::translate("CArchiverTask", "Archiving"))
{
}

CArchiverTask::CArchiverTask(quint32 spaceID, int typeCode, const QString& className, const QString& description)
    : CSpaceTask(typeCode, int(spaceID), className, description, kTimeLimitMs)
{
}

CArchiverTask::~CArchiverTask() = default;

bool CArchiverTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    const QSharedPointer<CSpace> space = runnableSpace(checkTimeLimit, yield, fromInsideRun);
    return space && space->canArchive();
}

bool CArchiverTask::refuse(const CEvent& event)
{
    const quint32 type = event.getEventType();
    const QString typeName = CEventType::eventTypeToString(type);
    if (type > CEventType::ET_LocalBegin && type < CEventType::ET_LocalEnd && CEventType::isValidEventType(type)) {
        LOG_CRITICAL << "unexpected event type" << typeName;
        kxPrintAssert("false", __FILE__, __LINE__);
    } else if (type >= 1 && type <= 21) {
        kxPrintAssert("ev.isLocalEventType(ev.getEventType())", __FILE__, __LINE__);
    } else {
        LOG_CRITICAL << "invalid event" << typeName;
    }
    return false;
}

bool CArchiverTask::checkEvent(const CEvent& event) const
{
    switch (event.getEventType()) {
    case CEvent::ET_FS_FileCreated:
    case CEvent::ET_FS_FileModified:
    case CEvent::ET_FS_FileMoved:
    case CEvent::ET_FS_FileDeleted: return true;
    default: return refuse(event);
    }
}

bool CArchiverTask::resetFSEvents()
{
    const quint32 spaceID = quint32(spaceNumber());
    if (spaceID == 0) {
        kxPrintAssert("(m_SpaceID != 0)", __FILE__, __LINE__);
        return false;
    }
    CArchiver archiver(nullptr, this);
    return archiver.resetFSEvents(spaceID);
}

void CArchiverTask::performTask()
{
    const CCoordinatedTaskBody body(this, true);
    if (!body.isReady())
        return;
    const QSharedPointer<CSpace>& space = body.space();
    const QSharedPointer<CGuiEventManager> guiEvents = CGuiEventManager::ofSpace(space->getSpaceID());
    if (!guiEvents) {
        kxPrintAssert("guiEventManager", __FILE__, __LINE__);
        return;
    }
    const bool delayed = delayedQueue();
    const quint32 spaceID = space->getSpaceID();
    CArchiver archiver(space.data(), this);

    // The batch is read before any row is handled: handling writes the
    // same table.
    QList<QPair<quint32, QByteArray>> rows;
    {
        CDBAPI api;
        CDBQuery query = delayed ? api.getEventsFSDelayed(spaceID, kRowsPerRun) : api.getEventsFS(spaceID, kRowsPerRun);
        while (query.next())
            rows.append({query.getUInt(QStringLiteral("ID")), query.value(QStringLiteral("Event")).toByteArray()});
    }
    if (rows.isEmpty())
        space->clearRescanErrors(this);

    // Rows go in batches of one transaction each. A batch that does not
    // commit is run again row by row, so that the rows before a failing one
    // are archived as they would be alone and the run stops at that row.
    CArchiverLookAhead lookAhead(space.data(), rows);
    bool ok = true;
    int next = 0;
    int singleUntil = -1;
    bool stopped = false;
    int emptyBatches = 0;
    while (ok && !stopped && next < rows.size()) {
        const int first = next;
        CArchiverBatch batch(space.data());
        CEvent head(CEvent::ET_EndOfStream);
        const bool alone = next <= singleUntil
            || (head.deserialize(rows.at(next).second) && CArchiverBatch::runsAlone(head));
        const bool batched = !alone && batch.begin();
        bool refusedFull = false;
        while (next < rows.size()) {
            const bool checkExpiry = !space->record().SnapshotRequested && !guiEvents->hasEvents();
            if (!checkRunnable(checkExpiry, true, true)) {
                stopped = true;
                break;
            }
            CEvent event(CEvent::ET_EndOfStream);
            const bool decoded = event.deserialize(rows.at(next).second);
            if (batched && decoded && !batch.admits(event, next - first))
                break;
            lookAhead.before(next);
            ok = handleRow(archiver, rows.at(next).first, decoded, event, delayed, spaceID);
            lookAhead.after(next);
            rowDone(event);
            if (!ok) {
                refusedFull = batched && batch.intact();
                break;
            }
            ++next;
            if (!batched)
                break;
        }
        if (!batched)
            continue;
        if (!batch.commit()) {
            // Nothing of the batch counts: its rows again, one by one.
            LOG_WARNING << "CArchiverTask::performTask" << "batch rolled back, rows run one by one" << first << next;
            singleUntil = next;
            next = first;
            ok = true;
            stopped = false;
            continue;
        }
        // A batch that took no row twice in a row makes no progress.
        emptyBatches = next == first ? emptyBatches + 1 : 0;
        if (batch.packageEndFailed() || emptyBatches > 1) {
            ok = false;
        } else if (!ok && refusedFull && batch.packageEnded()) {
            // The row found the package full: it goes into the next one.
            ok = true;
        }
    }

    if (checkRunnable(false, true, true) || (expired() && !isWaitingForCache())) {
        if (rows.isEmpty()) {
            space->clearRescanErrors(this);
            archiver.recheckReplacedByLink();
            if (delayed)
                archiver.signalFileAllUndelayed(spaceID);
            scheduleIn(kIdleMs);
        } else if (delayed) {
            scheduleIn(kRetryMs);
        } else {
            space->scheduleDelayedArchiverTask();
            if (ok)
                scheduleAsap(0, false);
            else
                scheduleIn(kRetryMs);
        }
    }
}

bool CArchiverTask::handleRow(CArchiver& archiver, quint32 rowID, bool decoded, CEvent& event, bool delayed,
                              quint32 spaceID)
{
    event.header.setEventID(rowID);
    event.header.setEventOrigin(CEventType::EO_Internal);
    if (!decoded)
        LOG_CRITICAL << "CArchiverTask::performTask" << "event row does not decode" << rowID;
    if (!decoded || !checkEvent(event))
        return archiver.deleteFSEvent(event, delayed);
    archiver.process(event);
    switch (archiver.status()) {
    case CFSDBOperations::Success:
    case CFSDBOperations::Skip: return archiver.deleteFSEvent(event, delayed);
    case CFSDBOperations::Delay:
        if (!delayed)
            return archiver.delayFSEvent(event);
        {
            archiver.signalDelayedEventInfo(spaceID, event, true);
            QByteArray md5;
            const QByteArray data = event.serializeWithFingerprint(md5);
            return !data.isEmpty() && CDBAPI().updateEventFSDelayed(rowID, data, md5);
        }
    case CFSDBOperations::Rescan: archiver.resetFSEvents(spaceID); return false;
    default: return false;
    }
}
