#pragma once

// Typed views of snapshot data records: one named, typed accessor per
// attribute of one record type. A view holds no data of its own; every read
// and write goes to the wrapped record. Setters do not test the record's
// type: callers test first with checkType or isValid. A view bound to no
// record logs the assertion "c", sets nothing and reads as empty.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "CMetaData.h"
#include "events/ClassWrapper.h"

class CSnapshotData;

// An address-book entry that a member uses.
class CSnapshotAddressData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotAddressData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getAddressID() const;
    void setAddressID(quint32 value);
    QString getUserRegName() const;
    void setUserRegName(const QString& value);
    QString getRegServerName() const;
    void setRegServerName(const QString& value);
    QString getUserRegEmail() const;
    void setUserRegEmail(const QString& value);
    quint32 getAddressFlags() const;
    void setAddressFlags(quint32 value);
};

// A member of the Space; AddressID names the member's address-book entry.
class CSnapshotUserData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotUserData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getUserID() const;
    void setUserID(quint32 value);
    quint32 getAddressID() const;
    void setAddressID(quint32 value);
    quint32 getUserStatus() const;
    void setUserStatus(quint32 value);
    quint32 getUserRights() const;
    void setUserRights(quint32 value);
    QDateTime getJoinSpaceTime() const;
    void setJoinSpaceTime(const QDateTime& value);
    QDateTime getLeaveSpaceTime() const;
    void setLeaveSpaceTime(const QDateTime& value);
    QDateTime getInviteUserTime() const;
    void setInviteUserTime(const QDateTime& value);
    QDateTime getKickUserTime() const;
    void setKickUserTime(const QDateTime& value);
    QDateTime getLastActiveTime() const;
    void setLastActiveTime(const QDateTime& value);
    bool isSpaceOwner() const;
    void setIsSpaceOwner(bool value);
    bool isSpaceCreator() const;
    void setIsSpaceCreator(bool value);
};

// A device of a member; a device has no invitation time.
class CSnapshotDeviceData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotDeviceData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getDeviceID() const;
    void setDeviceID(quint32 value);
    quint32 getUserID() const;
    void setUserID(quint32 value);
    quint32 getRegServerDeviceID() const;
    void setRegServerDeviceID(quint32 value);
    quint32 getDeviceStatus() const;
    void setDeviceStatus(quint32 value);
    quint32 getDeviceCategory() const;
    void setDeviceCategory(quint32 value);
    QByteArray getDeviceGlobalID() const;
    void setDeviceGlobalID(const QByteArray& value);
    QDateTime getJoinSpaceTime() const;
    void setJoinSpaceTime(const QDateTime& value);
    QDateTime getLeaveSpaceTime() const;
    void setLeaveSpaceTime(const QDateTime& value);
    QDateTime getKickUserTime() const;
    void setKickUserTime(const QDateTime& value);
    QDateTime getLastActiveTime() const;
    void setLastActiveTime(const QDateTime& value);
    QString getDeviceName() const;
    void setDeviceName(const QString& value);
    QString getDeviceType() const;
    void setDeviceType(const QString& value);
};

// A meta-data entry of a member.
class CSnapshotUserMetaData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotUserMetaData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getUserMetaID() const;
    void setUserMetaID(quint32 value);
    quint32 getUserID() const;
    void setUserID(quint32 value);
    CMetaData getUserMetaData() const;
    void setUserMetaData(const QString& name, const QString& value);
};

// A file or folder; the path reads back in directory-key form.
class CSnapshotFileData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotFileData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getFileID() const;
    void setFileID(quint32 value);
    quint32 getCurrentVersionID() const;
    void setCurrentVersionID(quint32 value);
    quint32 getCreatorID() const;
    void setCreatorID(quint32 value);
    quint32 getTrasherID() const;
    void setTrasherID(quint32 value);
    QDateTime getCreateTime() const;
    void setCreateTime(const QDateTime& value);
    QDateTime getTrashTime() const;
    void setTrashTime(const QDateTime& value);
    quint32 getVersionNo() const;
    void setVersionNo(quint32 value);
    quint32 getFileAttributes() const;
    void setFileAttributes(quint32 value);
    quint32 getFilePermissions() const;
    void setFilePermissions(quint32 value);
    QByteArray getFileGlobalID() const;
    void setFileGlobalID(const QByteArray& value);
    QString getFilePath() const;
    void setFilePath(const QString& value);
    QString getFileName() const;
    void setFileName(const QString& value);
    bool isDirectory() const;
    void setDirectory(bool value);
    bool isTrashed() const;
    void setTrashed(bool value);
    bool isVisible() const;
    void setVisible(bool value);
    bool isVersionConflict() const;
    void setVersionConflict(bool value);
    bool isNameConflict() const;
    void setNameConflict(bool value);
    bool isVirtual() const;
    void setVirtual(bool value);
};

// A version of a file.
class CSnapshotVersionData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotVersionData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getVersionID() const;
    void setVersionID(quint32 value);
    quint32 getFileID() const;
    void setFileID(quint32 value);
    quint32 getParentVersionID() const;
    void setParentVersionID(quint32 value);
    quint32 getResolvingVersionID() const;
    void setResolvingVersionID(quint32 value);
    quint32 getCreatorID() const;
    void setCreatorID(quint32 value);
    quint32 getDeleterID() const;
    void setDeleterID(quint32 value);
    QDateTime getCreateTime() const;
    void setCreateTime(const QDateTime& value);
    QDateTime getDeleteTime() const;
    void setDeleteTime(const QDateTime& value);
    QDateTime getAddedToSpaceTime() const;
    void setAddedToSpaceTime(const QDateTime& value);
    qint64 getFileSize() const;
    void setFileSize(quint64 value);
    quint32 getVersionNo() const;
    void setVersionNo(quint32 value);
    bool isDeleted() const;
    void setDeleted(bool value);
    bool isCompressed() const;
    void setCompressed(bool value);
    bool isVersionConflict() const;
    void setVersionConflict(bool value);
    QByteArray getFileFingerPrint() const;
    void setFileFingerPrint(const QByteArray& value);
    QByteArray getVersionGlobalID() const;
    void setVersionGlobalID(const QByteArray& value);
    QByteArray getResourceGlobalID() const;
    void setResourceGlobalID(const QByteArray& value);
};

// A published version.
class CSnapshotPublishedVersionData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotPublishedVersionData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getPublishID() const;
    void setPublishID(quint32 value);
    quint32 getFileID() const;
    void setFileID(quint32 value);
    quint32 getVersionID() const;
    void setVersionID(quint32 value);
    quint32 getPublisherID() const;
    void setPublisherID(quint32 value);
    QString getPublishName() const;
    void setPublishName(const QString& value);
    QDateTime getPublishTime() const;
    void setPublishTime(const QDateTime& value);
    quint32 getDeleterID() const;
    void setDeleterID(quint32 value);
    QDateTime getDeleteTime() const;
    void setDeleteTime(const QDateTime& value);
    QDateTime getPublishExpiryTime() const;
    void setPublishExpiryTime(const QDateTime& value);
    quint32 getPublishFlags() const;
    void setPublishFlags(quint32 value);
};

// A comment on a version; its author is kept under CreatorID.
class CSnapshotCommentData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotCommentData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getCommentID() const;
    void setCommentID(quint32 value);
    quint32 getFileID() const;
    void setFileID(quint32 value);
    quint32 getVersionID() const;
    void setVersionID(quint32 value);
    quint32 getCreatorID() const;
    void setCreatorID(quint32 value);
    QDateTime getCreateTime() const;
    void setCreateTime(const QDateTime& value);
    QByteArray getCommentGlobalID() const;
    void setCommentGlobalID(const QByteArray& value);
    QString getComment() const;
    void setComment(const QString& value);
};

// A history entry.
class CSnapshotHistoryData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotHistoryData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getHistoryID() const;
    void setHistoryID(quint32 value);
    quint32 getFileID() const;
    void setFileID(quint32 value);
    quint32 getVersionID() const;
    void setVersionID(quint32 value);
    quint32 getHistoryEvent() const;
    void setHistoryEvent(quint32 value);
    qint64 getFileSize() const;
    void setFileSize(quint64 value);
    QDateTime getCreateTime() const;
    void setCreateTime(const QDateTime& value);
    QDateTime getLastActiveTime() const;
    void setLastActiveTime(const QDateTime& value);
    QByteArray getResourceGlobalID() const;
    void setResourceGlobalID(const QByteArray& value);
    QString getSpaceName() const;
    void setSpaceName(const QString& value);
    QString getUserName() const;
    void setUserName(const QString& value);
    QString getHistorySubject() const;
    void setHistorySubject(const QString& value);
    QString getHistoryDetails() const;
    void setHistoryDetails(const QString& value);
};

// The Space's own shared values.
class CSnapshotSpaceData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotSpaceData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    quint32 getServerVersionCount() const;
    void setServerVersionCount(quint32 value);
};

// A meta-data entry of the Space.
class CSnapshotSpaceMetaData : public ClassWrapper<CSnapshotData>
{
public:
    explicit CSnapshotSpaceMetaData(CSnapshotData* record = nullptr)
        : ClassWrapper<CSnapshotData>(record)
    { }

    bool checkType(const CSnapshotData* record) const override;

    CMetaData getSpaceMetaData() const;
    void setSpaceMetaData(const QString& name, const QString& value);
};
