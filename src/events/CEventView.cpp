/*
 * Gives named, typed access to the attributes of the event a view is bound to. Each accessor
 * checks the binding and then forwards to the event with one fixed key, so views of the same event
 * see each other's changes at once. Getters of an unbound view return an empty, zero or false
 * value and setters do nothing. A few accessors reach the event's header fields instead of an
 * attribute. Paths are converted when they are read, and sizes change from unsigned to signed.
 */
#include "events/CEventView.h"

#include "CGlobal.h"
#include "events/CEvent.h"

namespace {

// Sizes are stored unsigned and read signed; a value already held signed is
// taken as it is.
qint64 eventViewSize(const QVariant& value)
{
    // Asking for the type first returns a signed value without going through the conversion check.
    if (value.userType() == QMetaType::LongLong)
        return value.toLongLong();
    bool ok = false;
    const qint64 size = value.toLongLong(&ok);
    // A value that cannot be converted, such as an invalid variant, counts as size 0, so 0 does
    // not prove that a size was set.
    return ok ? size : 0;
}

} // namespace

// Every accessor asks first: a view bound to no event logs the assertion "c".
bool CEventView::isBound() const
{
    // The assertion does not replace the test: the callers rely on the returned value to avoid
    // using a null pointer.
    KX_ASSERT(c);
    return c != nullptr;
}

// Reads the user name attribute, which is separate from the creator's name that
// CEvent::getUserName returns from the header.
QString CEventView::getUserName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_UserName);
}

// Changes only the attribute. The name that store requires in the header has to be set on the
// event itself.
void CEventView::setUserName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_UserName, value);
}

QString CEventView::getRegServerName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_RegServerName);
}

void CEventView::setRegServerName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_RegServerName, value);
}

QString CEventView::getRegistrationEmail() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_RegistrationEmail);
}

void CEventView::setRegistrationEmail(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_RegistrationEmail, value);
}

QString CEventView::getUserPublicSecret() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_UserPublicSecret);
}

// The value 0 is also the answer of an unbound view, so it cannot be told apart from stored rights
// of 0.
quint32 CEventView::getUserRights() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_UserRights);
}

// Returns the creator ID from the event's header, not an attribute.
QByteArray CEventView::getUserGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getUserGlobalID();
}

// Comes from the header as well, and may fill the event's cached date-time on the way.
QDateTime CEventView::getEventTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getEventTime();
}

// Changes the event's own time stamp for all views and the header. The fingerprint stays the same,
// because it leaves that time out.
void CEventView::setEventTime(const QDateTime& time)
{
    if (!isBound())
        return;
    c->setEventTime(time);
}

// The stored text passes through a path object and comes back in its directory-key form, so it can
// differ from the string given to setFilePath.
QString CEventView::getFilePath() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_FilePath).toDirKey();
}

// Stores the text as given; the conversion happens on each read.
void CEventView::setFilePath(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FilePath, value);
}

// Names are returned as stored, without the path conversion that getFilePath applies.
QString CEventView::getFileName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_FileName);
}

void CEventView::setFileName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FileName, value);
}

QByteArray CEventView::getFileGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_FileGlobalID);
}

void CEventView::setFileGlobalID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_FileGlobalID, value);
}

// The version has its own key beside the file's global ID, so setting one leaves the other as it
// was.
QByteArray CEventView::getVersionGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_VersionGlobalID);
}

void CEventView::setVersionGlobalID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_VersionGlobalID, value);
}

// These are raw bytes describing the file, and not the MD5 of the event that
// CEvent::getFingerprint computes. CEvent::toString prints them in hex.
QByteArray CEventView::getFileFingerPrint() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_FileFingerPrint);
}

void CEventView::setFileFingerPrint(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_FileFingerPrint, value);
}

// An attribute of its own, which need not equal the event's creator returned by getUserGlobalID.
QByteArray CEventView::getFileCreatorID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_FileCreatorID);
}

void CEventView::setFileCreatorID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_FileCreatorID, value);
}

// Independent of the file creator's ID above; neither setter touches the other key.
QByteArray CEventView::getFileTrasherID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_FileTrasherID);
}

void CEventView::setFileTrasherID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_FileTrasherID, value);
}

QByteArray CEventView::getResourceGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_ResourceGlobalID);
}

void CEventView::setResourceGlobalID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_ResourceGlobalID, value);
}

// Separate from getEventTime: this is an attribute, while that is the time stamp in the event's
// header.
QDateTime CEventView::getFileCreateTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_FileCreateTime);
}

void CEventView::setFileCreateTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_FileCreateTime, value);
}

QDateTime CEventView::getFileTrashTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_FileTrashTime);
}

void CEventView::setFileTrashTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_FileTrashTime, value);
}

// Fetches the untyped value, because eventViewSize has to see whether it is held signed or
// unsigned.
qint64 CEventView::getFileSize() const
{
    if (!isBound())
        return 0;
    return eventViewSize(c->getValue(CEventAttributeBase::AK_FileSize));
}

// Takes an unsigned size although the getter returns a signed one: 5000 is stored as an unsigned
// 64-bit value and read back as a signed 5000.
void CEventView::setFileSize(quint64 value)
{
    if (!isBound())
        return;
    c->setULongLong(CEventAttributeBase::AK_FileSize, value);
}

quint32 CEventView::getFileAttributes() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_FileAttributes);
}

void CEventView::setFileAttributes(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_FileAttributes, value);
}

quint32 CEventView::getFilePermissions() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_FilePermissions);
}

void CEventView::setFilePermissions(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_FilePermissions, value);
}

// An unbound view answers 0, so callers that treat 0 as a version number cannot notice the missing
// event.
quint32 CEventView::getVersionNo() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_VersionNo);
}

void CEventView::setVersionNo(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_VersionNo, value);
}

// False means either that the flag is off or that the view has no event; only the logged assertion
// shows the difference.
bool CEventView::isTargetTrashed() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_TargetTrashed);
}

void CEventView::setTargetTrashed(bool value)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_TargetTrashed, value);
}

// Uses a key apart from the one of getFilePath, so one event can carry both paths. The same
// directory-key conversion applies to both.
QString CEventView::getFileNewPath() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_FileNewPath).toDirKey();
}

void CEventView::setFileNewPath(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FileNewPath, value);
}

// Converted on reading like the other paths, while the setter keeps the text unchanged.
QString CEventView::getFileDeletePath() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_FileDeletePath).toDirKey();
}

void CEventView::setFileDeletePath(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FileDeletePath, value);
}

// Also returned in directory-key form, so compare it with other converted paths and not with the
// raw text that was set.
QString CEventView::getLocalPath() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_LocalPath).toDirKey();
}

void CEventView::setLocalPath(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_LocalPath, value);
}

// Independent of the new path: setting either one does not derive or update the other.
QString CEventView::getFileNewName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_FileNewName);
}

void CEventView::setFileNewName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FileNewName, value);
}

// Has its own key beside the file name, and setting the local path does not change it.
QString CEventView::getLocalName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_LocalName);
}

void CEventView::setLocalName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_LocalName, value);
}

quint32 CEventView::getFileDeletePathCount() const
{
    if (!isBound())
        return 0;
    return c->getUInt(CEventAttributeBase::AK_FileDeletePathCount);
}

// The count is stored as given and not derived from setFileDeletePath, so the caller has to keep
// the two in step.
void CEventView::setFileDeletePathCount(quint32 value)
{
    if (!isBound())
        return;
    c->setUInt(CEventAttributeBase::AK_FileDeletePathCount, value);
}

// Kept apart from the target's flag, so all four combinations of the two can be stored.
bool CEventView::isSourceTrashed() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_SourceTrashed);
}

void CEventView::setSourceTrashed(bool value)
{
    if (!isBound())
        return;
    c->setBool(CEventAttributeBase::AK_SourceTrashed, value);
}

QByteArray CEventView::getSnapshotGlobalID() const
{
    if (!isBound())
        return QByteArray();
    return c->getByteArray(CEventAttributeBase::AK_SnapshotGlobalID);
}

void CEventView::setSnapshotGlobalID(const QByteArray& value)
{
    if (!isBound())
        return;
    c->setByteArray(CEventAttributeBase::AK_SnapshotGlobalID, value);
}

// Reads the path under its FS key, which is separate from the one behind getFilePath, and converts
// it in the same way.
QString CEventView::getFSFilePath() const
{
    if (!isBound())
        return QString();
    return c->getPath(CEventAttributeBase::AK_FS_FilePath).toDirKey();
}

void CEventView::setFSFilePath(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FS_FilePath, value);
}

QString CEventView::getFSFileName() const
{
    if (!isBound())
        return QString();
    return c->getString(CEventAttributeBase::AK_FS_FileName);
}

void CEventView::setFSFileName(const QString& value)
{
    if (!isBound())
        return;
    c->setString(CEventAttributeBase::AK_FS_FileName, value);
}

// Follows the same rule as getFileSize: a size that cannot be converted is reported as 0.
qint64 CEventView::getFSFileSize() const
{
    if (!isBound())
        return 0;
    return eventViewSize(c->getValue(CEventAttributeBase::AK_FS_FileSize));
}

// Unsigned like setFileSize, but stored under its own key, so the two sizes can differ within one
// event.
void CEventView::setFSFileSize(quint64 value)
{
    if (!isBound())
        return;
    c->setULongLong(CEventAttributeBase::AK_FS_FileSize, value);
}

QDateTime CEventView::getFSFileModifyTime() const
{
    if (!isBound())
        return QDateTime();
    return c->getDateTime(CEventAttributeBase::AK_FS_FileModifyTime);
}

void CEventView::setFSFileModifyTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, value);
}

// Written under a key of its own; the modify time is not touched and has to be set separately.
void CEventView::setFSFileCreateTime(const QDateTime& value)
{
    if (!isBound())
        return;
    c->setDateTime(CEventAttributeBase::AK_FS_FileCreateTime, value);
}

bool CEventView::isFSDirectory() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_FS_IsDirectory);
}

// The key ends the range that isExcludedFromFingerprint leaves out, so this flag has no influence
// on the event's fingerprint.
bool CEventView::isFSForce() const
{
    if (!isBound())
        return false;
    return c->getBool(CEventAttributeBase::AK_FS_Force);
}
