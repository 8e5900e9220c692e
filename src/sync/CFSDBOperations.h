#pragma once

#include <functional>
#include <initializer_list>
#include <optional>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "CContext.h"
#include "CPath.h"
#include "core/CRescanErrorInfo.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "db/CPublishMeta.h"
#include "events/CEvent.h"
#include "fs/CFSInfo.h"
#include "fs/CFolderCaseNames.h"
#include "sync/CRestoredFiles.h"
#include "sync/CStagedRestores.h"

class CFileInfo;
class CSpace;
class CSpaceTask;

// Ends an operation of CFSDBOperations (or CScanner) with a status, inside a
// log context that names the file, the method and the line of the exit.
#define QM_FSDB_EXIT(status)                                                                                           \
    do {                                                                                                               \
        CContext qmExitContext(QM_FSDB_EXIT_MARK());                                                                   \
        return exitProcessing(status);                                                                                 \
    } while (false)
#define QM_FSDB_EXIT_MARK() (__FILE__ ":" QM_FSDB_STRINGIFY(__LINE__))
#define QM_FSDB_STRINGIFY(x) QM_FSDB_STRINGIFY2(x)
#define QM_FSDB_STRINGIFY2(x) #x

// The one way in which a Space folder and the database change together. An
// instance is made on the stack for one task run or one piece of work, bound
// to a Space and optionally the task that runs it. Every operation ends
// through exitProcessing: the status of the last one is kept for the caller.
// This part holds the frame (status, stop check, change signals, download
// request) and the queue of local file-system events.
class CFSDBOperations : public QObject
{
    Q_OBJECT

public:
    enum Status { Success = 0, Skip = 1, Abort = 2, Error = 3, Rescan = 4, Delay = 5, WaitForDownload = 6 };
    Q_ENUM(Status)

    // Delay kinds of the parked-file signals.
    enum FileDelayType { FDT_None = 0, FDT_Locked = 1, FDT_InProcess = 2, FDT_Delayed = 4 };

    CFSDBOperations(CSpace* space, CSpaceTask* task);
    ~CFSDBOperations() override;

    // Whether the work may go on: the task's run check, else the Space's gate.
    virtual bool keepGoing();

    bool exitProcessing(Status status);
    Status status() const { return m_Status; }

    // What one step of a long operation leaves: empty when the operation
    // goes on with its next step, else the value the operation returns (a
    // QM_FSDB_EXIT inside the step gives it).
    using StepResult = std::optional<bool>;
    static constexpr std::nullopt_t kNextStep = std::nullopt;
    static QString statusToString(int status);

    void setEvent(const CEvent& event) { m_Event = event; }
    const CEvent& event() const { return m_Event; }

    // ---- Change signals, gated by the Space's phase ----------------------
    // With on, a signal raised inside a transaction waits for its commit and
    // is dropped by its rollback (rows applied in a batch that may still be
    // rolled back); outside a transaction it goes at once.
    void setSignalsAtCommit(bool on) { m_SignalsAtCommit = on; }
    void signalFileEntryChanged(const CDBFile& file);
    void signalFileEntryChanged(const QList<CDBFile>& files);
    void signalVersionEntryChanged(const CDBVersion& version);
    void signalVersionEntryChanged(const QList<CDBVersion>& versions);
    void signalNewFileVersionAvailable(const CDBFile& file, const CDBVersion& version);
    void signalNewFileVersionReceived(const CDBFile& file, const CDBVersion& version);
    void signalFileUnpurged(const CDBFile& file);
    void signalFilePurged(const CDBFile& file);
    void checkTrashContentChanged(const CDBFile& oldFile, const CDBFile& newFile);
    void signalFileAllUndelayed(quint32 spaceID);
    bool signalDelayedEventInfo(quint32 spaceID, const CEvent& event, bool delayed);

    // Asks for the content of a version; true when it is there or asked for.
    bool scheduleDownloadBlob(const CDBVersion& version);

    // ---- Events that describe local changes -------------------------------
    static CEvent createDirectoryEvent(const CDBFile& folder, const CSpace& space, const QByteArray& groupID);
    static CEvent createFileVersionEvent(const CDBFile& file, const CDBVersion& version, const CDBVersion& parent,
                                         const CSpace& space, const QByteArray& groupID, bool create);
    static CEvent createSetCurrentFileVersionEvent(const CDBVersion& version, const QByteArray& groupID,
                                                   const QList<CDBVersion>& conflicted);
    // A move or rename inside the Space (the move into the trash, which
    // names the deleted subtree, comes with the deletion operations).
    static CEvent createMoveEvent(const CDBFile& source, const CDBFile& target, const CSpace& space,
                                  const QByteArray& groupID);
    // The same with the root of a move into the trash: the event then names
    // the folder chain the move leaves behind (delete path and count).
    static CEvent createMoveEvent(const CDBFile& source, const CDBFile& target, const CDBFile& trashRoot,
                                  const CSpace& space, const QByteArray& groupID);

    // ---- The queue of local file-system events ----------------------------
    bool insertFSEvents(QList<CEvent>& events, bool scheduleArchiving, bool toDelayedQueue);
    bool delayFSEvent(CEvent& event);
    bool deleteFSEvent(const CEvent& event, bool fromDelayedQueue);
    static bool deleteAllFSEvents(quint32 spaceID, bool delayedQueue);
    bool resetFSEvents(quint32 spaceID);
    bool scheduleCreateFileVersion(const CFileInfo& info);
    bool setRescanErrorAndTriggerScan(const CPath& path, CRescanErrorInfo::Error error);

    // ---- Blobs: file content in the version cache --------------------------
    // Copies the file of the Space folder into the version cache.
    bool createBlob(const CDBFile& file, CDBVersion& version);
    // Copies a local file into the version cache and completes the version
    // (flags, resource ID, fingerprint, size, archive time); the caller
    // writes the row. Delay when another program writes the file or it
    // changed during the copy; the version is changed only on success.
    bool importBlob(const CDBFile& file, CDBVersion& version, const CPath& localPath);
    // Puts the version's content at target when the Space's backup folder
    // holds an identical file.
    bool takeFromBackupFolder(const CDBFile& file, const CDBVersion& version, const CPath& target, bool move);
    // Writes the version's content to target from the first place that has
    // it (offline copy, Space file, version cache), else asks for a download.
    bool getBlob(const CDBVersion& version, const CDBFile& file, const CPath& target, bool scheduleDownload);

    // ---- Name conflicts ------------------------------------------------------
    // Brings the set of entries of file's folder whose names equal its name
    // ignoring case into the defined state: all NameConflict, one real.
    bool checkAndHandleNameConflict(CDBFile& file);
    // Whether another visible entry outside the trash has file's name in its
    // folder, ignoring case (file's ID 0: any entry); *failed on a broken
    // look-up. Reads only.
    bool nameTakenByOther(const CDBFile& file, bool* failed);
    bool setNameConflict(CDBFile& file, bool virtualizeIt);
    bool clearNameConflict(CDBFile& file);
    // Makes an entry (a folder with everything below it) virtual or real.
    bool virtualize(CDBFile& target);
    bool devirtualize(CDBFile& target);
    // Whether a folder above the entry is virtual; *failed on a broken look-up.
    // The nearest such folder's row in *virtualDir when asked for.
    bool isPathVirtual(const CDBFile& file, bool* failed = nullptr, CDBFile* virtualDir = nullptr);
    // The entry of a conflict set that is to be real; empty when none can be.
    static CDBFile chooseDevirtualizeCandidate(const QList<CDBFile>& paths);

    // ---- Deletion in the Space folder ------------------------------------------
    // The innermost folder a move into the trash leaves behind and how many
    // levels outwards from it to examine.
    static bool calculateDeletePath(const CDBFile& target, const CDBFile& trashRoot, CPath& deletePath,
                                    int& count);
    // Removes the emptied folders of the chain, innermost first, on disk and
    // in the database (in the caller's transaction).
    bool deletePath(const CPath& folder, int levels, bool trashed);
    bool deleteFSFile(const CPath& path);
    bool deleteFSDir(const CPath& path, bool recursive);
    // Removes what the program's own filter hides from a folder.
    bool deleteFilteredDirContentInFS(const CDBFile& dir);
    bool deleteDirInFS(const CDBFile& dir);
    // Takes a version's file out of the folder, into the file cache if any.
    // Given marked, the row takes the purge mark (kPurgingFSID) right before
    // the file goes, after the checks that may keep it; marked tells whether
    // it did.
    bool deleteFileVersionInFS(const CDBFile& file, const CDBVersion& version, bool* marked = nullptr);

    // ---- Paths, time stamps, validity, permissions -----------------------------
    static bool exceedsMaxPath(const QString& path, const QString& name, bool isDirectory);
    static bool exceedsMaxPath(const CPath& basePath, const QString& path, const QString& name, bool isDirectory);
    bool isPathTooLong(const QString& path, const QString& name, bool isDirectory) const;
    // A component of the folder path cannot be a name here.
    static bool hasInvalidFileName(const QString& path);
    static bool isPathInvalid(const QString& path);
    // The entry's path or name cannot exist here (the Space's top entry,
    // empty path and name "/", always can). Names from peers that no
    // folder can hold ("", ".", "..", '/', '\\', NUL) are invalid too.
    static bool isPathOrFileNameInvalid(const QString& path, const QString& name);
    // Trashed entries are never invalid; a too long place under spaceRoot
    // (when given) is.
    static bool isEntryInvalid(const CDBFile& file, const CPath& spaceRoot);
    // Invalid: Virtual and InvalidPathName set; valid: InvalidPathName cleared.
    static void updateInvalidPathFlags(CDBFile& file, const CPath& spaceRoot);
    void updateInvalidPathFlags(CDBFile& file) const;
    bool checkPathInvalidAndUpdateDB(CDBFile& file);
    // Whether the version's package is in the version cache; sets Archived.
    bool updateArchivedFlag(CDBVersion& version);
    // Unsupported words become the default of the entry's kind; the owner
    // always keeps read and write (and, on folders, execute).
    static void checkAndCorrectPermissions(CDBFile& file);
    static void checkAndCorrectPermissions(class CFileRecord& record);
    // Brings the times on disk in line with the rows; what the file system
    // cannot keep goes back into the rows.
    bool correctTimeStampsInFS(CDBFile& dir);
    bool correctTimeStampsInFS(CDBFile& file, CDBVersion& version);

    // ---- Restore, export, move -----------------------------------------------------
    bool restoreDirInFS(CDBFile& dir);
    // Writes the version's content to the file's place from the first local
    // source that holds it unchanged, else asks for a download.
    bool restoreFileVersionInFS(CDBFile& file, CDBVersion& version);
    bool exportFileVersionInFS(const CDBFile& file, CDBVersion& version, const QString& exportPathAndName);
    // Carries out a move or rename on disk; the caller stores target.
    bool moveFileInFS(const CDBFile& source, CDBFile& target);
    // New rows of the Space for a local folder or file (a file with its
    // first version); false with the outputs untouched when they cannot be.
    // Without fingerprint the version's content digest is left empty: the
    // caller stores the content next, and the copy into the version cache
    // digests it in the same pass (importBlob sets it).
    bool newDirectoryEntries(const class CFileRecord& rec, CDBFile& newFile, CDBVersion& newVersion);
    bool newFileEntries(const class CFileRecord& rec, CDBFile& newFile, CDBVersion& newVersion,
                        bool fingerprint = true);
    // The row of a folder that must exist above model.
    CDBFile newParentDirectoryEntry(const CDBFile& model, const QString& path, const QString& name) const;

    // ---- Purge and unpurge --------------------------------------------------------
    bool purgeFile(CDBFile& file);
    // Purges a file, except one displaced by a name conflict (NameConflict
    // and Virtual) whose own file is in the folder: that file stays beside
    // the real entry as a copy under a free name, and its entry is renamed
    // with it and sent as a move.
    bool keepDisplacedFileAsCopy(CDBFile& file);
    bool purgeDirectory(CDBFile& dir);
    bool unPurgeFileVersion(CDBFile& file, CDBVersion& version);
    bool unPurgeDirectory(CDBFile& dir);
    // Makes every folder above the entry exist, unpurging the purged ones.
    bool forcePathInFS(const CDBFile& file);
    // From here on the files that unPurgeFileVersion restores go in groups:
    // each file's content is staged and checked outside the folder, the
    // group's data synced in one pass (CStagedRestores), then each file is
    // renamed into place, their folders synced once, and the group recorded
    // in one transaction (CRestoredFiles). Without it each file is synced,
    // put in place and recorded on its own.
    void beginRestoreGroup() { m_GroupRestores = true; }
    // Puts the staged files into the folder and records the restored files
    // not recorded yet (also on destruction); false when some could not be
    // (their rows stay as they were: the next run restores them again or
    // finds them in place).
    bool flushRestored();

    // Size from which an import is shown as being processed.
    static constexpr qint64 kImportReportSize = 10485760;

    // Events per transaction of insertFSEvents.
    static constexpr int kEventsPerCommit = 1000;

signals:
    void fileEntryChanged(const CDBFile& entry);
    void versionEntryChanged(const CDBVersion& entry);
    void newFileVersionAvailable(const CDBFile& file, const CDBVersion& version);
    void newFileVersionReceived(const CDBFile& file, const CDBVersion& version);
    void fileVersionImported(uint fileID, QString fileName, QString importPathAndName);
    void trashContentChanged(uint spaceID);
    void fileUnpurged(const CDBFile& entry, const CPath& fileSystemPathAndName);
    void filePurged(const CDBFile& entry, const CPath& fileSystemPathAndName);
    void fileDelayed(uint spaceID, QString path, QString name, bool isDir, bool trashed, int delayType);
    void fileUndelayed(uint spaceID, QString path, QString name, bool isDir, bool trashed, int delayType);
    void fileAllUndelayed(uint spaceID, int delayType);
    void fileVersionCommented(uint spaceID, uint fileID, uint versionID, uint commentID);
    void fileVersionUncommented(uint spaceID, uint fileID, uint versionID, uint commentID);
    void fileCommentsDeleted(uint spaceID, uint fileID);
    void fileVersionUnpublished(uint spaceID, uint fileID, uint versionID);
    void fileVersionPublished(uint spaceID, uint fileID, uint versionID, const CPublishNameMeta& publishMeta);
    void fileVersionPublishMetaChanged(uint spaceID, uint fileID, uint versionID, const CPublishMeta& publishMeta);
    void spaceCommented(uint spaceID, uint commentID);
    void spaceUncommented(uint spaceID, uint commentID);

protected:
    // What an event handler checks before anything else, in this order: the
    // run may go on (with eCheckRun; else Abort), a Space is bound (else
    // Error), the event is valid (with eCheckValid) and of one of types
    // (else Skip). Empty when the handler goes on.
    enum HandlerCheck { eCheckRun = 0x1, eCheckValid = 0x2 };
    StepResult startHandler(std::initializer_list<quint32> types, int checks);

    // Called by importBlob between the copy and the check that the source
    // stayed unchanged (a seam for tests that change it meanwhile).
    virtual void importCopied(const CPath& localPath) { Q_UNUSED(localPath); }
    static bool hasFlag(const CDBFile& file, int flag) { return (file.getFlags() & flag) != 0; }
    // The row target stands for from now on: known's ID, global ID, current
    // versions, creation time and creator.
    static void takeFileIdentity(CDBFile& target, const CDBFile& known);
    // The first rule a record that must name a file breaks, as the text of its
    // assertion ("file.isVisible()"), or empty: valid, no folder, visible and
    // none of the flags in `forbidden` (Virtual, Trashed).
    static QByteArray brokenFileRule(const CDBFile& file, const char* name, int forbidden);
    // The same for a version of that file: valid, of the file, not deleted.
    static QByteArray brokenVersionRule(const CDBFile& file, const CDBVersion& version);
    // Whether the record's place can exist in this Space folder; the broken
    // rule is logged as an assertion otherwise.
    bool isPlaceUsable(const CDBFile& record, const char* name, bool isDirectory) const;
    // Setting: file comparisons include the fingerprint.
    static constexpr int kHashCompareFilesSetting = 67;
    // CurrentVersionIDInFS of a folder that exists in the Space folder.
    static constexpr quint32 kFolderPresent = 0xFFFFFFFFu;
    // The FSID of a file row whose file a purge is taking out of the folder
    // (this platform keeps no file IDs there: the column is 0 otherwise). It
    // is on the disk before the file goes and leaves with the record that
    // lets the file go, so a file found missing under it left by a purge cut
    // short, not by the user's hand: it is recorded as not in the folder,
    // never sent as a deletion.
    static constexpr qint64 kPurgingFSID = -2;
    // A link or a wrong kind of entry at place: asks for a rescan.
    Status reportMismatch(const CPath& place, int error);
    bool checkVisibleFolder(const CDBFile& dir);
    // The row's attribute word (and, for a file, its permissions with the
    // owner's access kept) on the entry at place.
    bool applyEntryState(const CDBFile& file, const CPath& place);
    bool newEntries(const class CFileRecord& rec, CDBFile& outFile, CDBVersion& outVersion, bool folder,
                    bool fingerprint = true);
    bool waitsForRoom(const CDBFile& file);
    bool finishRestore(CDBFile& file, CDBVersion& version, const CPath& target, bool written);
    // Copies the version's content out of the offline copy or the version
    // cache to staged, checked against the version; corrupt tells whether a
    // local copy failed or differed (the version must be fetched again).
    bool stageVersionContent(const CDBFile& file, CDBVersion& version, const CPath& staged, bool* corrupt);
    // Puts a staged, checked file at parent's entry (renamed, or copied across
    // file systems), never replacing an entry; why tells a failure.
    // With synced the staged content is on the disk already.
    static bool putStagedInPlace(const CPath& staged, const class CFSParentDir& parent, QString* why,
                                 bool synced = false);
    // Puts the group's staged files into the folder, each with its times and
    // state, and adds those put in place to m_Restored; false when some were
    // not (the status stays as it was).
    bool placeStagedRestores();
    bool placeStaged(CStagedRestores::Entry& entry);
    // Whether the version's content can be put in place now; else schedules
    // its download (again) and exits with WaitForDownload or Delay.
    bool versionContentAtHand(const CDBFile& file, CDBVersion& version);
    // The common checks of the purges; false with the status set.
    bool purgeStart(CDBFile& entry, bool folder, bool unpurge, const char* operation);
    bool markInFS(CDBFile& entry, quint32 versionID, bool unpurged);
    // Takes a purged file back from the Space's file cache to place, with the
    // attributes it had, when its purge could not be recorded; false when it
    // cannot go back.
    bool putBackPurgedFile(const CDBVersion& version, const CPath& place, CFSInfo::Attributes attributes);
    // markInFS for a file this operation wrote into the folder at place.
    bool markRestored(CDBFile& file, quint32 versionID, const CPath& place, qint64 size);
    // Steps of keepDisplacedFileAsCopy: the rename on disk to a free copy
    // name (copy takes the name), and the row and move event of the copy.
    bool moveDisplacedFileAside(const class CFSParentDir& from, CDBFile& copy);
    bool storeDisplacedCopy(const CDBFile& file, CDBFile& copy);
    // A displaced folder still in the Space folder moves aside under a free
    // copy name with everything the user keeps in it; the rows below it then
    // find nothing at their places, and the next scan takes the copy as new.
    bool keepDisplacedFolderAsCopy(const CDBFile& dir);
    // The place of a row in the Space folder: root + Path + Name.
    CPath localPathOf(const CDBFile& file) const;

    bool phaseAdmits(bool versionSignal) const;
    // Runs the emission of a change signal now, or at the commit (see
    // setSignalsAtCommit).
    void send(const std::function<void()>& emission);
    // Merges event into the row of the query (positioned) of the table.
    bool mergeIntoRow(CEvent& event, class CDBQuery& row, bool delayedTable);

    CEvent m_Event;
    Status m_Status = Success;
    CSpace* m_Space;
    CSpaceTask* m_Task;
    CRestoredFiles m_Restored;
    CStagedRestores m_Staged;
    // The names of the folders files are put into, for the case-only
    // conflict check of unPurgeFileVersion.
    CFolderCaseNames m_CaseNames;
    bool m_GroupRestores = false;
    bool m_SignalsAtCommit = false;
    // The next restoreFileVersionInFS of a group may leave its file in
    // m_Staged (unPurgeFileVersion: nothing of the file's is in the folder);
    // the last one did.
    bool m_RestoreMayWait = false;
    bool m_RestoreStaged = false;
};
