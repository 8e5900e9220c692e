#pragma once

#include "CHook.h"

// Where the Space manager hands the writing of a backup file after its
// Space or server records changed. Without a hook no backup is written.
class IBackupHook : public CHook<IBackupHook>
{
public:
    virtual ~IBackupHook() = default;

    // Writes the backup; reuseLastFile rewrites the last file of this run.
    virtual void backupSpacesAndServers(bool reuseLastFile) = 0;
};
