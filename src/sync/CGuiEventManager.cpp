#include "sync/CGuiEventManager.h"

#include <QMutexLocker>

#include <iterator>

#include "CGlobal.h"
#include "CSpacePathLockManager.h"
#include "CSwitchBoard.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceTask.h"
#include "db/CDBFile.h"
#include "db/CDBTransactionGuard.h"
#include "sync/CSyncEventCheck.h"
#include "sync/IBlobDownloader.h"

namespace {

QMutex g_ManagersMutex;
QHash<quint32, QSharedPointer<CGuiEventManager>>& managers()
{
    static QHash<quint32, QSharedPointer<CGuiEventManager>> s_Managers;
    return s_Managers;
}

class CGuiEventGroupsHook : public IGuiEventGroups
{
public:
    bool hasPendingGroups(quint32 spaceID) const override
    {
        return CGuiEventManager::ofSpace(spaceID)->hasPendingGroups();
    }
    bool waitForDownload(quint32 spaceID, const CEvent& event, const QByteArray& resourceID, qint64 size) override
    {
        return CGuiEventManager::ofSpace(spaceID)->waitForDownload(event, resourceID, size);
    }
};

quint32 eventIDOf(const CEvent& event)
{
    return event.getUInt(CEventAttributeBase::AK_EventID);
}

} // namespace

QSharedPointer<CGuiEventManager> CGuiEventManager::ofSpace(quint32 spaceID)
{
    QMutexLocker locker(&g_ManagersMutex);
    QSharedPointer<CGuiEventManager>& manager = managers()[spaceID];
    if (!manager)
        manager.reset(new CGuiEventManager(spaceID));
    return manager;
}

void CGuiEventManager::registerHook()
{
    static CGuiEventGroupsHook s_Hook;
    IGuiEventGroups::setHook(&s_Hook);
}

CGuiEventManager::CGuiEventManager(quint32 spaceID)
    : m_SpaceID(spaceID)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    const bool connect_result
        = connect(this, &CGuiEventManager::doGuiEventProcessingStarted, hub,
                  &CSwitchBoard::doGuiEventProcessingStarted, Qt::QueuedConnection)
          && connect(this, &CGuiEventManager::doGuiEventProcessingFinished, hub,
                  &CSwitchBoard::doGuiEventProcessingFinished, Qt::QueuedConnection)
          && connect(this, &CGuiEventManager::doGuiEventProcessingWaitForDownload, hub,
                     &CSwitchBoard::doGuiEventProcessingWaitForDownload, Qt::QueuedConnection)
          && connect(this, &CGuiEventManager::doGuiEventGroupProcessingFinished, hub,
                     &CSwitchBoard::doGuiEventGroupProcessingFinished, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

void CGuiEventManager::scheduleSynchronizer() const
{
    QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceID, 0, __FILE__, __LINE__);
    if (space && space->canSync()) {
        if (CSpaceTask* synchronizer = space->task(CSpace::TS_Synchronizer))
            synchronizer->scheduleAsap(1, false);
    }
}

QList<CGenerateEvent::EventItem> CGuiEventManager::addEvents(const QList<CGenerateEvent::EventItem>& items)
{
    QList<CGenerateEvent::EventItem> accepted;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceID, 0, __FILE__, __LINE__);
    if (!space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return accepted;
    }
    {
        // The database lock comes before the manager's mutex, as for the
        // trash expiry, which commits while it holds the database lock.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return accepted;
        QList<CGenerateEvent::EventItem> added;
        for (CGenerateEvent::EventItem item : items) {
            const bool gui = item.event.isValid()
                             && item.event.getUInt(CEventAttributeBase::AK_EventOrigin) == CEventType::EO_Gui;
            if (item.spaceID != m_SpaceID || !gui) {
                kxPrintAssert("item.spaceID == spaceID && gui", __FILE__, __LINE__);
                continue;
            }
            // GUI events are applied by the same handlers as those of peers.
            QString reason;
            if (!CSyncEventCheck::check(item.event, &reason)) {
                LOG_WARNING << "CGuiEventManager::addEvents" << "event refused:" << reason;
                continue;
            }
            {
                QMutexLocker locker(&m_Mutex);
                const quint32 id = eventIDOf(item.event);
                const QByteArray groupID = item.event.header.getEventGroupGlobalID();
                if (m_GuiEvents.value(groupID).contains(id) || m_WaitForDownloadEvents.contains(id))
                    continue;
            }
            if (!history()->addImportEvent(*space, item.event, item.historyEventCode))
                return QList<CGenerateEvent::EventItem>();
            added << item;
            accepted << item;
        }
        QMutexLocker locker(&m_Mutex);
        if (!transaction.commit())
            return QList<CGenerateEvent::EventItem>();
        for (const CGenerateEvent::EventItem& item : added) {
            const QByteArray groupID = item.event.header.getEventGroupGlobalID();
            const quint32 id = eventIDOf(item.event);
            m_GuiEvents[groupID].insert(id, item.event);
            m_OpenGroups[groupID].insert(id, item.event);
        }
    }
    if (!accepted.isEmpty())
        scheduleSynchronizer();
    return accepted;
}

bool CGuiEventManager::hasEvents() const
{
    QMutexLocker locker(&m_Mutex);
    return !m_GuiEvents.isEmpty();
}

CEvent CGuiEventManager::takeNextEvent()
{
    QMutexLocker locker(&m_Mutex);
    CEvent result(CEvent::ET_EndOfStream);
    if (m_GuiEvents.isEmpty())
        return result;
    m_NextGroupIndex %= m_GuiEvents.size();
    auto group = std::next(m_GuiEvents.begin(), m_NextGroupIndex);
    ++m_NextGroupIndex;
    const QByteArray groupID = group.key();
    result = group->take(group->firstKey());
    if (group->isEmpty())
        m_GuiEvents.erase(group);
    emit doGuiEventProcessingStarted(groupID, eventIDOf(result), getDisplayInfo(result));
    return result;
}

void CGuiEventManager::finishEvent(const CEvent& event, bool result)
{
    CFinishedWork finished;
    {
        QMutexLocker locker(&m_Mutex);
        finishEventLocked(event, result, finished);
    }
    publishFinished(finished);
}

void CGuiEventManager::finishEvents(const QList<CGenerateEvent::EventItem>& items, bool success)
{
    CFinishedWork finished;
    {
        QMutexLocker locker(&m_Mutex);
        for (const CGenerateEvent::EventItem& item : items) {
            if (item.spaceID != m_SpaceID) {
                kxPrintAssert("item.spaceID == spaceID", __FILE__, __LINE__);
                continue;
            }
            finishEventLocked(item.event, success, finished);
        }
    }
    publishFinished(finished);
}

void CGuiEventManager::finishEventLocked(const CEvent& event, bool result, CFinishedWork& finished)
{
    if (event.getUInt(CEventAttributeBase::AK_EventOrigin) != CEventType::EO_Gui) {
        kxPrintAssert("ev.header.isGuiEvent()", __FILE__, __LINE__);
        return;
    }
    const QByteArray groupID = event.header.getEventGroupGlobalID();
    const quint32 id = eventIDOf(event);
    auto queued = m_GuiEvents.find(groupID);
    if (queued != m_GuiEvents.end()) {
        queued->remove(id);
        if (queued->isEmpty())
            m_GuiEvents.erase(queued);
    }
    m_WaitForDownloadEvents.remove(id);
    m_WaitForDownloadResourceIDs.remove(id);
    finished.completed << event;
    m_GroupResults[groupID] = m_GroupResults.value(groupID, true) && result;
    emit doGuiEventProcessingFinished(groupID, id, result);
    checkGroupFinished(groupID, id, finished.ended);
}

// Outside the mutex: completing a history row takes the database lock, which
// comes before the mutex (addEvents holds it while it takes the mutex).
void CGuiEventManager::publishFinished(const CFinishedWork& finished)
{
    if (!finished.completed.isEmpty()) {
        if (QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceID, 0, __FILE__, __LINE__)) {
            for (const CEvent& event : finished.completed)
                history()->eventComplete(*space, event);
        }
    }
    for (const auto& group : finished.ended)
        emit doGuiEventGroupProcessingFinished(group.first, group.second);
}

void CGuiEventManager::checkGroupFinished(const QByteArray& groupID, quint32 eventID,
                                          QList<QPair<QByteArray, bool>>& ended)
{
    auto open = m_OpenGroups.find(groupID);
    if (open == m_OpenGroups.end() || open->remove(eventID) == 0 || !open->isEmpty())
        return;
    m_OpenGroups.erase(open);
    // The group's part in this Space is over: its locks here go.
    if (!groupID.isEmpty())
        spacePathLockManager()->unlock(groupID, m_SpaceID);
    m_EndedOrder.removeAll(groupID);
    m_EndedOrder << groupID;
    while (m_EndedOrder.size() > kResultsKept)
        m_GroupResults.remove(m_EndedOrder.takeFirst());
    ended << qMakePair(groupID, m_GroupResults.value(groupID, false));
}

bool CGuiEventManager::waitForDownload(const CEvent& event, const QByteArray& resourceID, qint64 size)
{
    const QByteArray groupID = event.header.getEventGroupGlobalID();
    const quint32 id = eventIDOf(event);
    {
        QMutexLocker locker(&m_Mutex);
        // Only an event of an open group can wait: nothing else would ever
        // finish it.
        if (resourceID.isEmpty() || !m_OpenGroups.value(groupID).contains(id))
            return false;
        if (!IBlobDownloader::hook()->downloadBlob(m_SpaceID, resourceID, size))
            return false;
        if (!m_WaitForDownloadEvents.contains(id)) {
            m_WaitForDownloadEvents.insert(id, event);
            m_WaitForDownloadResourceIDs.insert(id, resourceID);
        }
        emit doGuiEventProcessingWaitForDownload(groupID, id);
    }
    return true;
}

void CGuiEventManager::blobDownloadFinished(const QByteArray& resourceID, bool success)
{
    CFinishedWork finished;
    bool requeued = false;
    {
        QMutexLocker locker(&m_Mutex);
        QList<quint32> ids;
        for (auto it = m_WaitForDownloadResourceIDs.cbegin(); it != m_WaitForDownloadResourceIDs.cend(); ++it) {
            if (it.value() == resourceID)
                ids << it.key();
        }
        for (const quint32 id : ids) {
            m_WaitForDownloadResourceIDs.remove(id);
            if (!m_WaitForDownloadEvents.contains(id))
                continue;
            const CEvent event = m_WaitForDownloadEvents.take(id);
            if (success) {
                m_GuiEvents[event.header.getEventGroupGlobalID()].insert(id, event);
                requeued = true;
            } else {
                finishEventLocked(event, false, finished);
            }
        }
    }
    publishFinished(finished);
    if (requeued)
        scheduleSynchronizer();
}

void CGuiEventManager::abortAllEvents()
{
    CFinishedWork finished;
    {
        QMutexLocker locker(&m_Mutex);
        QList<CEvent> events;
        for (auto group = m_GuiEvents.cbegin(); group != m_GuiEvents.cend(); ++group)
            events << group->values();
        events << m_WaitForDownloadEvents.values();
        for (const CEvent& event : events)
            finishEventLocked(event, false, finished);
        m_GuiEvents.clear();
        m_WaitForDownloadEvents.clear();
        m_WaitForDownloadResourceIDs.clear();
        m_NextGroupIndex = 0;
    }
    publishFinished(finished);
}

bool CGuiEventManager::hasPendingGroups() const
{
    QMutexLocker locker(&m_Mutex);
    return !m_OpenGroups.isEmpty();
}

QList<QByteArray> CGuiEventManager::pendingGroups() const
{
    QMutexLocker locker(&m_Mutex);
    return m_OpenGroups.keys();
}

QList<CEvent> CGuiEventManager::pendingEvents(const QByteArray& groupID) const
{
    QMutexLocker locker(&m_Mutex);
    return m_OpenGroups.value(groupID).values();
}

CGuiEventManager::EGroupState CGuiEventManager::groupState(const QByteArray& groupID) const
{
    QMutexLocker locker(&m_Mutex);
    if (m_OpenGroups.contains(groupID))
        return eGroupOpen;
    const auto it = m_GroupResults.constFind(groupID);
    if (it == m_GroupResults.cend())
        return eGroupUnknown;
    return it.value() ? eGroupSucceeded : eGroupFailed;
}

QByteArray CGuiEventManager::parkedResource(const QByteArray& groupID) const
{
    QMutexLocker locker(&m_Mutex);
    for (auto it = m_WaitForDownloadEvents.cbegin(); it != m_WaitForDownloadEvents.cend(); ++it) {
        if (it->header.getEventGroupGlobalID() == groupID)
            return m_WaitForDownloadResourceIDs.value(it.key());
    }
    return QByteArray();
}

QString CGuiEventManager::getDisplayInfo(const CEvent& event)
{
    using K = CEventAttributeBase;
    const auto place = [](const CDBFile& file, bool ok) -> QString {
        if (!ok || !file.isValid(true))
            return QString();
        return file.getPath() + file.getName();
    };
    const auto eventPlace = [&event]() -> QString {
        return event.getString(K::AK_FilePath) + event.getString(K::AK_FileName);
    };
    const bool source = event.getBool(K::AK_SourceTrashed);
    const bool target = event.getBool(K::AK_TargetTrashed);
    bool ok = false;
    QString text;
    QString arg;
    switch (event.getEventType()) {
    case CEvent::ET_MoveFile:
        arg = place(CDBFile::getFileByGlobalID(event.getByteArray(K::AK_FileGlobalID), &ok), ok);
        if (arg.isEmpty())
            return QString();
        text = source && !target ? tr("Untrashing File: %1") : !source && target ? tr("Trashing File: %1")
                                                                                  : tr("Moving File: %1");
        break;
    case CEvent::ET_DeleteFileVersion:
    case CEvent::ET_SetCurrentFileVersion:
    case CEvent::ET_SetCommentData:
        arg = place(CDBFile::fromVersionGlobalID(event.getByteArray(K::AK_VersionGlobalID), &ok), ok);
        if (arg.isEmpty())
            return QString();
        if (event.getEventType() == CEvent::ET_DeleteFileVersion)
            text = tr("Deleting File Version: %1");
        else if (event.getEventType() == CEvent::ET_SetCurrentFileVersion)
            text = tr("Changing Current Version of File: %1");
        else
            text = event.getBool(K::AK_Commented) ? tr("Adding Comment for File: %1")
                                                  : tr("Removing Comment for File: %1");
        break;
    case CEvent::ET_CreateDirectory: text = tr("Creating Folder: %1"); arg = eventPlace(); break;
    case CEvent::ET_MoveDirectory:
        text = source && !target ? tr("Untrashing Folder: %1") : !source && target ? tr("Trashing Folder: %1")
                                                                                    : tr("Moving Folder: %1");
        arg = eventPlace();
        break;
    case CEvent::ET_DeleteDirectory: text = tr("Deleting Folder: %1"); arg = eventPlace(); break;
    case CEvent::ET_SetPublishData:
        text = event.getBool(K::AK_VersionPublished) ? tr("Publishing File Version: %1")
                                                     : tr("Unpublishing File Version: %1");
        arg = event.getString(K::AK_VersionPublishName);
        break;
    case CEvent::ET_ImportFileVersion: text = tr("Copying File: %1"); arg = event.getString(K::AK_ImportPathAndName); break;
    case CEvent::ET_ExportFileVersion: text = tr("Exporting File: %1"); arg = event.getString(K::AK_ExportPathAndName); break;
    default: return QString();
    }
    return text.arg(arg);
}
