#pragma once

#include "CHook.h"

// Writes the local backup of the user's servers and Spaces, done by the
// program's backup files. Callers may hold a server's or a Space's lock: the
// writer takes each record's lock only while it copies the record, and
// writes the file after releasing them all. Until a hook is registered no
// backup is written.
class IBackupHook : public CHook<IBackupHook>
{
public:
    // What answers while nothing is registered (as said above).
    static IBackupHook& unregistered();

    virtual ~IBackupHook() = default;

    // With reuseLastFile the file written last in this run is rewritten
    // (a new one when there is none yet); false when nothing was written.
    virtual bool writeBackup(bool reuseLastFile) = 0;
};
