#pragma once

#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

#include "CPath.h"

class CFSVolumeInfoData;

// The volume that holds a path: its mount root, drive type, file-system type
// and name, label, serial number, read-only state, total size and the free
// space available to the user. Cheap to copy; the system is read only when the
// path is set or the value refreshed. On Linux the numbers come from statvfs
// and the root and type from /proc/self/mountinfo.
class CFSVolumeInfo
{
    Q_GADGET

public:
    enum DriveType {
        UnknownDrive = 0,
        NoVolumeDrive = 1,
        RemovableDrive = 2,
        FixedDrive = 3,
        NetworkDrive = 4,
        OpticalDiskDrive = 5,
        RamDiskDrive = 6
    };
    Q_ENUM(DriveType)

    enum FsType {
        UNKNOWN = 0,
        AFS = 1,
        AFPFS = 2,
        FTP = 3,
        WEBDAV = 4,
        SMB = 5,
        CDDAFS = 6,
        CDFS = 7,
        FAT = 8,
        HFS = 9,
        HPFS = 10,
        JFS = 11,
        NFS = 12,
        NTFS = 13,
        NWFS = 14,
        UDF = 15,
        UFS = 16,
        EXT = 17,
        REISERFS = 18,
        BTRFS = 19,
        XFS = 20,
        EncFS = 21
    };
    Q_ENUM(FsType)

    CFSVolumeInfo();
    explicit CFSVolumeInfo(const CPath& path);
    CFSVolumeInfo(const CFSVolumeInfo& other);
    CFSVolumeInfo& operator=(const CFSVolumeInfo& other);
    ~CFSVolumeInfo();

    // Any entry on the volume; the root itself reads nothing again.
    void setPath(const CPath& path);
    bool refresh();
    bool isValid() const;

    CPath getRootPath() const;
    DriveType getDriveType() const;
    FsType getFsType() const;
    qint64 getTotalSize() const;
    qint64 getFreeSize() const;
    quint32 getSerialNumber() const;
    QString getVolumeName() const;
    QString getFileSystemName() const;
    bool isReadOnly() const;

    // Empty when the path is refused (see CFSHelper::checkPath) or lies on no
    // known mount; the value made from such a path is not valid.
    static CPath getRootPathByPath(const CPath& path);
    static FsType getFsTypeByPath(const CPath& path, bool* ok);
    // The type of the volume of an open file descriptor.
    static FsType getFsTypeByHandle(int fd, bool* ok);

    static DriveType toDriveType(int type);
    // From the upper-case name of the file system ("EXT4", "VFAT", "NFS4", ...).
    static FsType fsTypeFromName(const QString& upperName);

private:
    QSharedDataPointer<CFSVolumeInfoData> d;
};

Q_DECLARE_METATYPE(CFSVolumeInfo)
