#include "events/CEventWrapper.h"

#include "CGlobal.h"
#include "events/CEvent.h"

namespace {

// Sizes are stored unsigned and read signed; a value already held signed is
// taken as it is.
qint64 eventWrapperSize(const QVariant& value)
{
    if (value.userType() == QMetaType::LongLong)
        return value.toLongLong();
    bool ok = false;
    const qint64 size = value.toLongLong(&ok);
    return ok ? size : 0;
}

bool eventWrapperHasType(const CEvent* event, quint32 type)
{
    return event && CEventType::isValidEventType(event->getEventType()) && event->getEventType() == type;
}

} // namespace

bool CJoinSpaceEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_JoinSpace);
}

QString CJoinSpaceEvent::getUserName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_UserName);
}

void CJoinSpaceEvent::setUserName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_UserName, value);
}

QString CJoinSpaceEvent::getRegServerName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegServerName);
}

void CJoinSpaceEvent::setRegServerName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegServerName, value);
}

QString CJoinSpaceEvent::getRegistrationEmail() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegistrationEmail);
}

void CJoinSpaceEvent::setRegistrationEmail(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegistrationEmail, value);
}

QString CJoinSpaceEvent::getDeviceName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_DeviceName);
}

void CJoinSpaceEvent::setDeviceName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_DeviceName, value);
}

QString CJoinSpaceEvent::getDeviceType() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_DeviceType);
}

void CJoinSpaceEvent::setDeviceType(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_DeviceType, value);
}

QString CJoinSpaceEvent::getUserPublicSecret() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_UserPublicSecret);
}

void CJoinSpaceEvent::setUserPublicSecret(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_UserPublicSecret, value);
}

quint32 CJoinSpaceEvent::getRegDeviceID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_RegDeviceID);
}

void CJoinSpaceEvent::setRegDeviceID(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_RegDeviceID, value);
}

quint32 CJoinSpaceEvent::getDeviceCatagory() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_DeviceCatagory);
}

void CJoinSpaceEvent::setDeviceCatagory(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_DeviceCatagory, value);
}

quint32 CJoinSpaceEvent::getUserRights() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_UserRights);
}

QByteArray CJoinSpaceEvent::getUserGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getUserGlobalID();
}

void CJoinSpaceEvent::setUserGlobalID(const QByteArray& id)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUserGlobalID(id);
}

QDateTime CJoinSpaceEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

void CJoinSpaceEvent::setEventTime(const QDateTime& time)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setEventTime(time);
}

bool CLeaveSpaceEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_LeaveSpace);
}

QByteArray CLeaveSpaceEvent::getUserGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getUserGlobalID();
}

QDateTime CLeaveSpaceEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

bool CKickUserEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_KickUser);
}

QString CKickUserEvent::getUserName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_UserName);
}

void CKickUserEvent::setUserName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_UserName, value);
}

QString CKickUserEvent::getRegServerName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegServerName);
}

void CKickUserEvent::setRegServerName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegServerName, value);
}

QString CKickUserEvent::getRegistrationEmail() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegistrationEmail);
}

void CKickUserEvent::setRegistrationEmail(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegistrationEmail, value);
}

QDateTime CKickUserEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

void CKickUserEvent::setEventTime(const QDateTime& time)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setEventTime(time);
}

bool CInviteUserEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_InviteUser);
}

QString CInviteUserEvent::getUserName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_UserName);
}

void CInviteUserEvent::setUserName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_UserName, value);
}

QString CInviteUserEvent::getRegServerName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegServerName);
}

void CInviteUserEvent::setRegServerName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegServerName, value);
}

QString CInviteUserEvent::getRegistrationEmail() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegistrationEmail);
}

void CInviteUserEvent::setRegistrationEmail(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegistrationEmail, value);
}

QDateTime CInviteUserEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

void CInviteUserEvent::setEventTime(const QDateTime& time)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setEventTime(time);
}

bool CSetUserDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetUserData);
}

QString CSetUserDataEvent::getUserName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_UserName);
}

void CSetUserDataEvent::setUserName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_UserName, value);
}

QString CSetUserDataEvent::getRegServerName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegServerName);
}

void CSetUserDataEvent::setRegServerName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegServerName, value);
}

QString CSetUserDataEvent::getRegistrationEmail() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_RegistrationEmail);
}

void CSetUserDataEvent::setRegistrationEmail(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_RegistrationEmail, value);
}

CMetaData CSetUserDataEvent::getUserMetaData() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return CMetaData();
    }
    return c->getMetaData(CEventAttributeBase::AK_UserMetaData);
}

void CSetUserDataEvent::setUserMetaData(const CMetaData& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setMetaData(CEventAttributeBase::AK_UserMetaData, value);
}

QString CSetUserDataEvent::getUserPublicSecret() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_UserPublicSecret);
}

bool CSetUserDataEvent::hasUserRights() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_HasUserRights);
}

quint32 CSetUserDataEvent::getUserRights() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_UserRights);
}

bool CCreateFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_NewFileVersion)
        || eventWrapperHasType(event, CEventType::ET_CreateFileVersion);
}

QString CCreateFileVersionEvent::getFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FilePath).toDirKey();
}

void CCreateFileVersionEvent::setFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FilePath, value);
}

QString CCreateFileVersionEvent::getFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileName);
}

void CCreateFileVersionEvent::setFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileName, value);
}

QByteArray CCreateFileVersionEvent::getFileGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileGlobalID);
}

void CCreateFileVersionEvent::setFileGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileGlobalID, value);
}

QByteArray CCreateFileVersionEvent::getVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CCreateFileVersionEvent::setVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

QByteArray CCreateFileVersionEvent::getParentVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_ParentVersionGlobalID);
}

void CCreateFileVersionEvent::setParentVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_ParentVersionGlobalID, value);
}

QByteArray CCreateFileVersionEvent::getFileFingerPrint() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileFingerPrint);
}

void CCreateFileVersionEvent::setFileFingerPrint(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileFingerPrint, value);
}

QByteArray CCreateFileVersionEvent::getFileCreatorID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileCreatorID);
}

void CCreateFileVersionEvent::setFileCreatorID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileCreatorID, value);
}

QByteArray CCreateFileVersionEvent::getFileTrasherID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileTrasherID);
}

void CCreateFileVersionEvent::setFileTrasherID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileTrasherID, value);
}

QByteArray CCreateFileVersionEvent::getVersionCreatorID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionCreatorID);
}

void CCreateFileVersionEvent::setVersionCreatorID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionCreatorID, value);
}

QByteArray CCreateFileVersionEvent::getResourceGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_ResourceGlobalID);
}

void CCreateFileVersionEvent::setResourceGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_ResourceGlobalID, value);
}

QDateTime CCreateFileVersionEvent::getFileCreateTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileCreateTime);
}

void CCreateFileVersionEvent::setFileCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileCreateTime, value);
}

QDateTime CCreateFileVersionEvent::getFileTrashTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileTrashTime);
}

void CCreateFileVersionEvent::setFileTrashTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileTrashTime, value);
}

QDateTime CCreateFileVersionEvent::getVersionCreateTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_VersionCreateTime);
}

void CCreateFileVersionEvent::setVersionCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_VersionCreateTime, value);
}

qint64 CCreateFileVersionEvent::getFileSize() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return eventWrapperSize(c->getValue(CEventAttributeBase::AK_FileSize));
}

void CCreateFileVersionEvent::setFileSize(quint64 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setULongLong(CEventAttributeBase::AK_FileSize, value);
}

quint32 CCreateFileVersionEvent::getFileAttributes() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FileAttributes);
}

void CCreateFileVersionEvent::setFileAttributes(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FileAttributes, value);
}

quint32 CCreateFileVersionEvent::getFilePermissions() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FilePermissions);
}

void CCreateFileVersionEvent::setFilePermissions(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FilePermissions, value);
}

quint32 CCreateFileVersionEvent::getVersionNo() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_VersionNo);
}

void CCreateFileVersionEvent::setVersionNo(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_VersionNo, value);
}

bool CCreateFileVersionEvent::isFileCompressed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FileCompressed);
}

void CCreateFileVersionEvent::setFileCompressed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_FileCompressed, value);
}

bool CCreateFileVersionEvent::isTargetTrashed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_TargetTrashed);
}

void CCreateFileVersionEvent::setTargetTrashed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_TargetTrashed, value);
}

bool CMoveFileEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_MoveFile);
}

QString CMoveFileEvent::getFileNewPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FileNewPath).toDirKey();
}

void CMoveFileEvent::setFileNewPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileNewPath, value);
}

QString CMoveFileEvent::getFileDeletePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FileDeletePath).toDirKey();
}

void CMoveFileEvent::setFileDeletePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileDeletePath, value);
}

QString CMoveFileEvent::getLocalPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_LocalPath).toDirKey();
}

void CMoveFileEvent::setLocalPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalPath, value);
}

QString CMoveFileEvent::getFileNewName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileNewName);
}

void CMoveFileEvent::setFileNewName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileNewName, value);
}

QString CMoveFileEvent::getLocalName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_LocalName);
}

void CMoveFileEvent::setLocalName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalName, value);
}

QByteArray CMoveFileEvent::getFileGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileGlobalID);
}

void CMoveFileEvent::setFileGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileGlobalID, value);
}

QByteArray CMoveFileEvent::getFileTrasherID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileTrasherID);
}

void CMoveFileEvent::setFileTrasherID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileTrasherID, value);
}

QDateTime CMoveFileEvent::getFileTrashTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileTrashTime);
}

void CMoveFileEvent::setFileTrashTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileTrashTime, value);
}

quint32 CMoveFileEvent::getFileDeletePathCount() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FileDeletePathCount);
}

void CMoveFileEvent::setFileDeletePathCount(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FileDeletePathCount, value);
}

bool CMoveFileEvent::isSourceTrashed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_SourceTrashed);
}

void CMoveFileEvent::setSourceTrashed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_SourceTrashed, value);
}

bool CMoveFileEvent::isTargetTrashed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_TargetTrashed);
}

void CMoveFileEvent::setTargetTrashed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_TargetTrashed, value);
}

QDateTime CMoveFileEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

bool CDeleteFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_DeleteFileVersion);
}

QByteArray CDeleteFileVersionEvent::getVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CDeleteFileVersionEvent::setVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

QByteArray CDeleteFileVersionEvent::getVersionDeleterID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionDeleterID);
}

void CDeleteFileVersionEvent::setVersionDeleterID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionDeleterID, value);
}

QDateTime CDeleteFileVersionEvent::getVersionDeleteTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_VersionDeleteTime);
}

void CDeleteFileVersionEvent::setVersionDeleteTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_VersionDeleteTime, value);
}

QString CDeleteFileVersionEvent::getLocalPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_LocalPath).toDirKey();
}

void CDeleteFileVersionEvent::setLocalPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalPath, value);
}

QString CDeleteFileVersionEvent::getLocalName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_LocalName);
}

void CDeleteFileVersionEvent::setLocalName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalName, value);
}

quint32 CDeleteFileVersionEvent::getVersionNo() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_VersionNo);
}

void CDeleteFileVersionEvent::setVersionNo(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_VersionNo, value);
}

bool CSetCurrentFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetCurrentFileVersion);
}

QByteArray CSetCurrentFileVersionEvent::getVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CSetCurrentFileVersionEvent::setVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

QList<QByteArray> CSetCurrentFileVersionEvent::getConflictedVersionGlobalIDs() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QList<QByteArray>();
    }
    return c->getByteArrayList(CEventAttributeBase::AK_ConflictedVersionGlobalIDs);
}

void CSetCurrentFileVersionEvent::setConflictedVersionGlobalIDs(const QList<QByteArray>& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArrayList(CEventAttributeBase::AK_ConflictedVersionGlobalIDs, value);
}

QList<quint32> CSetCurrentFileVersionEvent::getConflictedVersionNos() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QList<quint32>();
    }
    return c->getUIntList(CEventAttributeBase::AK_ConflictedVersionNos);
}

void CSetCurrentFileVersionEvent::setConflictedVersionNos(const QList<quint32>& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUIntList(CEventAttributeBase::AK_ConflictedVersionNos, value);
}

QString CSetCurrentFileVersionEvent::getLocalPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_LocalPath).toDirKey();
}

void CSetCurrentFileVersionEvent::setLocalPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalPath, value);
}

QString CSetCurrentFileVersionEvent::getLocalName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_LocalName);
}

void CSetCurrentFileVersionEvent::setLocalName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalName, value);
}

quint32 CSetCurrentFileVersionEvent::getVersionNo() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_VersionNo);
}

void CSetCurrentFileVersionEvent::setVersionNo(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_VersionNo, value);
}

QDateTime CSetCurrentFileVersionEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

void CSetCurrentFileVersionEvent::setEventTime(const QDateTime& time)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setEventTime(time);
}

bool CSetFileDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetFileData);
}

QByteArray CSetFileDataEvent::getFileGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileGlobalID);
}

void CSetFileDataEvent::setFileGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileGlobalID, value);
}

quint32 CSetFileDataEvent::getFileAttributes() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FileAttributes);
}

void CSetFileDataEvent::setFileAttributes(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FileAttributes, value);
}

quint32 CSetFileDataEvent::getFilePermissions() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FilePermissions);
}

void CSetFileDataEvent::setFilePermissions(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FilePermissions, value);
}

QString CSetFileDataEvent::getLocalPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_LocalPath).toDirKey();
}

void CSetFileDataEvent::setLocalPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalPath, value);
}

QString CSetFileDataEvent::getLocalName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_LocalName);
}

void CSetFileDataEvent::setLocalName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_LocalName, value);
}

bool CSetVersionDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetVersionData);
}

bool CCreateDirectoryEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_CreateDirectory);
}

QString CCreateDirectoryEvent::getFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FilePath).toDirKey();
}

void CCreateDirectoryEvent::setFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FilePath, value);
}

QString CCreateDirectoryEvent::getFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileName);
}

void CCreateDirectoryEvent::setFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileName, value);
}

QDateTime CCreateDirectoryEvent::getFileCreateTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileCreateTime);
}

void CCreateDirectoryEvent::setFileCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileCreateTime, value);
}

QDateTime CCreateDirectoryEvent::getFileTrashTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileTrashTime);
}

void CCreateDirectoryEvent::setFileTrashTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileTrashTime, value);
}

QByteArray CCreateDirectoryEvent::getFileCreatorID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileCreatorID);
}

void CCreateDirectoryEvent::setFileCreatorID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileCreatorID, value);
}

QByteArray CCreateDirectoryEvent::getFileTrasherID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileTrasherID);
}

void CCreateDirectoryEvent::setFileTrasherID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileTrasherID, value);
}

quint32 CCreateDirectoryEvent::getFileAttributes() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FileAttributes);
}

void CCreateDirectoryEvent::setFileAttributes(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FileAttributes, value);
}

quint32 CCreateDirectoryEvent::getFilePermissions() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FilePermissions);
}

void CCreateDirectoryEvent::setFilePermissions(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FilePermissions, value);
}

bool CCreateDirectoryEvent::isTargetTrashed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_TargetTrashed);
}

void CCreateDirectoryEvent::setTargetTrashed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_TargetTrashed, value);
}

bool CMoveDirectoryEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_MoveDirectory);
}

QString CMoveDirectoryEvent::getFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FilePath).toDirKey();
}

void CMoveDirectoryEvent::setFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FilePath, value);
}

QString CMoveDirectoryEvent::getFileNewPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FileNewPath).toDirKey();
}

void CMoveDirectoryEvent::setFileNewPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileNewPath, value);
}

QString CMoveDirectoryEvent::getFileDeletePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FileDeletePath).toDirKey();
}

void CMoveDirectoryEvent::setFileDeletePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileDeletePath, value);
}

QString CMoveDirectoryEvent::getFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileName);
}

void CMoveDirectoryEvent::setFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileName, value);
}

QString CMoveDirectoryEvent::getFileNewName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileNewName);
}

void CMoveDirectoryEvent::setFileNewName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileNewName, value);
}

QDateTime CMoveDirectoryEvent::getFileCreateTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileCreateTime);
}

void CMoveDirectoryEvent::setFileCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileCreateTime, value);
}

QDateTime CMoveDirectoryEvent::getFileTrashTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FileTrashTime);
}

void CMoveDirectoryEvent::setFileTrashTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FileTrashTime, value);
}

QByteArray CMoveDirectoryEvent::getFileCreatorID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileCreatorID);
}

void CMoveDirectoryEvent::setFileCreatorID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileCreatorID, value);
}

QByteArray CMoveDirectoryEvent::getFileTrasherID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileTrasherID);
}

void CMoveDirectoryEvent::setFileTrasherID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileTrasherID, value);
}

quint32 CMoveDirectoryEvent::getFileAttributes() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FileAttributes);
}

void CMoveDirectoryEvent::setFileAttributes(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FileAttributes, value);
}

quint32 CMoveDirectoryEvent::getFilePermissions() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FilePermissions);
}

void CMoveDirectoryEvent::setFilePermissions(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FilePermissions, value);
}

quint32 CMoveDirectoryEvent::getFileDeletePathCount() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_FileDeletePathCount);
}

void CMoveDirectoryEvent::setFileDeletePathCount(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_FileDeletePathCount, value);
}

bool CMoveDirectoryEvent::isSourceTrashed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_SourceTrashed);
}

void CMoveDirectoryEvent::setSourceTrashed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_SourceTrashed, value);
}

bool CMoveDirectoryEvent::isTargetTrashed() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_TargetTrashed);
}

void CMoveDirectoryEvent::setTargetTrashed(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_TargetTrashed, value);
}

QDateTime CMoveDirectoryEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

bool CDeleteDirectoryEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_DeleteDirectory);
}

QString CDeleteDirectoryEvent::getFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FilePath).toDirKey();
}

void CDeleteDirectoryEvent::setFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FilePath, value);
}

QString CDeleteDirectoryEvent::getFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileName);
}

void CDeleteDirectoryEvent::setFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileName, value);
}

bool CSetPublishDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetPublishData);
}

QByteArray CSetPublishDataEvent::getVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CSetPublishDataEvent::setVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

QByteArray CSetPublishDataEvent::getPublisherID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionPublisherID);
}

void CSetPublishDataEvent::setPublisherID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionPublisherID, value);
}

QString CSetPublishDataEvent::getPublishName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_VersionPublishName);
}

void CSetPublishDataEvent::setPublishName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_VersionPublishName, value);
}

QDateTime CSetPublishDataEvent::getPublishTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_VersionPublishTime);
}

void CSetPublishDataEvent::setPublishTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_VersionPublishTime, value);
}

QDateTime CSetPublishDataEvent::getPublishExpiryTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_VersionPublishExpiryTime);
}

quint32 CSetPublishDataEvent::getPublishFlags() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_VersionPublishFlags);
}

QByteArray CSetPublishDataEvent::getPublishPassword() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionPublishPassword);
}

bool CSetPublishDataEvent::hasPublishExpiryTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_HasVersionPublishExpiryTime);
}

bool CSetPublishDataEvent::hasPublishFlags() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_HasVersionPublishFlags);
}

bool CSetPublishDataEvent::hasPublishPassword() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_HasVersionPublishPassword);
}

bool CSetPublishDataEvent::isPublished() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_VersionPublished);
}

void CSetPublishDataEvent::setPublished()
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_VersionPublished, true);
}

bool CSetPublishDataEvent::isUnPublished() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_VersionUnPublished);
}

void CSetPublishDataEvent::setUnPublished()
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_VersionUnPublished, true);
}

bool CSetCommentDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetCommentData);
}

QByteArray CSetCommentDataEvent::getCommentGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_CommentGlobalID);
}

void CSetCommentDataEvent::setCommentGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_CommentGlobalID, value);
}

QByteArray CSetCommentDataEvent::getVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CSetCommentDataEvent::setVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

QByteArray CSetCommentDataEvent::getCommenterID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_CommenterID);
}

void CSetCommentDataEvent::setCommenterID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_CommenterID, value);
}

QString CSetCommentDataEvent::getComment() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_Comment);
}

void CSetCommentDataEvent::setComment(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_Comment, value);
}

QStringList CSetCommentDataEvent::getEmailUsers() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QStringList();
    }
    return c->getStringList(CEventAttributeBase::AK_EmailUsers);
}

void CSetCommentDataEvent::setEmailUsers(const QStringList& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setStringList(CEventAttributeBase::AK_EmailUsers, value);
}

QDateTime CSetCommentDataEvent::getCommentTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_CommentTime);
}

void CSetCommentDataEvent::setCommentTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_CommentTime, value);
}

bool CSetCommentDataEvent::isCommented() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_Commented);
}

void CSetCommentDataEvent::setCommented()
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_Commented, true);
}

bool CSetCommentDataEvent::isUnCommented() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_UnCommented);
}

void CSetCommentDataEvent::setUnCommented()
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_UnCommented, true);
}

bool CSetServerVersionCountEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetServerVersionCount);
}

quint32 CSetServerVersionCountEvent::getServerVersionCount() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_ServerVersionCount);
}

void CSetServerVersionCountEvent::setServerVersionCount(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_ServerVersionCount, value);
}

bool CCreateSnapshotEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_CreateSnapshot);
}

QByteArray CCreateSnapshotEvent::getSnapshotGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_SnapshotGlobalID);
}

void CCreateSnapshotEvent::setSnapshotGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_SnapshotGlobalID, value);
}

QByteArray CCreateSnapshotEvent::getResourceGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_ResourceGlobalID);
}

void CCreateSnapshotEvent::setResourceGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_ResourceGlobalID, value);
}

QByteArray CCreateSnapshotEvent::getSnapshotCreatorID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_SnapshotCreatorID);
}

void CCreateSnapshotEvent::setSnapshotCreatorID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_SnapshotCreatorID, value);
}

QByteArray CCreateSnapshotEvent::getSpaceLogPosition() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_SpaceLogPosition);
}

void CCreateSnapshotEvent::setSpaceLogPosition(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_SpaceLogPosition, value);
}

QByteArray CCreateSnapshotEvent::getFileFingerPrint() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileFingerPrint);
}

void CCreateSnapshotEvent::setFileFingerPrint(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileFingerPrint, value);
}

QString CCreateSnapshotEvent::getKernelVersion() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_KernelVersion);
}

void CCreateSnapshotEvent::setKernelVersion(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_KernelVersion, value);
}

quint32 CCreateSnapshotEvent::getDatabaseVersion() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return c->getUInt(CEventAttributeBase::AK_DatabaseVersion);
}

void CCreateSnapshotEvent::setDatabaseVersion(quint32 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_DatabaseVersion, value);
}

qint64 CCreateSnapshotEvent::getFileSize() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return eventWrapperSize(c->getValue(CEventAttributeBase::AK_FileSize));
}

void CCreateSnapshotEvent::setFileSize(quint64 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setULongLong(CEventAttributeBase::AK_FileSize, value);
}

QDateTime CCreateSnapshotEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

void CCreateSnapshotEvent::setEventTime(const QDateTime& time)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setEventTime(time);
}

bool CDeleteSnapshotEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_DeleteSnapshot);
}

QByteArray CDeleteSnapshotEvent::getSnapshotGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_SnapshotGlobalID);
}

void CDeleteSnapshotEvent::setSnapshotGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_SnapshotGlobalID, value);
}

QByteArray CDeleteSnapshotEvent::getSnapshotDeleterID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_SnapshotDeleterID);
}

void CDeleteSnapshotEvent::setSnapshotDeleterID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_SnapshotDeleterID, value);
}

QDateTime CDeleteSnapshotEvent::getEventTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getEventTime();
}

bool CSetSpaceMetaDataEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_SetSpaceMetaData);
}

bool CImportFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_ImportFileVersion);
}

QString CImportFileVersionEvent::getFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FilePath).toDirKey();
}

void CImportFileVersionEvent::setFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FilePath, value);
}

QString CImportFileVersionEvent::getFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FileName);
}

void CImportFileVersionEvent::setFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FileName, value);
}

QByteArray CImportFileVersionEvent::getFileGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_FileGlobalID);
}

void CImportFileVersionEvent::setFileGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_FileGlobalID, value);
}

QString CImportFileVersionEvent::getImportPathAndName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_ImportPathAndName).toString(false, false);
}

void CImportFileVersionEvent::setImportPathAndName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_ImportPathAndName, value);
}

bool CImportFileVersionEvent::isImportFileDeleteSource() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_ImportFileDeleteSource);
}

void CImportFileVersionEvent::setImportFileDeleteSource(bool value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_ImportFileDeleteSource, value);
}

bool CExportFileVersionEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_ExportFileVersion);
}

QByteArray CExportFileVersionEvent::getVersionGlobalID() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QByteArray();
    }
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CExportFileVersionEvent::setVersionGlobalID(const QByteArray& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

QString CExportFileVersionEvent::getExportPathAndName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_ExportPathAndName).toString(false, false);
}

void CExportFileVersionEvent::setExportPathAndName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_ExportPathAndName, value);
}

bool CFSFileCreatedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileCreated);
}

QString CFSFileCreatedEvent::getFSFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FS_FilePath).toDirKey();
}

void CFSFileCreatedEvent::setFSFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FilePath, value);
}

QString CFSFileCreatedEvent::getFSFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FS_FileName);
}

void CFSFileCreatedEvent::setFSFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FileName, value);
}

qint64 CFSFileCreatedEvent::getFSFileSize() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return eventWrapperSize(c->getValue(CEventAttributeBase::AK_FS_FileSize));
}

void CFSFileCreatedEvent::setFSFileSize(quint64 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setULongLong(CEventAttributeBase::AK_FS_FileSize, value);
}

QDateTime CFSFileCreatedEvent::getFSFileModifyTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FS_FileModifyTime);
}

void CFSFileCreatedEvent::setFSFileModifyTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, value);
}

void CFSFileCreatedEvent::setFSFileCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, value);
}

bool CFSFileCreatedEvent::isFSDirectory() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_IsDirectory);
}

bool CFSFileCreatedEvent::isFSForce() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_Force);
}

bool CFSFileModifiedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileModified);
}

QString CFSFileModifiedEvent::getFSFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FS_FilePath).toDirKey();
}

void CFSFileModifiedEvent::setFSFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FilePath, value);
}

QString CFSFileModifiedEvent::getFSFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FS_FileName);
}

void CFSFileModifiedEvent::setFSFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FileName, value);
}

qint64 CFSFileModifiedEvent::getFSFileSize() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return eventWrapperSize(c->getValue(CEventAttributeBase::AK_FS_FileSize));
}

void CFSFileModifiedEvent::setFSFileSize(quint64 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setULongLong(CEventAttributeBase::AK_FS_FileSize, value);
}

QDateTime CFSFileModifiedEvent::getFSFileModifyTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FS_FileModifyTime);
}

void CFSFileModifiedEvent::setFSFileModifyTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, value);
}

void CFSFileModifiedEvent::setFSFileCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, value);
}

bool CFSFileModifiedEvent::isFSDirectory() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_IsDirectory);
}

bool CFSFileModifiedEvent::isFSForce() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_Force);
}

bool CFSFileMovedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileMoved);
}

QString CFSFileMovedEvent::getFSFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FS_FilePath).toDirKey();
}

void CFSFileMovedEvent::setFSFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FilePath, value);
}

QString CFSFileMovedEvent::getFSFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FS_FileName);
}

void CFSFileMovedEvent::setFSFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FileName, value);
}

qint64 CFSFileMovedEvent::getFSFileSize() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return 0;
    }
    return eventWrapperSize(c->getValue(CEventAttributeBase::AK_FS_FileSize));
}

void CFSFileMovedEvent::setFSFileSize(quint64 value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setULongLong(CEventAttributeBase::AK_FS_FileSize, value);
}

QDateTime CFSFileMovedEvent::getFSFileModifyTime() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QDateTime();
    }
    return c->getDateTime(CEventAttributeBase::AK_FS_FileModifyTime);
}

void CFSFileMovedEvent::setFSFileModifyTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, value);
}

void CFSFileMovedEvent::setFSFileCreateTime(const QDateTime& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, value);
}

bool CFSFileMovedEvent::isFSDirectory() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_IsDirectory);
}

bool CFSFileMovedEvent::isFSForce() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_Force);
}

QString CFSFileMovedEvent::getFSFileNewPath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FS_FileNewPath).toDirKey();
}

void CFSFileMovedEvent::setFSFileNewPath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FileNewPath, value);
}

QString CFSFileMovedEvent::getFSFileNewName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FS_FileNewName);
}

void CFSFileMovedEvent::setFSFileNewName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FileNewName, value);
}

bool CFSFileDeletedEvent::checkType(const CEvent* event) const
{
    return eventWrapperHasType(event, CEventType::ET_FS_FileDeleted);
}

QString CFSFileDeletedEvent::getFSFilePath() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getPath(CEventAttributeBase::AK_FS_FilePath).toDirKey();
}

void CFSFileDeletedEvent::setFSFilePath(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FilePath, value);
}

QString CFSFileDeletedEvent::getFSFileName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getString(CEventAttributeBase::AK_FS_FileName);
}

void CFSFileDeletedEvent::setFSFileName(const QString& value)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setString(CEventAttributeBase::AK_FS_FileName, value);
}

bool CFSFileDeletedEvent::isFSDirectory() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return false;
    }
    return c->getBool(CEventAttributeBase::AK_FS_IsDirectory);
}

// Rights with the highest of the twelve rights bits need a reader that knows it.
void CJoinSpaceEvent::setUserRights(quint32 rights)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setUInt(CEventAttributeBase::AK_UserRights, rights);
    if (rights & 0x800)
        c->setUInt(CEventAttributeBase::AK_RequiredFeatureID, 1);
}

void CSetUserDataEvent::setUserRights(quint32 rights)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_HasUserRights, true);
    c->setUInt(CEventAttributeBase::AK_UserRights, rights);
    if (rights & 0x800)
        c->setUInt(CEventAttributeBase::AK_RequiredFeatureID, 1);
}

void CSetUserDataEvent::setUserNameOrEmail(const QString& userName, const QString& email)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    if (!userName.isEmpty())
        c->setString(CEventAttributeBase::AK_UserName, userName);
    else
        c->setString(CEventAttributeBase::AK_RegistrationEmail, email);
}

// The has-flags tell a change to an empty value apart from no change.
void CSetPublishDataEvent::setPublishExpiryTime(const QDateTime& expiryTime)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_HasVersionPublishExpiryTime, true);
    c->setDateTime(CEventAttributeBase::AK_VersionPublishExpiryTime, expiryTime);
}

void CSetPublishDataEvent::setPublishFlags(quint32 flags)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_HasVersionPublishFlags, true);
    c->setUInt(CEventAttributeBase::AK_VersionPublishFlags, flags);
}

void CSetPublishDataEvent::setPublishPassword(const QByteArray& password)
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return;
    }
    c->setBool(CEventAttributeBase::AK_HasVersionPublishPassword, true);
    c->setByteArray(CEventAttributeBase::AK_VersionPublishPassword, password);
}

CMetaData CSetSpaceMetaDataEvent::getSpaceMetaData() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return CMetaData();
    }
    return c->getMetaData(CEventAttributeBase::AK_SpaceMetaData);
}

QString CSetSpaceMetaDataEvent::getSpaceMetaDataName() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getMetaData(CEventAttributeBase::AK_SpaceMetaData).getKey();
}

QString CSetSpaceMetaDataEvent::getSpaceMetaDataValue() const
{
    if (!c) {
        ::kxPrintAssert("c", __FILE__, __LINE__);
        return QString();
    }
    return c->getMetaData(CEventAttributeBase::AK_SpaceMetaData).getValue().toString();
}
