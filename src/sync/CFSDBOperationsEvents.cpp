// The events that describe local changes of files and folders.
#include "sync/CFSDBOperations.h"

#include <QDateTime>

#include "CGlobal.h"
#include "core/CSpace.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"

namespace {

QByteArray deviceOf(const CSpace& space, quint32 deviceID)
{
    return space.getDeviceGlobalID(deviceID).toLatin1();
}

bool isTrashed(const CDBFile& file)
{
    return (file.getFlags() & CDBFileFlag::Trashed) != 0;
}

quint32 maskedPermissions(const CDBFile& file)
{
    return quint32(file.getPermissions()) & 0x7077u;
}

CEvent stamped(int type, quint32 spaceID, const QByteArray& groupID)
{
    CEvent event(static_cast<CEvent::EventType>(type));
    event.header.initialize(int(spaceID));
    event.header.setEventGroupGlobalID(groupID);
    return event;
}

} // namespace

CEvent CFSDBOperations::createDirectoryEvent(const CDBFile& folder, const CSpace& space, const QByteArray& groupID)
{
    CEvent event = stamped(CEvent::ET_CreateDirectory, folder.getSpaceID(), groupID);
    CCreateDirectoryEvent& view = event.createDirectory;
    view.setFilePath(folder.getPath());
    view.setFileName(folder.getName());
    view.setFileAttributes(folder.getAttributes());
    view.setFilePermissions(maskedPermissions(folder));
    view.setFileCreateTime(folder.getCreateTime());
    view.setFileCreatorID(deviceOf(space, folder.getCreatorID()));
    view.setTargetTrashed(isTrashed(folder));
    view.setFileTrashTime(folder.getTrashTime());
    if (isTrashed(folder))
        view.setFileTrasherID(deviceOf(space, folder.getTrasherID()));
    return event;
}

CEvent CFSDBOperations::createFileVersionEvent(const CDBFile& file, const CDBVersion& version,
                                               const CDBVersion& parent, const CSpace& space,
                                               const QByteArray& groupID, bool create)
{
    CEvent event = stamped(create ? CEvent::ET_CreateFileVersion : CEvent::ET_NewFileVersion, file.getSpaceID(),
                           groupID);
    CCreateFileVersionEvent& view = event.createFileVersion;
    view.setFilePath(file.getPath());
    view.setFileName(file.getName());
    view.setFileGlobalID(file.getGlobalID());
    view.setVersionGlobalID(version.getGlobalID());
    view.setParentVersionGlobalID(parent.getGlobalID());
    view.setFileSize(quint64(qMax<qint64>(0, version.getSize())));
    view.setFileFingerPrint(version.getFingerprint());
    view.setFileCreateTime(file.getCreateTime());
    view.setVersionCreateTime(version.getCreateTime());
    view.setFileTrashTime(file.getTrashTime());
    view.setFileCreatorID(deviceOf(space, file.getCreatorID()));
    if (isTrashed(file))
        view.setFileTrasherID(deviceOf(space, file.getTrasherID()));
    view.setVersionCreatorID(deviceOf(space, version.getCreatorID()));
    view.setFileAttributes(file.getAttributes());
    view.setFilePermissions(maskedPermissions(file));
    view.setFileCompressed((version.getFlags() & CDBVersionFlag::Compressed) != 0);
    view.setTargetTrashed(isTrashed(file));
    view.setResourceGlobalID(version.getResourceID());
    return event;
}

CEvent CFSDBOperations::createSetCurrentFileVersionEvent(const CDBVersion& version, const QByteArray& groupID,
                                                         const QList<CDBVersion>& conflicted)
{
    CEvent event = stamped(CEvent::ET_SetCurrentFileVersion, version.getSpaceID(), groupID);
    CSetCurrentFileVersionEvent& view = event.setCurrentFileVersion;
    view.setVersionGlobalID(version.getGlobalID());
    event.setEventTime(QDateTime::currentDateTimeUtc());
    if (!conflicted.isEmpty()) {
        QList<QByteArray> ids;
        for (const CDBVersion& v : conflicted)
            ids << v.getGlobalID();
        view.setConflictedVersionGlobalIDs(ids);
    }
    return event;
}

CEvent CFSDBOperations::createMoveEvent(const CDBFile& source, const CDBFile& target, const CSpace& space,
                                        const QByteArray& groupID)
{
    return createMoveEvent(source, target, CDBFile(), space, groupID);
}

CEvent CFSDBOperations::createMoveEvent(const CDBFile& source, const CDBFile& target, const CDBFile& trashRoot,
                                        const CSpace& space, const QByteArray& groupID)
{
    if (!source.isValid(true) || !target.isValid(true)) {
        kxPrintAssert("source.isValid() && target.isValid()", __FILE__, __LINE__);
        return CEvent(CEvent::ET_EndOfStream);
    }
    const bool folder = (target.getFlags() & CDBFileFlag::Directory) != 0;
    CEvent event = stamped(folder ? CEvent::ET_MoveDirectory : CEvent::ET_MoveFile, target.getSpaceID(), groupID);
    const bool namesDiffer = source.getName() != target.getName();
    const bool pathsDiffer = source.getPath() != target.getPath();
    if (folder) {
        CMoveDirectoryEvent& view = event.moveDirectory;
        view.setFilePath(source.getPath());
        view.setFileName(source.getName());
        view.setSourceTrashed(isTrashed(source));
        view.setTargetTrashed(isTrashed(target));
        view.setFileCreateTime(target.getCreateTime());
        view.setFileCreatorID(deviceOf(space, target.getCreatorID()));
        view.setFileAttributes(target.getAttributes());
        view.setFilePermissions(maskedPermissions(target));
        if (namesDiffer)
            view.setFileNewName(target.getName());
        if (pathsDiffer)
            view.setFileNewPath(target.getPath());
        if (isTrashed(target)) {
            view.setFileTrashTime(target.getTrashTime());
            view.setFileTrasherID(deviceOf(space, target.getTrasherID()));
        }
    } else {
        CMoveFileEvent& view = event.moveFile;
        view.setFileGlobalID(source.getGlobalID());
        view.setSourceTrashed(isTrashed(source));
        view.setTargetTrashed(isTrashed(target));
        if (namesDiffer)
            view.setFileNewName(target.getName());
        if (pathsDiffer)
            view.setFileNewPath(target.getPath());
        if (isTrashed(target)) {
            view.setFileTrashTime(target.getTrashTime());
            view.setFileTrasherID(deviceOf(space, target.getTrasherID()));
        }
    }
    if (trashRoot.isValid(true)) {
        CPath deletePath;
        int count = 0;
        if (!calculateDeletePath(source, trashRoot, deletePath, count))
            return CEvent(CEvent::ET_EndOfStream);
        if (folder) {
            event.moveDirectory.setFileDeletePath(deletePath.toDirKey());
            event.moveDirectory.setFileDeletePathCount(static_cast<quint32>(count));
        } else {
            event.moveFile.setFileDeletePath(deletePath.toDirKey());
            event.moveFile.setFileDeletePathCount(static_cast<quint32>(count));
        }
    }
    return event;
}
