/*
 * Reads the rows of one Space from the database page by page and turns them into snapshot records.
 * The caller asks hasNextRecord(), which fetches a page through queryPage() when needed and leaves
 * the converted row pending; takeRecord() then hands that record over and clears it. Each type has
 * its own reader in m_Readers, holding the open query, the pending record and the IDs after which
 * the next page starts. Devices, user meta and versions are asked for parent by parent, in the
 * order in which their rows come. Folders found to be virtual are remembered for the rows below
 * them.
 */
#include "snapshots/CSnapshot.h"

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "core/CSpace.h"
#include "core/CUserAddress.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersion.h"
#include "db/CDBVersionFlag.h"

namespace {

using T = CSnapshotDataType;

// The history states whose entries a snapshot carries: finished ones.
const char* const s_SnapshotHistoryStates = "150, 160, 170, 320, 330, 520, 530, 710";

// The column holds milliseconds and is fetched as a double, which represents whole numbers exactly
// up to 2^53, so no millisecond is lost on the way.
QDateTime readerTime(const CDBQuery& query, const QString& column)
{
    return msecsToDateTime(query.getDouble(column), true);
}

// The row ID a record carries; 0 for the Space and Space meta records.
quint32 snapshotRecordID(const CSnapshotData& record)
{
    using K = CSnapshotDataAttributeBase;
    switch (record.getType()) {
    case T::SDT_AddressData: return record.getUInt(K::SDAK_AddressID);
    case T::SDT_UserData: return record.getUInt(K::SDAK_UserID);
    case T::SDT_DeviceData: return record.getUInt(K::SDAK_DeviceID);
    case T::SDT_UserMetaData: return record.getUInt(K::SDAK_UserMetaID);
    case T::SDT_FileData:
    case T::SDT_FileDataDirs: return record.getUInt(K::SDAK_FileID);
    case T::SDT_VersionData: return record.getUInt(K::SDAK_VersionID);
    case T::SDT_PublishedVersionData: return record.getUInt(K::SDAK_PublishID);
    case T::SDT_CommentData: return record.getUInt(K::SDAK_CommentID);
    case T::SDT_HistoryData: return record.getUInt(K::SDAK_HistoryID);
    default: return 0;
    }
}

// The user or file that a child record belongs to; 0 for types without a parent. The types listed
// here must be those of isChildType(): one missing here would yield 0 and match no parent, and its
// reader would stay stuck, because a pending record that matches nothing is not skipped.
quint32 snapshotRecordParentID(const CSnapshotData& record)
{
    using K = CSnapshotDataAttributeBase;
    switch (record.getType()) {
    case T::SDT_DeviceData:
    case T::SDT_UserMetaData: return record.getUInt(K::SDAK_UserID);
    case T::SDT_VersionData: return record.getUInt(K::SDAK_FileID);
    default: return 0;
    }
}

bool isChildType(quint32 type)
{
    return type == T::SDT_DeviceData || type == T::SDT_UserMetaData || type == T::SDT_VersionData;
}

} // namespace

// Tells whether a record belongs to the parent being asked for. A child type needs a non-zero
// parent ID and the other types need 0; a call of the wrong kind asserts and gives false. A
// version with file ID 12 matches parent 12 but not 13, while an address matches only with 0.
bool CSnapshot::matchesParent(const CSnapshotData& record, quint32 parentID) const
{
    if (isChildType(record.getType())) {
        if (parentID == 0) {
            KX_ASSERT(parentID);
            return false;
        }
        return snapshotRecordParentID(record) == parentID;
    }
    if (parentID != 0) {
        KX_ASSERT(!parentID);
        return false;
    }
    return true;
}

// Reads the next row of the current page into the pending record.
bool CSnapshot::advanceReader(SnapshotDataType type, CSnapshotTypeReader& reader, quint32 parentID, bool& ok)
{
    // The row is converted here and not in takeRecord(), because its parent must be known before
    // hasNextRecord() can answer.
    reader.m_Pending = readRecord(type, reader.m_Query, ok);
    if (!ok)
        return false;
    // Space meta records carry no row ID: their reader continues after the
    // row's own ID, so that a full page is never read again.
    reader.m_LastID = type == T::SDT_SpaceMetaData ? reader.m_Query.getUInt(QStringLiteral("ID"))
                                                   : snapshotRecordID(reader.m_Pending);
    // Both position IDs move on even when the row turns out to belong to a later parent. The row
    // then stays pending, so the next page must start after it.
    reader.m_LastParentID = snapshotRecordParentID(reader.m_Pending);
    return matchesParent(reader.m_Pending, parentID);
}

// Answers from the pending record, then from the next row of the open page, then from a new page,
// in that order. A false result with ok still true means that this parent has no more rows; ok
// false means that reading failed and the snapshot must not go on. Asking twice without
// takeRecord() in between does not move the reader.
bool CSnapshot::hasNextRecord(SnapshotDataType type, quint32 parentID, bool& ok)
{
    ok = true;
    // The index operator creates the reader on the first call for a type. takeRecord() uses find()
    // instead, so it fails for a type that was not asked about before.
    CSnapshotTypeReader& reader = m_Readers[type];
    // A pending record of another parent ends the run of this one but is kept. With device rows of
    // users 3, 3 and 5, parent 3 gets two records, then false; parent 4 gets false; parent 5 gets
    // the row that was waiting. Asking for 5 before 3 would find nothing, as the first row of 3
    // would be in the way.
    if (reader.m_Active) {
        if (reader.m_Pending.hasValidType())
            return matchesParent(reader.m_Pending, parentID);
        if (reader.m_Query.next())
            return advanceReader(type, reader, parentID, ok);
        // A page size of 0 means that everything came in one page. Otherwise a short page is the
        // last one: 40 rows with a page size of 100 end the reading, while a full 100 call for
        // another query. The reader stays active here, so later calls end at this test without a
        // new query.
        if (reader.m_PageSize == 0 || reader.m_RowsInPage < reader.m_PageSize)
            return false;
    }
    reader.m_Query = queryPage(type, reader.m_PageSize, reader.m_LastID, reader.m_LastParentID);
    // A page that cannot be read would leave rows out of the snapshot: the
    // store fails instead of writing an incomplete file.
    if (!reader.m_Query.isActive()) {
        LOG_CRITICAL << "snapshot page query failed for" << snapshotDataTypeToString(type, true);
        reader.m_Active = false;
        ok = false;
        return false;
    }
    reader.m_RowsInPage = reader.m_Query.numRowsSelected();
    // No rows is the regular end, reached when the last page was exactly full. A negative count is
    // treated as a failure, so only 0 leaves ok true.
    if (reader.m_RowsInPage <= 0) {
        reader.m_Query.clear();
        reader.m_Active = false;
        ok = reader.m_RowsInPage == 0;
        return false;
    }
    reader.m_Active = true;
    if (reader.m_Query.next())
        return advanceReader(type, reader, parentID, ok);
    return false;
}

// Hands over the record that hasNextRecord() has just announced and must be called with the same
// type and parent. Without such a record it asserts, sets ok to false and returns an empty one.
CSnapshotData CSnapshot::takeRecord(SnapshotDataType type, quint32 parentID, bool& ok)
{
    ok = false;
    auto it = m_Readers.find(type);
    if (it == m_Readers.end()) {
        KX_ASSERT(ok);
        return CSnapshotData();
    }
    const CSnapshotData record = it->m_Pending;
    // Cleared before the checks, so a call with the wrong parent uses up the record too. The empty
    // record is also what makes the next hasNextRecord() move on to the next row.
    it->m_Pending = CSnapshotData();
    if (!record.hasValidType() || !matchesParent(record, parentID)) {
        KX_ASSERT(ok);
        return CSnapshotData();
    }
    ok = true;
    return record;
}

// Fetches one page, starting after the last row read rather than at a row offset. The child types
// need both IDs for this: their rows are grouped by parent, so the row ID alone would not give the
// position. A new type needs a case here and one in readRecord().
CDBQuery CSnapshot::queryPage(SnapshotDataType type, int pageSize, quint32 lastID, quint32 lastParentID)
{
    const quint32 spaceID = m_Space ? m_Space->getSpaceID() : 0;
    const QList<quint32> spaces{spaceID};
    switch (type) {
    case T::SDT_AddressData: return m_DBAPI->getAddressesOfSpace(spaceID, pageSize, lastID);
    case T::SDT_UserData: return m_DBAPI->getUsersOfSpace(spaceID, pageSize, lastID);
    case T::SDT_DeviceData: return m_DBAPI->getDevicesOfSpace(spaceID, pageSize, lastParentID, lastID);
    case T::SDT_UserMetaData: return m_DBAPI->getUserMetaOfSpace(spaceID, pageSize, lastParentID, lastID);
    // Directories and other file entries are two passes over the same list call with different
    // arguments. Each pass has its own reader, so the two positions do not disturb each other.
    case T::SDT_FileDataDirs:
        return m_DBAPI->getFileList(spaces, QStringLiteral("/"), CDBFileFlag::getSqlValues(0), true, false, true, true,
                                    0, QString(), 0, false, pageSize, lastID);
    case T::SDT_FileData:
        return m_DBAPI->getFileList(spaces, QStringLiteral("/"), CDBFileFlag::getSqlValues(1), true, false, true, true,
                                    3, QString(), 0, false, pageSize, lastID);
    case T::SDT_VersionData:
        return m_DBAPI->getVersionsOfSpace(spaceID, CDBVersionFlag::getSqlValues(0), pageSize, lastParentID, lastID);
    case T::SDT_PublishedVersionData: return m_DBAPI->getPublishedVersions(spaces, pageSize, lastID);
    case T::SDT_CommentData: return m_DBAPI->getCommentsOfSpaces(spaces, pageSize, lastID);
    case T::SDT_HistoryData:
        return m_DBAPI->getHistoryByStatus(spaceID, QString::fromLatin1(s_SnapshotHistoryStates), pageSize, lastID);
    case T::SDT_SpaceMetaData: return m_DBAPI->getSpaceMeta(spaceID, 1, pageSize, lastID);
    default: KX_ASSERT(false); return CDBQuery();
    }
}

// Converts a row of either file pass. An unreadable or invalid row sets ok to false, which makes
// the reader report a failure instead of leaving the row out. The result also depends on rows read
// earlier, through m_VirtualDirectories.
CSnapshotData CSnapshot::readFileRecord(CDBQuery& query, bool& ok)
{
    CDBFile f;
    const bool read = f.readFromQuery(query);
    if (!read || !f.isValid(true)) {
        KX_ASSERT(read && f.isValid(true));
        ok = false;
        return CSnapshotData();
    }
    CSnapshotData record(T::SDT_FileData);
    CSnapshotFileData& v = record.file;
    v.setFileID(f.getID());
    v.setCurrentVersionID(f.getCurrentVersionID());
    v.setCreatorID(f.getCreatorID());
    v.setTrasherID(f.getTrasherID());
    v.setCreateTime(msecsToDateTime(f.getCreateTimeMSecs(), true));
    v.setTrashTime(msecsToDateTime(f.getTrashTimeMSecs(), true));
    v.setVersionNo(f.getVersionNo());
    v.setFileAttributes(f.getAttributes());
    // The mask clears the second hex digit and keeps the other three: 0x6644 is stored as 0x6044.
    v.setFilePermissions(quint32(f.getPermissions()) & 0x7077);
    v.setFileGlobalID(f.getGlobalID());
    v.setFilePath(f.getPath());
    v.setFileName(f.getName());
    const int flags = f.getFlags();
    v.setDirectory(flags & CDBFileFlag::Directory);
    v.setTrashed(flags & CDBFileFlag::Trashed);
    v.setVisible(flags & CDBFileFlag::Visible);
    v.setVersionConflict(flags & CDBFileFlag::VersionConflict);
    v.setNameConflict(flags & CDBFileFlag::NameConflict);
    CPath fullPath;
    fullPath.setPath(f.getPath());
    fullPath.append(f.getName());
    bool isVirtual = false;
    if (flags & CDBFileFlag::Virtual) {
        if (!(flags & CDBFileFlag::InvalidPathName)) {
            isVirtual = true;
        } else {
            // Invalid here only because of a name: virtual when a folder
            // above it is virtual in the Space itself.
            CPath ancestor = fullPath.parent();
            // Climbs from the direct parent and stops at the first virtual folder, or at the root,
            // which has no components. A folder is found only if its own row was read before this
            // one, so folders must come ahead of what they contain.
            while (!isVirtual && !ancestor.isEmpty() && ancestor.components(true).size() > 0) {
                isVirtual = m_VirtualDirectories.contains(ancestor.toDirKey());
                ancestor = ancestor.parent();
            }
        }
    }
    v.setVirtual(isVirtual);
    // This includes folders that are virtual only through an ancestor. If /A is virtual and /A/b
    // has both flags, /A/b is entered as well, and /A/b/c then finds it at the first step.
    if (isVirtual && (flags & CDBFileFlag::Directory))
        m_VirtualDirectories.insert(fullPath.toDirKey());
    ok = record.file.isValid();
    return record;
}

// Converts the row the query stands on, without moving the query. ok starts as false and becomes
// true only when the finished record passes its own isValid(); an invalid record may still be
// returned, so callers must look at ok and not at the record.
CSnapshotData CSnapshot::readRecord(SnapshotDataType type, CDBQuery& query, bool& ok)
{
    ok = false;
    if (!m_Space || !query.isActive() || !query.isValid()) {
        KX_ASSERT(m_Space && query.isActive() && query.isValid());
        return CSnapshotData();
    }
    // The directory pass exists only for reading: its rows become ordinary file records.
    CSnapshotData record(type == T::SDT_FileDataDirs ? T::SDT_FileData : type);
    switch (type) {
    case T::SDT_AddressData: {
        CUserAddress address;
        address.loadFromDB(query);
        record.address.setAddressID(address.getID());
        record.address.setUserRegName(address.getUserRegName());
        record.address.setRegServerName(address.getRegServerName());
        record.address.setUserRegEmail(address.getRegEmail());
        record.address.setAddressFlags(address.getAddressFlags());
        ok = record.address.isValid();
        return record;
    }
    case T::SDT_UserData: {
        CSnapshotUserData& v = record.user;
        v.setUserID(query.getUInt(QStringLiteral("ID")));
        v.setAddressID(query.getUInt(QStringLiteral("AddressID")));
        v.setUserStatus(query.getUInt(QStringLiteral("UserStatus")));
        v.setUserRights(query.getUInt(QStringLiteral("UserRights")));
        v.setJoinSpaceTime(readerTime(query, QStringLiteral("JoinTime")));
        v.setLeaveSpaceTime(readerTime(query, QStringLiteral("LeaveTime")));
        v.setInviteUserTime(readerTime(query, QStringLiteral("InviteTime")));
        v.setKickUserTime(readerTime(query, QStringLiteral("KickTime")));
        v.setLastActiveTime(readerTime(query, QStringLiteral("LastActiveTime")));
        // Creator and owner are not columns of the row but follow from comparing the user ID with
        // the Space's own.
        v.setIsSpaceCreator(v.getUserID() == m_Space->getSpaceCreator());
        v.setIsSpaceOwner(v.getUserID() == m_Space->getSpaceOwner());
        ok = v.isValid();
        return record;
    }
    case T::SDT_DeviceData: {
        CSnapshotDeviceData& v = record.device;
        v.setDeviceID(query.getUInt(QStringLiteral("ID")));
        v.setUserID(query.getUInt(QStringLiteral("DeviceUserID")));
        v.setRegServerDeviceID(query.getUInt(QStringLiteral("RegServerDeviceID")));
        v.setDeviceStatus(query.getUInt(QStringLiteral("DeviceStatus")));
        // The column is looked up under exactly this spelling, so it can change only together with
        // the query that supplies it.
        v.setDeviceCategory(query.getUInt(QStringLiteral("DeviceCatagory")));
        v.setDeviceGlobalID(query.getByteArray(QStringLiteral("DeviceGlobalID")));
        v.setJoinSpaceTime(readerTime(query, QStringLiteral("JoinTime")));
        v.setLeaveSpaceTime(readerTime(query, QStringLiteral("LeaveTime")));
        v.setKickUserTime(readerTime(query, QStringLiteral("KickTime")));
        v.setLastActiveTime(readerTime(query, QStringLiteral("LastActiveTime")));
        v.setDeviceName(query.getString(QStringLiteral("DeviceName")));
        v.setDeviceType(query.getString(QStringLiteral("DeviceType")));
        ok = v.isValid();
        return record;
    }
    case T::SDT_UserMetaData: {
        record.userMeta.setUserMetaID(query.getUInt(QStringLiteral("ID")));
        record.userMeta.setUserID(query.getUInt(QStringLiteral("MetaUserID")));
        record.userMeta.setUserMetaData(query.getString(QStringLiteral("UserMetaName")),
                                        query.getString(QStringLiteral("UserMetaValue")));
        ok = record.userMeta.isValid();
        return record;
    }
    case T::SDT_FileData:
    case T::SDT_FileDataDirs: return readFileRecord(query, ok);
    case T::SDT_VersionData: {
        CDBVersion version;
        const bool read = version.readFromQuery(query);
        if (!read || !version.isValid(true)) {
            KX_ASSERT(read && version.isValid(true));
            // ok is still false from the start of the method, so this return counts as a failure.
            return CSnapshotData();
        }
        CSnapshotVersionData& v = record.version;
        v.setVersionID(version.getID());
        v.setFileID(version.getFileID());
        v.setParentVersionID(version.getParentVersionID());
        v.setResolvingVersionID(version.getResolvingVersionID());
        v.setCreatorID(version.getCreatorID());
        v.setDeleterID(version.getDeleterID());
        v.setCreateTime(msecsToDateTime(version.getCreateTimeMSecs(), true));
        v.setDeleteTime(msecsToDateTime(version.getDeleteTimeMSecs(), true));
        v.setAddedToSpaceTime(msecsToDateTime(version.getAddedToSpaceTimeMSecs(), true));
        v.setFileSize(quint64(version.getSize()));
        v.setVersionNo(version.getVersionNo());
        const int flags = version.getFlags();
        v.setDeleted(flags & CDBVersionFlag::Deleted);
        v.setCompressed(flags & CDBVersionFlag::Compressed);
        v.setVersionConflict(flags & CDBVersionFlag::Conflicted);
        v.setFileFingerPrint(version.getFingerprint());
        v.setVersionGlobalID(version.getGlobalID());
        v.setResourceGlobalID(version.getResourceID());
        ok = v.isValid();
        return record;
    }
    case T::SDT_PublishedVersionData: {
        CSnapshotPublishedVersionData& v = record.publishedVersion;
        v.setPublishID(query.getUInt(QStringLiteral("ID")));
        v.setFileID(query.getUInt(QStringLiteral("FileID")));
        v.setVersionID(query.getUInt(QStringLiteral("VersionID")));
        v.setPublisherID(query.getUInt(QStringLiteral("PublisherID")));
        v.setPublishName(query.getString(QStringLiteral("PublishName")));
        v.setPublishTime(readerTime(query, QStringLiteral("PublishTime")));
        v.setPublishExpiryTime(readerTime(query, QStringLiteral("ExpiryTime")));
        v.setPublishFlags(query.getUInt(QStringLiteral("PublishFlags")));
        v.setDeleterID(query.getUInt(QStringLiteral("DeleterID")));
        v.setDeleteTime(readerTime(query, QStringLiteral("DeleteTime")));
        ok = v.isValid();
        return record;
    }
    case T::SDT_CommentData: {
        CSnapshotCommentData& v = record.comment;
        v.setCommentID(query.getUInt(QStringLiteral("ID")));
        v.setFileID(query.getUInt(QStringLiteral("FileID")));
        v.setVersionID(query.getUInt(QStringLiteral("VersionID")));
        v.setCreatorID(query.getUInt(QStringLiteral("CreatorID")));
        v.setCreateTime(readerTime(query, QStringLiteral("CreateTime")));
        v.setCommentGlobalID(query.getByteArray(QStringLiteral("GlobalID")));
        v.setComment(query.getString(QStringLiteral("Comment")));
        ok = v.isValid();
        return record;
    }
    case T::SDT_HistoryData: {
        CSnapshotHistoryData& v = record.history;
        v.setHistoryID(query.getUInt(QStringLiteral("ID")));
        v.setFileID(query.getUInt(QStringLiteral("HistFileID")));
        v.setVersionID(query.getUInt(QStringLiteral("HistVersionID")));
        v.setHistoryEvent(query.getUInt(QStringLiteral("Event")));
        v.setFileSize(quint64(query.getInt64(QStringLiteral("Size"))));
        v.setCreateTime(readerTime(query, QStringLiteral("StartTime")));
        v.setLastActiveTime(readerTime(query, QStringLiteral("LastActiveTime")));
        v.setResourceGlobalID(query.getByteArray(QStringLiteral("ResourceID")));
        v.setSpaceName(query.getString(QStringLiteral("SpaceName")));
        v.setUserName(query.getString(QStringLiteral("UserName")));
        v.setHistorySubject(query.getString(QStringLiteral("Subject")));
        v.setHistoryDetails(query.getString(QStringLiteral("Details")));
        ok = v.isValid();
        return record;
    }
    case T::SDT_SpaceMetaData: {
        // The record has only a name and a value, hence advanceReader() takes the row ID from the
        // query itself.
        record.spaceMeta.setSpaceMetaData(query.getString(QStringLiteral("SpaceMetaName")),
                                          query.getString(QStringLiteral("SpaceMetaValue")));
        ok = record.spaceMeta.isValid();
        return record;
    }
    default: KX_ASSERT(false); return CSnapshotData();
    }
}

// The Space record is built from the object and not from a row, so its type has no case in
// queryPage() or readRecord(). Without a Space the result is an empty record, and there is no ok
// flag to tell.
CSnapshotData CSnapshot::makeSpaceRecord(CSpace* space)
{
    if (!space) {
        KX_ASSERT(space);
        return CSnapshotData();
    }
    CSnapshotData record(T::SDT_SpaceData);
    record.space.setServerVersionCount(quint32(space->getServerVersionCount()));
    return record;
}
