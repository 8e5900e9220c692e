#pragma once

#include <QSet>
#include <QString>

#include "core/CSpaceTask.h"
#include "sync/CFSDBOperations.h"

// Brings a Space folder and the Space's offline cache in line with the
// offline marks: asks for the content that is missing, drops unpinned
// offline copies, purges what should not be on disk, creates the folders
// that should, puts marked files on disk and copies pinned versions into
// the offline cache. It also finishes the restore phases of a Space.
class COfflineAvailableSpaceTask : public CSpaceTask
{
public:
    explicit COfflineAvailableSpaceTask(quint32 spaceID);
    ~COfflineAvailableSpaceTask() override;

    // The offline-availability queue, never the general one.
    void scheduleAsap(int priority = 0, bool front = false) override;
    // The Space task's check, then the Space's offline gate.
    bool checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun) override;
    void performTask() override;

    bool downloadMissingOfflineFiles();
    bool removeUnpinnedOfflineCopies();
    bool purgeLocalFiles();
    bool collectOfflineFolders();
    bool purgeUnneededFolders();
    bool createNeededFolders();
    // Runs a change over the folders of a query that are (wanted) or are not kept offline.
    bool changeFolders(const QString& sql, bool wanted, bool (CFSDBOperations::*change)(CDBFile&));
    bool unpurgeFilesOrCopyToOfflineCache();
    bool cleanUpOfflineCache();

    quint32 lastUnpurgeFileID() const { return m_LastUnpurgeFileID; }
    const QSet<QString>& offlineFolders() const { return m_OfflineFolders; }
    bool downloadsQueued() const { return m_DownloadsQueued; }

    enum Reschedule { eNormal = 0, eSoon = 1, eAtOnce = 2 };
    static constexpr int kTypeCode = 33;
    static constexpr qint64 kTimeLimitMs = 60000;
    static constexpr qint64 kSoonMs = 60000;
    static constexpr qint64 kIdleMs = 300000;
    static constexpr int kPageSize = 1000;
    static constexpr int kRestorePageSize = 4000;

private:
    void setReschedule(int value);
    bool requestReschedule();
    bool handleStatus(CFSDBOperations::Status status);
    // The budget test before each step and each row.
    bool mayGoOn();
    bool queryFailed();
    // Whether the folder work (purge, create, unpurge) is switched on.
    static bool folderWorkOn();

    int m_Reschedule = eNormal;
    bool m_Rescan = false;
    bool m_DownloadsQueued = false;
    QSet<QString> m_OfflineFolders;
    quint32 m_LastUnpurgeFileID = 0;
};
