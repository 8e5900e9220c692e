#include "core/CSpace.h"

#include <QFileInfo>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CGuiItemCache.h"
#include "core/CHistory.h"
#include "core/CHistoryFilterTask.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/IAccountStateHook.h"
#include "core/IFolderDecorationHook.h"
#include "core/ISpaceEngineHook.h"
#include "core/ITransferControl.h"
#include "core/IVersionCacheHook.h"
#include "fs/IVolumeLookup.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "events/CEvent.h"
#include "events/CEventWrapper.h"

namespace {

bool upkeepFeatureOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// Phases in which the Space folder must exist.
bool upkeepIsRootPhase(quint32 phase)
{
    switch (phase) {
    case CSpace::P_JOINING:
    case CSpace::P_RECOVERING:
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

bool upkeepIsSnapshotPhase(quint32 phase)
{
    return phase == CSpace::P_JOINING_FROM_SNAPSHOT || phase == CSpace::P_RECOVERING_FROM_SNAPSHOT;
}

} // namespace

bool CSpace::checkSpaceRoot(bool relocate, bool decorate)
{
    // Roots on Linux have no drive letter, so a missing root is never looked
    // for on other drives: it raises "Space Path Not Found" and stays put.
    Q_UNUSED(relocate);
    if (!upkeepIsRootPhase(getPhase())) {
        m_RootIdentity.forget();
        clearErrorFlag(EF_PathNotFound | EF_RootReplaced);
        refreshVolumeInfo();
        if (decorate && getMode() == M_Normal)
            decorateSpaceFolder();
        return true;
    }
    const CPath root = getSpaceRoot();
    if (!IVolumeLookup::current()->folderExists(root)) {
        setErrorFlag(EF_PathNotFound);
        return false;
    }
    const CSpaceRootIdentity::Result identity = m_RootIdentity.check(root.toString());
    if (identity == CSpaceRootIdentity::eMissing) {
        setErrorFlag(EF_PathNotFound);
        return false;
    }
    // A folder is there: whatever it is, its path was found.
    if (getErrorFlags() & EF_PathNotFound) {
        clearErrorFlag(EF_PathNotFound);
        refreshVolumeInfo();
    }
    if ((getErrorFlags() & EF_RootReplaced) && !takeBackKnownRoot(identity))
        return false;
    if (identity == CSpaceRootIdentity::eOtherFolder) {
        stopForOtherRoot();
        return false;
    }
    if (decorate)
        decorateSpaceFolder();
    return true;
}

// Stays stopped until the user answered, whatever the folder does meanwhile;
// only the known folder itself coming back (a mount over it taken away)
// ends a stop that another folder at its path caused.
bool CSpace::takeBackKnownRoot(CSpaceRootIdentity::Result identity)
{
    if (identity != CSpaceRootIdentity::eSame || !m_RootSwapped.exchange(false))
        return false;
    LOG_WARNING << "the folder of Space" << getSpaceName() << "is back:" << getSpaceRoot().toString();
    clearErrorFlag(EF_RootReplaced);
    updateTaskStates(false);
    addScanJob(CScanJob(CScanJob::ST_Internal), 0);
    return true;
}

void CSpace::stopForOtherRoot()
{
    LOG_WARNING << "the folder of Space" << getSpaceName()
                << "is another folder now (moved away, deleted and made again, or a disk mounted or unmounted"
                   " there); nothing is sent until the user chooses:"
                << getSpaceRoot().toString();
    m_RootSwapped = true;
    setErrorFlag(EF_RootReplaced);
}

void CSpace::stopForLostFiles(qint64 missing, qint64 known)
{
    if (getErrorFlags() & EF_RootReplaced)
        return;
    LOG_WARNING << "the folder of Space" << getSpaceName() << "lost" << missing << "of its" << known
                << "files at once; nothing is sent until the user chooses:" << getSpaceRoot().toString();
    m_RootSwapped = false;
    setErrorFlag(EF_RootReplaced);
}

bool CSpace::takeMassDeletionConsent()
{
    return m_MassDeletionConsent.exchange(false);
}

bool CSpace::resolveReplacedRoot(bool keepServerFiles)
{
    if (!(getErrorFlags() & EF_RootReplaced))
        return true;
    const CPath root = getSpaceRoot();
    // Nothing to choose while there is no folder: the root error stays.
    if (!m_RootIdentity.adopt(root.toString()))
        return false;
    if (keepServerFiles) {
        if (!forgetMissingLocalEntries(root))
            return false;
        // The unpurge puts back what it can; the scanner waits meanwhile.
        bool changed = false;
        if (getPhase() == P_ACTIVE
            && !setPhaseAndOptions(P_UNPURGING_SPACE_IN_FS, PhaseOptions(), false, &changed))
            return false;
    } else {
        m_MassDeletionConsent = true;
    }
    m_RootSwapped = false;
    LOG_INFO << "space root error resolved:" << (keepServerFiles ? "keep the server's files" : "folder as it is")
             << root.toString();
    clearErrorFlag(EF_RootReplaced);
    updateTaskStates(false);
    if (keepServerFiles)
        scheduleOfflineAvailableSpaceTaskAsap();
    else
        addScanJob(CScanJob(CScanJob::ST_Manual), 0);
    return true;
}

// Entries the database has in the folder that the folder does not hold are
// marked as not in the folder: no scan takes them for deletions, and the
// unpurge brings them back. One transaction.
bool CSpace::forgetMissingLocalEntries(const CPath& root)
{
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBQuery rows = CDBQuery::makeCachedQuery(QStringLiteral(
        "SELECT ID, Path, Name FROM tbl_file WHERE SpaceID = ? AND CurrentVersionIDInFS != 0 AND Name != '/'"));
    rows.bind(0, getSpaceID());
    if (!rows.execute())
        return false;
    QList<quint32> missing;
    const QString base = root.toString();
    while (rows.next()) {
        const QString place = base + rows.value(1).toString() + rows.value(2).toString();
        if (!QFileInfo(place).exists() && !QFileInfo(place).isSymLink())
            missing << rows.value(0).toUInt();
    }
    CDBAPI api;
    for (quint32 id : qAsConst(missing)) {
        if (!api.clearFileInFS(id))
            return false;
    }
    if (!transaction.commit())
        return false;
    LOG_INFO << missing.size() << "entries missing in the space folder wait to be fetched again";
    return true;
}

void CSpace::decorateSpaceFolder()
{
    if (!upkeepFeatureOn())
        return;
    const quint32 phase = getPhase();
    if (!isActivePhase(phase) || getMode() != M_Normal)
        return;
    if (getErrorFlags() & (EF_PathNotFound | EF_RootReplaced | EF_NoFreeDiskSpace | EF_UpgradeRequired))
        return;
    if (!settings()->getBool(static_cast<int>(ESetting::EnableFolderDecoration)))
        return;
    const CPath root = getSpaceRoot();
    // A new Space gets its local member before its folder is made; the
    // folder is decorated once it exists (its creation and the root check).
    if (!IVolumeLookup::current()->folderExists(root))
        return;
    const int kind = isReadOnly() ? IFolderDecorationHook::eReadOnlySpaceFolder : IFolderDecorationHook::eSpaceFolder;
    if (!IFolderDecorationHook::hook()->decorate(root, kind))
        LOG_WARNING << "failed to decorate space" << root.toString();
}

bool CSpace::setMode(int mode)
{
    if (mode == getMode())
        return true;
    CSpaceLocker locker(this, 3, __LINE__);
    CDBAPI api;
    if (!api.updateSpaceColumn(getSpaceID(), QStringLiteral("Mode"), static_cast<quint32>(mode)))
        return false;
    m_Record->Mode = mode;
    emit doSpaceModified(getSpaceID());
    return true;
}

bool CSpace::setServerVersionCount(int count, bool send)
{
    if (count == getServerVersionCount())
        return true;
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        if (!api.setSpaceColumn(getSpaceID(), QStringLiteral("ServerVersionCount"), QVariant(count)))
            return false;
        if (send) {
            CEvent event(CEventType::ET_SetServerVersionCount);
            event.header.initialize(static_cast<int>(getSpaceID()));
            CSetServerVersionCountEvent(&event).setServerVersionCount(static_cast<quint32>(count));
            if (!spaceManager()->insertEventOut(*this, event, 0, 0, 0, QString(), QString(), true)) {
                LOG_CRITICAL << "Failed to insert an event?" << getSpaceID();
                return false;
            }
        }
        if (!transaction.commit())
            return false;
        m_Record->ServerVersionCount = count;
    }
    emit doSpaceModified(getSpaceID());
    if (send)
        scheduleMessageBuilderTask();
    return true;
}

bool CSpace::finishSnapshotPhase(const QString& logPosition)
{
    if (logPosition.isEmpty()) {
        KX_ASSERT(!logPosition.isEmpty());
        return false;
    }
    const quint32 phase = getPhase();
    if (!upkeepIsSnapshotPhase(phase)) {
        KX_ASSERT(upkeepIsSnapshotPhase(getPhase()));
        return false;
    }
    // The loaded snapshot wrote the Space's rows: the record reads them first.
    if (!reloadFromDB())
        return false;
    bool phaseChanged = false;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        if (!api.updateSpaceColumn(getSpaceID(), QStringLiteral("LogPosition"), logPosition))
            return false;
        const quint32 next = phase == P_JOINING_FROM_SNAPSHOT ? P_JOINING : P_RECOVERING;
        // Clearing every option bit leaves the options at 0.
        if (!setPhaseAndOptions(next, PhaseOptions(0xFFFF), true, &phaseChanged))
            return false;
        if (!setLogPosition(logPosition, false))
            return false;
        if (!transaction.commit())
            return false;
    }
    if (phaseChanged) {
        spaceManager()->phaseTask()->scheduleAsap(0, false);
        updateTaskStates(false);
    }
    if (CTask* filter = history()->filterTask())
        filter->scheduleAsap(1, false);
    return true;
}

bool CSpace::setFlags(int flags)
{
    const int old = getFlags();
    if (flags == old)
        return true;
    const quint32 id = getSpaceID();
    bool recalculateCache = false;
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        CDBAPI api;
        if (!api.updateSpaceColumn(id, QStringLiteral("Flags"), static_cast<quint32>(flags)))
            return false;
        const quint32 phase = getPhase();
        const bool filePhase = isFilePhase(phase);
        const bool wasOffline = old & 0x1;
        const bool isOffline = flags & 0x1;
        bool offlineChanged = false;
        if (filePhase && getMode() == M_Normal && wasOffline != isOffline) {
            if (isOffline) {
                if (!api.setFlagOnFiles(id, true))
                    return false;
            } else {
                if (!api.setFlagOnFiles(id, false) || !api.clearFlagOnVersions(id))
                    return false;
                ITransferControl::hook()->abortTransfersOfSpace(id);
            }
            offlineChanged = true;
        }
        recalculateCache = filePhase && !isOffline;
        if (!transaction.commit())
            return false;
        m_Record->Flags = flags;
        if (offlineChanged) {
            CGuiItemCache::instance()->removeSpace(id);
            scheduleOfflineAvailableSpaceTaskAsap();
        }
    }
    // Files that need no longer be kept offline may now be freed.
    if (recalculateCache) {
        IVersionCacheHook::hook()->recalculateCacheUsage(false);
    }
    emit doSpaceModified(id);
    return true;
}

bool CSpace::reloadFromDB()
{
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBQuery row = CDBAPI().getSpace(getSpaceID());
        if (!row.isActive() || !row.next())
            return false;
        // The transient work state goes first: the row read next brings the
        // trash expiry back, which a later reset would drop again.
        resetRecordTransientState();
        m_Record->resetForReload();
        loadFromDB(row);
        m_Record->Activated = true;
    }
    // The engine's managers read the Space: outside its lock.
    resetEngineState();
    return true;
}

bool CSpace::wipeOut()
{
    const quint32 id = getSpaceID();
    const quint32 before = getPhase();
    if (before == P_WIPED_OUT)
        return true;
    if (before != P_WIPEING_OUT) {
        // The open package's journal is closed before its rows go.
        IVersionCacheHook::hook()->closeOpenPackage(id);
        history()->closeSpaceTransfers(id);
        CDBAPI api;
        if (!api.resetSpace(id))
            return false;
        ITransferControl::hook()->removeTransfersOfSpace(id, true);
        history()->removeSpace(id);
        reloadFromDB();
    }
    // Files kept in the Space's file cache belong to the data just reset.
    if (upkeepFeatureOn()) {
        ISpaceEngineHook::hook()->invalidateFileCache(id);
    }
    if (IAccountStateHook::hook()->isDeviceWipedOut() && getPhase() == P_WIPEING_OUT) {
        CSpaceTask* wipeTask = task(TS_WipeOutSpace);
        if (before != P_WIPEING_OUT)
            wipeTask->scheduleAsap(0, false);
        else
            wipeTask->scheduleIn(10000);
    }
    return true;
}
