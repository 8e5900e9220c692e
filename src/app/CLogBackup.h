#pragma once

#include "CPath.h"

// Saving and backing up log files. The log writer hands over oversized files
// and, when its folder changes, the old folder's logs.
class CLogBackup
{
public:
    // Zips the file into the target folder as "<name>.zip" and removes it.
    static bool backupLog(const CPath& logFile, const CPath& targetDir);
    // Moves the logs of the old folder into the new one when they differ;
    // sets crashDumpsFound when crash reports were collected.
    static bool saveAndBackupLogs(const CPath& oldDir, const CPath& newDir, bool& crashDumpsFound);

    // Makes the log writer hand its files to this class.
    static void registerHook();
};
