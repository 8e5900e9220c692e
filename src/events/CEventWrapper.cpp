#include "events/CEventWrapper.h"

#include "events/CEvent.h"

namespace {

bool eventWrapperHasType(const CEvent* event, quint32 type)
{
    return event && CEventType::isValidEventType(event->getEventType()) && event->getEventType() == type;
}

} // namespace

bool CJoinSpaceEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_JoinSpace);
}

QString CJoinSpaceEvent::getDeviceName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_DeviceName);
}

void CJoinSpaceEvent::setDeviceName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_DeviceName, value);
}

QString CJoinSpaceEvent::getDeviceType() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_DeviceType);
}

void CJoinSpaceEvent::setDeviceType(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_DeviceType, value);
}

void CJoinSpaceEvent::setUserPublicSecret(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_UserPublicSecret, value);
}

quint32 CJoinSpaceEvent::getRegDeviceID() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_RegDeviceID);
}

void CJoinSpaceEvent::setRegDeviceID(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_RegDeviceID, value);
}

quint32 CJoinSpaceEvent::getDeviceCatagory() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_DeviceCatagory);
}

void CJoinSpaceEvent::setDeviceCatagory(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_DeviceCatagory, value);
}

void CJoinSpaceEvent::setUserGlobalID(const QByteArray& id)
{
    if (!isBound())
        return;
    c->setUserGlobalID(id);
}

bool CLeaveSpaceEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_LeaveSpace);
}

bool CKickUserEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_KickUser);
}

bool CInviteUserEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_InviteUser);
}

bool CSetUserDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetUserData);
}

CMetaData CSetUserDataEvent::getUserMetaData() const
{
    if (!isBound())
        return CMetaData();
    return c->getMetaData(CEventAttributeBase::AK_UserMetaData);
}

void CSetUserDataEvent::setUserMetaData(const CMetaData& value)
{
    if (!isBound())
        return;
    c->setMetaData(CEventAttributeBase::AK_UserMetaData, value);
}

bool CSetUserDataEvent::hasUserRights() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_HasUserRights);
}

bool CCreateFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_NewFileVersion)
        || eventWrapperHasType(event, CEventType::ET_CreateFileVersion);
}

QByteArray CCreateFileVersionEvent::getParentVersionGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_ParentVersionGlobalID);
}

void CCreateFileVersionEvent::setParentVersionGlobalID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_ParentVersionGlobalID, value);
}

QByteArray CCreateFileVersionEvent::getVersionCreatorID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_VersionCreatorID);
}

void CCreateFileVersionEvent::setVersionCreatorID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_VersionCreatorID, value);
}

QDateTime CCreateFileVersionEvent::getVersionCreateTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_VersionCreateTime);
}

void CCreateFileVersionEvent::setVersionCreateTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_VersionCreateTime, value);
}

bool CCreateFileVersionEvent::isFileCompressed() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_FileCompressed);
}

void CCreateFileVersionEvent::setFileCompressed(bool value)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_FileCompressed, value);
}

bool CMoveFileEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_MoveFile);
}

bool CDeleteFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_DeleteFileVersion);
}

QByteArray CDeleteFileVersionEvent::getVersionDeleterID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_VersionDeleterID);
}

void CDeleteFileVersionEvent::setVersionDeleterID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_VersionDeleterID, value);
}

QDateTime CDeleteFileVersionEvent::getVersionDeleteTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_VersionDeleteTime);
}

void CDeleteFileVersionEvent::setVersionDeleteTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_VersionDeleteTime, value);
}

bool CSetCurrentFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetCurrentFileVersion);
}

QList<QByteArray> CSetCurrentFileVersionEvent::getConflictedVersionGlobalIDs() const
{
    if (!isBound())
        return QList<QByteArray>();
    return c->getByteArrayList(CEventAttributeBase::AK_ConflictedVersionGlobalIDs);
}

void CSetCurrentFileVersionEvent::setConflictedVersionGlobalIDs(const QList<QByteArray>& value)
{
    if (!isBound())
        return;
    c->setByteArrayList(CEventAttributeBase::AK_ConflictedVersionGlobalIDs, value);
}

QList<quint32> CSetCurrentFileVersionEvent::getConflictedVersionNos() const
{
    if (!isBound())
        return QList<quint32>();
    return c->getUIntList(CEventAttributeBase::AK_ConflictedVersionNos);
}

void CSetCurrentFileVersionEvent::setConflictedVersionNos(const QList<quint32>& value)
{
    if (!isBound())
        return;
    c->setUIntList(CEventAttributeBase::AK_ConflictedVersionNos, value);
}

bool CSetFileDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetFileData);
}

bool CSetVersionDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetVersionData);
}

bool CCreateDirectoryEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_CreateDirectory);
}

bool CMoveDirectoryEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_MoveDirectory);
}

bool CDeleteDirectoryEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_DeleteDirectory);
}

bool CSetPublishDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetPublishData);
}

QByteArray CSetPublishDataEvent::getPublisherID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_VersionPublisherID);
}

void CSetPublishDataEvent::setPublisherID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_VersionPublisherID, value);
}

QString CSetPublishDataEvent::getPublishName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_VersionPublishName);
}

void CSetPublishDataEvent::setPublishName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_VersionPublishName, value);
}

QDateTime CSetPublishDataEvent::getPublishTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_VersionPublishTime);
}

void CSetPublishDataEvent::setPublishTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_VersionPublishTime, value);
}

QDateTime CSetPublishDataEvent::getPublishExpiryTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_VersionPublishExpiryTime);
}

quint32 CSetPublishDataEvent::getPublishFlags() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_VersionPublishFlags);
}

QByteArray CSetPublishDataEvent::getPublishPassword() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_VersionPublishPassword);
}

bool CSetPublishDataEvent::hasPublishExpiryTime() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_HasVersionPublishExpiryTime);
}

bool CSetPublishDataEvent::hasPublishFlags() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_HasVersionPublishFlags);
}

bool CSetPublishDataEvent::hasPublishPassword() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_HasVersionPublishPassword);
}

bool CSetPublishDataEvent::isPublished() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_VersionPublished);
}

void CSetPublishDataEvent::setPublished()
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_VersionPublished, true);
}

bool CSetPublishDataEvent::isUnPublished() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_VersionUnPublished);
}

void CSetPublishDataEvent::setUnPublished()
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_VersionUnPublished, true);
}

bool CSetCommentDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetCommentData);
}

QByteArray CSetCommentDataEvent::getCommentGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_CommentGlobalID);
}

void CSetCommentDataEvent::setCommentGlobalID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_CommentGlobalID, value);
}

QByteArray CSetCommentDataEvent::getCommenterID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_CommenterID);
}

void CSetCommentDataEvent::setCommenterID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_CommenterID, value);
}

QString CSetCommentDataEvent::getComment() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_Comment);
}

void CSetCommentDataEvent::setComment(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_Comment, value);
}

QStringList CSetCommentDataEvent::getEmailUsers() const
{
    if (!isBound())
        return QStringList();
    return c->getStringList(CEventAttributeBase::AK_EmailUsers);
}

void CSetCommentDataEvent::setEmailUsers(const QStringList& value)
{
    if (!isBound())
        return;
    c->setStringList(CEventAttributeBase::AK_EmailUsers, value);
}

QDateTime CSetCommentDataEvent::getCommentTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_CommentTime);
}

void CSetCommentDataEvent::setCommentTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_CommentTime, value);
}

bool CSetCommentDataEvent::isCommented() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_Commented);
}

void CSetCommentDataEvent::setCommented()
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_Commented, true);
}

bool CSetCommentDataEvent::isUnCommented() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_UnCommented);
}

void CSetCommentDataEvent::setUnCommented()
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_UnCommented, true);
}

bool CSetServerVersionCountEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetServerVersionCount);
}

quint32 CSetServerVersionCountEvent::getServerVersionCount() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_ServerVersionCount);
}

void CSetServerVersionCountEvent::setServerVersionCount(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_ServerVersionCount, value);
}

bool CCreateSnapshotEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_CreateSnapshot);
}

QByteArray CCreateSnapshotEvent::getSnapshotCreatorID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_SnapshotCreatorID);
}

void CCreateSnapshotEvent::setSnapshotCreatorID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_SnapshotCreatorID, value);
}

QByteArray CCreateSnapshotEvent::getSpaceLogPosition() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_SpaceLogPosition);
}

void CCreateSnapshotEvent::setSpaceLogPosition(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_SpaceLogPosition, value);
}

QString CCreateSnapshotEvent::getKernelVersion() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_KernelVersion);
}

void CCreateSnapshotEvent::setKernelVersion(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_KernelVersion, value);
}

quint32 CCreateSnapshotEvent::getDatabaseVersion() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_DatabaseVersion);
}

void CCreateSnapshotEvent::setDatabaseVersion(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_DatabaseVersion, value);
}

bool CDeleteSnapshotEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_DeleteSnapshot);
}

QByteArray CDeleteSnapshotEvent::getSnapshotDeleterID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_SnapshotDeleterID);
}

void CDeleteSnapshotEvent::setSnapshotDeleterID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_SnapshotDeleterID, value);
}

bool CSetSpaceMetaDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetSpaceMetaData);
}

bool CImportFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_ImportFileVersion);
}

QString CImportFileVersionEvent::getImportPathAndName() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_ImportPathAndName).toString(false, false);
}

void CImportFileVersionEvent::setImportPathAndName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_ImportPathAndName, value);
}

bool CImportFileVersionEvent::isImportFileDeleteSource() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_ImportFileDeleteSource);
}

void CImportFileVersionEvent::setImportFileDeleteSource(bool value)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_ImportFileDeleteSource, value);
}

bool CExportFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_ExportFileVersion);
}

QString CExportFileVersionEvent::getExportPathAndName() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_ExportPathAndName).toString(false, false);
}

void CExportFileVersionEvent::setExportPathAndName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_ExportPathAndName, value);
}

bool CFSFileCreatedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileCreated);
}

bool CFSFileModifiedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileModified);
}

bool CFSFileMovedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileMoved);
}

QString CFSFileMovedEvent::getFSFileNewPath() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_FS_FileNewPath).toDirKey();
}

void CFSFileMovedEvent::setFSFileNewPath(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FS_FileNewPath, value);
}

QString CFSFileMovedEvent::getFSFileNewName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_FS_FileNewName);
}

void CFSFileMovedEvent::setFSFileNewName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FS_FileNewName, value);
}

bool CFSFileDeletedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileDeleted);
}

// Rights with the highest of the twelve rights bits need a reader that knows it.
void CJoinSpaceEvent::setUserRights(quint32 rights)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_UserRights, rights);
    if (rights & 0x800)
        c->setUInt(CEventAttributeBase::AK_RequiredFeatureID, 1);
}

void CSetUserDataEvent::setUserRights(quint32 rights)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_HasUserRights, true);
    c->setUInt(CEventAttributeBase::AK_UserRights, rights);
    if (rights & 0x800)
        c->setUInt(CEventAttributeBase::AK_RequiredFeatureID, 1);
}

void CSetUserDataEvent::setUserNameOrEmail(const QString& userName, const QString& email)
{
    if (!isBound())
        return;
    if (!userName.isEmpty())
        c->setString(CEventAttributeBase::AK_UserName, userName);
    else
        c->setString(CEventAttributeBase::AK_RegistrationEmail, email);
}

// The has-flags tell a change to an empty value apart from no change.
void CSetPublishDataEvent::setPublishExpiryTime(const QDateTime& expiryTime)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_HasVersionPublishExpiryTime, true);
    c->setDateTime(CEventAttributeBase::AK_VersionPublishExpiryTime, expiryTime);
}

void CSetPublishDataEvent::setPublishFlags(quint32 flags)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_HasVersionPublishFlags, true);
    c->setUInt(CEventAttributeBase::AK_VersionPublishFlags, flags);
}

void CSetPublishDataEvent::setPublishPassword(const QByteArray& password)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_HasVersionPublishPassword, true);
    c->setByteArray(CEventAttributeBase::AK_VersionPublishPassword, password);
}

CMetaData CSetSpaceMetaDataEvent::getSpaceMetaData() const
{
    if (!isBound())
        return CMetaData();
    return c->getMetaData(CEventAttributeBase::AK_SpaceMetaData);
}

QString CSetSpaceMetaDataEvent::getSpaceMetaDataName() const
{
    if (!isBound())
        return QString();
    return c->getMetaData(CEventAttributeBase::AK_SpaceMetaData).getKey();
}

QString CSetSpaceMetaDataEvent::getSpaceMetaDataValue() const
{
    if (!isBound())
        return QString();
    return c->getMetaData(CEventAttributeBase::AK_SpaceMetaData).getValue().toString();
}
