/*
 * Gives each event type its own small class, so code holding a plain CEvent pointer can read and
 * write it through named calls. A caller builds a view on the event, tests the type, then uses the
 * accessors. The using lines make shared CEventView accessors public in the views that list them,
 * while accessors particular to a type are declared in its own class. The event has to outlive the
 * use of its views, and two views on one event work on the same attributes. A further event type
 * needs a subclass with its own checkType.
 */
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

#include "events/CEventView.h"
#include "CMetaData.h"
#include "events/ClassWrapper.h"

// Only pointers to CEvent appear in this header, so the declaration is enough here; code that
// looks inside an event needs the full class.
class CEvent;

// The names listed by using are the inherited part of this view's interface. Taking one out can
// break callers, and adding one offers the accessor for this event type without any new code.
class CJoinSpaceEvent : public CEventView
{
public:
    // Explicit, so a CEvent pointer never turns into a view unnoticed in a call or comparison. The
    // null default lets a view be declared before there is an event for it.
    explicit CJoinSpaceEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    // The event to test is the argument, not the wrapped one. ClassWrapper::isValid() passes its
    // own pointer to isValid(object), which calls checkType virtually, so overriding this one
    // method serves both. The signature has to stay exactly the same, const included, or override
    // stops the build.
    bool checkType(const CEvent* event) const override;

    using CEventView::getUserName;
    using CEventView::setUserName;
    using CEventView::getRegServerName;
    using CEventView::setRegServerName;
    using CEventView::getRegistrationEmail;
    using CEventView::setRegistrationEmail;
    QString getDeviceName() const;
    void setDeviceName(const QString& value);
    QString getDeviceType() const;
    void setDeviceType(const QString& value);
    using CEventView::getUserPublicSecret;
    // The getter is shared through CEventView, but the setter is declared in this class.
    // CSetUserDataEvent offers the same getter and no setter.
    void setUserPublicSecret(const QString& value);
    // Unsigned 32-bit: a negative number passed to the setter wraps round, so -1 would arrive as
    // 4294967295.
    quint32 getRegDeviceID() const;
    void setRegDeviceID(quint32 value);
    quint32 getDeviceCatagory() const;
    void setDeviceCatagory(quint32 value);
    using CEventView::getUserRights;
    // CSetUserDataEvent declares a setter of the same name. The two are separate functions, so a
    // change to how rights are stored has to be made in both.
    void setUserRights(quint32 rights);
    using CEventView::getUserGlobalID;
    // CLeaveSpaceEvent reads an ID through the same inherited getter but declares no setter for
    // it.
    void setUserGlobalID(const QByteArray& id);
    using CEventView::getEventTime;
    using CEventView::setEventTime;
};

// Offers getters only: code that fills in such an event has to set the user and time by another
// route than this view.
class CLeaveSpaceEvent : public CEventView
{
public:
    explicit CLeaveSpaceEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getUserGlobalID;
    using CEventView::getEventTime;
};

// Lists exactly the same accessors as CInviteUserEvent. Only checkType tells the two apart, so a
// view of the wrong one would read plausible values without any sign of the mistake.
class CKickUserEvent : public CEventView
{
public:
    explicit CKickUserEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getUserName;
    using CEventView::setUserName;
    using CEventView::getRegServerName;
    using CEventView::setRegServerName;
    using CEventView::getRegistrationEmail;
    using CEventView::setRegistrationEmail;
    using CEventView::getEventTime;
    using CEventView::setEventTime;
};

// Names the user by name, server and email rather than by global ID, which this view does not
// list.
class CInviteUserEvent : public CEventView
{
public:
    explicit CInviteUserEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getUserName;
    using CEventView::setUserName;
    using CEventView::getRegServerName;
    using CEventView::setRegServerName;
    using CEventView::getRegistrationEmail;
    using CEventView::setRegistrationEmail;
    using CEventView::getEventTime;
    using CEventView::setEventTime;
};

class CSetUserDataEvent : public CEventView
{
public:
    explicit CSetUserDataEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getUserName;
    using CEventView::setUserName;
    using CEventView::getRegServerName;
    using CEventView::setRegServerName;
    using CEventView::getRegistrationEmail;
    using CEventView::setRegistrationEmail;
    // Metadata travels as one CMetaData object; this view has no accessors for its single parts,
    // unlike CSetSpaceMetaDataEvent, which also gives name and value as text.
    CMetaData getUserMetaData() const;
    void setUserMetaData(const CMetaData& value);
    using CEventView::getUserPublicSecret;
    // Ask this before getUserRights: a plain quint32 result cannot say by itself whether rights
    // were given in the event or not.
    bool hasUserRights() const;
    using CEventView::getUserRights;
    void setUserRights(quint32 rights);
    // Both parameters are strings, so the compiler does not notice when they are swapped: the name
    // comes first, the email second.
    void setUserNameOrEmail(const QString& userName, const QString& email);
};

// Carries data on two levels, the file and the version being created. Creator and create time
// exist for both under similar names, so check whether the File or the Version accessor is meant.
// No event time is listed here.
class CCreateFileVersionEvent : public CEventView
{
public:
    explicit CCreateFileVersionEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFilePath;
    using CEventView::setFilePath;
    using CEventView::getFileName;
    using CEventView::setFileName;
    using CEventView::getFileGlobalID;
    using CEventView::setFileGlobalID;
    using CEventView::getVersionGlobalID;
    using CEventView::setVersionGlobalID;
    // Stands beside getVersionGlobalID: that one names the version this event is about, this one
    // the version it descends from. Both are plain QByteArray values, so mixing them up compiles.
    QByteArray getParentVersionGlobalID() const;
    void setParentVersionGlobalID(const QByteArray& value);
    using CEventView::getFileFingerPrint;
    using CEventView::setFileFingerPrint;
    using CEventView::getFileCreatorID;
    using CEventView::setFileCreatorID;
    using CEventView::getFileTrasherID;
    using CEventView::setFileTrasherID;
    // Separate from getFileCreatorID, so the creator of a version can differ from the creator of
    // the file.
    QByteArray getVersionCreatorID() const;
    void setVersionCreatorID(const QByteArray& value);
    using CEventView::getResourceGlobalID;
    using CEventView::setResourceGlobalID;
    using CEventView::getFileCreateTime;
    using CEventView::setFileCreateTime;
    using CEventView::getFileTrashTime;
    using CEventView::setFileTrashTime;
    // Separate from getFileCreateTime in the same way: a later version of an old file has its own
    // time.
    QDateTime getVersionCreateTime() const;
    void setVersionCreateTime(const QDateTime& value);
    using CEventView::getFileSize;
    using CEventView::setFileSize;
    using CEventView::getFileAttributes;
    using CEventView::setFileAttributes;
    using CEventView::getFilePermissions;
    using CEventView::setFilePermissions;
    using CEventView::getVersionNo;
    using CEventView::setVersionNo;
    bool isFileCompressed() const;
    void setFileCompressed(bool value);
    using CEventView::isTargetTrashed;
    using CEventView::setTargetTrashed;
};

// Finds the file by global ID and lists no getFilePath: the path accessors here are the new, the
// delete and the local one. CMoveDirectoryEvent differs, as it lists the plain path and name but
// no global ID.
class CMoveFileEvent : public CEventView
{
public:
    explicit CMoveFileEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFileNewPath;
    using CEventView::setFileNewPath;
    using CEventView::getFileDeletePath;
    using CEventView::setFileDeletePath;
    using CEventView::getLocalPath;
    using CEventView::setLocalPath;
    using CEventView::getFileNewName;
    using CEventView::setFileNewName;
    using CEventView::getLocalName;
    using CEventView::setLocalName;
    using CEventView::getFileGlobalID;
    using CEventView::setFileGlobalID;
    using CEventView::getFileTrasherID;
    using CEventView::setFileTrasherID;
    using CEventView::getFileTrashTime;
    using CEventView::setFileTrashTime;
    using CEventView::getFileDeletePathCount;
    using CEventView::setFileDeletePathCount;
    using CEventView::isSourceTrashed;
    using CEventView::setSourceTrashed;
    using CEventView::isTargetTrashed;
    using CEventView::setTargetTrashed;
    using CEventView::getEventTime;
};

// Names the version by global ID and, for people, by number and local path and name. Who deleted
// it and when have accessors of their own, as this view does not list the general event time.
class CDeleteFileVersionEvent : public CEventView
{
public:
    explicit CDeleteFileVersionEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getVersionGlobalID;
    using CEventView::setVersionGlobalID;
    QByteArray getVersionDeleterID() const;
    void setVersionDeleterID(const QByteArray& value);
    // Use this time for the deletion; getEventTime is not among the names this view makes public.
    QDateTime getVersionDeleteTime() const;
    void setVersionDeleteTime(const QDateTime& value);
    using CEventView::getLocalPath;
    using CEventView::setLocalPath;
    using CEventView::getLocalName;
    using CEventView::setLocalName;
    using CEventView::getVersionNo;
    using CEventView::setVersionNo;
};

// Besides the version that becomes current, the event can name the versions in conflict with it,
// once by ID and once by number.
class CSetCurrentFileVersionEvent : public CEventView
{
public:
    explicit CSetCurrentFileVersionEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getVersionGlobalID;
    using CEventView::setVersionGlobalID;
    // The list is returned by value, so editing it leaves the event as it was until the edited
    // list is passed to the setter.
    QList<QByteArray> getConflictedVersionGlobalIDs() const;
    void setConflictedVersionGlobalIDs(const QList<QByteArray>& value);
    // Set apart from the IDs. A caller that adds or drops a conflicting version has to set both
    // lists itself if they are to describe the same versions.
    QList<quint32> getConflictedVersionNos() const;
    void setConflictedVersionNos(const QList<quint32>& value);
    using CEventView::getLocalPath;
    using CEventView::setLocalPath;
    using CEventView::getLocalName;
    using CEventView::setLocalName;
    using CEventView::getVersionNo;
    using CEventView::setVersionNo;
    using CEventView::getEventTime;
    using CEventView::setEventTime;
};

// Covers attributes and permissions of an existing file, found by its global ID; it lists neither
// content nor version accessors.
class CSetFileDataEvent : public CEventView
{
public:
    explicit CSetFileDataEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFileGlobalID;
    using CEventView::setFileGlobalID;
    using CEventView::getFileAttributes;
    using CEventView::setFileAttributes;
    using CEventView::getFilePermissions;
    using CEventView::setFilePermissions;
    using CEventView::getLocalPath;
    using CEventView::setLocalPath;
    using CEventView::getLocalName;
    using CEventView::setLocalName;
};

// Lists no accessors at all: the view serves to recognise the event type.
class CSetVersionDataEvent : public CEventView
{
public:
    explicit CSetVersionDataEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;
};

// Folders are named by path and name alone: this view lists no global ID, size or version, unlike
// the one for a new file version.
class CCreateDirectoryEvent : public CEventView
{
public:
    explicit CCreateDirectoryEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFilePath;
    using CEventView::setFilePath;
    using CEventView::getFileName;
    using CEventView::setFileName;
    using CEventView::getFileCreateTime;
    using CEventView::setFileCreateTime;
    using CEventView::getFileTrashTime;
    using CEventView::setFileTrashTime;
    using CEventView::getFileCreatorID;
    using CEventView::setFileCreatorID;
    using CEventView::getFileTrasherID;
    using CEventView::setFileTrasherID;
    using CEventView::getFileAttributes;
    using CEventView::setFileAttributes;
    using CEventView::getFilePermissions;
    using CEventView::setFilePermissions;
    using CEventView::isTargetTrashed;
    using CEventView::setTargetTrashed;
};

// Holds the old place (path and name), the new place and the delete path side by side. It also
// repeats creator, times, attributes and permissions, which CMoveFileEvent leaves out except for
// the trash data.
class CMoveDirectoryEvent : public CEventView
{
public:
    explicit CMoveDirectoryEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFilePath;
    using CEventView::setFilePath;
    using CEventView::getFileNewPath;
    using CEventView::setFileNewPath;
    using CEventView::getFileDeletePath;
    using CEventView::setFileDeletePath;
    using CEventView::getFileName;
    using CEventView::setFileName;
    using CEventView::getFileNewName;
    using CEventView::setFileNewName;
    using CEventView::getFileCreateTime;
    using CEventView::setFileCreateTime;
    using CEventView::getFileTrashTime;
    using CEventView::setFileTrashTime;
    using CEventView::getFileCreatorID;
    using CEventView::setFileCreatorID;
    using CEventView::getFileTrasherID;
    using CEventView::setFileTrasherID;
    using CEventView::getFileAttributes;
    using CEventView::setFileAttributes;
    using CEventView::getFilePermissions;
    using CEventView::setFilePermissions;
    using CEventView::getFileDeletePathCount;
    using CEventView::setFileDeletePathCount;
    using CEventView::isSourceTrashed;
    using CEventView::setSourceTrashed;
    using CEventView::isTargetTrashed;
    using CEventView::setTargetTrashed;
    using CEventView::getEventTime;
};

// Path and name are all this view lists; it has no accessor for who deleted the folder or when.
class CDeleteDirectoryEvent : public CEventView
{
public:
    explicit CDeleteDirectoryEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFilePath;
    using CEventView::setFilePath;
    using CEventView::getFileName;
    using CEventView::setFileName;
};

// One event type serves both publishing and its withdrawal, so a reader has to ask isPublished or
// isUnPublished as well as checkType.
class CSetPublishDataEvent : public CEventView
{
public:
    explicit CSetPublishDataEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getVersionGlobalID;
    using CEventView::setVersionGlobalID;
    QByteArray getPublisherID() const;
    void setPublisherID(const QByteArray& value);
    QString getPublishName() const;
    void setPublishName(const QString& value);
    QDateTime getPublishTime() const;
    void setPublishTime(const QDateTime& value);
    QDateTime getPublishExpiryTime() const;
    quint32 getPublishFlags() const;
    QByteArray getPublishPassword() const;
    // Expiry time, flags and password each have such a test, while publisher, name and time have
    // none. Ask it before the getter, since for instance flags of 0 do not show whether flags were
    // given.
    bool hasPublishExpiryTime() const;
    bool hasPublishFlags() const;
    bool hasPublishPassword() const;
    void setPublishExpiryTime(const QDateTime& expiryTime);
    void setPublishFlags(quint32 flags);
    void setPublishPassword(const QByteArray& password);
    // Asked separately from isUnPublished. The interface does not promise that one is the opposite
    // of the other, so ask for the state you need.
    bool isPublished() const;
    // Takes no argument: the state is chosen by which of the two setters is called, and there is
    // no call that takes a bool.
    void setPublished();
    bool isUnPublished() const;
    void setUnPublished();
};

// Follows the pattern of CSetPublishDataEvent: one type for adding and for withdrawing a comment,
// told apart by isCommented and isUnCommented. The comment has a global ID of its own beside that
// of the version it belongs to.
class CSetCommentDataEvent : public CEventView
{
public:
    explicit CSetCommentDataEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    QByteArray getCommentGlobalID() const;
    void setCommentGlobalID(const QByteArray& value);
    using CEventView::getVersionGlobalID;
    using CEventView::setVersionGlobalID;
    QByteArray getCommenterID() const;
    void setCommenterID(const QByteArray& value);
    QString getComment() const;
    void setComment(const QString& value);
    // A list returned by value; to add a user, read it, append, and pass the whole list to
    // setEmailUsers.
    QStringList getEmailUsers() const;
    void setEmailUsers(const QStringList& value);
    QDateTime getCommentTime() const;
    void setCommentTime(const QDateTime& value);
    bool isCommented() const;
    void setCommented();
    bool isUnCommented() const;
    void setUnCommented();
};

// Carries a single number and lists no file, version or time.
class CSetServerVersionCountEvent : public CEventView
{
public:
    explicit CSetServerVersionCountEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    quint32 getServerVersionCount() const;
    void setServerVersionCount(quint32 value);
};

// Describes a snapshot with its creator, size and fingerprint, and the log position and software
// versions it goes with.
class CCreateSnapshotEvent : public CEventView
{
public:
    explicit CCreateSnapshotEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getSnapshotGlobalID;
    using CEventView::setSnapshotGlobalID;
    using CEventView::getResourceGlobalID;
    using CEventView::setResourceGlobalID;
    QByteArray getSnapshotCreatorID() const;
    void setSnapshotCreatorID(const QByteArray& value);
    // Bytes, not a number: pass them on as they are, and do not compare two positions with < as if
    // they were counts.
    QByteArray getSpaceLogPosition() const;
    void setSpaceLogPosition(const QByteArray& value);
    using CEventView::getFileFingerPrint;
    using CEventView::setFileFingerPrint;
    // Text, whereas the database version below is a number; only the latter can be compared
    // directly for older or newer.
    QString getKernelVersion() const;
    void setKernelVersion(const QString& value);
    quint32 getDatabaseVersion() const;
    void setDatabaseVersion(quint32 value);
    using CEventView::getFileSize;
    using CEventView::setFileSize;
    using CEventView::getEventTime;
    using CEventView::setEventTime;
};

// Refers to a snapshot by the same global ID accessor as CCreateSnapshotEvent, with the deleter in
// place of the creator.
class CDeleteSnapshotEvent : public CEventView
{
public:
    explicit CDeleteSnapshotEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getSnapshotGlobalID;
    using CEventView::setSnapshotGlobalID;
    QByteArray getSnapshotDeleterID() const;
    void setSnapshotDeleterID(const QByteArray& value);
    using CEventView::getEventTime;
};

// Getters only: the metadata cannot be changed through this view.
class CSetSpaceMetaDataEvent : public CEventView
{
public:
    explicit CSetSpaceMetaDataEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    CMetaData getSpaceMetaData() const;
    QString getSpaceMetaDataName() const;
    QString getSpaceMetaDataValue() const;
};

// The path and name of the file in the Space are separate accessors, while the place it is
// imported from is one string.
class CImportFileVersionEvent : public CEventView
{
public:
    explicit CImportFileVersionEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFilePath;
    using CEventView::setFilePath;
    using CEventView::getFileName;
    using CEventView::setFileName;
    using CEventView::getFileGlobalID;
    using CEventView::setFileGlobalID;
    QString getImportPathAndName() const;
    void setImportPathAndName(const QString& value);
    // Read this before touching the source: true asks for the imported file to be deleted at its
    // origin.
    bool isImportFileDeleteSource() const;
    void setImportFileDeleteSource(bool value);
};

// Names the version by ID and the destination as one string. Unlike the import view it has no flag
// for deleting the source.
class CExportFileVersionEvent : public CEventView
{
public:
    explicit CExportFileVersionEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getVersionGlobalID;
    using CEventView::setVersionGlobalID;
    QString getExportPathAndName() const;
    void setExportPathAndName(const QString& value);
};

// Lists the same accessors as CFSFileModifiedEvent, so checkType is the only difference between
// the two. The create time can be set but not read here, and the folder and force flags can be
// read but not set.
class CFSFileCreatedEvent : public CEventView
{
public:
    explicit CFSFileCreatedEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFSFilePath;
    using CEventView::setFSFilePath;
    using CEventView::getFSFileName;
    using CEventView::setFSFileName;
    using CEventView::getFSFileSize;
    using CEventView::setFSFileSize;
    using CEventView::getFSFileModifyTime;
    using CEventView::setFSFileModifyTime;
    using CEventView::setFSFileCreateTime;
    using CEventView::isFSDirectory;
    using CEventView::isFSForce;
};

class CFSFileModifiedEvent : public CEventView
{
public:
    explicit CFSFileModifiedEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFSFilePath;
    using CEventView::setFSFilePath;
    using CEventView::getFSFileName;
    using CEventView::setFSFileName;
    using CEventView::getFSFileSize;
    using CEventView::setFSFileSize;
    using CEventView::getFSFileModifyTime;
    using CEventView::setFSFileModifyTime;
    using CEventView::setFSFileCreateTime;
    using CEventView::isFSDirectory;
    using CEventView::isFSForce;
};

// Adds a second path and name to what the created and modified views list. The plain accessors and
// the New ones are all strings, so keep old and new apart with care.
class CFSFileMovedEvent : public CEventView
{
public:
    explicit CFSFileMovedEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFSFilePath;
    using CEventView::setFSFilePath;
    using CEventView::getFSFileName;
    using CEventView::setFSFileName;
    using CEventView::getFSFileSize;
    using CEventView::setFSFileSize;
    using CEventView::getFSFileModifyTime;
    using CEventView::setFSFileModifyTime;
    using CEventView::setFSFileCreateTime;
    using CEventView::isFSDirectory;
    using CEventView::isFSForce;
    QString getFSFileNewPath() const;
    void setFSFileNewPath(const QString& value);
    QString getFSFileNewName() const;
    void setFSFileNewName(const QString& value);
};

// Lists no size, times or force flag, only path, name and whether it was a folder.
class CFSFileDeletedEvent : public CEventView
{
public:
    explicit CFSFileDeletedEvent(CEvent* event = nullptr)
        : CEventView(event)
    { }

    bool checkType(const CEvent* event) const override;

    using CEventView::getFSFilePath;
    using CEventView::setFSFilePath;
    using CEventView::getFSFileName;
    using CEventView::setFSFileName;
    using CEventView::isFSDirectory;
};
