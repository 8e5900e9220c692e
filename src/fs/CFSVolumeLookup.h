#pragma once

#include "fs/IVolumeLookup.h"

// Answers the Spaces' questions about volumes from the mount table.
class CFSVolumeLookup final : public IVolumeLookup
{
public:
    int fileSystemType(const CPath& path) const override;
    bool isCaseSensitive(const CPath& path) const override;
    bool folderExists(const CPath& path) const override;
    VolumeFacts volumeFacts(const CPath& path) const override;
    bool entryExists(const CPath& path, bool caseSensitive, bool* isDirectory) const override;
    bool isFiltered(const CPath& pathInSpace) const override;
};
