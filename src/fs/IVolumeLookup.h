#pragma once

#include "COverridable.h"
#include "CPath.h"

// What the volume layer knows of the volume that holds a folder.
struct VolumeFacts
{
    CPath rootPath;       // the mount root; empty when the volume is unknown
    int driveType = 0;    // CFSVolumeInfo::DriveType
    int fileSystemType = 0; // CFSVolumeInfo::FsType
    bool readOnly = false;
};

// What a Space needs to know of the volume that holds a folder. The real one
// (CFSVolumeLookup) reads the mount table; tests replace it for a while.
class IVolumeLookup : public COverridable<IVolumeLookup>
{
public:
    virtual ~IVolumeLookup() = default;

    // The file-system type number (CFSVolumeInfo::FsType) of the volume; 0
    // when it is unknown.
    virtual int fileSystemType(const CPath& path) const = 0;
    // Whether names on the volume differ by letter case alone (true when the
    // volume is unknown).
    virtual bool isCaseSensitive(const CPath& path) const = 0;
    // Whether the path names an existing folder.
    virtual bool folderExists(const CPath& path) const = 0;
    // The volume that holds the path; an empty root when it is unknown.
    virtual VolumeFacts volumeFacts(const CPath& path) const = 0;
    // Whether an entry of any kind (hidden ones included) exists at the path,
    // with exactly its letter case when caseSensitive is set; isDirectory,
    // when given, tells its kind.
    virtual bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const = 0;
    // Whether the file filter excludes the "/"-rooted path inside a Space.
    virtual bool isFiltered(const CPath& pathInSpace) const = 0;

    static IVolumeLookup& standard();
};
