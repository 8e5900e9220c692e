/*
 * Keeps two tables, triggers by event group ID and open actions by file ID, and removes an entry
 * when the matching switch board signal arrives, so it is used at most once. Both connections are
 * queued: the slots run later from the event loop of this object's thread, not inside the
 * emitter's call. A registration has to be in its table before its slot looks for it.
 */
#include "models/CGuiEventsFinishedTriggerManager.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "models/CApplicationThread.h"
#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "models/CFileBrowser.h"

CGuiEventsFinishedTriggerManager* CGuiEventsFinishedTriggerManager::instance()
{
    static CGuiEventsFinishedTriggerManager* const s_Instance
        = CApplicationThread::adopt(new CGuiEventsFinishedTriggerManager);
    return s_Instance;
}

CGuiEventsFinishedTriggerManager::CGuiEventsFinishedTriggerManager()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    bool connected = connect(hub, &CSwitchBoard::doGuiEventGroupProcessingFinished, this,
        &CGuiEventsFinishedTriggerManager::onGuiEventGroupProcessingFinished, Qt::QueuedConnection);
    // The &= evaluates its right side even after a failed first connect, so both are tried.
    connected &= bool(connect(hub, &CSwitchBoard::fileUnpurged, this, &CGuiEventsFinishedTriggerManager::onFileUnpurged,
        Qt::QueuedConnection));
    KX_ASSERT(connected);
}

void CGuiEventsFinishedTriggerManager::addTrigger(
    const QByteArray& eventGroupGlobalID, QSharedPointer<CGuiEventsFinishedTrigger> trigger)
{
    KX_ASSERT(!eventGroupGlobalID.isEmpty());
    QMutexLocker lock(&m_Mutex);
    // Triggers of one group add up and run in the order they were added.
    m_Triggers[eventGroupGlobalID].append(trigger);
}

void CGuiEventsFinishedTriggerManager::addUnpurgeAction(const QByteArray& fileGlobalID, int action)
{
    KX_ASSERT(!fileGlobalID.isEmpty());
    QMutexLocker lock(&m_Mutex);
    m_UnpurgeActions.insert(fileGlobalID, action);
}

// A group that failed discards its triggers: nothing half-restored is opened.
void CGuiEventsFinishedTriggerManager::onGuiEventGroupProcessingFinished(QByteArray eventGroupGlobalID, bool result)
{
    KX_ASSERT(!eventGroupGlobalID.isEmpty());
    QMutexLocker lock(&m_Mutex);
    const QList<QSharedPointer<CGuiEventsFinishedTrigger>> triggers = m_Triggers.take(eventGroupGlobalID);
    if (!result)
        return;
    for (const auto& trigger : triggers)
        if (trigger)
            trigger->run();
}

void CGuiEventsFinishedTriggerManager::onFileUnpurged(const CDBFile& file, const CPath& fileSystemPathAndName)
{
    KX_ASSERT(file.isValid(false));
    KX_ASSERT(!fileSystemPathAndName.isEmpty());
    QMutexLocker lock(&m_Mutex);
    const QByteArray key = file.getGlobalID();
    const auto found = m_UnpurgeActions.constFind(key);
    if (found == m_UnpurgeActions.constEnd())
        return;
    // Copied out first, because erase() invalidates the iterator.
    const int action = found.value();
    m_UnpurgeActions.erase(found);
    CFileBrowser browser;
    // Any value other than eOfferOpenWith opens the file directly.
    if (action == eOfferOpenWith)
        browser.openFileWithApplication(fileSystemPathAndName, QString(), false, CFileBrowser::ShowNormal);
    else
        browser.openFile(fileSystemPathAndName, false, CFileBrowser::ShowNormal);
}
