#pragma once

#include "fs/IVolumeSpaceProvider.h"

// The size of a volume from the mount table and the system's counts.
class CFSVolumeSpaceProvider final : public IVolumeSpaceProvider
{
public:
    bool query(const CPath& path, CVolumeSpace* space) const override;
};
