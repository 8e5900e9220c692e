#include "core/IVolumeLookup.h"

#include <QFileInfo>

namespace VolumeLookup {

int fileSystemType(const CPath& path)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->fileSystemType(path) : 0;
}

bool isCaseSensitive(const CPath& path)
{
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->isCaseSensitive(path) : true;
}

} // namespace VolumeLookup

namespace VolumeLookup {

bool folderExists(const CPath& path)
{
    if (path.isEmpty())
        return false;
    const IVolumeLookup* hook = IVolumeLookup::hook();
    return hook ? hook->folderExists(path) : QFileInfo(path.toString()).isDir();
}

} // namespace VolumeLookup
