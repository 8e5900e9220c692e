/*
 * Gives each record type a typed view of the attributes in a CSnapshotData. The views hold no
 * values: a getter or setter passes its attribute key to one of the helpers at the top, which
 * checks that there is a record and then reads or writes its value map. Several views use the same
 * key, so the record type decides what a value belongs to; checkType() tells whether a view fits,
 * and the accessors themselves do not ask. A missing record gives a logged assertion and a neutral
 * value, never a null access.
 */
#include "snapshots/CSnapshotDataWrapper.h"

#include "CGlobal.h"
#include "CPath.h"
#include "snapshots/CSnapshotData.h"

namespace {

using Key = CSnapshotDataAttributeBase::SnapshotDataAttributeKey;

// The record of a view, or null after the assertion a view without one logs.
CSnapshotData* snapshotRecordOf(CSnapshotData* c)
{
    // The assertion does not end the call, so each helper still has to test the returned pointer.
    KX_ASSERT(c);
    return c;
}

// Null matches no view. Neither does a default record or a failed read, since their types, such as
// SDT_EndOfStream, belong to no view.
bool snapshotViewMatches(const CSnapshotData* record, CSnapshotDataType::SnapshotDataType type)
{
    return record && record->hasValidType() && record->getType() == quint32(type);
}

// The 0 for a missing record looks the same as a stored 0; only the logged assertion tells them
// apart.
quint32 snapshotUInt(CSnapshotData* record, Key key)
{
    return snapshotRecordOf(record) ? record->getUInt(key) : 0;
}

// Without a record the value is dropped after the assertion, and the caller gets no sign of it.
// The other setters below behave the same way.
void snapshotSetUInt(CSnapshotData* record, Key key, quint32 value)
{
    if (snapshotRecordOf(record))
        record->setUInt(key, value);
}

QString snapshotText(CSnapshotData* record, Key key)
{
    return snapshotRecordOf(record) ? record->getString(key) : QString();
}

void snapshotSetText(CSnapshotData* record, Key key, const QString& value)
{
    if (snapshotRecordOf(record))
        record->setString(key, value);
}

QByteArray snapshotBytes(CSnapshotData* record, Key key)
{
    return snapshotRecordOf(record) ? record->getByteArray(key) : QByteArray();
}

void snapshotSetBytes(CSnapshotData* record, Key key, const QByteArray& value)
{
    if (snapshotRecordOf(record))
        record->setByteArray(key, value);
}

// A missing record gives a default QDateTime, which Qt treats as invalid; callers can test
// isValid().
QDateTime snapshotTime(CSnapshotData* record, Key key)
{
    return snapshotRecordOf(record) ? record->getDateTime(key) : QDateTime();
}

void snapshotSetTime(CSnapshotData* record, Key key, const QDateTime& value)
{
    if (snapshotRecordOf(record))
        record->setDateTime(key, value);
}

bool snapshotFlag(CSnapshotData* record, Key key)
{
    return snapshotRecordOf(record) ? record->getBool(key) : false;
}

void snapshotSetFlag(CSnapshotData* record, Key key, bool value)
{
    if (snapshotRecordOf(record))
        record->setBool(key, value);
}

// Sizes are stored unsigned and read signed; a value that does not convert
// reads as 0.
qint64 snapshotSize(CSnapshotData* record, Key key)
{
    if (!snapshotRecordOf(record))
        return 0;
    // The conversion reports through ok, so 0 can mean an empty file as well as a value that is no
    // number.
    bool ok = false;
    const qint64 size = record->getValue(key).toLongLong(&ok);
    return ok ? size : 0;
}

// Written as unsigned 64-bit, the one Qt type that isValidSnapshotValueType() accepts for 8-byte
// integers.
void snapshotSetSize(CSnapshotData* record, Key key, quint64 value)
{
    if (snapshotRecordOf(record))
        record->setULongLong(key, value);
}

// A stored folder path reads back as "/A/B/", whether it was stored with or
// without its slashes.
QString snapshotDirKey(CSnapshotData* record, Key key)
{
    if (!snapshotRecordOf(record))
        return QString();
    // Both "A/B" and "/A/B/" come back as "/A/B/", so paths from different records can be compared
    // as plain text.
    return record->getPath(key).toDirKey();
}

CMetaData snapshotMeta(CSnapshotData* record, Key key)
{
    return snapshotRecordOf(record) ? record->getMetaData(key) : CMetaData();
}

// The text is wrapped in a QVariant because CMetaData takes its value in that form; name and value
// travel as one attribute.
void snapshotSetMeta(CSnapshotData* record, Key key, const QString& name, const QString& value)
{
    if (snapshotRecordOf(record))
        record->setMetaData(key, CMetaData(name, QVariant(value)));
}

} // namespace

// Fits records of type 1 only.
bool CSnapshotAddressData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_AddressData);
}

// Uses the same key as the address ID of a user record, which is how a user points to its address.
// store() writes all addresses before the first user.
quint32 CSnapshotAddressData::getAddressID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_AddressID);
}

void CSnapshotAddressData::setAddressID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_AddressID, value);
}

QString CSnapshotAddressData::getUserRegName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_UserRegName);
}

void CSnapshotAddressData::setUserRegName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_UserRegName, value);
}

QString CSnapshotAddressData::getRegServerName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_RegServerName);
}

void CSnapshotAddressData::setRegServerName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_RegServerName, value);
}

QString CSnapshotAddressData::getUserRegEmail() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_UserRegEmail);
}

void CSnapshotAddressData::setUserRegEmail(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_UserRegEmail, value);
}

quint32 CSnapshotAddressData::getAddressFlags() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_AddressFlags);
}

void CSnapshotAddressData::setAddressFlags(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_AddressFlags, value);
}

// Fits records of type 2 only.
bool CSnapshotUserData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_UserData);
}

// storeType() reads this ID to fetch the user's devices and metadata. With 0 that nested call is
// refused and the whole store fails.
quint32 CSnapshotUserData::getUserID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_UserID);
}

// Must not be 0 in a record that is to be stored, as the user's child records are looked up by it.
void CSnapshotUserData::setUserID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_UserID, value);
}

// Refers to an address record and is not the user's own ID; the user's names and email are found
// there and not in this view.
quint32 CSnapshotUserData::getAddressID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_AddressID);
}

void CSnapshotUserData::setAddressID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_AddressID, value);
}

quint32 CSnapshotUserData::getUserStatus() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_UserStatus);
}

void CSnapshotUserData::setUserStatus(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_UserStatus, value);
}

quint32 CSnapshotUserData::getUserRights() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_UserRights);
}

void CSnapshotUserData::setUserRights(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_UserRights, value);
}

// Shares its key with the join time of a device record. The two never meet, as a record has one
// type, but a change to the key's declared type concerns both.
QDateTime CSnapshotUserData::getJoinSpaceTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_JoinSpaceTime);
}

void CSnapshotUserData::setJoinSpaceTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_JoinSpaceTime, value);
}

// Also a key of the device view, like the join time.
QDateTime CSnapshotUserData::getLeaveSpaceTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_LeaveSpaceTime);
}

void CSnapshotUserData::setLeaveSpaceTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_LeaveSpaceTime, value);
}

QDateTime CSnapshotUserData::getInviteUserTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_InviteUserTime);
}

void CSnapshotUserData::setInviteUserTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_InviteUserTime, value);
}

// The device view uses this user key as well, so its time of removal is stored under the same
// number.
QDateTime CSnapshotUserData::getKickUserTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_KickUserTime);
}

void CSnapshotUserData::setKickUserTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_KickUserTime, value);
}

// One key serves users, devices and history entries, so its declared type must suit all three.
QDateTime CSnapshotUserData::getLastActiveTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_LastActiveTime);
}

void CSnapshotUserData::setLastActiveTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_LastActiveTime, value);
}

// Independent of the creator flag: both have their own key, so one user can carry both, and
// setting one leaves the other alone.
bool CSnapshotUserData::isSpaceOwner() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_IsSpaceOwner);
}

void CSnapshotUserData::setIsSpaceOwner(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_IsSpaceOwner, value);
}

bool CSnapshotUserData::isSpaceCreator() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_IsSpaceCreator);
}

void CSnapshotUserData::setIsSpaceCreator(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_IsSpaceCreator, value);
}

// Fits records of type 3 only.
bool CSnapshotDeviceData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_DeviceData);
}

// One of three identities of a device in this view; the registration server's ID and the global ID
// have keys of their own and are not derived from this one.
quint32 CSnapshotDeviceData::getDeviceID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_DeviceID);
}

void CSnapshotDeviceData::setDeviceID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_DeviceID, value);
}

// The user the device belongs to. In the file the device also follows that user's record, because
// storeType() stores devices right after their user.
quint32 CSnapshotDeviceData::getUserID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_UserID);
}

void CSnapshotDeviceData::setUserID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_UserID, value);
}

quint32 CSnapshotDeviceData::getRegServerDeviceID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_RegServerDeviceID);
}

void CSnapshotDeviceData::setRegServerDeviceID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_RegServerDeviceID, value);
}

quint32 CSnapshotDeviceData::getDeviceStatus() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_DeviceStatus);
}

void CSnapshotDeviceData::setDeviceStatus(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_DeviceStatus, value);
}

quint32 CSnapshotDeviceData::getDeviceCategory() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_DeviceCategory);
}

void CSnapshotDeviceData::setDeviceCategory(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_DeviceCategory, value);
}

// Handled as bytes and not as text, so no character conversion touches it; the device name below
// is the one kept as text.
QByteArray CSnapshotDeviceData::getDeviceGlobalID() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_DeviceGlobalID);
}

void CSnapshotDeviceData::setDeviceGlobalID(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_DeviceGlobalID, value);
}

QDateTime CSnapshotDeviceData::getJoinSpaceTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_JoinSpaceTime);
}

void CSnapshotDeviceData::setJoinSpaceTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_JoinSpaceTime, value);
}

QDateTime CSnapshotDeviceData::getLeaveSpaceTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_LeaveSpaceTime);
}

void CSnapshotDeviceData::setLeaveSpaceTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_LeaveSpaceTime, value);
}

QDateTime CSnapshotDeviceData::getKickUserTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_KickUserTime);
}

void CSnapshotDeviceData::setKickUserTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_KickUserTime, value);
}

QDateTime CSnapshotDeviceData::getLastActiveTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_LastActiveTime);
}

void CSnapshotDeviceData::setLastActiveTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_LastActiveTime, value);
}

QString CSnapshotDeviceData::getDeviceName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_DeviceName);
}

void CSnapshotDeviceData::setDeviceName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_DeviceName, value);
}

QString CSnapshotDeviceData::getDeviceType() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_DeviceType);
}

void CSnapshotDeviceData::setDeviceType(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_DeviceType, value);
}

// Fits records of type 4 only.
bool CSnapshotUserMetaData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_UserMetaData);
}

// Identifies the metadata entry itself; the user it belongs to is in the user ID.
quint32 CSnapshotUserMetaData::getUserMetaID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_UserMetaID);
}

void CSnapshotUserMetaData::setUserMetaID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_UserMetaID, value);
}

// The same key as in the user record this entry follows in the file.
quint32 CSnapshotUserMetaData::getUserID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_UserID);
}

void CSnapshotUserMetaData::setUserID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_UserID, value);
}

// Returns name and value together, while the setter takes them apart as two texts.
CMetaData CSnapshotUserMetaData::getUserMetaData() const
{
    return snapshotMeta(c, CSnapshotDataAttributeBase::SDAK_UserMetaData);
}

// One call fills one attribute with one name and one text, so several entries of a user need
// several records.
void CSnapshotUserMetaData::setUserMetaData(const QString& name, const QString& value)
{
    snapshotSetMeta(c, CSnapshotDataAttributeBase::SDAK_UserMetaData, name, value);
}

// Fits records of type 5 only. Type 10001 passes hasValidType() but not this test, so a folder
// needs type 5 for this view to fit.
bool CSnapshotFileData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_FileData);
}

// storeType() uses this ID to fetch the versions of a file. For a file it must not be 0, or the
// nested call is refused and the store fails; for a folder no versions are asked for.
quint32 CSnapshotFileData::getFileID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FileID);
}

void CSnapshotFileData::setFileID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FileID, value);
}

// Names a version record by its ID. The versions of a file are written after the file itself, so a
// front-to-back reader meets this reference before the version it names.
quint32 CSnapshotFileData::getCurrentVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_CurrentVersionID);
}

void CSnapshotFileData::setCurrentVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_CurrentVersionID, value);
}

// Files, versions and comments share this key; the record type tells what was created.
quint32 CSnapshotFileData::getCreatorID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_CreatorID);
}

void CSnapshotFileData::setCreatorID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_CreatorID, value);
}

quint32 CSnapshotFileData::getTrasherID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_TrasherID);
}

void CSnapshotFileData::setTrasherID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_TrasherID, value);
}

// The same key also holds the creation time of versions, comments and history entries.
QDateTime CSnapshotFileData::getCreateTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime);
}

void CSnapshotFileData::setCreateTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime, value);
}

QDateTime CSnapshotFileData::getTrashTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_TrashTime);
}

void CSnapshotFileData::setTrashTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_TrashTime, value);
}

// Shares its key with the number in a version record, where it is set separately; nothing here
// keeps the two equal.
quint32 CSnapshotFileData::getVersionNo() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_VersionNo);
}

void CSnapshotFileData::setVersionNo(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_VersionNo, value);
}

quint32 CSnapshotFileData::getFileAttributes() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FileAttributes);
}

void CSnapshotFileData::setFileAttributes(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FileAttributes, value);
}

// Passes the word on without looking at its bits. The rule for owner bits is applied by
// CSnapshot::loadedPermissions().
quint32 CSnapshotFileData::getFilePermissions() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FilePermissions);
}

void CSnapshotFileData::setFilePermissions(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FilePermissions, value);
}

QByteArray CSnapshotFileData::getFileGlobalID() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_FileGlobalID);
}

void CSnapshotFileData::setFileGlobalID(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_FileGlobalID, value);
}

// Read as a folder key and not as the raw text: a path stored as "A/B" comes back as "/A/B/". The
// entry's name is kept apart under its own key.
QString CSnapshotFileData::getFilePath() const
{
    return snapshotDirKey(c, CSnapshotDataAttributeBase::SDAK_FilePath);
}

// Stores the text as given; the slashes are added only on reading, so the file can hold a form
// that differs from what getFilePath() returns.
void CSnapshotFileData::setFilePath(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_FilePath, value);
}

QString CSnapshotFileData::getFileName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_FileName);
}

void CSnapshotFileData::setFileName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_FileName, value);
}

// Decides in storeType() whether versions are stored: a folder is written alone, a file is
// followed by its versions.
bool CSnapshotFileData::isDirectory() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_Directory);
}

// Has to be right before the record is stored, since a folder without this flag would be asked for
// versions.
void CSnapshotFileData::setDirectory(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_Directory, value);
}

// Only the flag; who trashed the entry and when are separate attributes.
bool CSnapshotFileData::isTrashed() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_Trashed);
}

// Leaves the trasher and the trash time as they are, so a caller changing the state has to set or
// reset those too.
void CSnapshotFileData::setTrashed(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_Trashed, value);
}

bool CSnapshotFileData::isVisible() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_Visible);
}

void CSnapshotFileData::setVisible(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_Visible, value);
}

// Versions use this key as well, so the file and each of its versions carry a mark of their own.
bool CSnapshotFileData::isVersionConflict() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_VersionConflict);
}

void CSnapshotFileData::setVersionConflict(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_VersionConflict, value);
}

// Separate from the version conflict: an entry can have either mark, both or none.
bool CSnapshotFileData::isNameConflict() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_NameConflict);
}

void CSnapshotFileData::setNameConflict(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_NameConflict, value);
}

bool CSnapshotFileData::isVirtual() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_Virtual);
}

void CSnapshotFileData::setVirtual(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_Virtual, value);
}

// Fits records of type 6 only.
bool CSnapshotVersionData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_VersionData);
}

// The ID that other records use to name this version: publications, comments and history entries
// hold it under the same key, a file under its current version key.
quint32 CSnapshotVersionData::getVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID);
}

void CSnapshotVersionData::setVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID, value);
}

// Links the version to its file by the same key the file record uses for its own ID.
quint32 CSnapshotVersionData::getFileID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FileID);
}

void CSnapshotVersionData::setFileID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FileID, value);
}

// Points to another version and not to a file; the owning file is in the file ID.
quint32 CSnapshotVersionData::getParentVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_ParentVersionID);
}

void CSnapshotVersionData::setParentVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_ParentVersionID, value);
}

// A second link between versions, with a key of its own, so it can be set without changing the
// parent.
quint32 CSnapshotVersionData::getResolvingVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_ResolvingVersionID);
}

void CSnapshotVersionData::setResolvingVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_ResolvingVersionID, value);
}

quint32 CSnapshotVersionData::getCreatorID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_CreatorID);
}

void CSnapshotVersionData::setCreatorID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_CreatorID, value);
}

// Published versions use this key and the one of the delete time too, for the deletion of the
// publication.
quint32 CSnapshotVersionData::getDeleterID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_DeleterID);
}

void CSnapshotVersionData::setDeleterID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_DeleterID, value);
}

QDateTime CSnapshotVersionData::getCreateTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime);
}

void CSnapshotVersionData::setCreateTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime, value);
}

QDateTime CSnapshotVersionData::getDeleteTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_DeleteTime);
}

void CSnapshotVersionData::setDeleteTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_DeleteTime, value);
}

// A time of its own beside the creation time, so the two can differ.
QDateTime CSnapshotVersionData::getAddedToSpaceTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_AddedToSpaceTime);
}

void CSnapshotVersionData::setAddedToSpaceTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_AddedToSpaceTime, value);
}

// Signed, although the setter takes an unsigned value. 0 can be an empty file or a missing or
// unusable value.
qint64 CSnapshotVersionData::getFileSize() const
{
    return snapshotSize(c, CSnapshotDataAttributeBase::SDAK_FileSize);
}

void CSnapshotVersionData::setFileSize(quint64 value)
{
    snapshotSetSize(c, CSnapshotDataAttributeBase::SDAK_FileSize, value);
}

// The same key as the version number in a file record.
quint32 CSnapshotVersionData::getVersionNo() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_VersionNo);
}

void CSnapshotVersionData::setVersionNo(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_VersionNo, value);
}

// Only the flag; the deleter and the delete time have to be set on their own.
bool CSnapshotVersionData::isDeleted() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_Deleted);
}

void CSnapshotVersionData::setDeleted(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_Deleted, value);
}

bool CSnapshotVersionData::isCompressed() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_Compressed);
}

void CSnapshotVersionData::setCompressed(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_Compressed, value);
}

// Shares the key of the file's conflict mark but belongs to this version alone.
bool CSnapshotVersionData::isVersionConflict() const
{
    return snapshotFlag(c, CSnapshotDataAttributeBase::SDAK_VersionConflict);
}

void CSnapshotVersionData::setVersionConflict(bool value)
{
    snapshotSetFlag(c, CSnapshotDataAttributeBase::SDAK_VersionConflict, value);
}

QByteArray CSnapshotVersionData::getFileFingerPrint() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_FileFingerPrint);
}

void CSnapshotVersionData::setFileFingerPrint(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_FileFingerPrint, value);
}

// Bytes, and separate from the resource ID below: one names the version, the other is also used by
// history entries.
QByteArray CSnapshotVersionData::getVersionGlobalID() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_VersionGlobalID);
}

void CSnapshotVersionData::setVersionGlobalID(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_VersionGlobalID, value);
}

QByteArray CSnapshotVersionData::getResourceGlobalID() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_ResourceGlobalID);
}

void CSnapshotVersionData::setResourceGlobalID(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_ResourceGlobalID, value);
}

// Fits records of type 7 only.
bool CSnapshotPublishedVersionData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_PublishedVersionData);
}

// The publication's own ID; the file and the version it refers to are held next to it.
quint32 CSnapshotPublishedVersionData::getPublishID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_PublishID);
}

void CSnapshotPublishedVersionData::setPublishID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_PublishID, value);
}

// Publications are stored as a list of their own and not behind their file, so this ID is the only
// link to the file, unlike with versions, which also follow it.
quint32 CSnapshotPublishedVersionData::getFileID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FileID);
}

void CSnapshotPublishedVersionData::setFileID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FileID, value);
}

// Names a version record that store() has written earlier along with its file.
quint32 CSnapshotPublishedVersionData::getVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID);
}

void CSnapshotPublishedVersionData::setVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID, value);
}

quint32 CSnapshotPublishedVersionData::getPublisherID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_PublisherID);
}

void CSnapshotPublishedVersionData::setPublisherID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_PublisherID, value);
}

// A text of its own, kept apart from the file name, which this view does not offer.
QString CSnapshotPublishedVersionData::getPublishName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_PublishName);
}

void CSnapshotPublishedVersionData::setPublishName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_PublishName, value);
}

QDateTime CSnapshotPublishedVersionData::getPublishTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_PublishTime);
}

void CSnapshotPublishedVersionData::setPublishTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_PublishTime, value);
}

// Concerns the publication and not the version, although the key is the one version records use.
quint32 CSnapshotPublishedVersionData::getDeleterID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_DeleterID);
}

void CSnapshotPublishedVersionData::setDeleterID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_DeleterID, value);
}

QDateTime CSnapshotPublishedVersionData::getDeleteTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_DeleteTime);
}

void CSnapshotPublishedVersionData::setDeleteTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_DeleteTime, value);
}

// The writer marks this attribute and the publish flags with flag byte 1, so a reader that does
// not know them may skip them.
QDateTime CSnapshotPublishedVersionData::getPublishExpiryTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_PublishExpiryTime);
}

void CSnapshotPublishedVersionData::setPublishExpiryTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_PublishExpiryTime, value);
}

// Written with the may-ignore mark like the expiry time, so code that depends on these flags must
// cope with their absence.
quint32 CSnapshotPublishedVersionData::getPublishFlags() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_PublishFlags);
}

void CSnapshotPublishedVersionData::setPublishFlags(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_PublishFlags, value);
}

// Fits records of type 8 only.
bool CSnapshotCommentData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_CommentData);
}

// The comment's number, separate from its global ID, which is kept as bytes.
quint32 CSnapshotCommentData::getCommentID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_CommentID);
}

void CSnapshotCommentData::setCommentID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_CommentID, value);
}

// Comments are not stored as children, so this ID and the version ID alone tell where a comment
// belongs.
quint32 CSnapshotCommentData::getFileID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FileID);
}

void CSnapshotCommentData::setFileID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FileID, value);
}

// Comments come after all files and versions in the file, so the version named here has been read
// by then.
quint32 CSnapshotCommentData::getVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID);
}

void CSnapshotCommentData::setVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID, value);
}

quint32 CSnapshotCommentData::getCreatorID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_CreatorID);
}

void CSnapshotCommentData::setCreatorID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_CreatorID, value);
}

// Uses the creation time key shared with files, versions and history entries.
QDateTime CSnapshotCommentData::getCreateTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime);
}

void CSnapshotCommentData::setCreateTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime, value);
}

QByteArray CSnapshotCommentData::getCommentGlobalID() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_CommentGlobalID);
}

void CSnapshotCommentData::setCommentGlobalID(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_CommentGlobalID, value);
}

QString CSnapshotCommentData::getComment() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_Comment);
}

void CSnapshotCommentData::setComment(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_Comment, value);
}

// Fits records of type 9 only.
bool CSnapshotHistoryData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_HistoryData);
}

quint32 CSnapshotHistoryData::getHistoryID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_HistoryID);
}

void CSnapshotHistoryData::setHistoryID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_HistoryID, value);
}

// The key a file record uses for its own ID; here it is a reference.
quint32 CSnapshotHistoryData::getFileID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_FileID);
}

void CSnapshotHistoryData::setFileID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_FileID, value);
}

// A reference to a version, held beside the file ID so that an entry can name both.
quint32 CSnapshotHistoryData::getVersionID() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID);
}

void CSnapshotHistoryData::setVersionID(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_VersionID, value);
}

quint32 CSnapshotHistoryData::getHistoryEvent() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_HistoryEvent);
}

void CSnapshotHistoryData::setHistoryEvent(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_HistoryEvent, value);
}

// Held in the entry itself under the key that version records use, so it can be read without
// looking up the version. It follows the same rule that an unusable value reads as 0.
qint64 CSnapshotHistoryData::getFileSize() const
{
    return snapshotSize(c, CSnapshotDataAttributeBase::SDAK_FileSize);
}

void CSnapshotHistoryData::setFileSize(quint64 value)
{
    snapshotSetSize(c, CSnapshotDataAttributeBase::SDAK_FileSize, value);
}

QDateTime CSnapshotHistoryData::getCreateTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime);
}

void CSnapshotHistoryData::setCreateTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_CreateTime, value);
}

// The key users and devices also use; here it belongs to the history entry.
QDateTime CSnapshotHistoryData::getLastActiveTime() const
{
    return snapshotTime(c, CSnapshotDataAttributeBase::SDAK_LastActiveTime);
}

void CSnapshotHistoryData::setLastActiveTime(const QDateTime& value)
{
    snapshotSetTime(c, CSnapshotDataAttributeBase::SDAK_LastActiveTime, value);
}

// The same key as a version's resource ID, so both can be compared as bytes.
QByteArray CSnapshotHistoryData::getResourceGlobalID() const
{
    return snapshotBytes(c, CSnapshotDataAttributeBase::SDAK_ResourceGlobalID);
}

void CSnapshotHistoryData::setResourceGlobalID(const QByteArray& value)
{
    snapshotSetBytes(c, CSnapshotDataAttributeBase::SDAK_ResourceGlobalID, value);
}

// Kept as text in each entry, so showing it needs no other record.
QString CSnapshotHistoryData::getSpaceName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_SpaceName);
}

void CSnapshotHistoryData::setSpaceName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_SpaceName, value);
}

// The view offers the user only by this name and has no user ID, so an entry cannot be traced to a
// user record by number.
QString CSnapshotHistoryData::getUserName() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_UserName);
}

void CSnapshotHistoryData::setUserName(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_UserName, value);
}

// Subject and details are two texts with separate keys; setting one leaves the other as it was.
QString CSnapshotHistoryData::getHistorySubject() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_HistorySubject);
}

void CSnapshotHistoryData::setHistorySubject(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_HistorySubject, value);
}

QString CSnapshotHistoryData::getHistoryDetails() const
{
    return snapshotText(c, CSnapshotDataAttributeBase::SDAK_HistoryDetails);
}

void CSnapshotHistoryData::setHistoryDetails(const QString& value)
{
    snapshotSetText(c, CSnapshotDataAttributeBase::SDAK_HistoryDetails, value);
}

// Fits records of type 10 only, of which store() writes one.
bool CSnapshotSpaceData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_SpaceData);
}

// The one value this view offers. The record is made by CSnapshot::makeSpaceRecord() and not read
// in pages like the other types.
quint32 CSnapshotSpaceData::getServerVersionCount() const
{
    return snapshotUInt(c, CSnapshotDataAttributeBase::SDAK_ServerVersionCount);
}

void CSnapshotSpaceData::setServerVersionCount(quint32 value)
{
    snapshotSetUInt(c, CSnapshotDataAttributeBase::SDAK_ServerVersionCount, value);
}

// Fits records of type 11 only.
bool CSnapshotSpaceMetaData::checkType(const CSnapshotData* record) const
{
    return snapshotViewMatches(record, CSnapshotDataType::SDT_SpaceMetaData);
}

// Uses another key than the metadata of users, so the two kinds stay apart even by key. There is
// no owner ID here, as the entry belongs to the Space itself.
CMetaData CSnapshotSpaceMetaData::getSpaceMetaData() const
{
    return snapshotMeta(c, CSnapshotDataAttributeBase::SDAK_SpaceMetaData);
}

// Takes a name and a text like the user variant and packs them into one attribute; further entries
// need records of their own.
void CSnapshotSpaceMetaData::setSpaceMetaData(const QString& name, const QString& value)
{
    snapshotSetMeta(c, CSnapshotDataAttributeBase::SDAK_SpaceMetaData, name, value);
}
