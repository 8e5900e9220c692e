// Which history row an event gives, and the entry operations that make rows
// for local changes, imports, outgoing and incoming events and invitations.
#include <QStringList>

#include "CGlobal.h"
#include "CTimeUtil.h"
#include "CUtil.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/ILoginDataHook.h"
#include "events/CEvent.h"

namespace {
// U+2794, heavy wide-headed rightwards arrow: old and new name of a move.
const QChar kHistoryMoveArrow(0x2794);

// Each start time taken from an event passes through here, so rows hold it as milliseconds in a
// double. Callers pass a plain 0 where they have no time to give.
double historyEntryTime(const QDateTime& time)
{
    return dateTimeToMSecsDouble(time);
}

// With keep set, an unchanged subject gives an empty string. Without it the text is built anyway,
// so "docs/a" moved onto itself reads as the same name on both sides of the arrow.
QString historyMoveSubject(const QString& oldSubject, const QString& newSubject, bool keep)
{
    if (newSubject == oldSubject && keep)
        return QString();
    // The three-argument arg() fills the places in one pass, so a file name that itself contains
    // "%2" is left as it is. Chained arg() calls would replace it.
    return QStringLiteral("%1 %2 %3").arg(oldSubject, QString(kHistoryMoveArrow), newSubject);
}

// The local path or name of an event: the caller's value, else the event's.
QString historyLocalValue(const QString& given, const QString& fromEvent)
{
    return given.isEmpty() ? fromEvent : given;
}

// The event's local path or name, else the caller's.
QString historyEventValue(const QString& fromEvent, const QString& given)
{
    // Version deletions, current-version changes and file data use this order, while file moves
    // use historyLocalValue. The same caller values may therefore win for a move and be ignored
    // for a deletion.
    return fromEvent.isEmpty() ? given : fromEvent;
}

// Picks the code and the subject of a file move. Path "docs", name "a.txt" and new path "old" give
// H_E_FILE_MOVED with "docs/a.txt" before the arrow and "old/a.txt" after it; new name "b.txt"
// without a new path gives H_E_FILE_NAME_CHANGED and "docs/b.txt" after it.
int historyDescribeFileMove(
    const CEvent& event, bool keep, const QString& pathArg, const QString& nameArg, QString* subject)
{
    const CMoveFileEvent& move = event.moveFile;
    const QString path = historyLocalValue(pathArg, move.getLocalPath());
    const QString name = historyLocalValue(nameArg, move.getLocalName());
    const QByteArray fileGlobalID = move.getFileGlobalID();
    // The file's global ID stands in as the subject when neither the caller nor the event knows a
    // path or name.
    const QString oldSubject = CHistory::joinPathAndName(path, name, fileGlobalID, false);
    int code = History::H_E_FILE_NAME_CHANGED;
    QString newSubject = oldSubject;
    const QString newPath = move.getFileNewPath();
    const QString newName = move.getFileNewName();
    // The new path decides first, and the new name is looked at only when there is no new path.
    // With neither, both subjects stay equal and the code stays H_E_FILE_NAME_CHANGED.
    if (!newPath.isEmpty()) {
        code = History::H_E_FILE_MOVED;
        newSubject = CHistory::joinPathAndName(newPath, name, fileGlobalID, false);
    } else if (!newName.isEmpty()) {
        newSubject = CHistory::joinPathAndName(path, newName, fileGlobalID, false);
    }
    const bool sourceTrashed = move.isSourceTrashed();
    const bool targetTrashed = move.isTargetTrashed();
    // Only a change of the trash state overrides the code chosen above. If both flags are set or
    // both are clear, the event stays an ordinary move or rename. A restored file is shown at its
    // new place, a trashed one at its old place, and keep plays no part in either.
    if (sourceTrashed && !targetTrashed) {
        *subject = newSubject;
        return History::H_E_FILE_RESTORED;
    }
    if (!sourceTrashed && targetTrashed) {
        *subject = oldSubject;
        return History::H_E_FILE_TRASHED;
    }
    *subject = historyMoveSubject(oldSubject, newSubject, keep);
    return code;
}

// Works like the file move, but takes no path or name from the caller and has no ID to fall back
// on, so missing parts show as "...". Path "docs", name "img" and new name "pics" give "docs/img/"
// before the arrow and "docs/pics/" after it.
int historyDescribeDirectoryMove(const CEvent& event, bool keep, QString* subject)
{
    const CMoveDirectoryEvent& move = event.moveDirectory;
    const QString path = move.getFilePath();
    const QString name = move.getFileName();
    const QString oldSubject = CHistory::joinPathAndName(path, name, QByteArray(), true);
    const QString newPath = move.getFileNewPath();
    int code = History::H_E_DIRECTORY_NAME_CHANGED;
    QString newSubject;
    if (newPath.isEmpty()) {
        newSubject = CHistory::joinPathAndName(path, move.getFileNewName(), QByteArray(), true);
    } else {
        code = History::H_E_DIRECTORY_MOVED;
        newSubject = CHistory::joinPathAndName(newPath, name, QByteArray(), true);
    }
    const bool sourceTrashed = move.isSourceTrashed();
    const bool targetTrashed = move.isTargetTrashed();
    // The trash codes win over the moved and renamed codes, and their subject is a single path
    // without an arrow.
    if (sourceTrashed && !targetTrashed) {
        *subject = oldSubject;
        return History::H_E_DIRECTORY_RESTORED;
    }
    if (!sourceTrashed && targetTrashed) {
        *subject = oldSubject;
        return History::H_E_DIRECTORY_TRASHED;
    }
    *subject = historyMoveSubject(oldSubject, newSubject, keep);
    return code;
}

// Version number 0 counts as none and leaves the details untouched, so no "VersionNo" entry with 0
// appears.
void historySetVersionNo(QString* details, quint32 versionNo)
{
    if (versionNo != 0)
        CHistory::setDetailsValue(*details, QStringLiteral("VersionNo"), QString::number(versionNo));
}

// Stores the row's ID in the event; the ID is a local attribute of the
// event that the later stages use to find the row again.
void historyStoreID(const CEvent& event, quint32 historyID)
{
    // The cast lets addOutgoingEvent take a const event and still hand back the row's ID. The
    // event object itself must not be defined const, because writing to such an object is
    // undefined in C++.
    const_cast<CEvent&>(event).header.setHistoryID(historyID);
}

QString historySpaceName(quint32 spaceID)
{
    // The shared pointer keeps the space alive while its name is read. An unknown space gives an
    // empty name, so the row is still written.
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    return space ? space->getSpaceName() : QString();
}
} // namespace

// Builds the subject text of a row. "docs" and "a.txt" give "docs/a.txt"; an empty path gives
// ".../a.txt", and an empty name gives "docs/...". Directories also end in a slash, which tells
// them from files in the subject.
QString CHistory::joinPathAndName(
    const QString& pathArg, const QString& nameArg, const QByteArray& fallback, bool isDirectory)
{
    QString path = pathArg;
    QString name = nameArg;
    if (path.isEmpty()) {
        // The fallback replaces the whole subject, and only when both parts are empty. With one
        // part known, that part and "..." say more than an ID.
        if (name.isEmpty() && !fallback.isEmpty())
            return QString::fromLatin1(fallback);
        path = QStringLiteral("...");
    }
    if (name.isEmpty())
        name = QStringLiteral("...");
    QString subject = path;
    CUtil::ensureTrailingSlash(subject);
    subject += name;
    if (isDirectory)
        CUtil::ensureTrailingSlash(subject);
    return subject;
}

// Turns an event into a history code and fills the subject, details, user and start time of its
// row. The keep flag matters only for moves. The caller's path and name are used for file moves,
// version deletions, current-version changes and file data; other types ignore them.
int CHistory::describeEvent(const CEvent& event, bool keep, const QString& path, const QString& name, QString* subject,
    QString* details, QString* userName, double* startTime)
{
    QString localSubject;
    QString localDetails;
    QString localUser;
    double localStart = 0;
    // Each output pointer may be null; its value then goes into a local that is dropped, so the
    // cases below can write without checks. Details are not cleared here, so callers pass an empty
    // string.
    QString& s = subject ? *subject : localSubject;
    QString& d = details ? *details : localDetails;
    QString& u = userName ? *userName : localUser;
    double& t = startTime ? *startTime : localStart;

    // Set before the switch, so the user name is filled even for H_E_UNKNOWN, while the other
    // outputs are then left as they were.
    u = event.header.getUserName();
    switch (event.getEventType()) {
    case CEventType::ET_JoinSpace:
        t = historyEntryTime(event.joinSpace.getEventTime());
        s = event.joinSpace.getUserName();
        return History::H_E_USER_JOINED;
    case CEventType::ET_LeaveSpace:
        t = historyEntryTime(event.leaveSpace.getEventTime());
        s = event.header.getUserName();
        return History::H_E_USER_LEFT;
    case CEventType::ET_KickUser: {
        t = historyEntryTime(event.kickUser.getEventTime());
        const QString kicked = event.kickUser.getUserName();
        // Someone without a user name is known only by the registration email, which becomes the
        // subject under a code of its own. Invitations below follow the same rule.
        if (kicked.isEmpty()) {
            s = event.kickUser.getRegistrationEmail();
            return History::H_E_USER_KICKED_BY_EMAIL;
        }
        s = kicked;
        return History::H_E_USER_KICKED;
    }
    case CEventType::ET_InviteUser: {
        t = historyEntryTime(event.inviteUser.getEventTime());
        const QString invitee = event.inviteUser.getUserName();
        if (invitee.isEmpty()) {
            s = event.inviteUser.getRegistrationEmail();
            return History::H_E_USER_INVITED_BY_EMAIL;
        }
        s = invitee;
        const QString sender = event.header.getUserName();
        // A self-invitation needs the sender to be both the local user and the invitee. Another
        // user's invitation to himself is therefore a plain H_E_USER_INVITED here.
        if (sender == LoginData::userName() && sender == invitee)
            return History::H_E_USER_INVITED_SELF;
        return History::H_E_USER_INVITED;
    }
    case CEventType::ET_NewFileVersion:
        t = historyEntryTime(event.createFileVersion.getFileCreateTime());
        s = joinPathAndName(
            event.createFileVersion.getFilePath(), event.createFileVersion.getFileName(), QByteArray(), false);
        // Both version types read the same createFileVersion view, but only a further version
        // records its number in the details; a created file does not.
        historySetVersionNo(&d, event.createFileVersion.getVersionNo());
        return History::H_E_NEW_VERSION;
    case CEventType::ET_CreateFileVersion:
        t = historyEntryTime(event.createFileVersion.getFileCreateTime());
        s = joinPathAndName(
            event.createFileVersion.getFilePath(), event.createFileVersion.getFileName(), QByteArray(), false);
        return History::H_E_FILE_CREATED;
    case CEventType::ET_MoveFile:
        t = historyEntryTime(event.moveFile.getEventTime());
        return historyDescribeFileMove(event, keep, path, name, &s);
    case CEventType::ET_DeleteFileVersion: {
        const CDeleteFileVersionEvent& view = event.deleteFileVersion;
        t = historyEntryTime(view.getVersionDeleteTime());
        s = joinPathAndName(historyEventValue(view.getLocalPath(), path), historyEventValue(view.getLocalName(), name),
            view.getVersionGlobalID(), false);
        historySetVersionNo(&d, view.getVersionNo());
        return History::H_E_VERSION_DELETED;
    }
    case CEventType::ET_SetCurrentFileVersion: {
        const CSetCurrentFileVersionEvent& view = event.setCurrentFileVersion;
        t = historyEntryTime(view.getEventTime());
        s = joinPathAndName(historyEventValue(view.getLocalPath(), path), historyEventValue(view.getLocalName(), name),
            view.getVersionGlobalID(), false);
        historySetVersionNo(&d, view.getVersionNo());
        const QList<quint32> conflicted = view.getConflictedVersionNos();
        // Version numbers 2 and 5 are stored as "2, 5" in one details value. An empty list adds no
        // entry.
        if (!conflicted.isEmpty()) {
            QStringList numbers;
            for (quint32 number : conflicted)
                numbers.append(QString::number(number));
            setDetailsValue(d, QStringLiteral("ConflictedVersionNos"), numbers.join(QStringLiteral(", ")));
        }
        return History::H_E_CURRENT_VERSION_SET;
    }
    case CEventType::ET_SetFileData: {
        const CSetFileDataEvent& view = event.setFileData;
        t = historyEntryTime(event.header.getEventTime());
        s = joinPathAndName(historyEventValue(view.getLocalPath(), path), historyEventValue(view.getLocalName(), name),
            view.getFileGlobalID(), false);
        return History::H_E_FILE_DATA_SET;
    }
    case CEventType::ET_CreateDirectory:
        t = historyEntryTime(event.header.getEventTime());
        s = joinPathAndName(
            event.createDirectory.getFilePath(), event.createDirectory.getFileName(), QByteArray(), true);
        return History::H_E_DIRECTORY_CREATED;
    case CEventType::ET_MoveDirectory:
        t = historyEntryTime(event.moveDirectory.getEventTime());
        return historyDescribeDirectoryMove(event, keep, &s);
    case CEventType::ET_DeleteDirectory:
        t = historyEntryTime(event.header.getEventTime());
        s = joinPathAndName(
            event.deleteDirectory.getFilePath(), event.deleteDirectory.getFileName(), QByteArray(), true);
        return History::H_E_DIRECTORY_DELETED;
    // Callers take this code as a sign to write no row, not as a failure.
    default: return History::H_E_UNKNOWN;
    }
}

// Records a local file system change. Event types other than created and modified return true
// without a row, so false means only that writing the row failed.
bool CHistory::addFSEvent(CSpace& space, CEvent& event)
{
    int code = 0;
    if (event.getEventType() == CEventType::ET_FS_FileCreated)
        code = History::H_E_FILE_CREATED;
    else if (event.getEventType() == CEventType::ET_FS_FileModified)
        code = History::H_E_NEW_VERSION;
    else
        return true;
    const CFSFileCreatedEvent& view = event.fsFileCreated;
    bool isDirectory = false;
    // A missing or unconvertible flag is reported, and the entry is then treated as a file, so its
    // subject gets no trailing slash.
    const QVariant flag = event.getValue(CEventAttributeBase::AK_FS_IsDirectory);
    if (flag.isValid() && flag.canConvert<bool>()) {
        isDirectory = flag.toBool();
    } else {
        kxPrintAssert("ok", __FILE__, __LINE__);
    }
    const QString subject = joinPathAndName(view.getFSFilePath(), view.getFSFileName(), QByteArray(), isDirectory);
    quint32 id = 0;
    if (!addHistoryEvent(space.getSpaceID(), History::H_GUI, code, History::H_S_NEW, view.getFSFileSize(), QByteArray(),
            space.getSpaceName(), LoginData::userName(), subject, QString(), 0, 0, &id,
            historyEntryTime(view.getFSFileModifyTime())))
        return false;
    // Set only after the row was written, so the event never carries the ID of a row that failed.
    event.header.setHistoryID(id);
    return true;
}

// The caller supplies the history code, since describeEvent has no case for imports. Code 0 means
// that no row is wanted, and this counts as success.
bool CHistory::addImportEvent(CSpace& space, CEvent& event, int eventCode)
{
    if (event.getEventType() != CEventType::ET_ImportFileVersion || eventCode == 0)
        return true;
    const QString subject = joinPathAndName(
        event.importFileVersion.getFilePath(), event.importFileVersion.getFileName(), QByteArray(), false);
    quint32 id = 0;
    // Import rows are written with size 0, no resource ID and start time 0.
    if (!addHistoryEvent(space.getSpaceID(), History::H_GUI, eventCode, History::H_S_NEW, 0, QByteArray(),
            space.getSpaceName(), LoginData::userName(), subject, QString(), 0, 0, &id, 0))
        return false;
    event.header.setHistoryID(id);
    return true;
}

// Moves an existing row on to its queued status, or writes a new one if there is none. The first
// switch collects the transfer values, setHistoryTransfer tries the known row, and describeEvent
// supplies the texts only when a new row is needed.
bool CHistory::addOutgoingEvent(CSpace& space, const CEvent& event, quint32 historyIDArg, quint32 fileID,
    quint32 versionID, const QString& localPath, const QString& localName)
{
    quint32 historyID = historyIDArg;
    // The caller's ID wins over the one stored in the event; 0 from both means that no row is
    // known yet.
    if (historyID == 0)
        historyID = event.getUInt(CEventAttributeBase::AK_HistoryID);
    int status = History::H_S_UPLOAD_QUEUED;
    qint64 size = 0;
    QByteArray resourceID;
    double startTime = 0;
    switch (event.getEventType()) {
    case CEventType::ET_JoinSpace:
    case CEventType::ET_LeaveSpace:
    case CEventType::ET_KickUser:
        // Joining, leaving and kicking expect no earlier row. Their startTime stays 0 here, but a
        // new row still gets a real time, because it uses describedStart.
        status = History::H_S_MEMBER_QUEUED;
        if (historyID != 0)
            kxPrintAssert("history_id == 0", __FILE__, __LINE__);
        break;
    case CEventType::ET_InviteUser:
        status = History::H_S_MEMBER_QUEUED;
        startTime = historyEntryTime(event.inviteUser.getEventTime());
        // An invitation is expected to have its row already, as addInvitation writes one before
        // the event goes out. Without an ID, the code below still adds a row.
        if (historyID == 0)
            kxPrintAssert("history_id != 0", __FILE__, __LINE__);
        break;
    case CEventType::ET_NewFileVersion:
    case CEventType::ET_CreateFileVersion:
        startTime = historyEntryTime(event.createFileVersion.getFileCreateTime());
        size = event.createFileVersion.getFileSize();
        resourceID = event.createFileVersion.getResourceGlobalID();
        break;
    case CEventType::ET_MoveFile:
        startTime = historyEntryTime(event.moveFile.getEventTime());
        // Size stays 0 for changes other than new versions, and the event group's ID is stored in
        // place of a resource ID.
        resourceID = event.header.getEventGroupGlobalID();
        break;
    case CEventType::ET_DeleteFileVersion:
        startTime = historyEntryTime(event.deleteFileVersion.getVersionDeleteTime());
        resourceID = event.header.getEventGroupGlobalID();
        break;
    case CEventType::ET_SetFileData:
    case CEventType::ET_CreateDirectory:
    case CEventType::ET_DeleteDirectory:
        startTime = historyEntryTime(event.header.getEventTime());
        resourceID = event.header.getEventGroupGlobalID();
        break;
    case CEventType::ET_MoveDirectory:
        startTime = historyEntryTime(event.moveDirectory.getEventTime());
        resourceID = event.header.getEventGroupGlobalID();
        break;
    case CEventType::ET_SetCurrentFileVersion:
        startTime = historyEntryTime(event.setCurrentFileVersion.getEventTime());
        resourceID = event.setCurrentFileVersion.getVersionGlobalID();
        break;
    default:
        if (historyID != 0)
            kxPrintAssert("history_id == 0", __FILE__, __LINE__);
        return true;
    }
    // An ID alone does not prove that the row still exists. If it is not found, control goes on to
    // write a new row, whose ID then replaces the old one in the event.
    if (historyID != 0) {
        bool found = false;
        if (!setHistoryTransfer(historyID, status, size, resourceID, fileID, versionID, startTime, &found))
            return false;
        if (found) {
            historyStoreID(event, historyID);
            return true;
        }
    }
    QString subject;
    QString details;
    QString userName;
    double describedStart = 0;
    const int code = describeEvent(event, false, localPath, localName, &subject, &details, &userName, &describedStart);
    // The types that pass the first switch all have a case in describeEvent. A type added to only
    // one of the two switches ends up without a row, but still returns true.
    if (code == History::H_E_UNKNOWN)
        return true;
    quint32 id = 0;
    if (!addHistoryEvent(space.getSpaceID(), History::H_GUI, code, status, size, resourceID, space.getSpaceName(),
            userName, subject, details, fileID, versionID, &id, describedStart))
        return false;
    historyStoreID(event, id);
    return true;
}

// Confirms the row of an event that this device sent itself, or adds a row for one that came from
// elsewhere. Types outside the ranges below return true without a row.
bool CHistory::addIncomingEvent(CSpace& space, CEvent& event)
{
    const quint32 historyID = event.getUInt(CEventAttributeBase::AK_HistoryID);
    const quint32 fileID = event.getUInt(CEventAttributeBase::AK_FileID);
    const quint32 versionID = event.getUInt(CEventAttributeBase::AK_VersionID);
    const quint32 type = event.getEventType();
    // A device whose global ID is not known here owns no event.
    const QByteArray localDevice = space.getLocalDeviceGlobalID().toLatin1();
    // All three conditions are needed: a history ID is a local number, so it may only be used on a
    // row here when the event carries this device's ID.
    const bool own = historyID != 0 && !localDevice.isEmpty() && event.header.getUserGlobalID() == localDevice;
    int status = 0;
    qint64 size = 0;
    QByteArray resourceID;
    if (own) {
        // The range tests depend on the numeric order of CEventType. A new type placed between two
        // bounds joins that group without any change here.
        if (type >= CEventType::ET_JoinSpace && type <= CEventType::ET_InviteUser)
            status = History::H_S_MEMBER_CONFIRMED;
        else if ((type >= CEventType::ET_NewFileVersion && type <= CEventType::ET_SetFileData)
            || (type >= CEventType::ET_CreateDirectory && type <= CEventType::ET_DeleteDirectory))
            status = History::H_S_CONFIRMED;
        else
            return true;
        bool found = false;
        if (!updateHistoryEvent(historyID, status, fileID, versionID, QString(), QString(), true, &found))
            return false;
        // If the own row is gone, the shared code below adds it again with the confirmed status,
        // size 0 and no resource ID.
        if (found)
            return true;
    } else {
        // The ID another device gave its row means nothing here.
        event.header.setHistoryID(0);
        if (type >= CEventType::ET_JoinSpace && type <= CEventType::ET_InviteUser) {
            status = History::H_S_MEMBER_RECEIVED;
        } else if (type == CEventType::ET_NewFileVersion || type == CEventType::ET_CreateFileVersion) {
            // Only version events bring a file size and a resource ID of their own; the ranges
            // below store the event group's ID instead.
            status = History::H_S_RECEIVED;
            size = event.createFileVersion.getFileSize();
            resourceID = event.createFileVersion.getResourceGlobalID();
        } else if ((type >= CEventType::ET_MoveFile && type <= CEventType::ET_SetFileData)
            || (type >= CEventType::ET_CreateDirectory && type <= CEventType::ET_DeleteDirectory)) {
            status = History::H_S_RECEIVED;
            resourceID = event.header.getEventGroupGlobalID();
        } else {
            return true;
        }
    }
    QString subject;
    QString details;
    QString userName;
    double startTime = 0;
    const int code = describeEvent(event, false, QString(), QString(), &subject, &details, &userName, &startTime);
    // Also catches types that lie inside the numeric ranges above but have no case in
    // describeEvent.
    if (code == History::H_E_UNKNOWN)
        return true;
    quint32 id = 0;
    // These rows get the origin H_LOG, while the rows made for local actions get H_GUI.
    if (!addHistoryEvent(space.getSpaceID(), History::H_LOG, code, status, size, resourceID, space.getSpaceName(),
            userName, subject, details, fileID, versionID, &id, startTime))
        return false;
    event.header.setHistoryID(id);
    return true;
}

// Writes the row before the invitation event exists, with status H_S_SENDING. The caller must pass
// the ID from historyID on to addOutgoingEvent, which then updates this row instead of adding a
// second one.
bool CHistory::addInvitation(
    quint32 spaceID, bool byEmail, const QString& invitee, quint32* historyID, double startTime)
{
    const QString localUser = LoginData::userName();
    int code = History::H_E_USER_INVITED;
    // The email case is tested first, because the invitee is then an address and comparing it with
    // the local user name would say nothing.
    if (byEmail)
        code = History::H_E_USER_INVITED_BY_EMAIL;
    else if (invitee == localUser)
        code = History::H_E_USER_INVITED_SELF;
    return addHistoryEvent(spaceID, History::H_GUI, code, History::H_S_SENDING, 0, QByteArray(),
        historySpaceName(spaceID), localUser, invitee, QString(), 0, 0, historyID, startTime);
}
