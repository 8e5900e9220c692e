/*
 * Fills a Space's record from its database row and answers queries from that record afterwards.
 * CSpaceManager calls loadFromDB on a new object before registering it, and resetFileSystemEvents
 * once it is registered. Loading holds a type-3 lock, inside which loadURLAndKey takes a further
 * level. The getters work on the record alone, under a read lock or on single atomic values, and
 * some adjust the stored value on its way out. The statistics updates query the database first and
 * take the write lock just to store the result.
 */
#include "core/CSpace.h"

#include <limits>

#include <QDateTime>

#include "CGlobal.h"
#include "CSettings.h"
#include "CTimeUtil.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceTask.h"
#include "core/ILoginDataHook.h"
#include "core/ISpaceEngineHook.h"
#include "fs/IVolumeLookup.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

namespace {

// The same test as CSpaceManager::isFileSystemFeatureOn, so loading a Space and watching its
// folder follow one setting.
bool spaceLoadFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// Decrypts a stored URL or key column; "-" and empty columns hold nothing.
bool spaceLoadDecryptColumn(const CUserDataCrypter& crypter, const QByteArray& stored, QByteArray* plain)
{
    plain->clear();
    if (stored.isEmpty() || stored == "-")
        return false;
    if (!crypter.decrypt(stored, *plain)) {
        plain->clear();
        return false;
    }
    // A column that decrypts to nothing counts as unusable too, so true means there is text in
    // plain.
    return !plain->isEmpty();
}

} // namespace

// The row must stand on the record whose ID this object was created with; otherwise the result is
// false and the record is untouched. Past those checks the result is true: a failed look-up of the
// root entry or the host values leaves defaults and does not fail the load.
bool CSpace::loadFromDB(CDBQuery& row)
{
    if (!row.isValid()) {
        KX_ASSERT(row.isValid());
        return false;
    }
    // The setters called below take the database lock; taking it first keeps
    // the lock order of the Space's own code.
    CSpaceLocker locker(this, 3, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (row.getUInt(QStringLiteral("ID")) != r.ID) {
        KX_ASSERT(row.getUInt(QStringLiteral("ID")) == r.ID);
        return false;
    }

    // One column holds two values: 0x00020005 gives Phase 5 and PhaseOptions 2. CSpaceManager
    // splits off the low half in the same way to tell deleted Spaces.
    const quint32 phaseWord = row.getUInt(QStringLiteral("Phase"));
    r.Phase = phaseWord & 0xFFFFu;
    r.PhaseOptions = phaseWord >> 16;
    r.Mode = row.getInt(QStringLiteral("Mode"));
    r.Flags = row.getInt(QStringLiteral("Flags"));
    r.OriginalName = row.getString(QStringLiteral("OriginalName"));
    r.GlobalID = row.getByteArray(QStringLiteral("GlobalID"));
    r.LocalUser = row.getUInt(QStringLiteral("LocalUser"));
    r.LocalDevice = row.getUInt(QStringLiteral("LocalDevice"));
    r.SpaceRoot = CPath(row.getString(QStringLiteral("SpaceRoot")));
    r.PreviousSpaceRoot = CPath(row.getString(QStringLiteral("PreviousSpaceRoot")));
    r.BackupSpaceRoot = CPath(row.getString(QStringLiteral("BackupSpaceRoot")));
    const quint32 creator = row.getUInt(QStringLiteral("SpaceCreator"));
    r.SpaceCreator = creator;
    r.SpaceOwner = row.getUInt(QStringLiteral("SpaceOwner"));
    r.LogPosition = row.getByteArray(QStringLiteral("LogPosition"));
    r.SnapshotLogPosition = row.getByteArray(QStringLiteral("SnapshotLogPosition"));
    // Seconds in the row; the column is 32 bits wide, so the product fits.
    r.PollInterval = qint64(row.getUInt(QStringLiteral("PollInterval"))) * 1000;
    // The lowest bit alone decides: 3 reads as enabled, 2 as disabled.
    r.TransferEnabled = (row.getUInt(QStringLiteral("TransferEnabled")) & 1u) != 0;
    r.SpaceServerFlags = row.getUInt(QStringLiteral("SpaceServerFlags"));
    r.RestoreID = row.getUInt64(QStringLiteral("RestoreID"));
    r.DepotGlobalID = row.getByteArray(QStringLiteral("DepotGlobalID"));
    // The column's default is the largest unsigned value, read as -1.
    r.ServerVersionCount = int(quint32(row.getUInt64(QStringLiteral("ServerVersionCount"))));
    r.LogPageSize = row.getUInt(QStringLiteral("LogPageSize"));
    r.CreationTime = msecsToDateTime(row.getDouble(QStringLiteral("CreationTime")), true);
    r.PhaseChangeTime = msecsToDateTime(row.getDouble(QStringLiteral("PhaseChangeTime")), false);

    const bool fileSystemOn = spaceLoadFileSystemOn();
    // With the file-system feature off, the scan fields keep the values they had before the load.
    if (fileSystemOn) {
        // The column is unsigned 64-bit; without the cap a value above the signed maximum would
        // become a negative interval.
        r.ScanInterval = qint64(
            qMin<quint64>(row.getUInt64(QStringLiteral("ScanInterval")), quint64(std::numeric_limits<qint64>::max())));
        r.ScanMode = row.getInt(QStringLiteral("ScanMode"));
        r.ScanOptions = row.getInt(QStringLiteral("ScanOptions"));
    }

    // A row without a creator takes the owner instead, so SpaceOwner must have been read by now.
    if (creator == 0)
        setSpaceCreator(r.SpaceOwner.load());

    loadURLAndKey(row);

    // Needs SpaceRoot from above. Spaces in another mode are not asked for their volume here.
    if (fileSystemOn && r.Mode.load() == M_Normal)
        r.RootVolumeType = IVolumeLookup::current()->fileSystemType(r.SpaceRoot);

    // The root entry is stored with an empty Path and the Name "/".
    CDBAPI api;
    {
        CDBQuery spaceRoot = api.getFileByPathName(r.ID, QString(), QStringLiteral("/"));
        if (spaceRoot.isActive()) {
            KX_ASSERT(spaceRoot.checkRows(CDBQuery::NoneOrSingle));
            // A root entry that is not in the table yet gives 0, the same as a failed query.
            r.RootFolderID = spaceRoot.next() ? spaceRoot.getUInt(QStringLiteral("ID")) : 0;
        } else {
            r.RootFolderID = 0;
        }
    }

    loadMembers();

    const CRightMap::ERightFlags rights = getLocalUserRights();
    r.ReadOnly = !rights.testFlag(CRightMap::eFileChange);

    // Without the right to delete finally, the expiry is 0 days whatever the row says. The cap
    // keeps the cast from going negative: 4294967295 becomes 2147483647.
    const int trashDays = rights.testFlag(CRightMap::eFileDeleteFinally)
        ? int(qMin<quint32>(row.getUInt(QStringLiteral("TrashExpiry")), 0x7FFFFFFFu))
        : 0;
    setTrashExpiry(trashDays, false);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const double lastView = row.getDouble(QStringLiteral("LastViewTime"));
    // A stored 0 means no time was recorded, and the present is taken; otherwise the Space would
    // seem last viewed in 1970 and old comments would count as new below.
    setLastViewTime(lastView == 0.0 ? now : msecsToDateTime(lastView, true), false);
    const double recent = row.getDouble(QStringLiteral("RecentActivityTime"));
    setRecentActivityTime(recent == 0.0 ? now : msecsToDateTime(recent, true), false);

    // Counts from the last view time, which therefore has to be set first. A negative answer from
    // the query becomes 0.
    setNewActivityCount(qMax(0, api.getSpaceCommentsChangedSince(r.ID, getLastViewTime())));

    // Host values are written by this program alone, with Type 0; rows of
    // other types never reach them.
    CHostQuotaInfo quota;
    CDBQuery meta = api.getSpaceMeta(r.ID, 0, 0, 0);
    while (meta.isActive() && meta.next()) {
        applyHostQuotaValue(
            quota, meta.getString(QStringLiteral("SpaceMetaName")), meta.getString(QStringLiteral("SpaceMetaValue")));
    }
    // The quota was built from defaults and replaces the old one whole, so a value whose row is
    // gone does not linger from an earlier load.
    r.HostQuota = quota;
    return true;
}

void CSpace::resetFileSystemEvents()
{
    if (!spaceLoadFileSystemOn())
        return;
    // The two queues are independent: a failure in one is logged and the other is still reset.
    for (int slot : {TS_Archiver, TS_DelayedArchiver}) {
        if (!task(slot)->resetFSEvents())
            LOG_WARNING << "queued file-system events not dropped at load" << getSpaceID() << slot;
    }
}

// Both columns must be usable for the Space to count as readable; one bad column is enough to set
// EF_SpaceKeyUnreadable.
void CSpace::loadURLAndKey(CDBQuery& row)
{
    CSpaceLocker locker(this, 2, __LINE__);
    CSpaceRecord& r = *m_Record;
    const CUserDataCrypter crypter(LoginData::userName());

    QByteArray url;
    QByteArray key;
    const bool urlUsable = spaceLoadDecryptColumn(crypter, row.getByteArray(QStringLiteral("URL")), &url);
    const bool keyUsable = spaceLoadDecryptColumn(crypter, row.getByteArray(QStringLiteral("SpaceKey")), &key);

    // The modified signal goes out just when the flag flips. Loading an unreadable row twice sets
    // the flag and signals once; the second pass finds it set and stays quiet.
    const quint32 flags = r.ErrorFlags.load();
    bool changed = false;
    if (urlUsable && keyUsable && (flags & EF_SpaceKeyUnreadable)) {
        r.ErrorFlags &= ~quint32(EF_SpaceKeyUnreadable);
        changed = true;
    } else if ((!urlUsable || !keyUsable) && !(flags & EF_SpaceKeyUnreadable)) {
        r.ErrorFlags |= quint32(EF_SpaceKeyUnreadable);
        changed = true;
    }
    if (changed)
        emit doSpaceModified(r.ID);

    // An unreadable URL leaves the former address in place, whereas the key text below is replaced
    // even by an empty one.
    if (!url.isEmpty()) {
        const CTransferUrl parsed(url);
        if (parsed != r.SpaceURL)
            r.SpaceURL = parsed;
    }
    r.SpaceKeyText = QString::fromLatin1(key);
}

// The record's write level is given back before the engine hook is called, so this method adds no
// Space lock around the hook.
void CSpace::resetTransientState()
{
    resetRecordTransientState();
    resetEngineState();
}

void CSpace::resetRecordTransientState()
{
    CSpaceLocker locker(this, 2, __LINE__);
    CSpaceRecord& r = *m_Record;
    if (spaceLoadFileSystemOn()) {
        r.Notifications.clear();
        r.RescanErrors.clear();
    }
    // The running expiry is cancelled before its days are zeroed, and TrashExpiryDays is set along
    // with it so that both agree.
    r.TrashExpiry.cancel();
    r.TrashExpiry.setDays(0);
    r.TrashExpiryDays = 0;
}

void CSpace::resetEngineState()
{
    // Parked events go back to the incoming queue and open GUI event groups
    // end: what they waited for is read again from the reset state.
    ISpaceEngineHook::hook()->resetEngineState(getSpaceID());
}

void CSpace::refreshVolumeInfo()
{
    CSpaceLocker locker(this, 1, __LINE__);
    m_Record->RootVolumeType = IVolumeLookup::current()->fileSystemType(m_Record->SpaceRoot);
}

// The restore ID lives in a field of its own and is joined to the URL here. The two string getters
// below format the stored URL without adding it.
CTransferUrl CSpace::getSpaceURL() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->SpaceURL.withRestoreID(m_Record->RestoreID.load());
}

// CSpaceManager::getSpacesWithURL compares this text exactly, so a change to the display form also
// changes which Spaces it finds.
QString CSpace::getSpaceURLString() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->SpaceURL.asString(CTransferUrl::eDisplay);
}

QString CSpace::getSpaceURLLogString() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->SpaceURL.asString(CTransferUrl::eFull);
}

// The whole user name must be a decimal number: "1042" gives 1042, while "anna", an empty name or
// a number too large for 64 bits gives 0.
quint64 CSpace::getURLUserID() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    bool ok = false;
    const quint64 id = m_Record->SpaceURL.userName().toULongLong(&ok, 10);
    return ok ? id : 0;
}

QString CSpace::getSpaceKeyText() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->SpaceKeyText;
}

// Decodes the Base64 text on each call. After loadURLAndKey met an unreadable key the text is
// empty, and so is the result.
QByteArray CSpace::getSpaceKey() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return QByteArray::fromBase64(m_Record->SpaceKeyText.toLatin1());
}

QByteArray CSpace::getLogPositionText() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->LogPosition;
}

QByteArray CSpace::getSnapshotLogPositionText() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->SnapshotLogPosition;
}

// Milliseconds, never below 20000. A row with 0 seconds gives the default 60000, 5 seconds are
// raised to 20000, and 45 seconds stay 45000.
qint64 CSpace::getPollInterval() const
{
    const qint64 stored = m_Record->PollInterval.load();
    if (stored == 0)
        return 60000;
    if (stored < 20000)
        return 20000;
    return stored;
}

qint64 CSpace::getStatisticsPollInterval() const
{
    // The factor comes from the server's statistics: bounded here.
    qint64 factor = m_Record->StatisticsFactor.load();
    if (factor <= 0)
        factor = 5;
    const qint64 poll = getPollInterval();
    // Tested by division before multiplying, since signed overflow is undefined; poll is at least
    // 20000, so it cannot be zero. With the default interval and no factor the result is 60000 * 5
    // = 300000 ms.
    if (factor > std::numeric_limits<qint64>::max() / poll)
        return std::numeric_limits<qint64>::max();
    return poll * factor;
}

// Stale means older than 20 seconds; an age of exactly 20000 ms still counts as fresh.
bool CSpace::isHostQuotaStale() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return QDateTime::currentMSecsSinceEpoch() - m_Record->HostQuotaTime.load() > 20000;
}

QString CSpace::getStatisticsVersion() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->StatisticsVersion;
}

void CSpace::setStatisticsVersion(const QString& version)
{
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->StatisticsVersion = version;
}

// Host values override the stored bits, and -1 means the host gave none. With hostUseHttps at 0, a
// stored SF_HttpsUsedByClients bit is cleared in the result; at 1 it is set. The record itself
// stays unchanged, and writeSpaceInfo exports the merged word.
CSpace::SpaceServerFlags CSpace::getSpaceServerFlags() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    quint32 flags = m_Record->SpaceServerFlags.load();
    const CHostQuotaInfo& quota = m_Record->HostQuota;
    if (quota.hostUseHttpsPublish != -1) {
        if (quota.hostUseHttpsPublish != 0)
            flags |= SF_UseHttpsForPublish;
        else
            flags &= ~quint32(SF_UseHttpsForPublish);
    }
    if (quota.hostUseHttps != -1) {
        if (quota.hostUseHttps != 0)
            flags |= SF_HttpsUsedByClients;
        else
            flags &= ~quint32(SF_HttpsUsedByClients);
    }
    return SpaceServerFlags(int(flags));
}

CHostQuotaInfo CSpace::getHostQuotaInfo() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->HostQuota;
}

QString CSpace::getErrorText() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->ErrorText;
}

namespace {

using SpaceCountQuery = bool (CDBAPI::*)(quint32, quint64*, quint64*);

// Runs one of the count queries and caps both numbers at the signed maximum. On failure the output
// arguments are not touched.
bool spaceLoadCountAndSize(CDBAPI& api, SpaceCountQuery query, quint32 spaceID, qint64* count, qint64* size)
{
    quint64 n = 0;
    quint64 bytes = 0;
    if (!(api.*query)(spaceID, &n, &bytes))
        return false;
    *count = qint64(qMin<quint64>(n, quint64(std::numeric_limits<qint64>::max())));
    *size = qint64(qMin<quint64>(bytes, quint64(std::numeric_limits<qint64>::max())));
    return true;
}

} // namespace

// The query runs before the Space is locked, so waiting for the database does not block users of
// the Space. Both numbers are stored under one write level and so belong together; after a failed
// query the former pair stays.
bool CSpace::updateFileStatistics()
{
    CDBAPI api;
    qint64 count = 0;
    qint64 size = 0;
    if (!spaceLoadCountAndSize(api, &CDBAPI::getFileCountAndSize, getSpaceID(), &count, &size))
        return false;
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->FileCount = count;
    m_Record->FileSize = size;
    return true;
}

bool CSpace::updateLocalFileStatistics()
{
    CDBAPI api;
    qint64 count = 0;
    qint64 size = 0;
    if (!spaceLoadCountAndSize(api, &CDBAPI::getLocalFileCountAndSize, getSpaceID(), &count, &size))
        return false;
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->LocalFileCount = count;
    m_Record->LocalFileSize = size;
    return true;
}

// VersionCount here is the number of stored versions counted in the database, unlike
// ServerVersionCount, which comes from the Space's row.
bool CSpace::updateAllVersionsStatistics()
{
    CDBAPI api;
    qint64 count = 0;
    qint64 size = 0;
    if (!spaceLoadCountAndSize(api, &CDBAPI::getAllVersionsCountAndSize, getSpaceID(), &count, &size))
        return false;
    CSpaceLocker locker(this, 2, __LINE__);
    m_Record->VersionCount = count;
    m_Record->VersionSize = size;
    return true;
}
