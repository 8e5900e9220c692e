#pragma once

#include "CHook.h"
#include "CPath.h"

// Where the log writer hands its files for keeping. With no hook registered
// an oversized log stays where it is and the writer goes on in a new file, and
// the logs of an old folder stay in that folder: nothing is lost.
class ILogBackupHook : public CHook<ILogBackupHook>
{
public:
    // What answers while nothing is registered (as said above).
    static ILogBackupHook& unregistered();

    virtual ~ILogBackupHook() = default;

    // Keeps the log file in the target folder and removes it from its place;
    // false when it could not be kept.
    virtual bool backupLog(const CPath& logFile, const CPath& targetDir) = 0;
    // Moves the logs of the old folder into the new one when they differ;
    // sets crashDumpsFound when crash reports were collected.
    virtual bool saveAndBackupLogs(const CPath& oldDir, const CPath& newDir, bool& crashDumpsFound) = 0;
};
