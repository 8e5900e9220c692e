#pragma once

#include <QByteArray>

#include <memory>

#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"

class CFileInfo;
class CFSVolumeInfo;

// Turns one local file-system event of the scanner (created, modified,
// moved, deleted) into folder rows, file versions in the version cache and
// outgoing events. Every outgoing event written for one file-system event
// carries the same event group ID, so the other devices receive the folders
// before the file. Made on the stack for one archiver run.
class CArchiver : public CFSDBOperations
{
    Q_OBJECT

public:
    CArchiver(CSpace* space, CSpaceTask* task);
    ~CArchiver() override;

    // The task's run check, else the Space's archiving gate.
    bool keepGoing() override;

    // Handles the event; the status says what the caller does with its
    // queue row. The event comes back as the archiver left it (a parked
    // event carries the size and time the file has now).
    bool process(CEvent& event);

    bool processCreateOrModify();
    bool createFileVersion(CDBFile& targetFile, CDBVersion& targetVersion);
    bool processMove();
    bool moveFileOrDir(const CDBFile& source, CDBFile& target, const CDBFile& moveRoot);
    bool processDelete();

    // Makes every folder above the entry exist in the database, top-down.
    bool forcePath(CDBFile& entry);
    bool createDirectory(CDBFile& target);
    bool createOrUpdateOrReuseDirectory(CDBFile& target);

    QByteArray getEventGroupGlobalID();

    // Clears the Space's error of a place replaced by a link once no link
    // stands there any more (asked when the queue is empty).
    void recheckReplacedByLink();

protected:
    // Called when the new content is in the version cache and before the
    // rows are written (a seam for tests that stop the process there).
    virtual void blobStored(const CDBVersion& version) { Q_UNUSED(version); }

private:
    // ---- The steps of createFileVersion -----------------------------------------
    struct LocalVersionPlan;
    // The file row of the target's ID, else of its place.
    StepResult findExistingFile(LocalVersionPlan& plan);
    // The target takes over the known row's identity; its parent version.
    StepResult takeOverExistingFile(LocalVersionPlan& plan);
    // A stored version with the content on disk is used again instead.
    StepResult matchStoredContent(LocalVersionPlan& plan);
    // The rows and the outgoing events, in one transaction.
    StepResult applyLocalVersion(LocalVersionPlan& plan);
    StepResult writeLocalFileRow(LocalVersionPlan& plan);
    StepResult insertLocalVersion(LocalVersionPlan& plan);
    StepResult announceReusedVersion(LocalVersionPlan& plan);

    // ---- The steps of processMove ----------------------------------------------
    struct MovePlan;
    // The event's two places: the old one empty, the new one of the event's
    // kind, no link on the way.
    StepResult validateMove(MovePlan& plan);
    // The row of the old place, else of the new one, compared with the disk.
    StepResult findMovedEntry(MovePlan& plan);
    StepResult compareMovedEntry(MovePlan& plan);
    // The row at the new place, keeping the moved row's identity.
    StepResult planMoveTarget(MovePlan& plan);
    // A moved folder's entries take the new place below it.
    StepResult moveFolderContent(MovePlan& plan);
    // The times in the folder, or the moved file archived or scheduled.
    bool finishMove(MovePlan& plan);
    bool archiveMovedFile(MovePlan& plan);

    // What lies at a place of the Space folder, looked up without following
    // a link at its end.
    enum Kind { eMissing = 0, eFile, eFolder, eLink };
    static Kind kindAt(const CPath& place);
    // The first link on the way from the Space folder down to place (the
    // place itself only with withPlace); empty when there is none. kindAt
    // follows the links above the place, this finds them.
    CPath linkOnTheWay(const CPath& place, bool withPlace) const;
    // Ends the event at a link that the user put where the Space has a folder
    // or file: the link is left alone and the Space shows the place. No
    // rescan is asked for, since every scan finds the same again.
    bool endAtLink(const CPath& link);
    CPath placeOf(const QString& path, const QString& name) const;
    CFileRecord diskRecord(const CPath& place) const;
    // The record of an entry as the database knows it (a file with the
    // version in the folder); null when it cannot be built.
    CFileRecord entryRecord(const CDBFile& entry, bool* ok);
    static bool withContent();
    // Puts a copy of entry into the trash: flags, trasher and trash time.
    CDBFile trashedCopy(const CDBFile& entry, quint32 trasherID, double trashTime) const;

    // The volume of the Space's root, read once per run rather than once
    // per file (reading it goes through the mount table and the links).
    const CFSVolumeInfo& rootVolume() const;

    QByteArray m_EventGroupGlobalID;
    mutable std::unique_ptr<CFSVolumeInfo> m_RootVolume;
    mutable CPath m_RootVolumePath;
};
