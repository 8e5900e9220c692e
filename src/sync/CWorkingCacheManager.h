#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>

#include "CPath.h"
#include "sync/CArchiveManager.h"

class CTask;

// The working-cache figures: the archive's sizes and those of the transfer
// folders and the reservations, the two limits and what is still free.
class WorkingCacheManagerSizeInfo : public ArchiveManagerSizeInfo
{
public:
    qint64 confirmedReservations = 0;
    qint64 waitingReservations = 0;
    qint64 transferInSize = 0;
    qint64 transferOutBlobSize = 0;
    qint64 transferOutMessageSize = 0;
    qint64 versionCacheLimit = 0;
    qint64 workingLimit = 0;
    qint64 available = 0;
};

// Keeps the disk space the client fills with file contents (the version
// cache and the transfer folders) inside a configured total, and reserves
// room for work before the work starts: a task that would write asks for a
// reservation; the manager grants it when it fits, otherwise parks the task,
// asks the clean-up to free space and wakes the parked tasks after each
// clean-up run.
//
// Lock order: m_Mutex before the archive manager's mutex and before the claim
// mutex of the resource reservations.
class CWorkingCacheManager : public QObject
{
    Q_OBJECT
public:
    // Request kinds: transfers, and imports into the version cache.
    enum RequestKind { eKindTransfer = 0, eKindImport = 1 };
    static constexpr qint64 kMinTotal = 524288000;

    // The program's manager works on the data folder of the settings and
    // starts the measuring of the version cache; one for another data folder
    // does neither.
    explicit CWorkingCacheManager(const CPath& dataPath = CPath());
    ~CWorkingCacheManager() override;

    // Makes destroyed tasks leave the waiting list.
    static void registerHook();

    // Reads the settings; initial also measures the transfer folders and
    // sorts the transfer-out files out (deleting orphans).
    void readConfiguration(bool initial);
    bool confirmReservation(CTask* task, qint64 size, int kind);
    void releaseReservation(CTask* task);
    void adjustReservation(CTask* task, qint64 decreaseReservation, qint64 increaseTransferOutBlobPackageSize,
                           qint64 increaseTransferOutMessagePackageSize);
    void decreaseTransferSizes(qint64 decreaseTransferInPackageSize, qint64 decreaseTransferOutBlobPackageSize,
                               qint64 decreaseTransferOutMessagePackageSize);
    WorkingCacheManagerSizeInfo getSizeInfo();
    void wakeWaitingTasks(qint64 freed);
    void taskDestroyed(CTask* task);
    bool isWaiting(CTask* task);
    static QList<qint64> getWorkingSetSizeChoices();

    // The decision and its figures; m_Mutex held.
    bool check(qint64 size, int kind, bool* triggerCleanup);
    WorkingCacheManagerSizeInfo computeSizeInfo();
    static qint64 getDirectorySize(const CPath& dir, QList<QPair<CPath, qint64>>* files);
    // Sorts the start-up files of the transfer-out folder; false (deleting
    // nothing) when a query fails.
    bool cleanUpTransferOutFolder(const QList<QPair<CPath, qint64>>& files);

    // Free bytes of the data volume for the user, -1 when unknown; a test
    // may replace the volume's answer.
    using FreeSpaceProbe = qint64 (*)();
    static void setFreeSpaceProbe(FreeSpaceProbe probe);

    qint64 configuredTotal() const { return m_ConfiguredTotalCacheSize; }
    int configuredPercentage() const { return m_ConfiguredVersionCachePercentage; }
    qint64 unknownTransferOutSize() const { return m_TotalTransferOutUnknownPackageSize; }

private:
    static qint64 freeDiskSpace();
    CPath transferRoot(bool incoming) const;

    CPath m_DataPath; // empty: the settings' data folder
    QMutex m_Mutex;
    QHash<CTask*, qint64> confirmedCacheReservations;
    QHash<CTask*, QPair<qint64, int>> waitingCacheReservations;
    qint64 m_ConfiguredTotalCacheSize = 0;
    int m_ConfiguredVersionCachePercentage = 0;
    qint64 m_TotalTransferInPackageSize = 0;
    qint64 m_TotalTransferOutUnknownPackageSize = 0;
    qint64 m_TotalTransferOutBlobPackageSize = 0;
    qint64 m_TotalTransferOutMessagePackageSize = 0;
};

CWorkingCacheManager* workingCacheManager();
bool workingCacheManagerExists();
