/*
 * Turns each snapshot record into a database row. A processor checks that its view of the record
 * is valid, translates the foreign IDs through the maps in m_IDMap, writes the row, and then maps
 * the record's own ID if other records can refer to it. This fixes the order of the stream:
 * addresses before members, members before devices, devices before files, and files before their
 * versions. Any false return makes processRecords abandon the batch. Files get their current
 * version in a second step, since their versions are loaded after them.
 */
#include "snapshots/CSnapshot.h"

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "core/CSpace.h"
#include "core/CSpaceUser.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"

namespace {

using T = CSnapshotDataType;
using K = CSnapshotDataAttributeBase;

// The check every processor starts with; the record's type is the view's.
bool processingViewCheck(const ClassWrapper<CSnapshotData>& data)
{
    KX_ASSERT(data.isValid());
    return data.isValid();
}

double processingMSecs(const QDateTime& time)
{
    // An invalid time becomes 0.0, so callers can pass optional times such as a trash or delete
    // time without testing them.
    return time.isValid() ? dateTimeToMSecsDouble(time) : 0.0;
}

// Translates an ID through a map; a failure is reported.
bool processingTranslate(const CSnapshotIDMap::Map& map, quint32 key, quint32& value)
{
    bool ok = false;
    // Key 0 passes as "no row" and yields 0. A caller that cannot do without the row has to test
    // the value for 0 as well, as the device and user metadata processors do.
    value = CSnapshotIDMap::lookupMappedID(map, key, ok);
    if (!ok)
        LOG_CRITICAL << "snapshot data refers to an ID that was not loaded:" << key;
    return ok;
}

// The Space's offline-available bit of its Flags.
constexpr int s_SpaceOfflineAvailable = 0x1;

} // namespace

quint32 CSnapshot::loadedPermissions(quint32 permissions)
{
    // Keeps the bits 0x7077 and rebuilds 0x700 from the owner bits 0x7000. For 0x6044 the first
    // part is 0x6044 and the second 0x600, giving 0x6644; whatever the snapshot held in 0x700 is
    // dropped.
    return (permissions & 0x7077) | ((permissions >> 4) & 0x700);
}

int CSnapshot::loadedFileFlags(const CSnapshotData& record, bool offlineSpace)
{
    CSnapshotData copy(record);
    const CSnapshotFileData& v = copy.file;
    int flags = 0;
    if (v.isDirectory())
        flags |= CDBFileFlag::Directory;
    if (v.isVisible())
        flags |= CDBFileFlag::Visible;
    if (v.isVersionConflict())
        flags |= CDBFileFlag::VersionConflict;
    if (v.isNameConflict())
        flags |= CDBFileFlag::NameConflict;
    if (v.isVirtual())
        flags |= CDBFileFlag::Virtual;
    if (v.isTrashed())
        flags |= CDBFileFlag::Trashed;
    // This flag comes from the local Space and not from the record: offline availability is this
    // device's own setting.
    if (offlineSpace)
        flags |= CDBFileFlag::OfflineAvailable;
    // A scratch entry that is never inserted. It carries just the path, name and flags, so that
    // the shared path rule can adjust the flags, which are then read back.
    CDBFile entry;
    entry.setPath(v.getFilePath());
    entry.setName(v.getFileName());
    entry.setFlags(flags);
    CSnapshotEntryRules::updateInvalidPathFlags(entry);
    flags = entry.getFlags();
    // Must come after the path rule, which may itself have set Virtual and InvalidPathName. A
    // trashed entry with Visible and NameConflict, for example, ends up with Trashed and Visible.
    if (flags & CDBFileFlag::Trashed)
        flags &= ~(CDBFileFlag::NameConflict | CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName);
    return flags;
}

bool CSnapshot::processAddressData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.address))
        return false;
    CSnapshotData copy(record);
    const QString name = copy.address.getUserRegName();
    const QString server = copy.address.getRegServerName();
    quint32 id = 0;
    const CUserAddress known = userManager()->getAddressByRegName(name);
    // The lookup goes by name alone, so the server has to be compared too; the same name on
    // another server is a different address. A match is used as it stands, without updating it
    // from the snapshot.
    if (known.getID() != 0 && known.getRegServerName().compare(server, Qt::CaseInsensitive) == 0) {
        id = known.getID();
    } else {
        bool written = false;
        // Any nonzero address flag selects the invisible mode; the mode matters only for addresses
        // not matched above.
        const int mode = copy.address.getAddressFlags() != 0 ? CUserManager::eKeepOrInvisible
                                                             : CUserManager::eKeepOrVisible;
        // Success without an ID counts as failure: a 0 stored in the map would make every later
        // lookup of this address fail.
        const bool ok = userManager()->addOrUpdateAddress(
                            name, server, copy.address.getUserRegEmail(), mode, &id, &written, false, false, QString())
            && id != 0;
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
    }
    CSnapshotIDMap::insertMappedID(m_IDMap->m_Addresses, copy.address.getAddressID(), id);
    countRecord(T::SDT_AddressData);
    return true;
}

bool CSnapshot::processUserData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.user))
        return false;
    CSnapshotData copy(record);
    const CSnapshotUserData& v = copy.user;
    quint32 addressID = 0;
    if (!processingTranslate(m_IDMap->m_Addresses, v.getAddressID(), addressID))
        return false;
    const quint32 spaceID = m_IDMap->getSpaceID();
    quint32 memberID = 0;
    // A record without an address translates to 0 and skips the lookup, which leads to a new
    // member row.
    CSpaceUser* existing = addressID ? m_Space->getUserByAddressID(addressID) : nullptr;
    const quint32 existingID = existing ? existing->getID() : 0;
    if (existingID != 0 && (existingID == m_Space->getSpaceCreator() || existingID == m_Space->getLocalUser())) {
        // The two members a cleared Space keeps keep their rows.
        memberID = existingID;
    }
    // A kept member is updated under its existing ID; for all others the insert fills memberID.
    // Either way memberID names the row that the creator and owner columns and the map refer to
    // below.
    const bool ok = memberID != 0
        ? m_DBAPI->updateUser(memberID, int(v.getUserStatus()), v.getJoinSpaceTime(), v.getLeaveSpaceTime(),
            v.getInviteUserTime(), v.getKickUserTime(), v.getLastActiveTime(), v.getUserRights())
        : m_DBAPI->insertUserWithTimes(spaceID, addressID, int(v.getUserStatus()), v.getJoinSpaceTime(),
            v.getLeaveSpaceTime(), v.getInviteUserTime(), v.getKickUserTime(), v.getLastActiveTime(), v.getUserRights(),
            &memberID);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // Whoever made the snapshot decides who created and owns the Space here.
    if (v.isSpaceCreator() && !m_DBAPI->updateSpaceColumn(spaceID, QStringLiteral("SpaceCreator"), memberID))
        return false;
    // A member without this mark leaves the column alone, so the order of the user records does
    // not matter as long as one of them carries it.
    if (v.isSpaceOwner() && !m_DBAPI->updateSpaceColumn(spaceID, QStringLiteral("SpaceOwner"), memberID))
        return false;
    CSnapshotIDMap::insertMappedID(m_IDMap->m_Members, v.getUserID(), memberID);
    countRecord(T::SDT_UserData);
    return true;
}

bool CSnapshot::processDeviceData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.device))
        return false;
    CSnapshotData copy(record);
    const CSnapshotDeviceData& v = copy.device;
    quint32 memberID = 0;
    // A device has to belong to a member, so a user ID of 0 is refused here although the
    // translation accepts it.
    if (!processingTranslate(m_IDMap->m_Members, v.getUserID(), memberID) || memberID == 0)
        return false;
    // A member the cleared Space kept (its creator or the local user) keeps
    // its local device row too: the snapshot's row of that device updates it
    // instead of adding a second one.
    const QString globalID = QString::fromLatin1(v.getDeviceGlobalID());
    quint32 deviceID = 0;
    // False means that the search itself failed. A device that is merely absent leaves deviceID at
    // 0, which selects the insert below.
    if (!m_DBAPI->findDeviceOfUser(memberID, globalID, &deviceID))
        return false;
    const bool ok = deviceID != 0
        ? m_DBAPI->updateDeviceWithTimes(deviceID, int(v.getDeviceStatus()), v.getRegServerDeviceID(),
            v.getJoinSpaceTime(), v.getLeaveSpaceTime(), v.getKickUserTime(), v.getLastActiveTime(),
            v.getDeviceCategory(), v.getDeviceName(), v.getDeviceType())
        : m_DBAPI->insertDeviceWithTimes(memberID, globalID, int(v.getDeviceStatus()), v.getRegServerDeviceID(),
            v.getJoinSpaceTime(), v.getLeaveSpaceTime(), v.getKickUserTime(), v.getLastActiveTime(),
            v.getDeviceCategory(), v.getDeviceName(), v.getDeviceType(), &deviceID);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // Both branches end here with the local row's ID, so files, versions, comments and
    // publications by this device resolve whether the row was kept or new.
    CSnapshotIDMap::insertMappedID(m_IDMap->m_Devices, v.getDeviceID(), deviceID);
    countRecord(T::SDT_DeviceData);
    return true;
}

bool CSnapshot::processUserMetaData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.userMeta))
        return false;
    CSnapshotData copy(record);
    quint32 memberID = 0;
    // Metadata without a member has nothing to attach to, so 0 is refused as well.
    if (!processingTranslate(m_IDMap->m_Members, copy.userMeta.getUserID(), memberID) || memberID == 0)
        return false;
    const CMetaData meta = copy.userMeta.getUserMetaData();
    quint32 id = 0;
    const bool ok = m_DBAPI->insertUserMeta(memberID, meta.getKey(), meta.getValue().toString(), &id);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    countRecord(T::SDT_UserMetaData);
    return true;
}

bool CSnapshot::processFileData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.file))
        return false;
    CSnapshotData copy(record);
    const CSnapshotFileData& v = copy.file;
    // A place from another device must stay inside the Space.
    QString problem = CSnapshotEntryRules::checkFolderPath(copy.getString(K::SDAK_FilePath));
    if (problem.isEmpty())
        problem = CSnapshotEntryRules::checkName(v.getFileName());
    if (!problem.isEmpty()) {
        LOG_CRITICAL << "refused snapshot entry" << v.getFileID() << problem;
        return false;
    }
    quint32 creator = 0;
    quint32 trasher = 0;
    // Either ID may be 0, as for an entry nobody has trashed; a nonzero ID that no device record
    // has introduced refuses the entry.
    if (!processingTranslate(m_IDMap->m_Devices, v.getCreatorID(), creator)
        || !processingTranslate(m_IDMap->m_Devices, v.getTrasherID(), trasher))
        return false;
    CDBFile entry;
    entry.setSpaceID(m_IDMap->getSpaceID());
    entry.setCreatorID(creator);
    entry.setTrasherID(trasher);
    entry.setPath(v.getFilePath());
    entry.setName(v.getFileName());
    entry.setGlobalID(v.getFileGlobalID());
    entry.setCreateTime(processingMSecs(v.getCreateTime()));
    entry.setTrashTime(processingMSecs(v.getTrashTime()));
    entry.setAttributes(v.getFileAttributes());
    entry.setVersionNo(v.getVersionNo());
    // The bits are rearranged first and corrected by checkAndCorrectPermissions afterwards, which
    // works on the entry in place and so has to run before the insert.
    entry.setPermissions(int(loadedPermissions(v.getFilePermissions())));
    entry.setFlags(loadedFileFlags(record, m_Space->getFlags() & s_SpaceOfflineAvailable));
    CSnapshotEntryRules::checkAndCorrectPermissions(entry);
    if (!entry.isValid(false)) {
        KX_ASSERT(entry.isValid(false));
        return false;
    }
    const bool ok = entry.insert();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // The insert gives the entry its local ID, so the mapping can be made only afterwards. The
    // current version is still open here; completeFileData sets it once the versions are loaded.
    CSnapshotIDMap::insertMappedID(m_IDMap->m_Files, v.getFileID(), entry.getID());
    // Folder records are counted under the file type too.
    countRecord(T::SDT_FileData);
    return true;
}

bool CSnapshot::processVersionData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.version))
        return false;
    CSnapshotData copy(record);
    const CSnapshotVersionData& v = copy.version;
    // All five IDs are translated before anything is built. File 0 passes the translation;
    // creator, deleter, parent and resolving version may likewise be 0.
    quint32 fileID = 0, creator = 0, deleter = 0, parent = 0, resolving = 0;
    // A parent or resolving version that comes later fails here.
    if (!processingTranslate(m_IDMap->m_Files, v.getFileID(), fileID)
        || !processingTranslate(m_IDMap->m_Devices, v.getCreatorID(), creator)
        || !processingTranslate(m_IDMap->m_Devices, v.getDeleterID(), deleter)
        || !processingTranslate(m_IDMap->m_Versions, v.getParentVersionID(), parent)
        || !processingTranslate(m_IDMap->m_Versions, v.getResolvingVersionID(), resolving))
        return false;
    // An empty file with size 0 is accepted; only sizes below 0 are refused.
    if (v.getFileSize() < 0) {
        LOG_CRITICAL << "refused snapshot version" << v.getVersionID() << "with a negative size";
        return false;
    }
    CDBVersion version;
    version.setSpaceID(m_IDMap->getSpaceID());
    version.setFileID(fileID);
    version.setParentVersionID(parent);
    version.setResolvingVersionID(resolving);
    version.setCreatorID(creator);
    version.setDeleterID(deleter);
    version.setCreateTime(processingMSecs(v.getCreateTime()));
    version.setDeleteTime(processingMSecs(v.getDeleteTime()));
    version.setAddedToSpaceTime(processingMSecs(v.getAddedToSpaceTime()));
    version.setSize(v.getFileSize());
    version.setVersionNo(v.getVersionNo());
    version.setFingerprint(v.getFileFingerPrint());
    version.setGlobalID(v.getVersionGlobalID());
    version.setResourceID(v.getResourceGlobalID());
    // The flags are built from the record's three marks alone, so other version flags start out
    // cleared.
    int flags = 0;
    if (v.isCompressed())
        flags |= CDBVersionFlag::Compressed;
    if (v.isDeleted())
        flags |= CDBVersionFlag::Deleted;
    if (v.isVersionConflict())
        flags |= CDBVersionFlag::Conflicted;
    version.setFlags(flags);
    if (!version.isValid(false)) {
        KX_ASSERT(version.isValid(false));
        return false;
    }
    const bool ok = version.insert();
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // Mapped right after its insert, so that the next version in the stream can already name this
    // one as its parent.
    CSnapshotIDMap::insertMappedID(m_IDMap->m_Versions, v.getVersionID(), version.getID());
    countRecord(T::SDT_VersionData);
    return true;
}

bool CSnapshot::completeFileData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.file))
        return false;
    CSnapshotData copy(record);
    quint32 fileID = 0, versionID = 0;
    // Called by checkAndHandleLastFileData when the file's versions have been read. A current
    // version of 0 stays 0, while a nonzero one that was not among the loaded versions fails the
    // load.
    if (!processingTranslate(m_IDMap->m_Files, copy.file.getFileID(), fileID)
        || !processingTranslate(m_IDMap->m_Versions, copy.file.getCurrentVersionID(), versionID))
        return false;
    const bool ok = m_DBAPI->setFileCurrentVersionID(fileID, versionID);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    return true;
}

bool CSnapshot::processPublishedVersionData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.publishedVersion))
        return false;
    CSnapshotData copy(record);
    const CSnapshotPublishedVersionData& v = copy.publishedVersion;
    quint32 fileID = 0, versionID = 0, publisher = 0, deleter = 0;
    // File and version must have been loaded before. The deleter is 0 for a publication that
    // nobody has withdrawn, and passes as 0.
    if (!processingTranslate(m_IDMap->m_Files, v.getFileID(), fileID)
        || !processingTranslate(m_IDMap->m_Versions, v.getVersionID(), versionID)
        || !processingTranslate(m_IDMap->m_Devices, v.getPublisherID(), publisher)
        || !processingTranslate(m_IDMap->m_Devices, v.getDeleterID(), deleter))
        return false;
    const bool ok
        = m_DBAPI->setPublishedVersion(m_IDMap->getSpaceID(), fileID, versionID, publisher, v.getPublishTime(),
            v.getPublishExpiryTime(), int(v.getPublishFlags()), 3, deleter, v.getDeleteTime(), v.getPublishName());
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    countRecord(T::SDT_PublishedVersionData);
    return true;
}

bool CSnapshot::processCommentData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.comment))
        return false;
    CSnapshotData copy(record);
    const CSnapshotCommentData& v = copy.comment;
    quint32 fileID = 0, versionID = 0, creator = 0;
    // Unlike history entries, a comment naming a file or version that was not loaded fails the
    // load.
    if (!processingTranslate(m_IDMap->m_Files, v.getFileID(), fileID)
        || !processingTranslate(m_IDMap->m_Versions, v.getVersionID(), versionID)
        || !processingTranslate(m_IDMap->m_Devices, v.getCreatorID(), creator))
        return false;
    quint32 id = 0;
    const bool ok = m_DBAPI->insertComment(m_IDMap->getSpaceID(), fileID, versionID, creator, v.getCreateTime(),
        v.getCommentGlobalID(), v.getComment(), &id);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    countRecord(T::SDT_CommentData);
    return true;
}

bool CSnapshot::processHistoryData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.history))
        return false;
    CSnapshotData copy(record);
    const CSnapshotHistoryData& v = copy.history;
    // An entry about a file or version the snapshot does not hold stays, with 0.
    bool found = false;
    const quint32 fileID = CSnapshotIDMap::lookupMappedID(m_IDMap->m_Files, v.getFileID(), found);
    // The found result is deliberately not tested: a failed lookup returns 0, which is the value
    // to store.
    const quint32 versionID = CSnapshotIDMap::lookupMappedID(m_IDMap->m_Versions, v.getVersionID(), found);
    const quint32 event = v.getHistoryEvent();
    // Both ends of the range belong to it: events 4 and 10 get 710, events 3 and 11 get 520.
    const int status = event >= 4 && event <= 10 ? 710 : 520;
    quint32 id = 0;
    const bool ok = m_DBAPI->insertHistory(m_IDMap->getSpaceID(), 1, int(event), status, v.getFileSize(),
        v.getResourceGlobalID(), v.getSpaceName(), v.getUserName(), v.getHistorySubject(), v.getHistoryDetails(),
        fileID, versionID, &id, processingMSecs(v.getCreateTime()), processingMSecs(v.getLastActiveTime()));
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    countRecord(T::SDT_HistoryData);
    return true;
}

bool CSnapshot::processSpaceData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.space))
        return false;
    CSnapshotData copy(record);
    // Updates one column of the existing Space row; the row itself is never replaced by the
    // snapshot.
    const bool ok = m_DBAPI->updateSpaceColumn(
        m_IDMap->getSpaceID(), QStringLiteral("ServerVersionCount"), copy.space.getServerVersionCount());
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    countRecord(T::SDT_SpaceData);
    return true;
}

bool CSnapshot::processSpaceMetaData(const CSnapshotData& record)
{
    if (!processingViewCheck(record.spaceMeta))
        return false;
    CSnapshotData copy(record);
    const CMetaData meta = copy.spaceMeta.getSpaceMetaData();
    // An empty key fails before the database is touched. The type 1 matches the one
    // clearSpaceContent deletes, so these rows are cleared with the rest of the content.
    const bool ok = !meta.getKey().isEmpty()
        && m_DBAPI->setSpaceMeta(m_IDMap->getSpaceID(), meta.getKey(), meta.getValue().toString(), 1);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    countRecord(T::SDT_SpaceMetaData);
    return true;
}
