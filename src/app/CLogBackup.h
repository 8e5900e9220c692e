#pragma once

#include "CPath.h"
#include "app/CZipper.h"

// Keeps the log folder bounded and gathers what a support request needs: a
// log file rotated away is zipped; when the log starts in a new folder, the
// old folder's logs move over, the crash reports the crash handler left and
// the file-manager extension's log are collected, the text logs are zipped
// once they reach 30 MiB and the oldest zips beyond 29 MiB are deleted.
// Created on the stack for each operation.
class CLogBackup
{
public:
    static constexpr qint64 kZipLogsAt = 31457280; // 30 MiB of text logs
    static constexpr qint64 kKeptZipBytes = 30408704; // 29 MiB of zips

    CLogBackup();
    virtual ~CLogBackup();

    // Zips the file into the target folder as "<file name>.zip" and removes it.
    bool backupLog(const CPath& logFile, const CPath& backupFolder);
    // Called when the log starts in logFolder; crashReportCollected is set
    // when crash reports were found and zipped.
    bool saveAndBackupLogs(const CPath& oldLogFolder, const CPath& logFolder, bool* crashReportCollected);
    bool collectCrashDumps(const CPath& logFolder, bool* found);
    bool collectShellExtLogs(const CPath& logFolder);
    bool removeOldBackups(const CPath& logFolder);

    // The folder the crash handler writes its reports into, and where the
    // file-manager extension writes its log (tests point them elsewhere).
    static QString crashDumpFolder();
    static QString shellExtLogPath();

    // Makes the log writer hand its files to this class.
    static void registerHook();

private:
    // Moves a folder's tree into logFolder: copied first, removed only after
    // the copy succeeded, so a failed copy loses nothing.
    bool moveTree(const QString& from, const CPath& logFolder);
    static QString timeStamped(const QString& name);

    CZipper m_Zipper;

private:
    // What only tests change, through CTestSeam (tests/common/QmTestSeams.h).
    friend class CTestSeam;
    static void setFoldersForTests(const QString& crashDumpFolder, const QString& shellExtLogPath);
};
