/*
 * Finds the mounted volume that holds a path and reports its type, label, sizes and serial number.
 * A path is first resolved to an existing canonical one, then matched against the mount points in
 * /proc/self/mountinfo; the result is the root path kept in the data block. refresh() fills the
 * rest from two sources: the mount entry gives the file system, label and drive type, and statvfs
 * gives the sizes, read-only flag and serial. The getters only return what the last refresh
 * stored. The static look-ups by path or descriptor read the mount table afresh and leave any
 * object alone.
 */
#include "CFSVolumeInfo.h"

#include <cerrno>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSharedData>

#include "CFSHelper.h"
#include "CGlobal.h"

// The defaults mean "not known", with -1 for the sizes so that a full volume (0 free) can be told
// apart. refresh() puts the same values back before it asks again, so a new field needs its
// default in both places.
class CFSVolumeInfoData : public QSharedData
{
public:
    CFSVolumeInfo::DriveType m_DriveType = CFSVolumeInfo::UnknownDrive;
    CFSVolumeInfo::FsType m_FsType = CFSVolumeInfo::UNKNOWN;
    qint64 m_TotalSize = -1;
    qint64 m_FreeSize = -1;
    quint32 m_SerialNumber = 0;
    QString m_VolumeName;
    QString m_FileSystemName;
    CPath m_RootPath;
    bool m_ReadOnly = false;
};

namespace {

struct CFSMountEntry
{
    quint32 major = 0;
    quint32 minor = 0;
    QString mountPoint;
    QString fsType;
    QString source;
};

// Undoes the octal escapes (\040 for a blank and so on) of mountinfo fields.
QString volumeUnescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // Takes a backslash only with three characters after it that read as an octal byte:
        // my\040disk gives 32, a blank, and becomes "my disk". Anything else is copied unchanged.
        // The work is done on bytes, and the name is decoded once at the end.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && value >= 0 && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QFile::decodeName(out);
}

// The mounts of this process, in mount order; false when they cannot be read.
bool volumeReadMounts(QList<CFSMountEntry>* mounts)
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // Callers read errno when this returns false and take ENOENT if it is still 0, so an older
    // error must not linger.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // /proc files report no size: read until the end.
    const QByteArray all = file.readAll();
    const QList<QByteArray> lines = all.split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        // The number of optional fields before the "-" varies, so type and source are counted from
        // it. In "25 1 8:2 / /home rw - ext4 /dev/sda2 rw" it is field 6, the type field 7 and the
        // source field 8. The empty piece after the last newline fails the size test.
        const int separator = fields.indexOf("-");
        if (fields.size() < 5 || separator < 6 || separator + 2 >= fields.size())
            continue;
        CFSMountEntry entry;
        const QList<QByteArray> device = fields.at(2).split(':');
        if (device.size() == 2) {
            entry.major = device.at(0).toUInt();
            entry.minor = device.at(1).toUInt();
        }
        entry.mountPoint = volumeUnescapeMountField(fields.at(4));
        entry.fsType = volumeUnescapeMountField(fields.at(separator + 1));
        entry.source = volumeUnescapeMountField(fields.at(separator + 2));
        mounts->append(entry);
    }
    return !mounts->isEmpty();
}

// The nearest existing entry at or above the path, resolved through links.
QString volumeExistingCanonical(const CPath& path)
{
    CPath probe(CFSHelper::nativeAbsoluteFilePath(path));
    for (;;) {
        // An empty result means that the name does not exist, which drives the climb. For
        // /mnt/usb/new/a.txt with only /mnt/usb present, the third probe gives the answer.
        const QString canonical = QFileInfo(probe.toString()).canonicalFilePath();
        if (!canonical.isEmpty())
            return canonical;
        if (!probe.hasParent())
            return QString();
        probe = probe.parent();
    }
}

// The added slash keeps /mnt/usb2 from counting as under /mnt/usb. The root needs its own case,
// since adding a slash to it would give "//".
bool volumeIsUnder(const QString& path, const QString& mountPoint)
{
    if (mountPoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

// The mount whose root is exactly this folder (the last one mounted there).
bool volumeFindMount(const QString& mountPoint, CFSMountEntry* found)
{
    QList<CFSMountEntry> mounts;
    if (!volumeReadMounts(&mounts))
        return false;
    bool any = false;
    for (const CFSMountEntry& entry : mounts) {
        if (entry.mountPoint == mountPoint) {
            *found = entry;
            any = true;
        }
    }
    return any;
}

// Expects the name in upper case and compares it whole, so a FUSE type must be listed with its
// prefix.
bool volumeIsNetworkType(const QString& upper)
{
    static const char* const kNetwork[] = {"NFS", "NFS4", "CIFS", "SMB3", "SMBFS", "AFS", "CEPH", "GLUSTERFS",
        "FUSE.SSHFS", "DAVFS", "9P", "FUSE.DAVFS2", "FUSE.CURLFTPFS", "FUSE.AFPFS", "FUSE.GLUSTERFS"};
    for (const char* name : kNetwork) {
        if (upper == QLatin1String(name))
            return true;
    }
    return false;
}

// Fixed or removable, from the block device behind the mount.
CFSVolumeInfo::DriveType volumeBlockDriveType(const QString& source)
{
    // Resolving links turns a name such as /dev/mapper/x into the kernel's own, the one
    // /sys/class/block uses. Sources that are no device, such as "overlay", count as fixed.
    const QString device = QFileInfo(source).canonicalFilePath();
    if (device.isEmpty() || !device.startsWith(QLatin1String("/dev/")))
        return CFSVolumeInfo::FixedDrive;
    QString block = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(device).fileName()).canonicalFilePath();
    if (block.isEmpty())
        return CFSVolumeInfo::FixedDrive;
    // A partition's folder lies inside that of its disk (.../sda/sda1), and the removable flag is
    // kept with the disk.
    if (QFile::exists(block + QLatin1String("/partition")))
        block = QFileInfo(block).absolutePath(); // the disk that holds the partition
    QFile removable(block + QLatin1String("/removable"));
    if (removable.open(QIODevice::ReadOnly) && removable.readAll().trimmed() == "1")
        return CFSVolumeInfo::RemovableDrive;
    return CFSVolumeInfo::FixedDrive;
}

// The type name is judged first, because network and memory mounts have no block device to ask.
// UDF is optical only on a /dev/sr device; on a USB stick the removable flag decides.
CFSVolumeInfo::DriveType volumeDriveType(const CFSMountEntry& mount)
{
    const QString upper = mount.fsType.toUpper();
    if (volumeIsNetworkType(upper))
        return CFSVolumeInfo::NetworkDrive;
    if (upper == QLatin1String("TMPFS") || upper == QLatin1String("RAMFS"))
        return CFSVolumeInfo::RamDiskDrive;
    if (upper == QLatin1String("ISO9660")
        || (upper == QLatin1String("UDF") && mount.source.startsWith(QLatin1String("/dev/sr"))))
        return CFSVolumeInfo::OpticalDiskDrive;
    return volumeBlockDriveType(mount.source);
}

// The label of the block device, from the links in /dev/disk/by-label.
QString volumeLabel(const QString& source)
{
    const QString device = QFileInfo(source).canonicalFilePath();
    if (device.isEmpty() || !device.startsWith(QLatin1String("/dev/")))
        return QString();
    QDirIterator it(QStringLiteral("/dev/disk/by-label"), QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString link = it.next();
        if (QFileInfo(link).canonicalFilePath() == device) {
            // udev writes unsafe characters as \xHH.
            const QByteArray name = QFile::encodeName(it.fileName());
            QByteArray out;
            for (int i = 0; i < name.size(); ++i) {
                // Both hex digits must be present: My\x20Disk gives 0x20 and becomes "My Disk". An
                // incomplete or invalid sequence stays as it is.
                if (name.at(i) == '\\' && i + 3 < name.size() && name.at(i + 1) == 'x') {
                    bool ok = false;
                    const int value = name.mid(i + 2, 2).toInt(&ok, 16);
                    if (ok) {
                        out.append(char(value));
                        i += 3;
                        continue;
                    }
                }
                out.append(name.at(i));
            }
            return QString::fromUtf8(out);
        }
    }
    return QString();
}

// root must be a mount point itself, as getRootPathByPath() returns it; a folder further down
// finds no entry and fails. The data is written only after the mount is found.
bool volumeGetVolumeInfo(const CPath& root, CFSVolumeInfoData* data)
{
    CFSMountEntry mount;
    errno = 0;
    if (!volumeFindMount(root.toString(), &mount)) {
        const int code = errno ? errno : ENOENT;
        LOG_CRITICAL << "getVolumeInfo" << qt_error_string(code) << root;
        return false;
    }
    data->m_FileSystemName = mount.fsType.toUpper();
    data->m_FsType = CFSVolumeInfo::fsTypeFromName(data->m_FileSystemName);
    data->m_VolumeName = volumeLabel(mount.source);
    data->m_DriveType = volumeDriveType(mount);
    return true;
}

bool volumeGetDiskSpaceInfo(const CPath& root, CFSVolumeInfoData* data)
{
    struct statvfs sv;
    const QByteArray native = QFile::encodeName(root.toString());
    errno = 0;
    if (::statvfs(native.constData(), &sv) != 0) {
        const int code = errno;
        LOG_CRITICAL << "getDiskSpaceInfo" << qt_error_string(code) << root;
        data->m_TotalSize = -1;
        data->m_FreeSize = -1;
        return false;
    }
    // f_blocks counts units of f_frsize: 1000 blocks of 4096 bytes make 4096000. Widening both
    // factors first keeps the product in 64 bits.
    data->m_TotalSize = qint64(sv.f_blocks) * qint64(sv.f_frsize);
    // f_bavail leaves out the blocks reserved for privileged users, so free and used space need
    // not add up to the total.
    data->m_FreeSize = qint64(sv.f_bavail) * qint64(sv.f_frsize);
    data->m_ReadOnly = (sv.f_flag & ST_RDONLY) != 0;
    const quint64 fsid = quint64(sv.f_fsid);
    // Folds both halves into 32 bits: 0x0000000A00000003 gives 0x3 ^ 0xA = 0x9. An id of zero, or
    // one with equal halves, folds to 0, and the device number is used instead. That number may
    // differ from one mount to the next.
    quint32 serial = quint32(fsid ^ (fsid >> 32));
    if (serial == 0) {
        struct stat st;
        if (::stat(native.constData(), &st) == 0)
            serial = quint32(st.st_dev ^ (quint64(st.st_dev) >> 32));
    }
    data->m_SerialNumber = serial;
    return true;
}

} // namespace

CFSVolumeInfo::CFSVolumeInfo()
    : d(new CFSVolumeInfoData)
{ }

CFSVolumeInfo::CFSVolumeInfo(const CPath& path)
    : d(new CFSVolumeInfoData)
{
    setPath(path);
}

CFSVolumeInfo::CFSVolumeInfo(const CFSVolumeInfo& other) = default;
CFSVolumeInfo& CFSVolumeInfo::operator=(const CFSVolumeInfo& other) = default;
CFSVolumeInfo::~CFSVolumeInfo() = default;

void CFSVolumeInfo::setPath(const CPath& path)
{
    // Setting the root already held changes nothing and does not read the sizes again; call
    // refresh() for that. A deeper path on the same volume does go through the full look-up.
    if (!d->m_RootPath.isEmpty() && path == d->m_RootPath)
        return;
    // An empty root from a failed look-up is stored too, and refresh() then clears the old values.
    d->m_RootPath = getRootPathByPath(path);
    refresh();
}

bool CFSVolumeInfo::refresh()
{
    const CPath root = d->m_RootPath;
    d->m_DriveType = UnknownDrive;
    d->m_FsType = UNKNOWN;
    d->m_TotalSize = -1;
    d->m_FreeSize = -1;
    d->m_SerialNumber = 0;
    d->m_VolumeName.clear();
    d->m_FileSystemName.clear();
    d->m_ReadOnly = false;
    if (root.isEmpty())
        return false;
    // Both run even if the first fails, so the sizes can be known while the file system is not.
    // The result is true only when both worked.
    const bool volumeOk = volumeGetVolumeInfo(root, d.data());
    const bool spaceOk = volumeGetDiskSpaceInfo(root, d.data());
    return volumeOk && spaceOk;
}

// Says only that a root was found; the look-ups in refresh() may still have failed and left the
// defaults.
bool CFSVolumeInfo::isValid() const
{
    return !d->m_RootPath.isEmpty();
}

CPath CFSVolumeInfo::getRootPath() const
{
    return d->m_RootPath;
}

CFSVolumeInfo::DriveType CFSVolumeInfo::getDriveType() const
{
    return d->m_DriveType;
}

CFSVolumeInfo::FsType CFSVolumeInfo::getFsType() const
{
    return d->m_FsType;
}

qint64 CFSVolumeInfo::getTotalSize() const
{
    return d->m_TotalSize;
}

qint64 CFSVolumeInfo::getFreeSize() const
{
    return d->m_FreeSize;
}

quint32 CFSVolumeInfo::getSerialNumber() const
{
    return d->m_SerialNumber;
}

QString CFSVolumeInfo::getVolumeName() const
{
    return d->m_VolumeName;
}

QString CFSVolumeInfo::getFileSystemName() const
{
    return d->m_FileSystemName;
}

bool CFSVolumeInfo::isReadOnly() const
{
    return d->m_ReadOnly;
}

CPath CFSVolumeInfo::getRootPathByPath(const CPath& path)
{
    if (path.isEmpty() || !CFSHelper::checkPath(path, "CFSVolumeInfo::getRootPathByPath"))
        return CPath();
    const QString canonical = volumeExistingCanonical(path);
    QList<CFSMountEntry> mounts;
    errno = 0;
    if (canonical.isEmpty() || !volumeReadMounts(&mounts)) {
        const int code = errno ? errno : ENOENT;
        LOG_CRITICAL << "CFSVolumeInfo::getRootPathByPath" << qt_error_string(code) << path;
        return CPath();
    }
    QString best;
    for (const CFSMountEntry& entry : mounts) {
        // The longest matching mount point wins. For /home/a/x, "/" is taken first, then "/home"
        // replaces it, while "/boot" does not match. With equal lengths the later mount wins, as
        // it covers the earlier one.
        if (volumeIsUnder(canonical, entry.mountPoint) && entry.mountPoint.size() >= best.size())
            best = entry.mountPoint;
    }
    if (best.isEmpty()) {
        LOG_CRITICAL << "CFSVolumeInfo::getRootPathByPath" << qt_error_string(ENOENT) << path;
        return CPath();
    }
    return CPath(best);
}

// ok separates the two meanings of UNKNOWN: true for a volume whose type is not in the table,
// false when no volume was found.
CFSVolumeInfo::FsType CFSVolumeInfo::getFsTypeByPath(const CPath& path, bool* ok)
{
    const CPath root = getRootPathByPath(path);
    CFSVolumeInfoData data;
    const bool found = !root.isEmpty() && volumeGetVolumeInfo(root, &data);
    if (ok)
        *ok = found;
    return found ? data.m_FsType : UNKNOWN;
}

CFSVolumeInfo::FsType CFSVolumeInfo::getFsTypeByHandle(int fd, bool* ok)
{
    if (ok)
        *ok = false;
    struct stat st;
    errno = 0;
    if (::fstat(fd, &st) != 0) {
        const int code = errno;
        LOG_CRITICAL << "getVolumeInfo" << qt_error_string(code);
        return UNKNOWN;
    }
    QList<CFSMountEntry> mounts;
    if (!volumeReadMounts(&mounts)) {
        const int code = errno ? errno : ENOENT;
        LOG_CRITICAL << "getVolumeInfo" << qt_error_string(code);
        return UNKNOWN;
    }
    FsType type = UNKNOWN;
    bool found = false;
    for (const CFSMountEntry& entry : mounts) {
        // The descriptor has no path to compare, so the device number picks the mount. The last
        // match is kept, and no match gives UNKNOWN with ok false and no log.
        if (entry.major == major(st.st_dev) && entry.minor == minor(st.st_dev)) {
            type = fsTypeFromName(entry.fsType.toUpper());
            found = true;
        }
    }
    if (ok)
        *ok = found;
    return type;
}

// Lets a stored or received number become a DriveType only inside this range; a new value placed
// outside it would come back as UnknownDrive.
CFSVolumeInfo::DriveType CFSVolumeInfo::toDriveType(int type)
{
    if (type >= NoVolumeDrive && type <= RamDiskDrive)
        return DriveType(type);
    return UnknownDrive;
}

// Expects upper case, as the callers here pass it; "ext4" would not be recognised.
CFSVolumeInfo::FsType CFSVolumeInfo::fsTypeFromName(const QString& name)
{
    if (name.isEmpty())
        return UNKNOWN;
    struct
    {
        const char* name;
        FsType type;
    } static const kExact[] = {{"NTFS", NTFS}, {"NTFS3", NTFS}, {"HPFS", HPFS}, {"CDFS", CDFS}, {"ISO9660", CDFS},
        {"UDF", UDF}, {"NWFS", NWFS}, {"MSDOS", FAT}, {"BTRFS", BTRFS}, {"XFS", XFS}, {"JFS", JFS},
        {"REISERFS", REISERFS}, {"UFS", UFS}, {"HFS", HFS}, {"HFSPLUS", HFS}, {"NFS", NFS}, {"NFS4", NFS},
        {"CIFS", SMB}, {"SMB3", SMB}, {"SMBFS", SMB}, {"AFS", AFS}, {"DAVFS", WEBDAV}, {"FUSE.DAVFS2", WEBDAV},
        {"FUSE.ENCFS", EncFS}, {"FUSE.CURLFTPFS", FTP}, {"FUSE.AFPFS", AFPFS}, {"CDDAFS", CDDAFS}};
    // Exact names go first, and the looser tests below catch families: VFAT and EXFAT contain FAT,
    // EXT2 to EXT4 start with EXT. A name such as FUSEBLK matches neither and gives UNKNOWN.
    for (const auto& entry : kExact) {
        if (name == QLatin1String(entry.name))
            return entry.type;
    }
    if (name.contains(QLatin1String("FAT")))
        return FAT;
    if (name.startsWith(QLatin1String("EXT")))
        return EXT;
    return UNKNOWN;
}
