#include "core/IVolumeLookup.h"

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
