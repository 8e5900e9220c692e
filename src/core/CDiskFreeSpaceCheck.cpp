#include "core/CDiskFreeSpaceCheck.h"

#include <sys/stat.h>

#include <QFile>
#include <QHash>
#include <QMutexLocker>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSingleton.h"
#include "CSwitchBoard.h"
#include "core/CAppDataManager.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/IVersionCacheHook.h"

// ---- Task

CDiskFreeSpaceCheckTask::CDiskFreeSpaceCheckTask(CDiskFreeSpaceCheck* checker)
    : CTask(7, QStringLiteral("CDiskFreeSpaceCheckTask"), QString())
    , m_Checker(checker)
{
}

qint64 CDiskFreeSpaceCheckTask::nextInterval(bool ok, bool hasWarnings)
{
    if (!ok)
        return 120000;
    return hasWarnings ? 180000 : 300000;
}

void CDiskFreeSpaceCheckTask::performTask()
{
    if (!m_Checker) {
        KX_ASSERT(m_Checker);
        return;
    }
    if (!checkRunnable(false, false, true))
        return;
    bool hasWarnings = false;
    const bool ok = m_Checker->check(&hasWarnings);
    scheduleIn(nextInterval(ok, hasWarnings));
}

// ---- Checker

CDiskFreeSpaceCheck::CDiskFreeSpaceCheck()
    : m_Task(this)
{
    const bool connect_result = connect(this, &CDiskFreeSpaceCheck::diskFreeSpaceWarningsChanged,
        CSwitchBoard::instance(), &CSwitchBoard::diskFreeSpaceWarningsChanged, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

CDiskFreeSpaceCheck::~CDiskFreeSpaceCheck() = default;

qint64 CDiskFreeSpaceCheck::spaceFullBelow(qint64)
{
    return 10 * kMiB;
}

qint64 CDiskFreeSpaceCheck::spaceWarningBelow(qint64 totalBytes)
{
    if (totalBytes < kGiB)
        return 100 * kMiB;
    return totalBytes < 10 * kGiB ? 200 * kMiB : 500 * kMiB;
}

qint64 CDiskFreeSpaceCheck::dataFullBelow(qint64 totalBytes)
{
    return totalBytes < kGiB ? 20 * kMiB : 100 * kMiB;
}

qint64 CDiskFreeSpaceCheck::dataWarningBelow(qint64 totalBytes)
{
    return spaceWarningBelow(totalBytes);
}

QMap<quint64, CVolumeSpace> CDiskFreeSpaceCheck::warningVolumes() const
{
    QMutexLocker locker(&m_Mutex);
    return m_WarningVolumes;
}

bool CDiskFreeSpaceCheck::isDataVolumeFull() const
{
    return appDataManager()->isDataVolumeFull();
}

bool CDiskFreeSpaceCheck::check(bool* hasWarnings)
{
    QMutexLocker locker(&m_Mutex);
    m_SpaceLookUp.clear();
    m_SpaceVolumes.clear();
    m_WarningVolumes.clear();
    m_AppDataVolume = CVolumeSpace();
    if (!IVolumeSpaceProvider::current()->query(settings()->getDataPath(), &m_AppDataVolume))
        m_AppDataVolume = CVolumeSpace();
    // Many Spaces share few volumes: each volume is read once per check,
    // found by the device of the Space's folder.
    QHash<quint64, CVolumeSpace> byDevice;
    for (quint32 id : spaceManager()->getSpaceIDs()) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
        if (!space || !CSpace::isActivePhase(space->getPhase()))
            continue;
        const CPath root = space->getSpaceRoot();
        struct stat st {};
        const bool known = !root.isEmpty() && ::stat(QFile::encodeName(root.toString()).constData(), &st) == 0;
        CVolumeSpace volume;
        if (known && byDevice.contains(quint64(st.st_dev))) {
            volume = byDevice.value(quint64(st.st_dev));
        } else {
            if (!IVolumeSpaceProvider::current()->query(root, &volume) || volume.rootPath.isEmpty())
                continue;
            if (known)
                byDevice.insert(quint64(st.st_dev), volume);
        }
        if (!m_SpaceVolumes.contains(volume.serial))
            m_SpaceVolumes.insert(volume.serial, volume);
        m_SpaceLookUp.insert(volume.serial, id);
    }

    bool ok = true;
    if (!m_AppDataVolume.rootPath.isEmpty() && m_SpaceVolumes.contains(m_AppDataVolume.serial))
        ok = checkSpaceVolume(m_SpaceVolumes.value(m_AppDataVolume.serial)) && ok;
    if (!m_AppDataVolume.rootPath.isEmpty())
        checkDataVolume(m_AppDataVolume);
    for (auto it = m_SpaceVolumes.cbegin(); it != m_SpaceVolumes.cend(); ++it) {
        if (!m_AppDataVolume.rootPath.isEmpty() && it.key() == m_AppDataVolume.serial)
            continue;
        ok = checkSpaceVolume(it.value()) && ok;
    }
    if (hasWarnings)
        *hasWarnings = !m_WarningVolumes.isEmpty();
    emit diskFreeSpaceWarningsChanged();
    return ok;
}

bool CDiskFreeSpaceCheck::checkSpaceVolume(const CVolumeSpace& volume)
{
    if (!m_SpaceVolumes.contains(volume.serial) || !m_SpaceLookUp.contains(volume.serial)) {
        KX_ASSERT(m_SpaceVolumes.contains(volume.serial));
        return false;
    }
    bool full = false;
    if (volume.totalBytes != -1 && volume.freeBytes != -1) {
        if (volume.freeBytes < spaceFullBelow(volume.totalBytes)) {
            m_WarningVolumes.insert(volume.serial, volume);
            full = true;
        } else if (volume.freeBytes < spaceWarningBelow(volume.totalBytes)) {
            m_WarningVolumes.insert(volume.serial, volume);
        }
    }
    setSpaceVolumeFull(volume.serial, full);
    if (full && !m_FullVolumes.contains(volume.serial)) {
        m_FullVolumes.insert(volume.serial);
        LOG_WARNING << "The disk of" << volume.rootPath.toString() << "is full (" << volume.freeBytes / kMiB
                    << "MB free): its Spaces take in no files until there is room; free some room on it";
    } else if (!full && volume.freeBytes != -1 && m_FullVolumes.remove(volume.serial)) {
        LOG_INFO << "The disk of" << volume.rootPath.toString() << "has room again";
    }
    return true;
}

void CDiskFreeSpaceCheck::setSpaceVolumeFull(quint64 serial, bool full)
{
    for (quint32 id : m_SpaceLookUp.values(serial)) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(id);
        if (!space)
            continue;
        if (full)
            space->setErrorFlag(CSpace::EF_NoFreeDiskSpace);
        else
            space->clearErrorFlag(CSpace::EF_NoFreeDiskSpace);
    }
}

void CDiskFreeSpaceCheck::checkDataVolume(const CVolumeSpace& volume)
{
    if (volume.totalBytes == -1 || volume.freeBytes == -1) {
        setDataVolumeFull(false);
        return;
    }
    // The working cache may still fill room on this volume: that room is
    // not free.
    const qint64 cacheRoom = IVersionCacheHook::hook()->workingCacheRoom();
    const qint64 freeBytes = volume.freeBytes - cacheRoom;
    if (freeBytes < dataFullBelow(volume.totalBytes)) {
        m_WarningVolumes.insert(volume.serial, volume);
        setDataVolumeFull(true);
    } else if (freeBytes < dataWarningBelow(volume.totalBytes)) {
        m_WarningVolumes.insert(volume.serial, volume);
        setDataVolumeFull(false);
    } else {
        setDataVolumeFull(false);
    }
}

void CDiskFreeSpaceCheck::setDataVolumeFull(bool full)
{
    // The state belongs to the data-directory manager, which puts it on
    // every Space when it changes.
    if (full)
        appDataManager()->setDataVolumeFull();
    else
        appDataManager()->clearDataVolumeFull();
}

QM_DEFINE_SINGLETON(CDiskFreeSpaceCheck, diskFreeSpaceCheck)
