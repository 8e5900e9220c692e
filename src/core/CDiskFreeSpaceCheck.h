#pragma once

#include <QMap>
#include <QMutex>
#include <QObject>
#include <QSet>

#include "core/CTask.h"
#include "fs/IVolumeSpaceProvider.h"

class CDiskFreeSpaceCheck;

// Runs the free-space check and comes back sooner while something is wrong.
class CDiskFreeSpaceCheckTask : public CTask
{
public:
    explicit CDiskFreeSpaceCheckTask(CDiskFreeSpaceCheck* checker);
    void performTask() override;
    // After a failed check 120 s, with warnings 180 s, else 300 s.
    static qint64 nextInterval(bool ok, bool hasWarnings);

private:
    CDiskFreeSpaceCheck* m_Checker;
};

// Watches the free room of the volumes that hold active Spaces and of the
// data directory's volume: a low volume gives a warning; a full Space volume
// sets "No Free Disk Space" on its Spaces and a full data volume "Data
// Volume Full" on every Space, which holds their tasks back.
class CDiskFreeSpaceCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMiB = 1048576;
    static constexpr qint64 kGiB = 1073741824;

    CDiskFreeSpaceCheck();
    ~CDiskFreeSpaceCheck() override;

    // One complete check; false when the volume maps did not add up.
    bool check(bool* hasWarnings);

    // Thresholds by volume size.
    static qint64 spaceFullBelow(qint64 totalBytes);
    static qint64 spaceWarningBelow(qint64 totalBytes);
    static qint64 dataFullBelow(qint64 totalBytes);
    static qint64 dataWarningBelow(qint64 totalBytes);

    // The volumes below a threshold at the last check, by serial number.
    QMap<quint64, CVolumeSpace> warningVolumes() const;
    bool isDataVolumeFull() const;
    CTask* task() { return &m_Task; }

signals:
    void diskFreeSpaceWarningsChanged();

private:
    bool checkSpaceVolume(const CVolumeSpace& volume);
    void checkDataVolume(const CVolumeSpace& volume);
    void setSpaceVolumeFull(quint64 serial, bool full);
    void setDataVolumeFull(bool full);

    mutable QMutex m_Mutex;
    QMultiMap<quint64, quint32> m_SpaceLookUp;
    QMap<quint64, CVolumeSpace> m_SpaceVolumes;
    CVolumeSpace m_AppDataVolume;
    QMap<quint64, CVolumeSpace> m_WarningVolumes;
    // The Space volumes found full by the checks so far: a volume's filling
    // up and its having room again are logged once each.
    QSet<quint64> m_FullVolumes;
    CDiskFreeSpaceCheckTask m_Task;
};

CDiskFreeSpaceCheck* diskFreeSpaceCheck();
// Whether the watch was made (the start-up makes it when the tasks start).
bool diskFreeSpaceCheckExists();
