#pragma once

#include "CHook.h"
#include "CPath.h"

// The size and free room of the volume that holds a path.
struct CVolumeSpace
{
    CPath rootPath;         // the volume's mount root; empty when unknown
    quint64 serial = 0;     // tells volumes apart
    qint64 totalBytes = -1; // -1: not available
    qint64 freeBytes = -1;  // available to this user; -1: not available
};

// Answers the size of a volume, done by the file-system layer. Without a
// hook core asks the system itself (statvfs).
class IVolumeSpaceProvider : public CHook<IVolumeSpaceProvider>
{
public:
    virtual ~IVolumeSpaceProvider() = default;

    virtual bool query(const CPath& path, CVolumeSpace* space) const = 0;

    // Through the hook, else from the system; false when the path is unknown.
    static bool lookUp(const CPath& path, CVolumeSpace* space);
};
