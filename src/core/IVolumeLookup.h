#pragma once

#include "CHook.h"
#include "CPath.h"

// What the volume layer knows of the volume that holds a folder.
struct VolumeFacts
{
    CPath rootPath;       // the mount root; empty when the volume is unknown
    int driveType = 0;    // CFSVolumeInfo::DriveType
    int fileSystemType = 0; // CFSVolumeInfo::FsType
    bool readOnly = false;
};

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

    // The volume that holds the path; an empty root when it is unknown.
    virtual VolumeFacts volumeFacts(const CPath& path) const;
    // Whether an entry of any kind (hidden ones included) exists at the path,
    // with exactly its letter case when caseSensitive is set; isDirectory
    // tells its kind.
    virtual bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const;
    // Whether the file filter excludes the "/"-rooted path inside a Space.
    virtual bool isFiltered(const CPath& pathInSpace) const;
};

namespace VolumeLookup {
int fileSystemType(const CPath& path);
bool isCaseSensitive(const CPath& path);
bool folderExists(const CPath& path);
VolumeFacts volumeFacts(const CPath& path);
bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory = nullptr);
bool isFiltered(const CPath& pathInSpace);
} // namespace VolumeLookup
