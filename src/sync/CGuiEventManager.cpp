#include "sync/CGuiEventManager.h"

#include <QMutexLocker>

#include "CGlobal.h"
#include "CSpacePathLockManager.h"
#include "CSwitchBoard.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceTask.h"
#include "db/CDBTransactionGuard.h"

namespace {

// Outcomes kept for the callers that ask after a group ended (the trash
// clean-up asks once per check).
constexpr int kFinishedKept = 1024;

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
    bool waitForDownload(quint32 spaceID, const CEvent& event, const QByteArray& resourceID, qint64) override
    {
        return CGuiEventManager::ofSpace(spaceID)->waitForDownload(event, resourceID);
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
        = connect(this, &CGuiEventManager::doGuiEventProcessingFinished, hub,
                  &CSwitchBoard::doGuiEventProcessingFinished, Qt::QueuedConnection)
          && connect(this, &CGuiEventManager::doGuiEventProcessingWaitForDownload, hub,
                     &CSwitchBoard::doGuiEventProcessingWaitForDownload, Qt::QueuedConnection)
          && connect(this, &CGuiEventManager::doGuiEventGroupProcessingFinished, hub,
                     &CSwitchBoard::doGuiEventGroupProcessingFinished, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

QList<CGenerateEvent::EventItem> CGuiEventManager::addEvents(const QList<CGenerateEvent::EventItem>& items)
{
    QList<CGenerateEvent::EventItem> accepted;
    QSharedPointer<CSpace> space = spaceManager()->getSpace(m_SpaceID, 0, __FILE__, __LINE__);
    if (!space)
        return accepted;
    {
        // The database lock comes before the manager's mutex, as for the
        // trash expiry, which commits while it holds the database lock.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return accepted;
        QHash<QByteArray, Group> added;
        for (CGenerateEvent::EventItem item : items) {
            const bool gui = item.event.isValid()
                             && item.event.getUInt(CEventAttributeBase::AK_EventOrigin) == CEventType::EO_Gui;
            if (item.spaceID != m_SpaceID || !gui) {
                kxPrintAssert("item.spaceID == spaceID && gui", __FILE__, __LINE__);
                continue;
            }
            if (!history()->addImportEvent(*space, item.event, item.historyEventCode))
                return QList<CGenerateEvent::EventItem>();
            added[item.event.header.getEventGroupGlobalID()].m_Events.insert(eventIDOf(item.event), item.event);
            accepted << item;
        }
        QMutexLocker locker(&m_Mutex);
        if (!transaction.commit())
            return QList<CGenerateEvent::EventItem>();
        for (auto it = added.cbegin(); it != added.cend(); ++it) {
            Group& group = m_Groups[it.key()];
            for (auto e = it->m_Events.cbegin(); e != it->m_Events.cend(); ++e)
                group.m_Events.insert(e.key(), e.value());
        }
    }
    if (!accepted.isEmpty()) {
        if (CSpaceTask* synchronizer = space->task(CSpace::TS_Synchronizer))
            synchronizer->scheduleAsap();
    }
    return accepted;
}

void CGuiEventManager::finishEvents(const QList<CGenerateEvent::EventItem>& items, bool success)
{
    QList<QPair<QByteArray, bool>> ended;
    {
        QMutexLocker locker(&m_Mutex);
        QList<QByteArray> touched;
        for (const CGenerateEvent::EventItem& item : items) {
            if (item.spaceID != m_SpaceID) {
                kxPrintAssert("item.spaceID == spaceID", __FILE__, __LINE__);
                continue;
            }
            const QByteArray groupID = item.event.header.getEventGroupGlobalID();
            auto it = m_Groups.find(groupID);
            if (it != m_Groups.end()) {
                it->m_Events.remove(eventIDOf(item.event));
                it->m_Failed = it->m_Failed || !success;
            }
            if (!touched.contains(groupID))
                touched << groupID;
        }
        for (const QByteArray& groupID : touched) {
            auto it = m_Groups.find(groupID);
            bool failed = !success;
            if (it != m_Groups.end()) {
                if (!it->m_Events.isEmpty())
                    continue;
                failed = it->m_Failed;
                m_Groups.erase(it);
            }
            // The group's part in this Space is over: its locks here go.
            if (!groupID.isEmpty())
                spacePathLockManager()->unlock(groupID, m_SpaceID);
            m_Finished.insert(groupID, !failed);
            m_FinishedOrder << groupID;
            while (m_FinishedOrder.size() > kFinishedKept)
                m_Finished.remove(m_FinishedOrder.takeFirst());
            ended << qMakePair(groupID, !failed);
        }
    }
    for (const CGenerateEvent::EventItem& item : items) {
        if (item.spaceID == m_SpaceID)
            emit doGuiEventProcessingFinished(item.event.header.getEventGroupGlobalID(), eventIDOf(item.event), success);
    }
    for (const auto& group : ended)
        emit doGuiEventGroupProcessingFinished(group.first, group.second);
}

bool CGuiEventManager::hasPendingGroups() const
{
    QMutexLocker locker(&m_Mutex);
    return !m_Groups.isEmpty();
}

QList<QByteArray> CGuiEventManager::pendingGroups() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Groups.keys();
}

QList<CEvent> CGuiEventManager::pendingEvents(const QByteArray& groupID) const
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_Groups.constFind(groupID);
    return it == m_Groups.cend() ? QList<CEvent>() : it->m_Events.values();
}

CGuiEventManager::EGroupState CGuiEventManager::groupState(const QByteArray& groupID) const
{
    QMutexLocker locker(&m_Mutex);
    if (m_Groups.contains(groupID))
        return eGroupOpen;
    const auto it = m_Finished.constFind(groupID);
    if (it == m_Finished.cend())
        return eGroupUnknown;
    return it.value() ? eGroupSucceeded : eGroupFailed;
}

bool CGuiEventManager::waitForDownload(const CEvent& event, const QByteArray& resourceID)
{
    const QByteArray groupID = event.header.getEventGroupGlobalID();
    {
        QMutexLocker locker(&m_Mutex);
        auto it = m_Groups.find(groupID);
        if (it == m_Groups.end() || resourceID.isEmpty())
            return false;
        it->m_WaitingFor = resourceID;
    }
    emit doGuiEventProcessingWaitForDownload(groupID, eventIDOf(event));
    return true;
}

QByteArray CGuiEventManager::parkedResource(const QByteArray& groupID) const
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_Groups.constFind(groupID);
    return it == m_Groups.cend() ? QByteArray() : it->m_WaitingFor;
}
