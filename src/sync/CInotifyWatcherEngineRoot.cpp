#include "sync/CInotifyWatcherEngine.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include "CGlobal.h"
#include "core/CScanJob.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"

// The root folder of a Space is watched like its other folders, but its own
// end is no change inside the Space: moved away, deleted, unmounted, or
// covered by a disk mounted over it, the folder at the root's path is another
// one (or none). Its watches then go, the Space checks its root at once (which
// stops it before a scan takes the missing files for deletions), and the
// folder at the path is watched again as soon as there is one.

namespace {

qint64 rootNowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

bool folderIdentity(const QByteArray& native, quint64* device, quint64* inode)
{
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    *device = quint64(st.st_dev);
    *inode = quint64(st.st_ino);
    return true;
}

} // namespace

bool CInotifyWatcherEngine::handleRootRecord(const WatchEntry& entry, const CInotifyRecord& record, SpaceWatch& space)
{
    constexpr quint32 rootGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;
    if (entry.path != QLatin1String("/") || !record.name.isEmpty() || !(record.mask & rootGone))
        return false;
    loseRoot(space);
    return true;
}

void CInotifyWatcherEngine::loseRoot(SpaceWatch& space)
{
    for (auto it = space.byPath.cbegin(); it != space.byPath.cend(); ++it) {
        if (m_InotifyFd >= 0)
            ::inotify_rm_watch(m_InotifyFd, it.value());
        m_Watches.remove(it.value());
    }
    space.byPath.clear();
    if (!space.rootLost) {
        space.rootLost = true;
        space.seenDevice = space.seenInode = 0;
    }
    space.recheckAt = rootNowMs();
    const quint32 id = space.descriptor.getSpaceID();
    if (!m_RootChecks.contains(id))
        m_RootChecks.append(id);
}

void CInotifyWatcherEngine::rememberRootFolder(SpaceWatch& space, const QByteArray& native)
{
    if (!folderIdentity(native, &space.rootDevice, &space.rootInode))
        space.rootDevice = space.rootInode = 0;
}

bool CInotifyWatcherEngine::watchRootOnly(const CWatchDescriptor& wd)
{
    if (!wd.isValid()) {
        kxPrintAssert("wd.isValid()", __FILE__, __LINE__);
        return false;
    }
    QMutexLocker locker(&m_Mutex);
    if (m_InotifyFd < 0)
        return false;
    auto it = spaceWatchLocked(wd, nullptr);
    if (!it->rootLost) {
        loseRoot(it.value());
        // Stopped already: the folder there now is the one it stopped for.
        quint64 device = 0;
        quint64 inode = 0;
        if (folderIdentity(QFile::encodeName(wd.getRoot().toString()), &device, &inode)) {
            it->seenDevice = device;
            it->seenInode = inode;
        }
        m_RootChecks.removeAll(wd.getSpaceID());
    }
    return true;
}

// A lost root's path is looked at every second; whenever the folder there
// changes (one made, one mounted, the known one back), the Space checks its
// root, and a Space that may be watched again gets its watches.
void CInotifyWatcherEngine::recheckLostRoots()
{
    QList<CWatchDescriptor> changed;
    {
        QMutexLocker locker(&m_Mutex);
        const qint64 now = rootNowMs();
        for (SpaceWatch& space : m_Spaces) {
            if (!space.rootLost || space.recheckAt > now)
                continue;
            space.recheckAt = now + kRootRecheckMs;
            quint64 device = 0;
            quint64 inode = 0;
            if (!folderIdentity(QFile::encodeName(space.descriptor.getRoot().toString()), &device, &inode))
                device = inode = 0;
            if (device == space.seenDevice && inode == space.seenInode)
                continue;
            space.seenDevice = device;
            space.seenInode = inode;
            const quint32 id = space.descriptor.getSpaceID();
            if (!m_RootChecks.contains(id))
                m_RootChecks.append(id);
            if (device != 0 || inode != 0)
                changed.append(space.descriptor);
        }
    }
    runRootChecks();
    // A root that checked well is watched again at once; one that stopped
    // its Space is watched again once the user chose.
    updateWatchersOf(changed);
}

void CInotifyWatcherEngine::updateWatchersOf(const QList<CWatchDescriptor>& descriptors)
{
    for (const CWatchDescriptor& wd : descriptors) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(wd.getSpaceID());
        if (space && space->canWatchFolder())
            addWatcher(wd);
    }
}

void CInotifyWatcherEngine::checkMounts()
{
    QMutexLocker locker(&m_Mutex);
    for (SpaceWatch& space : m_Spaces) {
        if (space.rootLost || !space.byPath.contains(QStringLiteral("/")))
            continue;
        quint64 device = 0;
        quint64 inode = 0;
        const bool there = folderIdentity(QFile::encodeName(space.descriptor.getRoot().toString()), &device, &inode);
        if (there && device == space.rootDevice && inode == space.rootInode)
            continue;
        loseRoot(space);
    }
}

void CInotifyWatcherEngine::runRootChecks()
{
    QList<quint32> ids;
    {
        QMutexLocker locker(&m_Mutex);
        ids.swap(m_RootChecks);
    }
    for (quint32 id : qAsConst(ids))
        checkSpaceRoot(id);
}

bool CInotifyWatcherEngine::openMountTable()
{
    if (m_MountFd >= 0)
        return true;
    // Polling the table reports every mount and unmount (POLLPRI); without
    // it a disk mounted over a root is noticed by the next root check only.
    m_MountFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_MountFd < 0) {
        LOG_WARNING << "CInotifyWatcherEngine::initialize" << "mounts over a Space folder are not watched:"
                    << qt_error_string(errno);
        return false;
    }
    return true;
}

void CInotifyWatcherEngine::closeMountTable()
{
    if (m_MountFd >= 0)
        ::close(m_MountFd);
    m_MountFd = -1;
}
