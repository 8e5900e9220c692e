#include "fs/CFSVolumeLookup.h"

#include "fs/CDir.h"
#include "fs/CFSFilter.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFileInfo.h"

int CFSVolumeLookup::fileSystemType(const CPath& path) const
{
    bool ok = false;
    const CFSVolumeInfo::FsType type = CFSVolumeInfo::getFsTypeByPath(path, &ok);
    return ok ? static_cast<int>(type) : 0;
}

bool CFSVolumeLookup::isCaseSensitive(const CPath& path) const
{
    bool ok = false;
    const CFSVolumeInfo::FsType type = CFSVolumeInfo::getFsTypeByPath(path, &ok);
    if (!ok)
        return true;
    // The file systems that fold letter case on Linux: those of other systems.
    switch (type) {
    case CFSVolumeInfo::FAT:
    case CFSVolumeInfo::NTFS:
    case CFSVolumeInfo::HFS:
    case CFSVolumeInfo::SMB:
    case CFSVolumeInfo::CDFS:
    case CFSVolumeInfo::UDF:
        return false;
    default:
        return true;
    }
}

bool CFSVolumeLookup::folderExists(const CPath& path) const
{
    return !path.isEmpty() && CDir(path).exists();
}

VolumeFacts CFSVolumeLookup::volumeFacts(const CPath& path) const
{
    VolumeFacts facts;
    const CFSVolumeInfo info(path);
    if (!info.isValid())
        return facts;
    facts.rootPath = info.getRootPath();
    facts.driveType = static_cast<int>(info.getDriveType());
    facts.fileSystemType = static_cast<int>(info.getFsType());
    facts.readOnly = info.isReadOnly();
    return facts;
}

bool CFSVolumeLookup::entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const
{
    if (path.isEmpty())
        return false;
    const CFileInfo info(path.toString());
    const QDir::Filters kinds = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (!info.exists(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive, kinds))
        return false;
    if (isDirectory)
        *isDirectory = info.isDir();
    return true;
}

bool CFSVolumeLookup::isFiltered(const CPath& pathInSpace) const
{
    return fsFilter()->match(pathInSpace);
}

IVolumeLookup& IVolumeLookup::standard()
{
    static CFSVolumeLookup* const s_Lookup = new CFSVolumeLookup();
    return *s_Lookup;
}
