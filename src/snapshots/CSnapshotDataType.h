#pragma once

#include <QObject>
#include <QString>

// Record types and record flags of snapshot data. Types 1 to 11 are written to
// snapshot files; 10001 only names the reader of folder rows; 64536 to 64539
// are the outcomes of the record reader and never the type of a written record.
class CSnapshotDataType
{
    Q_GADGET

public:
    enum SnapshotDataType {
        SDT_GlobalBegin = 0,
        SDT_AddressData = 1,
        SDT_UserData = 2,
        SDT_DeviceData = 3,
        SDT_UserMetaData = 4,
        SDT_FileData = 5,
        SDT_VersionData = 6,
        SDT_PublishedVersionData = 7,
        SDT_CommentData = 8,
        SDT_HistoryData = 9,
        SDT_SpaceData = 10,
        SDT_SpaceMetaData = 11,
        SDT_GlobalEnd = 12,
        SDT_LocalBegin = 10000,
        SDT_FileDataDirs = 10001,
        SDT_LocalEnd = 10002,
        SDT_InternalBegin = 64535,
        SDT_EndOfStream = 64536,
        SDT_Ignore = 64537,
        SDT_Upgrade = 64538,
        SDT_Corrupted = 64539,
        SDT_InternalEnd = 64540
    };
    Q_ENUM(SnapshotDataType)

    enum SnapshotDataFlag { SDF_None = 0, SDF_MayIgnore = 1 };
    Q_ENUM(SnapshotDataFlag)

    // Types 1 to 11 and 10001.
    static bool isValidSnapshotDataType(quint32 type)
    {
        return (type > SDT_GlobalBegin && type < SDT_GlobalEnd) || (type > SDT_LocalBegin && type < SDT_LocalEnd);
    }
};

// The name of a record type: "CSnapshotDataType::SnapshotDataType (Name)", or
// the name alone when `shortForm`; the number when the value has no name.
QString snapshotDataTypeToString(quint32 type, bool shortForm = false);
// The long name of a valid type or reader result; any other value gives
// "Unknown Type - (CSnapshotDataType::SnapshotDataType) N".
QString snapshotDataTypeText(quint32 type);
