#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "CPath.h"
#include "fs/CDirListing.h"
#include "events/CEvent.h"
#include "sync/CCompareResult.h"
#include "sync/CFileRecord.h"

class CFSFilter;
class CFolderRows;
class CFSVolumeInfo;
class CSpace;
class CTask;

// Compares one Space folder (left) with what the database records for it
// (right) and writes the differences as local file-system events. Made on the
// stack of the scanner task for one run.
class CScanner
{
    Q_GADGET

public:
    enum Status { Success = 0, Abort = 1, Error = 2, Rescan = 3 };
    Q_ENUM(Status)

    using Table = QHash<QString, CFileRecord>; // entry key -> record
    // Takes one listed folder: its key ("/a/b/"), its sub-folders and its
    // files that the filter let through; false ends the walk.
    using FolderVisitor = std::function<bool(const QString& folderKey, const QList<CFileRecord>& dirs,
                                             const QList<CFileRecord>& files)>;

    CScanner(Status status, CTask* task, CSpace* space, bool compareContent);
    virtual ~CScanner();
    CScanner(const CScanner&) = delete;
    CScanner& operator=(const CScanner&) = delete;

    // A scan of the folders the watch reported (relative to the Space root).
    virtual bool process(const QList<CPath>& changedPaths, bool* changed = nullptr);
    // A full scan for the Space's current scan job.
    virtual bool process(bool* changed = nullptr);
    virtual bool keepGoing();

    Status status() const { return m_Status; }
    void setCompareContent(bool on) { m_CompareContent = on; }
    bool compareContent() const { return m_CompareContent; }
    bool exitProcessing(Status status);
    static QString statusToString(int status);

    // ---- Listings and comparison ----------------------------------------
    bool getFSEntries(const CPath& scanPath, Table& files, Table& dirs, bool recursive);
    bool scan(const CPath& scanPath, const CPath& basePath, Table& dirs, Table& files, const CFSFilter& filter,
              const CFSVolumeInfo* volume, bool recursive);
    bool getDBDirEntries(const CPath& path, Table& dirs, bool recursive);
    bool getDBFileEntries(const CPath& path, Table& files, bool recursive);
    bool compare(Table& left, Table& right, CCompareResult& result, bool isDir);
    bool diffFiles(Table& left, Table& right, CCompareResult& result);
    bool diffDirs(Table& left, Table& right, CCompareResult& result);
    bool diffNameMatches(Table& left, Table& right, CCompareResult& result);
    bool diffSinglesByFingerprint(CCompareResult& result);
    bool diffSinglesByCreateTime(CCompareResult& result);
    bool findMoves(QList<CFileRecord>& left, QList<CFileRecord>& right, CCompareResult& result, bool exact);

    // ---- Events -------------------------------------------------------------
    bool processResult(CCompareResult& result, bool isDir);
    bool generateFSFileCreated(const QList<CFileRecord>& records, QList<CEvent>& events);
    bool generateFSFileModified(const QList<CCompareResult::Pair>& pairs, QList<CEvent>& events);
    bool generateFSFileMoved(const QList<CCompareResult::Pair>& pairs, QList<CEvent>& events);
    bool generateFSFileDeleted(const QList<CFileRecord>& records, QList<CEvent>& events);

    // The key of an entry: "/" and the components relative to the root.
    static QString keyOf(const CFileRecord& record) { return record.getPath() + record.getName(); }

private:
    template <typename Key, typename KeyOf> bool diffSingles(CCompareResult& result, KeyOf keyOf);
    static FolderVisitor tableVisitor(Table& dirs, Table& files);
    // The checks of getFSEntries, then the walk with each folder to visit.
    bool listFSEntries(const CPath& scanPath, bool recursive, const FolderVisitor& visit);
    bool walkFolders(const CPath& scanPath, const CPath& basePath, const CFSFilter& filter,
                     const CFSVolumeInfo* volume, bool recursive, const FolderVisitor& visit);
    // The database's file rows at (or below) path, each handed to take.
    bool readDBFileRows(const CPath& path, bool recursive, const std::function<void(const CFileRecord&)>& take);
    // The counts of a comparison's result checked against both sides, then taken.
    bool takeCheckedResult(CCompareResult& fresh, qint64 fsCount, qint64 dbCount, CCompareResult& result);
    // Completes a folder-by-folder comparison of files: the rows no file
    // matched, then moves among the singles as diffFiles finds them.
    bool compareFolderMatches(CFolderRows& dbFiles, CCompareResult& matches, qint64 fsCount, CCompareResult& result);
    bool listDB(const CPath& path, Table& dirs, Table& files, bool recursive);
    bool listFS(const CPath& relative, Table& dirs, Table& files, bool recursive);
    void removeStaleCopy(const CPath& folder, const CDirListing::FactEntry& entry);
    bool hasNewChanges() const;
    bool fullScanRequested() const;
    bool writeResults(CCompareResult& dirResult, CCompareResult& fileResult, bool* changed);
    bool losesMostFiles(const CCompareResult& fileResult);
    // Whether so many of the known files missing at once means a lost folder.
    static bool isMassLoss(qint64 missing, qint64 known, bool fullScan);
    CEvent makeEvent(int type) const;

    Status m_Status;
    CTask* m_Task;
    CSpace* m_Space;
    bool m_CompareContent;
};
