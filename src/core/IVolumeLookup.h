#pragma once

#include "CHook.h"
#include "CPath.h"

// What a Space needs to know of the volume that holds a folder, answered by
// the file-system layer. Without a hook nothing is known: type 0 (unknown),
// names compare case-sensitively as on Linux's own file systems, and
// folders are tested directly.
class IVolumeLookup : public CHook<IVolumeLookup>
{
public:
    virtual ~IVolumeLookup() = default;

    // The file-system type number (CFSVolumeInfo::FsType) of the volume.
    virtual int fileSystemType(const CPath& path) const = 0;
    // Whether names on the volume differ by letter case alone.
    virtual bool isCaseSensitive(const CPath& path) const = 0;
    // Whether the path names an existing folder.
    virtual bool folderExists(const CPath& path) const = 0;
};

namespace VolumeLookup {
int fileSystemType(const CPath& path);
bool isCaseSensitive(const CPath& path);
bool folderExists(const CPath& path);
} // namespace VolumeLookup
