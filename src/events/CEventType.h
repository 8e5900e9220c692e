#pragma once

#include <QObject>
#include <QString>

// Event types, origins and record flags. Types 1 to 21 are exchanged with
// other devices, 10001 to 10006 stay on this device; 64536 to 64539 are the
// outcomes of the record reader and never the type of a written record.
class CEventType
{
    Q_GADGET

public:
    enum EventType {
        ET_GlobalBegin = 0,
        ET_JoinSpace = 1,
        ET_LeaveSpace = 2,
        ET_KickUser = 3,
        ET_InviteUser = 4,
        ET_SetUserData = 5,
        ET_NewFileVersion = 6,
        ET_CreateFileVersion = 7,
        ET_MoveFile = 8,
        ET_DeleteFileVersion = 9,
        ET_SetCurrentFileVersion = 10,
        ET_SetFileData = 11,
        ET_SetVersionData = 12,
        ET_CreateDirectory = 13,
        ET_MoveDirectory = 14,
        ET_DeleteDirectory = 15,
        ET_SetPublishData = 16,
        ET_SetCommentData = 17,
        ET_SetServerVersionCount = 18,
        ET_CreateSnapshot = 19,
        ET_DeleteSnapshot = 20,
        ET_SetSpaceMetaData = 21,
        ET_GlobalEnd = 22,
        ET_LocalBegin = 10000,
        ET_ImportFileVersion = 10001,
        ET_ExportFileVersion = 10002,
        ET_FS_FileCreated = 10003,
        ET_FS_FileModified = 10004,
        ET_FS_FileMoved = 10005,
        ET_FS_FileDeleted = 10006,
        ET_LocalEnd = 10007,
        ET_InternalBegin = 64535,
        ET_EndOfStream = 64536,
        ET_Ignore = 64537,
        ET_Upgrade = 64538,
        ET_Corrupted = 64539,
        ET_InternalEnd = 64540
    };
    Q_ENUM(EventType)

    enum EventOrigin { EO_Log = 1, EO_Api = 2, EO_Gui = 3, EO_Internal = 4 };
    Q_ENUM(EventOrigin)

    enum EventFlag { EF_None = 0, EF_MayIgnore = 1 };
    Q_ENUM(EventFlag)

    // Types 1 to 21 and 10001 to 10006.
    static bool isValidEventType(quint32 type)
    {
        return (type > ET_GlobalBegin && type < ET_GlobalEnd) || (type > ET_LocalBegin && type < ET_LocalEnd);
    }

    static QString eventTypeToString(quint32 type);
    static QString eventOriginToString(quint32 origin);
};
