#pragma once

// Typed views of events: named, typed accessors of the attribute map of one
// event type. A view holds no data of its own; every read and write goes to
// the wrapped event. Accessors never test the event's type: callers test
// first with checkType or isValid. A view bound to no event logs the
// assertion "c" and reads as empty.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "events/CMetaData.h"
#include "events/ClassWrapper.h"

class CEvent;

class CJoinSpaceEvent : public ClassWrapper<CEvent>
{
public:
    explicit CJoinSpaceEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getUserName() const;
    void setUserName(const QString& value);
    QString getRegServerName() const;
    void setRegServerName(const QString& value);
    QString getRegistrationEmail() const;
    void setRegistrationEmail(const QString& value);
    QString getDeviceName() const;
    void setDeviceName(const QString& value);
    QString getDeviceType() const;
    void setDeviceType(const QString& value);
    QString getUserPublicSecret() const;
    void setUserPublicSecret(const QString& value);
    quint32 getRegDeviceID() const;
    void setRegDeviceID(quint32 value);
    quint32 getDeviceCatagory() const;
    void setDeviceCatagory(quint32 value);
    quint32 getUserRights() const;
    void setUserRights(quint32 rights);
    QByteArray getUserGlobalID() const;
    void setUserGlobalID(const QByteArray& id);
    QDateTime getEventTime() const;
    void setEventTime(const QDateTime& time);
};

class CLeaveSpaceEvent : public ClassWrapper<CEvent>
{
public:
    explicit CLeaveSpaceEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getUserGlobalID() const;
    QDateTime getEventTime() const;
};

class CKickUserEvent : public ClassWrapper<CEvent>
{
public:
    explicit CKickUserEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getUserName() const;
    void setUserName(const QString& value);
    QString getRegServerName() const;
    void setRegServerName(const QString& value);
    QString getRegistrationEmail() const;
    void setRegistrationEmail(const QString& value);
    QDateTime getEventTime() const;
    void setEventTime(const QDateTime& time);
};

class CInviteUserEvent : public ClassWrapper<CEvent>
{
public:
    explicit CInviteUserEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getUserName() const;
    void setUserName(const QString& value);
    QString getRegServerName() const;
    void setRegServerName(const QString& value);
    QString getRegistrationEmail() const;
    void setRegistrationEmail(const QString& value);
    QDateTime getEventTime() const;
    void setEventTime(const QDateTime& time);
};

class CSetUserDataEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetUserDataEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getUserName() const;
    void setUserName(const QString& value);
    QString getRegServerName() const;
    void setRegServerName(const QString& value);
    QString getRegistrationEmail() const;
    void setRegistrationEmail(const QString& value);
    CMetaData getUserMetaData() const;
    void setUserMetaData(const CMetaData& value);
    QString getUserPublicSecret() const;
    bool hasUserRights() const;
    quint32 getUserRights() const;
    void setUserRights(quint32 rights);
    void setUserNameOrEmail(const QString& userName, const QString& email);
};

class CCreateFileVersionEvent : public ClassWrapper<CEvent>
{
public:
    explicit CCreateFileVersionEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
    QByteArray getFileGlobalID() const;
    void setFileGlobalID(const QByteArray& value);
    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QByteArray getParentVersionGlobalID() const;
    void setParentVersionGlobalID(const QByteArray& value);
    QByteArray getFileFingerPrint() const;
    void setFileFingerPrint(const QByteArray& value);
    QByteArray getFileCreatorID() const;
    void setFileCreatorID(const QByteArray& value);
    QByteArray getFileTrasherID() const;
    void setFileTrasherID(const QByteArray& value);
    QByteArray getVersionCreatorID() const;
    void setVersionCreatorID(const QByteArray& value);
    QByteArray getResourceGlobalID() const;
    void setResourceGlobalID(const QByteArray& value);
    QDateTime getFileCreateTime() const;
    void setFileCreateTime(const QDateTime& value);
    QDateTime getFileTrashTime() const;
    void setFileTrashTime(const QDateTime& value);
    QDateTime getVersionCreateTime() const;
    void setVersionCreateTime(const QDateTime& value);
    qint64 getFileSize() const;
    void setFileSize(quint64 value);
    quint32 getFileAttributes() const;
    void setFileAttributes(quint32 value);
    quint32 getFilePermissions() const;
    void setFilePermissions(quint32 value);
    quint32 getVersionNo() const;
    void setVersionNo(quint32 value);
    bool isFileCompressed() const;
    void setFileCompressed(bool value);
    bool isTargetTrashed() const;
    void setTargetTrashed(bool value);
};

class CMoveFileEvent : public ClassWrapper<CEvent>
{
public:
    explicit CMoveFileEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFileNewPath() const;
    void setFileNewPath(const QString& value);
    QString getFileDeletePath() const;
    void setFileDeletePath(const QString& value);
    QString getLocalPath() const;
    void setLocalPath(const QString& value);
    QString getFileNewName() const;
    void setFileNewName(const QString& value);
    QString getLocalName() const;
    void setLocalName(const QString& value);
    QByteArray getFileGlobalID() const;
    void setFileGlobalID(const QByteArray& value);
    QByteArray getFileTrasherID() const;
    void setFileTrasherID(const QByteArray& value);
    QDateTime getFileTrashTime() const;
    void setFileTrashTime(const QDateTime& value);
    quint32 getFileDeletePathCount() const;
    void setFileDeletePathCount(quint32 value);
    bool isSourceTrashed() const;
    void setSourceTrashed(bool value);
    bool isTargetTrashed() const;
    void setTargetTrashed(bool value);
    QDateTime getEventTime() const;
};

class CDeleteFileVersionEvent : public ClassWrapper<CEvent>
{
public:
    explicit CDeleteFileVersionEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QByteArray getVersionDeleterID() const;
    void setVersionDeleterID(const QByteArray& value);
    QDateTime getVersionDeleteTime() const;
    void setVersionDeleteTime(const QDateTime& value);
    QString getLocalPath() const;
    void setLocalPath(const QString& value);
    QString getLocalName() const;
    void setLocalName(const QString& value);
    quint32 getVersionNo() const;
    void setVersionNo(quint32 value);
};

class CSetCurrentFileVersionEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetCurrentFileVersionEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QList<QByteArray> getConflictedVersionGlobalIDs() const;
    void setConflictedVersionGlobalIDs(const QList<QByteArray>& value);
    QList<quint32> getConflictedVersionNos() const;
    void setConflictedVersionNos(const QList<quint32>& value);
    QString getLocalPath() const;
    void setLocalPath(const QString& value);
    QString getLocalName() const;
    void setLocalName(const QString& value);
    quint32 getVersionNo() const;
    void setVersionNo(quint32 value);
    QDateTime getEventTime() const;
    void setEventTime(const QDateTime& time);
};

class CSetFileDataEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetFileDataEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getFileGlobalID() const;
    void setFileGlobalID(const QByteArray& value);
    quint32 getFileAttributes() const;
    void setFileAttributes(quint32 value);
    quint32 getFilePermissions() const;
    void setFilePermissions(quint32 value);
    QString getLocalPath() const;
    void setLocalPath(const QString& value);
    QString getLocalName() const;
    void setLocalName(const QString& value);
};

class CSetVersionDataEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetVersionDataEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;
};

class CCreateDirectoryEvent : public ClassWrapper<CEvent>
{
public:
    explicit CCreateDirectoryEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
    QDateTime getFileCreateTime() const;
    void setFileCreateTime(const QDateTime& value);
    QDateTime getFileTrashTime() const;
    void setFileTrashTime(const QDateTime& value);
    QByteArray getFileCreatorID() const;
    void setFileCreatorID(const QByteArray& value);
    QByteArray getFileTrasherID() const;
    void setFileTrasherID(const QByteArray& value);
    quint32 getFileAttributes() const;
    void setFileAttributes(quint32 value);
    quint32 getFilePermissions() const;
    void setFilePermissions(quint32 value);
    bool isTargetTrashed() const;
    void setTargetTrashed(bool value);
};

class CMoveDirectoryEvent : public ClassWrapper<CEvent>
{
public:
    explicit CMoveDirectoryEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileNewPath() const;
    void setFileNewPath(const QString& value);
    QString getFileDeletePath() const;
    void setFileDeletePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
    QString getFileNewName() const;
    void setFileNewName(const QString& value);
    QDateTime getFileCreateTime() const;
    void setFileCreateTime(const QDateTime& value);
    QDateTime getFileTrashTime() const;
    void setFileTrashTime(const QDateTime& value);
    QByteArray getFileCreatorID() const;
    void setFileCreatorID(const QByteArray& value);
    QByteArray getFileTrasherID() const;
    void setFileTrasherID(const QByteArray& value);
    quint32 getFileAttributes() const;
    void setFileAttributes(quint32 value);
    quint32 getFilePermissions() const;
    void setFilePermissions(quint32 value);
    quint32 getFileDeletePathCount() const;
    void setFileDeletePathCount(quint32 value);
    bool isSourceTrashed() const;
    void setSourceTrashed(bool value);
    bool isTargetTrashed() const;
    void setTargetTrashed(bool value);
    QDateTime getEventTime() const;
};

class CDeleteDirectoryEvent : public ClassWrapper<CEvent>
{
public:
    explicit CDeleteDirectoryEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
};

class CSetPublishDataEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetPublishDataEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QByteArray getPublisherID() const;
    void setPublisherID(const QByteArray& value);
    QString getPublishName() const;
    void setPublishName(const QString& value);
    QDateTime getPublishTime() const;
    void setPublishTime(const QDateTime& value);
    QDateTime getPublishExpiryTime() const;
    quint32 getPublishFlags() const;
    QByteArray getPublishPassword() const;
    bool hasPublishExpiryTime() const;
    bool hasPublishFlags() const;
    bool hasPublishPassword() const;
    void setPublishExpiryTime(const QDateTime& expiryTime);
    void setPublishFlags(quint32 flags);
    void setPublishPassword(const QByteArray& password);
    bool isPublished() const;
    void setPublished();
    bool isUnPublished() const;
    void setUnPublished();
};

class CSetCommentDataEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetCommentDataEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getCommentGlobalID() const;
    void setCommentGlobalID(const QByteArray& value);
    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QByteArray getCommenterID() const;
    void setCommenterID(const QByteArray& value);
    QString getComment() const;
    void setComment(const QString& value);
    QStringList getEmailUsers() const;
    void setEmailUsers(const QStringList& value);
    QDateTime getCommentTime() const;
    void setCommentTime(const QDateTime& value);
    bool isCommented() const;
    void setCommented();
    bool isUnCommented() const;
    void setUnCommented();
};

class CSetServerVersionCountEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetServerVersionCountEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    quint32 getServerVersionCount() const;
    void setServerVersionCount(quint32 value);
};

class CCreateSnapshotEvent : public ClassWrapper<CEvent>
{
public:
    explicit CCreateSnapshotEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getSnapshotGlobalID() const;
    void setSnapshotGlobalID(const QByteArray& value);
    QByteArray getResourceGlobalID() const;
    void setResourceGlobalID(const QByteArray& value);
    QByteArray getSnapshotCreatorID() const;
    void setSnapshotCreatorID(const QByteArray& value);
    QByteArray getSpaceLogPosition() const;
    void setSpaceLogPosition(const QByteArray& value);
    QByteArray getFileFingerPrint() const;
    void setFileFingerPrint(const QByteArray& value);
    QString getKernelVersion() const;
    void setKernelVersion(const QString& value);
    quint32 getDatabaseVersion() const;
    void setDatabaseVersion(quint32 value);
    qint64 getFileSize() const;
    void setFileSize(quint64 value);
    QDateTime getEventTime() const;
    void setEventTime(const QDateTime& time);
};

class CDeleteSnapshotEvent : public ClassWrapper<CEvent>
{
public:
    explicit CDeleteSnapshotEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getSnapshotGlobalID() const;
    void setSnapshotGlobalID(const QByteArray& value);
    QByteArray getSnapshotDeleterID() const;
    void setSnapshotDeleterID(const QByteArray& value);
    QDateTime getEventTime() const;
};

class CSetSpaceMetaDataEvent : public ClassWrapper<CEvent>
{
public:
    explicit CSetSpaceMetaDataEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    CMetaData getSpaceMetaData() const;
    QString getSpaceMetaDataName() const;
    QString getSpaceMetaDataValue() const;
};

class CImportFileVersionEvent : public ClassWrapper<CEvent>
{
public:
    explicit CImportFileVersionEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
    QByteArray getFileGlobalID() const;
    void setFileGlobalID(const QByteArray& value);
    QString getImportPathAndName() const;
    void setImportPathAndName(const QString& value);
    bool isImportFileDeleteSource() const;
    void setImportFileDeleteSource(bool value);
};

class CExportFileVersionEvent : public ClassWrapper<CEvent>
{
public:
    explicit CExportFileVersionEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QString getExportPathAndName() const;
    void setExportPathAndName(const QString& value);
};

class CFSFileCreatedEvent : public ClassWrapper<CEvent>
{
public:
    explicit CFSFileCreatedEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFSFilePath() const;
    void setFSFilePath(const QString& value);
    QString getFSFileName() const;
    void setFSFileName(const QString& value);
    qint64 getFSFileSize() const;
    void setFSFileSize(quint64 value);
    QDateTime getFSFileModifyTime() const;
    void setFSFileModifyTime(const QDateTime& value);
    void setFSFileCreateTime(const QDateTime& value);
    bool isFSDirectory() const;
    bool isFSForce() const;
};

class CFSFileModifiedEvent : public ClassWrapper<CEvent>
{
public:
    explicit CFSFileModifiedEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFSFilePath() const;
    void setFSFilePath(const QString& value);
    QString getFSFileName() const;
    void setFSFileName(const QString& value);
    qint64 getFSFileSize() const;
    void setFSFileSize(quint64 value);
    QDateTime getFSFileModifyTime() const;
    void setFSFileModifyTime(const QDateTime& value);
    void setFSFileCreateTime(const QDateTime& value);
    bool isFSDirectory() const;
    bool isFSForce() const;
};

class CFSFileMovedEvent : public ClassWrapper<CEvent>
{
public:
    explicit CFSFileMovedEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFSFilePath() const;
    void setFSFilePath(const QString& value);
    QString getFSFileName() const;
    void setFSFileName(const QString& value);
    qint64 getFSFileSize() const;
    void setFSFileSize(quint64 value);
    QDateTime getFSFileModifyTime() const;
    void setFSFileModifyTime(const QDateTime& value);
    void setFSFileCreateTime(const QDateTime& value);
    bool isFSDirectory() const;
    bool isFSForce() const;
    QString getFSFileNewPath() const;
    void setFSFileNewPath(const QString& value);
    QString getFSFileNewName() const;
    void setFSFileNewName(const QString& value);
};

class CFSFileDeletedEvent : public ClassWrapper<CEvent>
{
public:
    explicit CFSFileDeletedEvent(CEvent* event = nullptr)
        : ClassWrapper<CEvent>(event)
    { }

    bool checkType(const CEvent* event) const override;

    QString getFSFilePath() const;
    void setFSFilePath(const QString& value);
    QString getFSFileName() const;
    void setFSFileName(const QString& value);
    bool isFSDirectory() const;
};
