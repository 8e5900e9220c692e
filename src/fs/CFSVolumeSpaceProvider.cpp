#include "fs/CFSVolumeSpaceProvider.h"

#include <sys/stat.h>

#include <QFile>

#include "fs/CFSVolumeInfo.h"

bool CFSVolumeSpaceProvider::query(const CPath& path, CVolumeSpace* space) const
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path.toString()).constData(), &st) != 0)
        return false;
    const CFSVolumeInfo volume(path);
    if (volume.getTotalSize() < 0)
        return false;
    space->rootPath = volume.getRootPath();
    // The device number whole: the volume information's serial is folded
    // into 32 bits.
    space->serial = quint64(st.st_dev);
    space->totalBytes = volume.getTotalSize();
    space->freeBytes = volume.getFreeSize();
    return true;
}

IVolumeSpaceProvider& IVolumeSpaceProvider::standard()
{
    static CFSVolumeSpaceProvider* const s_Provider = new CFSVolumeSpaceProvider();
    return *s_Provider;
}
