#pragma once

#include <QByteArray>
#include <QObject>

#include "sync/CFSDBOperations.h"
#include "db/CDBVersion.h"

class CSpace;
class CSpaceTask;

// Applies incoming events to one Space, one at a time: the Space folder and
// the database change together and the status of each event is left in
// status(). Made on the stack of one synchronizer run and dropped at its end.
class CSynchronizer : public CFSDBOperations
{
    Q_OBJECT

public:
    CSynchronizer(CSpace* space, CSpaceTask* task);
    ~CSynchronizer() override;

    // Applies event; true for Success and Skip. The event as the handler
    // left it (with local IDs attached) is copied back, except when no
    // handler ran for lack of a Space or an unsupported type.
    bool process(CEvent& event);

    // The task's run check, else the Space's synchronisation gate.
    bool keepGoing() override;

    // The event-group ID of every outgoing event made while the current
    // incoming event is applied; a fresh one per incoming event.
    QByteArray& getEventGroupGlobalID();

    // Whether the offline-availability task must run after this run.
    bool scheduleOfflineTask() const { return m_ScheduleOfflineTask; }

    // With on, the events given to process() are applied inside a batch's
    // transaction that may still be rolled back: the change signals wait for
    // its commit, and an event whose application would do anything that a
    // rollback cannot take back (rows and memory of a new device, forced
    // folders, a name conflict) is refused before it writes anything.
    void setBatched(bool on);
    // Whether the last event was refused for the batch: nothing of it was
    // written, and it is to be applied alone.
    bool refusedBatch() const { return m_RefusedBatch; }

    // Longest texts that events of other members may store (in characters):
    // a comment, a public name of a published version, and the name and the
    // value of a Space meta entry. Longer ones are refused (Skip).
    static constexpr int kMaxCommentLength = 65536;
    static constexpr int kMaxPublishNameLength = 255;
    static constexpr int kMaxMetaNameLength = 256;
    static constexpr int kMaxMetaValueLength = 65536;

    // ---- Folders --------------------------------------------------------------
    // Makes every folder above entry exist as a visible row in the entry's
    // trash state, top-down, each in its own transaction and announced when
    // the Space and the member allow it; hands the parent's Virtual,
    // OfflineAvailable and InvalidPathName down to the record (not stored).
    // Skip for an entry in the Space root; Abort when the run must stop.
    bool forcePath(CDBFile& entry);
    // Gives target's place its folder row (new, revived or reused), checks
    // name conflicts and announces it; target then carries the row's ID.
    bool createDirectory(CDBFile& target);
    // createDirectory and the announcement of the user's event, in one transaction.
    bool storeFolderAndForward(CDBFile& target);
    // The row work of createDirectory.
    bool createOrUpdateOrReuseDirectory(CDBFile& target);
    // Writes the outcome of a move of one entry whose file or folder has
    // already been dealt with, then re-checks name conflicts at both places,
    // removes the emptied former parents and forwards a user's move.
    bool moveFileOrDir(CDBFile& source, CDBFile& target, const QString& deletePath, int deleteCount,
                       bool sourceTrashed);

    // ---- Versions -------------------------------------------------------------
    // Marks two lines of editing that met: a version whose parent is not the
    // file's current version makes both Conflicted and the file
    // VersionConflict; a version made from a marked current version takes
    // the mark over.
    bool checkAndHandleVersionConflicts(CDBFile& file, CDBVersion& version, CDBVersion& parent, CDBVersion& current);
    bool setVersionConflict(CDBVersion& version, bool conflicted);
    bool setFileConflict(CDBFile& file);
    // Deletes (locally, announced by a queued event each) the oldest numbered
    // versions of the file beyond the Space's version limit.
    bool checkAndHandleDeleteVersionsByVersionLimit(CDBFile& file);
    // The same for every file of the Space over the limit.
    bool checkAndHandleDeleteVersionsByVersionLimit();
    // Queues the removal of a deleted version's content on the server once
    // no live version of any Space uses it, and drops it from the cache.
    bool checkAndHandleDeleteBlobOnServer(CDBVersion& version);
    // Withdraws the active publications of the version the current
    // delete-version event removes; with queueOnServer on the server too.
    bool deletePublishedVersion(bool queueOnServer, CDBVersion& version);
    // Asks for the version's content at once when the file is to be
    // available offline and the content is in no local cache.
    bool checkAndHandleDownloadOfflineAvailableVersion(const CDBFile& file, const CDBVersion& version);

private:
    // Handlers, one per supported event type.
    bool processCreateFileVersion();
    bool processMoveFile();
    bool processDeleteFileVersion();
    bool processSetCurrentFileVersion();
    bool processSetFileData();
    bool processCreateDirectory();
    bool processMoveDirectory();
    bool processDeleteDirectory();
    bool processSetPublishData();
    bool processSetCommentData();
    bool processSetServerVersionCount();
    bool processSetSpaceMetaData();
    bool processImportFileVersion();
    bool processExportFileVersion();

    bool dispatch();

    // ---- The steps of a new version from another device ------------------------
    struct CreateVersionPlan;
    // The event names a file and a version and a size a file can have.
    StepResult validateCreateVersion(CreateVersionPlan& plan);
    // In a batch: the event is refused when applying it would make a device
    // or find its name taken in its folder.
    StepResult checkBatchable(const CreateVersionPlan& plan);
    // Whether the event names a device (of a member) unknown to the Space.
    bool namesUnknownDevice(const CreateVersionPlan& plan);
    // The rows the global IDs name, which must belong to this Space and file.
    StepResult findCreateVersionRows(CreateVersionPlan& plan);
    // The parent, current and folder versions of a known file.
    StepResult findVersionLineage(CreateVersionPlan& plan);
    // The rows, conflicts and the forwarded event, in one transaction.
    StepResult applyCreateVersion(CreateVersionPlan& plan, quint32 versionCreator);
    StepResult insertReceivedVersion(CreateVersionPlan& plan, quint32 versionCreator, quint32 number);
    // The event's local IDs, the version limit, the offline copy, the signals.
    bool finishCreateVersion(CreateVersionPlan& plan);

    // ---- The import's steps ----------------------------------------------------
    struct ImportPlan;
    // The source is a regular file outside the data directory; its record
    // and new rows.
    StepResult validateImportSource(ImportPlan& plan);
    // The entry the import goes to: the file the event names, else the file
    // at the event's place, else a new one.
    StepResult planImportEntry(ImportPlan& plan);
    StepResult takeOverImportEntry(ImportPlan& plan);
    StepResult newImportEntry(CDBFile& entry);
    // A version of the entry with the same content is used again instead.
    StepResult planImportVersion(ImportPlan& plan);
    bool keepUncomparedImport(const ImportPlan& plan);
    // The rows and outgoing events, in one transaction.
    StepResult applyImport(ImportPlan& plan);
    StepResult updateImportedEntry(ImportPlan& plan, bool& entryChanged);
    StepResult insertImportedVersion(ImportPlan& plan, const QByteArray& groupID);
    StepResult announceReusedImport(ImportPlan& plan, const QByteArray& groupID, bool entryChanged);
    // The change signals, and the source removed when the user asked so.
    void announceImport(const ImportPlan& plan);

    // The folder record a create (or a move's target) event describes;
    // false (Error) for a flag word that cannot be stored.
    bool folderFromEvent(bool move, CDBFile& folder);
    // One row for a place: the visible one of several, else the first. Two
    // rows for one place are an old fault of the database that must not stop
    // every later event of that place.
    static CDBFile pickFolderRow(const QList<CDBFile>& rows, const QString& path, const QString& name);
    // Queues the current event for the server when this device's user made
    // it (GUI or API, a global type).
    bool forwardUserEvent(quint32 fileID, const QString& path = QString(), const QString& name = QString());
    // The same for an event about one version of a file.
    bool forwardVersionEvent(quint32 fileID, quint32 versionID);
    // Whether forced folders are announced to the other devices.
    bool forcedFoldersAnnounced() const;
    // Runs the transfer-delete task after the current transaction, or now.
    void scheduleTransferDelete();
    // The file row a create-version event describes (a new file).
    bool fileFromEvent(CDBFile& file);
    // The local ID of a device global ID of the current event (0 when empty).
    quint32 deviceOfEvent(CEvent::Key key);

    // Ends the current event unapplied: it is to go alone.
    bool refuseBatch(const char* why);

    QByteArray m_EventGroupGlobalID;
    bool m_ScheduleOfflineTask = false;
    bool m_Batched = false;
    bool m_RefusedBatch = false;
};
