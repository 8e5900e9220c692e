#pragma once

#include "CHook.h"
#include "CPath.h"

// Gets rid of a folder the program owns (a Space folder, a transfer folder):
// done by the version archive, which escalates with the number of earlier
// failures from deleting to moving the folder aside. Without a hook the
// folder is deleted here; a symbolic link is unlinked, never followed.
class IDirectoryDisposer : public CHook<IDirectoryDisposer>
{
public:
    virtual ~IDirectoryDisposer() = default;

    // True when the folder is gone (a missing folder counts as gone).
    virtual bool getRidOfDirectory(const CPath& folder, int failures) = 0;
};
