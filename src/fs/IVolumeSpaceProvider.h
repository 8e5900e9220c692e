#pragma once

#include "COverridable.h"
#include "CPath.h"

// The size and free room of the volume that holds a path.
struct CVolumeSpace
{
    CPath rootPath;         // the volume's mount root; empty when unknown
    quint64 serial = 0;     // tells volumes apart
    qint64 totalBytes = -1; // -1: not available
    qint64 freeBytes = -1;  // available to this user; -1: not available
};

// Answers the size of a volume. The real one (CFSVolumeSpaceProvider) asks
// the system; tests replace it for a while with volumes of their own.
class IVolumeSpaceProvider : public COverridable<IVolumeSpaceProvider>
{
public:
    virtual ~IVolumeSpaceProvider() = default;

    // False when the path or its volume is unknown.
    virtual bool query(const CPath& path, CVolumeSpace* space) const = 0;

    static IVolumeSpaceProvider& standard();
};
