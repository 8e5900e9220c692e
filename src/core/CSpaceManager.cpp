#include "core/CSpaceManager.h"

#include <QReadLocker>
#include <QWriteLocker>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "core/CHistory.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpacePhaseTask.h"
#include "core/CSpaceStubTask.h"
#include "core/IBackupHook.h"
#include "core/IFolderWatchHook.h"
#include "core/ILoginDataHook.h"
#include "core/ISpaceEngineHook.h"
#include "core/ISpaceSetUp.h"
#include "core/IVersionCacheHook.h"
#include "core/ISpaceTaskFactory.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/IVolumeLookup.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBScheduleTaskCommitTrigger.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"

QM_DEFINE_SINGLETON(CSpaceManager, spaceManager)

namespace {

// The phases in which a Space takes part in the work of its members.
bool isUsablePhaseOfSpaceManager(quint32 phase)
{
    switch (phase) {
    case CSpace::P_INIT_JOIN:
    case CSpace::P_INIT_RECOVER:
    case CSpace::P_JOINING:
    case CSpace::P_RECOVERING:
    case CSpace::P_UNPURGE_SPACE_IN_FS:
    case CSpace::P_ACTIVE:
    case CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS:
    case CSpace::P_UNPURGING_SPACE_IN_FS:
    case CSpace::P_UNPURGING_SPACE_FROM_BACKUP:
    case CSpace::P_JOINING_FROM_SNAPSHOT:
    case CSpace::P_RECOVERING_FROM_SNAPSHOT:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- CSpaceIterator

CSpaceIterator::CSpaceIterator(CSpaceManager* manager, const QList<quint32>& ids)
    : m_Manager(manager)
    , m_IDs(ids)
{
}

CSpaceIterator::~CSpaceIterator() = default;

bool CSpaceIterator::next(QSharedPointer<CSpace>& ref, int lockType, const char* file, int line)
{
    while (++m_Position < m_IDs.size()) {
        // A Space removed since the snapshot answers null and is skipped.
        ref = m_Manager->getSpace(m_IDs.at(m_Position), lockType, file, line);
        if (ref)
            return true;
    }
    ref.reset();
    return false;
}

// ---- Construction

CSpaceManager::CSpaceManager()
    : m_PhaseTask(std::make_unique<CSpacePhaseTask>())
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    const bool connect_result =
        connect(this, &CSpaceManager::doSpaceDeleted, hub, &CSwitchBoard::doSpaceDeleted, Qt::QueuedConnection) &&
        connect(this, &CSpaceManager::doSpacesNotFound, hub, &CSwitchBoard::doSpacesNotFound, Qt::QueuedConnection) &&
        connect(this, &CSpaceManager::doSpaceManagerInitialized, hub, &CSwitchBoard::doSpaceManagerInitialized,
                Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CSpaceManager::~CSpaceManager()
{
    stopFileSystemWatcher(true);
}

bool CSpaceManager::isFileSystemFeatureOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

CTask* CSpaceManager::multiLogTask() const
{
    std::call_once(m_MultiLogOnce, [this] {
        CTask* task = ISpaceTaskFactory::hook()->createMultiLogTask(const_cast<CSpaceManager*>(this));
        m_MultiLogTask.reset(task ? task : new CStubTask(34, QStringLiteral("CMultiGetLogTask")));
    });
    return m_MultiLogTask.get();
}

// ---- Look-up and lock

QSharedPointer<CSpace> CSpaceManager::getSpace(quint32 spaceID, int lockType, const char* file, int line)
{
    if (spaceID == 0)
        return {};
    QSharedPointer<CSpace> space = lookUpOrLoadSpace(spaceID, lockType, nullptr, file, line);
    if (space)
        return space;
    // Only the Spaces of the current login are ever loaded: without a login
    // there are none, and another registration's rows stay where they are.
    const quint32 registrationID = LoginData::registrationID();
    if (registrationID == 0)
        return {};
    CDBQuery row = CDBAPI().getSpace(spaceID, registrationID);
    if (!row.isActive() || !row.next())
        return {};
    return lookUpOrLoadSpace(spaceID, lockType, &row, file, line);
}

QSharedPointer<CSpace> CSpaceManager::lookUpOrLoadSpace(quint32 spaceID, int lockType, CDBQuery* row,
                                                        const char* file, int line)
{
    // ID 0 is no Space, whatever a row says.
    if (spaceID == 0)
        return {};
    QSharedPointer<CSpace> space;
    {
        QReadLocker locker(&m_MapLock);
        space = m_Spaces.value(spaceID);
        if (!space)
            space = m_DeletedSpaces.value(spaceID);
    }
    QVector<QSharedPointer<CSpace>> oldList;
    bool registered = false;
    if (!space && row) {
        // Loading reads the database, which waits for the database lock: a
        // thread holding that lock may be waiting for the manager's map lock,
        // so the Space is loaded outside it and registered afterwards. Of two
        // threads loading the same Space at once the first one registered wins.
        auto loaded = QSharedPointer<CSpace>::create(spaceID);
        // A failed load is logged by the Space; the object is registered still.
        loaded->loadFromDB(*row);
        // The phase is the low half of the column; the options are the high one.
        bool ok = false;
        const quint32 phaseWord = row->value(QStringLiteral("Phase")).toUInt(&ok);
        const bool deleted = ok && (phaseWord & 0xFFFFu) == CSpace::P_DELETED;
        QWriteLocker locker(&m_MapLock);
        space = m_Spaces.value(spaceID);
        if (!space)
            space = m_DeletedSpaces.value(spaceID);
        if (!space) {
            space = loaded;
            registered = true;
            if (deleted) {
                m_DeletedSpaces.insert(spaceID, space);
            } else {
                m_Spaces.insert(spaceID, space);
                oldList = takeActiveListLocked();
            }
        }
    }
    // The version cache of a newly loaded Space opens outside the map lock:
    // it takes the database lock.
    if (registered) {
        IVersionCacheHook::hook()->openVersionCache(space);
        // Once registered: dropping the events completes their history
        // entries, which looks the Space up.
        space->resetFileSystemEvents();
    }
    // Never while holding the map lock: a thread waiting for a Space's lock
    // must not block the registry.
    if (space)
        space->lock(lockType, file, line);
    return space;
}

QList<quint32> CSpaceManager::getSpaceIDs() const
{
    QReadLocker locker(&m_MapLock);
    return m_Spaces.keys();
}

CSpaceIterator CSpaceManager::getSpaceIterator()
{
    return CSpaceIterator(this, getSpaceIDs());
}

const QVector<QSharedPointer<CSpace>> CSpaceManager::activeSpaces() const
{
    {
        QReadLocker locker(&m_MapLock);
        if (m_ActiveListValid)
            return m_ActiveList;
    }
    QWriteLocker locker(&m_MapLock);
    if (!m_ActiveListValid) {
        m_ActiveList.clear();
        m_ActiveList.reserve(m_Spaces.size());
        for (auto it = m_Spaces.cbegin(); it != m_Spaces.cend(); ++it)
            m_ActiveList.append(it.value());
        m_ActiveListValid = true;
    }
    return m_ActiveList;
}

QVector<QSharedPointer<CSpace>> CSpaceManager::takeActiveListLocked()
{
    m_ActiveListValid = false;
    ++m_ActiveGeneration;
    QVector<QSharedPointer<CSpace>> old;
    old.swap(m_ActiveList);
    return old;
}

void CSpaceManager::addSpace(const QSharedPointer<CSpace>& space)
{
    if (!space)
        return;
    QVector<QSharedPointer<CSpace>> oldList;
    QWriteLocker locker(&m_MapLock);
    m_Spaces.insert(space->getSpaceID(), space);
    oldList = takeActiveListLocked();
}

void CSpaceManager::forgetSpace(quint32 spaceID)
{
    QSharedPointer<CSpace> active;
    QSharedPointer<CSpace> deleted;
    QVector<QSharedPointer<CSpace>> oldList;
    QWriteLocker locker(&m_MapLock);
    active = m_Spaces.take(spaceID);
    deleted = m_DeletedSpaces.take(spaceID);
    if (active)
        oldList = takeActiveListLocked();
    locker.unlock();
    // The last references may end the Spaces here, outside the map lock.
}

void CSpaceManager::moveSpaceToDeleted(quint32 spaceID)
{
    QVector<QSharedPointer<CSpace>> oldList;
    QWriteLocker locker(&m_MapLock);
    auto it = m_Spaces.find(spaceID);
    if (it == m_Spaces.end())
        return;
    m_DeletedSpaces.insert(spaceID, it.value());
    m_Spaces.erase(it);
    oldList = takeActiveListLocked();
}

// ---- Start-up and shutdown

void CSpaceManager::initialize()
{
    initEventTables();
    loadSpaces();
    IVersionCacheHook::hook()->startWorkingCache();
    loadServers();
    QList<quint32> failedIDs;
    checkSpaceRoots(failedIDs);
    if (isFileSystemFeatureOn()) {
        IFolderWatchHook::hook()->createWatcher();
    }
    emit doSpaceManagerInitialized();
}

void CSpaceManager::loadSpaces()
{
    QMap<quint32, QSharedPointer<CSpace>> oldActive;
    QMap<quint32, QSharedPointer<CSpace>> oldDeleted;
    QVector<QSharedPointer<CSpace>> oldList;
    {
        QWriteLocker locker(&m_MapLock);
        oldActive.swap(m_Spaces);
        oldDeleted.swap(m_DeletedSpaces);
        oldList = takeActiveListLocked();
    }
    // Spaces still referenced elsewhere live on; the others end here, outside
    // the map lock.
    oldList.clear();
    oldActive.clear();
    oldDeleted.clear();

    const quint32 registrationID = LoginData::registrationID();
    if (registrationID == 0)
        return;
    CDBQuery rows = CDBAPI().getSpacesOfRegistration(registrationID);
    if (!rows.isActive()) {
        LOG_CRITICAL << "Unable to read the Spaces of the registration" << registrationID;
        return;
    }
    while (rows.next()) {
        bool ok = false;
        quint32 spaceID = rows.value(QStringLiteral("ID")).toUInt(&ok);
        if (!ok)
            spaceID = 0;
        QSharedPointer<CSpace> space = lookUpOrLoadSpace(spaceID, 2, &rows, __FILE__, __LINE__);
        if (space)
            space->unlock();
    }
}

void CSpaceManager::checkSpaceRoots(QList<quint32>& failedIDs)
{
    failedIDs.clear();
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        if (!space->checkSpaceRoot(true, true))
            failedIDs.append(space->getSpaceID());
    }
    // The folder that holds the Spaces is there from the start, whether or
    // not a Space lives in it yet.
    QString error;
    if (!ISpaceSetUp::hook()->createSpacesFolder(&error))
        LOG_WARNING << "The folder for Spaces could not be created:" << error;
}

void CSpaceManager::activateSpaces()
{
    int notFound = 0;
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        space->setActivated(true);
        if (space->getErrorFlags() & CSpace::EF_PathNotFound)
            ++notFound;
    }
    if (isFileSystemFeatureOn()) {
        IFolderWatchHook* watch = IFolderWatchHook::hook();
        watch->createWatcher();
        watch->startWatcher();
    }
    m_PhaseTask->scheduleAsap(0, false);
    multiLogTask()->scheduleAsap(0, false);
    if (notFound != 0)
        emit doSpacesNotFound();
}

void CSpaceManager::updateAllTaskStates()
{
    for (const QSharedPointer<CSpace>& space : activeSpaces())
        space->updateTaskStates(false);
}

void CSpaceManager::shutdownSpaces()
{
    closeOpenPackages();
}

void CSpaceManager::closeOpenPackages()
{
    IVersionCacheHook* caches = IVersionCacheHook::hook();
    for (const quint32 id : getSpaceIDs())
        caches->closeOpenPackage(id);
}

// ---- File-system watcher

bool CSpaceManager::stopFileSystemWatcher(bool wait)
{
    if (!isFileSystemFeatureOn())
        return false;
    return IFolderWatchHook::hook()->stopWatcher(wait);
}

bool CSpaceManager::isFileSystemWatcherRunning() const
{
    return IFolderWatchHook::hook()->isWatcherRunning();
}

bool CSpaceManager::isFileSystemWatcherStopped() const
{
    return IFolderWatchHook::hook()->isWatcherStopped();
}

bool CSpaceManager::updateSpaceWatch(quint32 spaceID)
{
    if (!isFileSystemFeatureOn())
        return false;
    if (spaceID == 0) {
        KX_ASSERT(spaceID);
        return false;
    }
    return IFolderWatchHook::hook()->spaceRunnabilityChanged(spaceID);
}

void CSpaceManager::requestRescan(quint32 spaceID)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return;
    space->addScanJob(CScanJob(CScanJob::ST_Error), 0);
}

// ---- Per-Space queries

bool CSpaceManager::getSpacePhase(quint32 spaceID, quint32& phase)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    phase = space->getPhase();
    return true;
}

bool CSpaceManager::getLocalUserID(quint32 spaceID, quint32& userID)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    userID = space ? space->getLocalUser() : 0;
    return !space.isNull();
}

bool CSpaceManager::isTransferEnabled(quint32 spaceID, bool& enabled)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    enabled = space->isTransferEnabled();
    return true;
}

bool CSpaceManager::getGlobalIDString(quint32 spaceID, QString& text)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    text = QString::fromLatin1(space->getGlobalID());
    return true;
}

QByteArray CSpaceManager::getGlobalID(quint32 spaceID, bool* found)
{
    QString text;
    const bool ok = getGlobalIDString(spaceID, text);
    if (found)
        *found = ok;
    return ok ? text.toLatin1() : QByteArray();
}

QString CSpaceManager::getSpaceName(quint32 spaceID, bool* found)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (found)
        *found = !space.isNull();
    return space ? space->getSpaceName() : QString();
}

bool CSpaceManager::getOriginalName(quint32 spaceID, QString& text)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    text = space->getOriginalName();
    return true;
}

bool CSpaceManager::getLocalUserRights(quint32 spaceID, quint32& rights)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return false;
    rights = static_cast<quint32>(space->getLocalUserRights());
    return true;
}

QString CSpaceManager::getLocalDeviceGlobalID(quint32 spaceID)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    return space ? space->getLocalDeviceGlobalID() : QString();
}

CPath CSpaceManager::getSpaceRoot(quint32 spaceID)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    return space ? space->getSpaceRoot() : CPath();
}

CFSVolumeInfo CSpaceManager::getVolumeInfo(quint32 spaceID)
{
    const CPath root = getSpaceRoot(spaceID);
    return root.isEmpty() ? CFSVolumeInfo() : CFSVolumeInfo(root);
}

CGuiEventManager* CSpaceManager::getGuiEventManager(quint32 spaceID)
{
    if (!getSpace(spaceID, 0, __FILE__, __LINE__))
        return nullptr;
    return ISpaceEngineHook::hook()->guiEventManager(spaceID);
}

CPath CSpaceManager::getTransferPath(quint32 spaceID, bool incoming, const QString& name)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (!space)
        return CPath();
    return incoming ? space->getTransferInPath(name) : space->getTransferOutPath(name);
}

void CSpaceManager::scheduleDownloaderTask(quint32 spaceID)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (space && space->canDownload())
        space->task(CSpace::TS_Downloader)->scheduleAsap(0, false);
}

void CSpaceManager::scheduleOfflineAvailableSpaceTaskAsap(quint32 spaceID)
{
    QSharedPointer<CSpace> space = getSpace(spaceID, 0, __FILE__, __LINE__);
    if (space)
        space->scheduleOfflineAvailableSpaceTaskAsap();
}

// ---- Queries over all Spaces

quint32 CSpaceManager::indexedSpaceID(const QByteArray& globalID)
{
    quint64 generation = 0;
    QVector<QSharedPointer<CSpace>> spaces;
    {
        QReadLocker locker(&m_MapLock);
        if (m_GlobalIDIndexGeneration == m_ActiveGeneration)
            return m_GlobalIDIndex.value(globalID);
        generation = m_ActiveGeneration;
    }
    spaces = activeSpaces();
    // Each Space's lock is taken outside the map lock.
    QHash<QByteArray, quint32> index;
    index.reserve(spaces.size());
    for (const QSharedPointer<CSpace>& space : qAsConst(spaces)) {
        const QByteArray id = space->getGlobalID();
        if (!index.contains(id))
            index.insert(id, space->getSpaceID());
    }
    const quint32 found = index.value(globalID);
    QWriteLocker locker(&m_MapLock);
    // Kept only when the map did not change meanwhile (the list then matches
    // this generation).
    if (generation == m_ActiveGeneration && m_ActiveListValid) {
        m_GlobalIDIndex.swap(index);
        m_GlobalIDIndexGeneration = generation;
    }
    locker.unlock();
    return found;
}

QSharedPointer<CSpace> CSpaceManager::getSpaceByGlobalID(const QByteArray& globalID)
{
    // Spaces get their global ID when they are loaded, before they are
    // registered, so the index normally answers. A hit is confirmed on the
    // Space; without one every Space is asked, so a changed ID is found too.
    if (const quint32 candidate = indexedSpaceID(globalID)) {
        // From the maps only: a Space removed meanwhile is not loaded again.
        QSharedPointer<CSpace> space = lookUpOrLoadSpace(candidate, 0, nullptr, __FILE__, __LINE__);
        if (space && space->getGlobalID() == globalID)
            return space;
    }
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        if (space->getGlobalID() == globalID)
            return space;
    }
    return {};
}

quint32 CSpaceManager::getSpaceIDByGlobalID(const QByteArray& globalID)
{
    CSpaceIterator it = getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (it.next(space, 1, __FILE__, __LINE__)) {
        const bool match = space->getGlobalID() == globalID;
        space->unlock();
        if (match)
            return space->getSpaceID();
    }
    return 0;
}

bool CSpaceManager::containsSpaceWithGlobalID(const QByteArray& globalID, quint32& spaceID)
{
    QSharedPointer<CSpace> space = getSpaceByGlobalID(globalID);
    if (!space)
        return false;
    spaceID = space->getSpaceID();
    return true;
}

CSpaceIterator CSpaceManager::getSpacesWithURL(const QString& urlText)
{
    QList<quint32> ids;
    CSpaceIterator it = getSpaceIterator();
    QSharedPointer<CSpace> space;
    while (it.next(space, 1, __FILE__, __LINE__)) {
        const bool match = space->getSpaceURLString() == urlText;
        space->unlock();
        if (match)
            ids.append(space->getSpaceID());
    }
    return CSpaceIterator(this, ids);
}

QList<quint32> CSpaceManager::getSpaceIDsWithRootName(const QString& name)
{
    QList<quint32> ids;
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        if (space->getSpaceRootName() == name)
            ids.append(space->getSpaceID());
    }
    return ids;
}

QList<quint32> CSpaceManager::getSpaceIDsOfDepot(const QByteArray& depotGlobalID)
{
    QList<quint32> ids;
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        if (space->getDepotGlobalID() == depotGlobalID)
            ids.append(space->getSpaceID());
    }
    return ids;
}

QList<quint32> CSpaceManager::getActiveSpaceIDs(bool onlyTransferEnabled)
{
    QList<quint32> ids;
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        if (!CSpace::isActivePhase(space->getPhase()))
            continue;
        if (onlyTransferEnabled && !space->isTransferEnabled())
            continue;
        ids.append(space->getSpaceID());
    }
    return ids;
}

QSet<quint32> CSpaceManager::getUsableSpaceIDs(const QSet<quint32>& excluded)
{
    QSet<quint32> ids;
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        const quint32 id = space->getSpaceID();
        if (!excluded.contains(id) && isUsablePhaseOfSpaceManager(space->getPhase()))
            ids.insert(id);
    }
    return ids;
}

quint32 CSpaceManager::getSpaceIDForPath(const CPath& path)
{
    if (path.isEmpty())
        return 0;
    const QStringList pathNames = path.components(true);
    for (const QSharedPointer<CSpace>& space : activeSpaces()) {
        const CPath root = space->getSpaceRoot();
        // A Space without a root holds no path (and an empty root would
        // prefix every relative one).
        if (root.isEmpty())
            continue;
        // Names of different lengths differ in any letter case: most roots
        // are passed over without comparing text.
        const QStringList rootNames = root.components(true);
        if (rootNames.size() > pathNames.size())
            continue;
        bool sameLengths = true;
        for (int i = rootNames.size() - 1; i >= 0 && sameLengths; --i)
            sameLengths = rootNames.at(i).size() == pathNames.at(i).size();
        if (!sameLengths || !path.startsWith(root, Qt::CaseInsensitive))
            continue;
        // Names that differ only by letter case are the same folder only on
        // a volume that folds case; Linux's own file systems do not.
        if (path.startsWith(root, Qt::CaseSensitive) || !IVolumeLookup::current()->isCaseSensitive(root))
            return space->getSpaceID();
    }
    return 0;
}

void CSpaceManager::touchAllSpaces()
{
    for (const QSharedPointer<CSpace>& space : activeSpaces())
        emit space->doSpaceModified(space->getSpaceID());
}

// ---- Outgoing events

bool CSpaceManager::insertEventOut(CSpace& space, const CEvent& event, quint32 historyID, quint32 fileID,
                                   quint32 versionID, const QString& localPath, const QString& localName,
                                   bool noSchedule)
{
    const quint32 spaceID = space.getSpaceID();
    // An event that names no sending device cannot be written as a record
    // that reads back: it would stop the message builder at this row.
    if (event.getUserGlobalID().isEmpty() || event.getUserName().isEmpty()) {
        LOG_CRITICAL << "Refused to queue an event without its sender:" << spaceID << event.getEventType();
        return false;
    }
    // An uncommitted guard rolls back: the history row and the event row are
    // kept or dropped together.
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    if (!history()->addOutgoingEvent(space, event, historyID, fileID, versionID, localPath, localName)) {
        LOG_CRITICAL << "Failed record event in history!" << spaceID;
        return false;
    }
    if (!CDBAPI().insertEventOut(spaceID, event.serialize())) {
        LOG_CRITICAL << "Failed to insert an event?" << spaceID;
        return false;
    }
    // The message builder wakes after the outermost commit, never on rows a
    // caller's transaction may still roll back.
    bool triggerRegistered = false;
    if (!noSchedule) {
        triggerRegistered = CDBCommitTrigger::addToCurrentTransaction(
            new CDBScheduleTaskCommitTrigger(CDBScheduleTaskCommitTrigger::eMessageBuilder, spaceID));
    }
    if (!guard.commit())
        return false;
    LOG_TRACE << "event out:" << event.toString();
    if (!noSchedule && !triggerRegistered)
        space.scheduleMessageBuilderTask();
    return true;
}

bool CSpaceManager::initEventTables()
{
    CDBAPI api;
    if (isFileSystemFeatureOn()) {
        // Events of the previous run's folder watch: the first scan finds
        // their changes again.
        if (!api.deleteAllRows(QStringLiteral("tbl_eventfs")))
            LOG_WARNING << "Unable to delete all events from tbl_eventfs";
        if (!api.deleteAllRows(QStringLiteral("tbl_eventfsdelayed")))
            LOG_WARNING << "Unable to delete all events from tbl_eventfsdelayed";
    }
    CDBTransactionGuard guard;
    if (!guard.begin())
        return false;
    // Delayed incoming events go back under their former IDs. The restore
    // removes what it moved and keeps an event whose ID is taken again in the
    // incoming queue: emptying the delay table here would lose that event.
    if (!api.restoreAllEventsDelayed())
        return false;
    return guard.commit();
}

// ---- Servers and backups

void CSpaceManager::autoBackupSpacesAndServers()
{
    if (!settings()->getBool(ESetting::PerformBackup))
        return;
    IBackupHook::hook()->writeBackup(false);
}
