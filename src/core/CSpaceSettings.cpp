/*
 * Reads and changes the settings of a Space, in its record and in its database row. A setter
 * returns true at once when the value is unchanged; otherwise it takes lock level 3, writes the
 * column and changes the record only when the write succeeded, so that a failed call can be
 * repeated. setSpaceURLInDB() works the other way round and puts the old URL back on failure.
 * Values kept in memory only need no more than level 1 or 2. Signals, scan jobs and task updates
 * come after the record has changed, since they act on the new value.
 */
#include "core/CSpace.h"

#include "CGlobal.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CTask.h"
#include "core/ILoginDataHook.h"
#include "core/ITransferControl.h"
#include "fs/IVolumeLookup.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBTransactionGuard.h"
#include "db/IKeyChangeRecorder.h"

namespace {

// A text column takes an empty text, never NULL, so that the statement that
// changes only differing values also empties a column.
QString spaceSettingsColumnText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool spaceSettingsFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// All rights for whoever creates or owns the Space: the master user's word
// when the member is the configured master user.
CRightMap::ERightFlags spaceSettingsOwnerRights(const CSpaceUser& member)
{
    const QString masterUser = settings()->getString(ESetting::MasterUser);
    return member.getUserRegName() == masterUser ? CRightMap::ERightFlags(CRightMap::eAllRights)
                                                 : CRightMap::ERightFlags(CRightMap::eAdministrator);
}

// Gives the creator or owner its rights. The change is announced only by a
// device that has joined: without a local device no event can name its
// sender, and every device derives the creator's rights itself anyway.
bool spaceSettingsGiveOwnerRights(CSpace* space, CSpaceUser& member)
{
    return member.setUserRights(space, !space->getLocalDeviceGlobalID().isEmpty(), spaceSettingsOwnerRights(member));
}

} // namespace

bool CSpace::setSpaceURLInDB(const CTransferUrl& url, bool notifyRepository, int changeKind)
{
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (url == r.SpaceURL)
        return true;
    const CTransferUrl previous = r.SpaceURL;
    r.SpaceURL = url;
    const CUserDataCrypter crypter(LoginData::userName());
    QByteArray encrypted;
    if (!crypter.encrypt(url.asStringWithOptions(0xff).toUtf8(), encrypted)) {
        LOG_CRITICAL << "unable to crypt server url";
        // The record already holds the new URL. Without this step a second call with the same URL
        // would pass the comparison at the top and report success although nothing was stored.
        r.SpaceURL = previous;
        return false;
    }
    CDBAPI api;
    if (!api.setSpaceColumn(r.ID, QStringLiteral("URL"), encrypted)) {
        r.SpaceURL = previous;
        return false;
    }
    spaceManager()->autoBackupSpacesAndServers();
    if (notifyRepository) {
        // Runs only after the column is written, so a failed change is not recorded. Any
        // changeKind other than 0 counts the same here.
        IKeyChangeRecorder::hook()->addChange(QString::fromLatin1(r.GlobalID), 3, 0, changeKind != 0);
    }
    emit doSpaceModified(r.ID);
    return true;
}

bool CSpace::setSpaceRoot(const CPath& root)
{
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (root == r.SpaceRoot) {
        // An unchanged root is still checked, because the folder behind the path may have changed.
        checkSpaceRoot(false, false);
        return true;
    }
    const int volumeType = IVolumeLookup::current()->fileSystemType(root);
    CDBTransactionGuard transaction;
    bool ok = transaction.begin();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    CDBAPI api;
    // Root, previous root and volume type are written in one transaction. A crash or failure
    // between them must not leave a row whose new root has lost track of the old folder.
    ok = api.updateSpaceColumn(r.ID, QStringLiteral("SpaceRoot"), spaceSettingsColumnText(root.toString()))
        && api.updateSpaceColumn(
            r.ID, QStringLiteral("PreviousSpaceRoot"), spaceSettingsColumnText(r.SpaceRoot.toString()))
        && api.setSpaceMeta(r.ID, QStringLiteral("com.quillmere.space-file-system"), QString::number(volumeType), 0)
        && transaction.commit();
    if (!ok) {
        // The guard rolls the transaction back.
        KX_ASSERT(ok);
        return false;
    }
    // The old values move to the previous ones before they are overwritten. With root /a and
    // previous root /x, a change to /b gives root /b and previous root /a; /x is no longer
    // recorded here.
    r.PreviousSpaceRoot = r.SpaceRoot;
    r.PreviousRootVolumeType = r.RootVolumeType.load();
    r.SpaceRoot = root;
    r.RootVolumeType = volumeType;
    // A root moved by the program is a new folder, not a replaced one.
    m_RootIdentity.forget();
    // Comes after forget(): with the old folder still known, the identity check would report the
    // new root as another folder.
    checkSpaceRoot(false, false);
    return true;
}

bool CSpace::setPreviousSpaceRoot(const CPath& path)
{
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (path == r.PreviousSpaceRoot)
        return true;
    CDBAPI api;
    if (!api.updateSpaceColumn(r.ID, QStringLiteral("PreviousSpaceRoot"), spaceSettingsColumnText(path.toString())))
        return false;
    r.PreviousSpaceRoot = path;
    return true;
}

bool CSpace::setBackupSpaceRoot(const CPath& path)
{
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (path == r.BackupSpaceRoot)
        return true;
    CDBAPI api;
    if (!api.updateSpaceColumn(r.ID, QStringLiteral("BackupSpaceRoot"), spaceSettingsColumnText(path.toString())))
        return false;
    r.BackupSpaceRoot = path;
    return true;
}

bool CSpace::setSpaceCreator(quint32 userID)
{
    CSpaceRecord& r = *m_Record;
    // User 0 means no creator and is ignored with success, so this setter never clears a creator.
    if (userID == 0 || userID == r.SpaceCreator.load())
        return true;
    CSpaceLocker locker(this, 3, __LINE__);
    // The rights come before the column. If they fail, the creator stays as it was and the next
    // call tries both again. A user who is not yet among the members is stored without rights
    // being given here.
    if (CSpaceUser* member = r.Members.value(userID)) {
        if (!spaceSettingsGiveOwnerRights(this, *member))
            return false;
    }
    CDBAPI api;
    if (!api.updateSpaceColumn(r.ID, QStringLiteral("SpaceCreator"), userID))
        return false;
    r.SpaceCreator = userID;
    emit doSpaceModified(r.ID);
    return true;
}

bool CSpace::setSpaceOwner(quint32 userID)
{
    CSpaceRecord& r = *m_Record;
    // Unlike the creator, the owner may be set to 0; no member is then looked up under a valid
    // number.
    if (userID != r.SpaceOwner.load()) {
        CSpaceLocker locker(this, 3, __LINE__);
        if (CSpaceUser* member = r.Members.value(userID)) {
            if (!spaceSettingsGiveOwnerRights(this, *member))
                return false;
        }
        CDBAPI api;
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("SpaceOwner"), userID))
            return false;
        r.SpaceOwner = userID;
        emit doSpaceModified(r.ID);
    }
    // The owner also stands in for an unknown creator, even when the owner itself did not change.
    // The result is ignored, so a failure here does not fail the owner's change; the next call
    // tries again.
    if (r.SpaceCreator.load() == 0)
        setSpaceCreator(userID);
    return true;
}

bool CSpace::setCreationTime(const QDateTime& time)
{
    // An invalid time counts as nothing to store and leaves a known creation time in place.
    if (!time.isValid())
        return true;
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (time == r.CreationTime)
        return true;
    CDBAPI api;
    if (!api.updateSpaceColumn(r.ID, QStringLiteral("CreationTime"), dateTimeToMSecsDouble(time)))
        return false;
    r.CreationTime = time.toUTC();
    emit doSpaceModified(r.ID);
    return true;
}

bool CSpace::setLocalUserAndDevice(quint32 userID, quint32 deviceID)
{
    CSpaceRecord& r = *m_Record;
    CDBAPI api;
    // The two columns are written one by one without a transaction. If the device fails, the new
    // user stays stored, and a repeated call skips the user and writes only the device.
    if (userID != r.LocalUser.load()) {
        CSpaceLocker locker(this, 3, __LINE__);
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("LocalUser"), userID))
            return false;
        r.LocalUser = userID;
    }
    if (deviceID != r.LocalDevice.load()) {
        CSpaceLocker locker(this, 3, __LINE__);
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("LocalDevice"), deviceID))
            return false;
        r.LocalDevice = deviceID;
    }
    return true;
}

namespace {

// The log-position setters: with toDatabase the column and the record change
// together under the database lock, else only the record.
bool spaceSettingsSetPosition(
    CSpace* space, QByteArray& field, const QString& column, const QString& position, bool toDatabase)
{
    // The field is a reference into the record, so even the comparison below needs the lock.
    CSpaceLocker locker(space, toDatabase ? 3 : 2, __LINE__);
    const QByteArray text = position.toLatin1();
    if (text == field)
        return true;
    if (toDatabase) {
        CDBAPI api;
        if (!api.updateSpaceColumn(space->getSpaceID(), column, spaceSettingsColumnText(position)))
            return false;
    }
    field = text;
    return true;
}

} // namespace

bool CSpace::setLogPosition(const QString& position, bool toDatabase)
{
    return spaceSettingsSetPosition(this, m_Record->LogPosition, QStringLiteral("LogPosition"), position, toDatabase);
}

bool CSpace::setSnapshotLogPosition(const QString& position, bool toDatabase)
{
    return spaceSettingsSetPosition(
        this, m_Record->SnapshotLogPosition, QStringLiteral("SnapshotLogPosition"), position, toDatabase);
}

bool CSpace::setLogPositionOfKind(int kind, const QString& position, bool toDatabase)
{
    switch (kind) {
    case 1: return setLogPosition(position, toDatabase);
    case 2: return setSnapshotLogPosition(position, toDatabase);
    // Only kinds 1 and 2 name a position; another number is a caller's mistake and changes
    // nothing.
    default: KX_ASSERT(false); return false;
    }
}

bool CSpace::setTransferEnabled(bool enabled)
{
    CSpaceRecord& r = *m_Record;
    if (enabled == r.TransferEnabled.load())
        return true;
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBAPI api;
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("TransferEnabled"), quint32(enabled ? 1 : 0)))
            return false;
        r.TransferEnabled = enabled;
    }
    // Transfers are aborted only after the flag is off in the record and the lock is released.
    // Enabling needs no such step: updateTaskStates() below runs for both directions.
    if (!enabled) {
        ITransferControl* transfers = ITransferControl::hook();
        transfers->abortTransfersOfSpace(r.ID);
        transfers->resetPackageErrorsOfSpace(r.ID);
    }
    updateTaskStates(false);
    emit doSpaceModified(r.ID);
    return true;
}

bool CSpace::setScanMode(int mode)
{
    CSpaceRecord& r = *m_Record;
    // With the file-system feature off the call succeeds without storing anything, and
    // getScanMode() reports 0.
    if (!spaceSettingsFileSystemOn() || mode == r.ScanMode.load())
        return true;
    if (mode != SM_Automatic && mode != SM_Periodic) {
        KX_ASSERT(mode == SM_Automatic || mode == SM_Periodic);
        return false;
    }
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBAPI api;
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("ScanMode"), quint32(mode)))
            return false;
        r.ScanMode = mode;
    }
    // Periodic mode does not take jobs from the directory watch, so an error of the watch no
    // longer matters.
    if (mode == SM_Periodic)
        clearErrorFlag(EF_FolderWatchError);
    // A Space that is not activated only has its mode stored; its watch is not touched here.
    if (r.Activated.load())
        spaceManager()->updateSpaceWatch(r.ID);
    emit doSpaceModified(r.ID);
    return true;
}

namespace {

bool spaceSettingsSetScanOption(CSpace* space, std::atomic<int>& options, bool on)
{
    if (settings()->isScanQueueFlagSetAndFalse() || ((options.load() & 1) != 0) == on)
        return true;
    CSpaceLocker locker(space, 3, __LINE__);
    // Changes bit 0 and keeps the others: 5 becomes 4 when switched off, and 4 becomes 5 when
    // switched on. The value is built under the lock from the options as they are then.
    const int value = on ? (options.load() | 1) : (options.load() & ~1);
    CDBAPI api;
    if (!api.updateSpaceColumn(space->getSpaceID(), QStringLiteral("ScanOptions"), quint32(value)))
        return false;
    options = value;
    emit space->doSpaceModified(space->getSpaceID());
    return true;
}

} // namespace

bool CSpace::enableScanOption()
{
    return spaceSettingsSetScanOption(this, m_Record->ScanOptions, true);
}

bool CSpace::disableScanOption()
{
    return spaceSettingsSetScanOption(this, m_Record->ScanOptions, false);
}

bool CSpace::setScanInterval(qint64 ms)
{
    CSpaceRecord& r = *m_Record;
    if (!spaceSettingsFileSystemOn() || ms == r.ScanInterval.load())
        return true;
    if (ms < 0) {
        KX_ASSERT(ms >= 0);
        return false;
    }
    {
        CSpaceLocker locker(this, 3, __LINE__);
        CDBAPI api;
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("ScanInterval"), quint64(ms)))
            return false;
        r.ScanInterval = ms;
    }
    // The first interval scan comes one full interval from now. In automatic mode addScanJob()
    // refuses this type, so the interval is only stored. An interval of 0 asks for no scan.
    if (ms != 0)
        addScanJob(CScanJob(CScanJob::ST_Interval), ms);
    emit doSpaceModified(r.ID);
    return true;
}

bool CSpace::setTrashExpiry(int days, bool notify)
{
    CSpaceRecord& r = *m_Record;
    if (days < 0) {
        KX_ASSERT(days >= 0);
        return false;
    }
    {
        CSpaceLocker locker(this, 3, __LINE__);
        if (days == r.TrashExpiryDays)
            return true;
        const int interval = days;
        // Switching the expiry off needs no right. Any other number of days makes files go for
        // good, so the local user must hold the right to delete them finally.
        if (!((interval == 0) || getLocalUserRights().testFlag(CRightMap::eFileDeleteFinally))) {
            KX_ASSERT((interval == 0) || getLocalUserRights().testFlag(CRightMap::eFileDeleteFinally));
            return false;
        }
        CDBAPI api;
        if (!api.updateSpaceColumn(r.ID, QStringLiteral("TrashExpiry"), quint32(days)))
            return false;
        // The expiry object and the plain number must agree: getTrashExpiry() reports the number.
        r.TrashExpiry.setDays(days);
        r.TrashExpiryDays = days;
    }
    if (notify)
        emit doSpaceModified(r.ID);
    // The phase task is woken whether or not the caller wants a signal, so that a new expiry takes
    // effect soon. There may be no phase task yet.
    if (days != 0) {
        if (CTask* phaseTask = spaceManager()->phaseTask())
            phaseTask->scheduleAsap(CTaskQueueInfo::PriorityNormal, false);
    }
    return true;
}

namespace {

// LastViewTime and RecentActivityTime only move forward.
bool spaceSettingsMoveTimeForward(
    CSpace* space, QDateTime& field, const QString& column, const QDateTime& time, bool* moved)
{
    *moved = false;
    CSpaceLocker locker(space, 3, __LINE__);
    // A time that is invalid, equal or older is a success without a move. With 10:00 stored, 09:00
    // leaves the column and the field alone, and the caller sends no signal.
    if (!time.isValid() || (field.isValid() && time <= field))
        return true;
    CDBAPI api;
    if (!api.updateSpaceColumn(space->getSpaceID(), column, dateTimeToMSecsDouble(time)))
        return false;
    field = time.toUTC();
    *moved = true;
    return true;
}

} // namespace

bool CSpace::setLastViewTime(const QDateTime& time, bool notify)
{
    bool moved = false;
    if (!spaceSettingsMoveTimeForward(this, m_Record->LastViewTime, QStringLiteral("LastViewTime"), time, &moved))
        return false;
    if (moved && notify)
        emit doNewActivities(getSpaceID());
    return true;
}

bool CSpace::setRecentActivityTime(const QDateTime& time, bool force)
{
    bool moved = false;
    if (!spaceSettingsMoveTimeForward(
            this, m_Record->RecentActivityTime, QStringLiteral("RecentActivityTime"), time, &moved)) {
        return false;
    }
    const QDateTime lastView = getLastViewTime();
    // Activity that the user has already seen is not announced. With the last view at 10:00, a
    // move to 09:30 stays silent unless forced, while a move to 10:05 is announced.
    if (moved && (force || !lastView.isValid() || time > lastView))
        emit doNewActivities(getSpaceID());
    return true;
}

bool CSpace::setNewActivityCount(int count)
{
    CSpaceRecord& r = *m_Record;
    if (count == r.NewActivityCount.load())
        return true;
    {
        // The count has no database write here, so level 2 is enough; resetForReload() sets it
        // back to 0.
        CSpaceLocker locker(this, 2, __LINE__);
        r.NewActivityCount = count;
    }
    emit doNewActivities(r.ID);
    return true;
}

bool CSpace::setHostProtocolVersion(int capability)
{
    CSpaceRecord& r = *m_Record;
    if (capability == r.HostProtocolCapability.load())
        return true;
    {
        CSpaceLocker locker(this, 1, __LINE__);
        r.HostProtocolCapability = capability;
    }
    // Called once the lock is released and the new capability can be read from the record.
    updateTransferTaskStates();
    return true;
}

int CSpace::getHostProtocolVersion() const
{
    return m_Record->HostProtocolCapability.load();
}

bool CSpace::setSnapshotInProgress(bool on)
{
    // Set before the task states are updated, so that they are worked out from the new value.
    // There is no comparison with the old one: each call updates the tasks and sends the signal.
    m_Record->SnapshotInProgress = on;
    updateTaskStates(false);
    emit snapshotInProgress(on);
    return true;
}

void CSpace::setSnapshotRequested(bool on)
{
    // The exchange reads the old value and sets the new one in one step, so two callers that
    // withdraw a request cannot both see it as theirs.
    const bool wasRequested = m_Record->SnapshotRequested.exchange(on);
    // The drained log belongs to one request; a later request must wait for its own.
    if (!on)
        m_Record->LogDrainedForSnapshot = false;
    emit snapshotRequested(on);
    if (on)
        return;
    // A snapshot under way is ended through its own setter, which updates the task states and
    // tells the listeners.
    if (m_Record->SnapshotInProgress.load()) {
        setSnapshotInProgress(false);
        return;
    }
    // Without an earlier request no task was held back for one, so there is nothing to restart.
    if (!wasRequested)
        return;
    // The gates dropped the held tasks from their queues; nothing else
    // would start them again.
    updateScannerState();
    scheduleLogPollerTask();
    scheduleOfflineAvailableSpaceTaskAsap();
}

QDateTime CSpace::getLastViewTime() const
{
    // QDateTime is not atomic, so a read without the lock could meet a write. The locker takes a
    // non-const Space, hence the cast.
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->LastViewTime;
}

QDateTime CSpace::getRecentActivityTime() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->RecentActivityTime;
}

int CSpace::getScanMode() const
{
    return spaceSettingsFileSystemOn() ? m_Record->ScanMode.load() : 0;
}

bool CSpace::isScanOptionEnabled() const
{
    // The stored option is left as it is while the feature is off, and shows again when the
    // feature is back.
    return spaceSettingsFileSystemOn() && (m_Record->ScanOptions.load() & 1) != 0;
}

qint64 CSpace::getScanInterval() const
{
    return spaceSettingsFileSystemOn() ? m_Record->ScanInterval.load() : 0;
}

int CSpace::getTrashExpiry() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->TrashExpiryDays;
}
