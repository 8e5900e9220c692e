#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "CPath.h"
#include "core/CRescanErrorInfo.h"
#include "db/CDBFile.h"
#include "db/CDBVersion.h"
#include "events/CEvent.h"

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
    static QString statusToString(int status);

    void setEvent(const CEvent& event) { m_Event = event; }
    const CEvent& event() const { return m_Event; }

    // ---- Change signals, gated by the Space's phase ----------------------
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

    // ---- The queue of local file-system events ----------------------------
    bool insertFSEvents(QList<CEvent>& events, bool scheduleArchiving, bool toDelayedQueue);
    bool delayFSEvent(CEvent& event);
    bool deleteFSEvent(const CEvent& event, bool fromDelayedQueue);
    static bool deleteAllFSEvents(quint32 spaceID, bool delayedQueue);
    bool resetFSEvents(quint32 spaceID);
    bool scheduleCreateFileVersion(const CFileInfo& info);
    bool setRescanErrorAndTriggerScan(const CPath& path, CRescanErrorInfo::Error error);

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
    void spaceCommented(uint spaceID, uint commentID);
    void spaceUncommented(uint spaceID, uint commentID);

protected:
    bool phaseAdmits(bool versionSignal) const;
    // Merges event into the row of the query (positioned) of the table.
    bool mergeIntoRow(CEvent& event, class CDBQuery& row, bool delayedTable);

    CEvent m_Event;
    Status m_Status = Success;
    CSpace* m_Space;
    CSpaceTask* m_Task;
};
