#include "fs/CFSVolumeLookup.h"

#include "fs/CDir.h"
#include "fs/CFSVolumeInfo.h"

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

void CFSVolumeLookup::registerHook()
{
    static CFSVolumeLookup* const s_Hook = new CFSVolumeLookup();
    IVolumeLookup::setHook(s_Hook);
}
