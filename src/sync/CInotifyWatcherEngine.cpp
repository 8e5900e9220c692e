/*
 * Watches the folder trees of Spaces through one inotify descriptor and turns kernel records into
 * folder changes, scan requests and error marks. process() polls that descriptor, a wake eventfd
 * and the mount table; readPending passes what it reads to processBuffer, which updates the maps
 * under m_Mutex and notifies after releasing it. m_Watches leads from a watch number to its Space
 * and path, byPath leads back, and the two must change together. Timed rechecks cover folders
 * beyond the watch limit and remote volumes. initialize has to run first, since addWatcher refuses
 * to work without a descriptor.
 */
#include "sync/CInotifyWatcherEngine.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include "fs/CFSVolumeInfo.h"
#include "CGlobal.h"
#include "core/CScanJob.h"

// A negative value means no cap; zero or more makes addOneWatch act as if the kernel had run out
// once that many watches exist.
std::atomic<int> CInotifyWatcherEngine::s_WatchCap{-1};

namespace {

// IN_ONLYDIR and IN_DONT_FOLLOW make the kernel refuse files and symlinks, so a folder replaced by
// a link is not followed out of the tree. IN_EXCL_UNLINK stops events for files that are unlinked
// but still open.
constexpr quint32 kWatchMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO
    | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString readProcValue(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace

bool CInotifyWatcherEngine::isRemoteFileSystem(const QString& name)
{
    // Case is ignored, and families with several names match by prefix, so nfs4 counts as remote.
    // Every FUSE name counts too, even for a local disk, at the price of extra scans.
    const QString n = name.toUpper();
    return n.startsWith(QLatin1String("NFS")) || n == QLatin1String("CIFS") || n.startsWith(QLatin1String("SMB"))
        || n.startsWith(QLatin1String("FUSE")) || n == QLatin1String("SSHFS") || n == QLatin1String("9P");
}

namespace {

// A name that the file-name encoding gives back unchanged, or a null string.
QString decodedName(const QByteArray& bytes)
{
    const QString name = QFile::decodeName(bytes);
    // Bytes that are invalid in the encoding decode to replacement characters and do not encode
    // back to themselves; a path built from such a name would not lead to the file.
    if (QFile::encodeName(name) != bytes)
        return QString();
    return name;
}

} // namespace

CInotifyWatcherEngine::CInotifyWatcherEngine() = default;

CInotifyWatcherEngine::~CInotifyWatcherEngine()
{
    // The stop request is followed by a wake, because poll may be waiting without a timeout.
    // finalize comes after wait so that the loop does not go on polling closed descriptor numbers.
    exitThread();
    spaceRunnabilityChanged(0);
    wakeUp();
    wait();
    finalize();
}

QString CInotifyWatcherEngine::childPath(const QString& folder, const QString& name)
{
    // Paths within a Space start with a slash and its root is a lone slash, so the root needs its
    // own case: root and "a" give "/a", where plain joining would give "//a".
    if (folder == QLatin1String("/"))
        return QString(QLatin1Char('/') + name);
    return QString(folder + QLatin1Char('/') + name);
}

QString CInotifyWatcherEngine::parentPath(const QString& path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // "/a/b" gives "/a"; "/a" has its last slash at 0 and gives the root, as does the root itself.
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

void CInotifyWatcherEngine::addChange(Changes& changes, quint32 spaceID, const QString& folder)
{
    // A folder is listed once per Space and batch, however many records name it: a hundred new
    // files in "/a" leave one entry.
    QList<CPath>& list = changes[spaceID];
    const CPath path(folder);
    if (!list.contains(path))
        list.append(path);
}

bool CInotifyWatcherEngine::keepWatching()
{
    return CBasicThread::currentThreadIsRunning() && anySpaceWatchable();
}

bool CInotifyWatcherEngine::spaceRunnabilityChanged(quint32 spaceID)
{
    Q_UNUSED(spaceID);
    wakeUp();
    QMutexLocker locker(&m_Mutex);
    // Before initialize or after finalize there is no eventfd to write to, and that counts as
    // success.
    if (m_WakeFd < 0)
        return true;
    const quint64 one = 1;
    // EAGAIN means that the eventfd counter is full: a wake is already pending, so nothing is
    // lost.
    if (::write(m_WakeFd, &one, sizeof(one)) != ssize_t(sizeof(one)) && errno != EAGAIN) {
        LOG_CRITICAL << "CInotifyWatcherEngine::spaceRunnabilityChanged" << qt_error_string(errno);
        return false;
    }
    return true;
}

// Opens a descriptor only where none is open, so calling it again after a partial failure
// completes the set.
bool CInotifyWatcherEngine::initialize()
{
    QMutexLocker locker(&m_Mutex);
    if (m_InotifyFd < 0) {
        // Nonblocking, because readPending reads until the queue is empty and would otherwise hang
        // on its last read.
        m_InotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_InotifyFd < 0) {
            LOG_CRITICAL << "CInotifyWatcherEngine::initialize" << qt_error_string(errno);
            return false;
        }
    }
    if (m_WakeFd < 0) {
        m_WakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_WakeFd < 0) {
            LOG_CRITICAL << "CInotifyWatcherEngine::initialize" << qt_error_string(errno);
            return false;
        }
    }
    openMountTable();
    return true;
}

// Returns false when no inotify descriptor was open or when closing it failed. The members are
// reset to -1 either way, so a second call closes nothing twice.
bool CInotifyWatcherEngine::finalize()
{
    QMutexLocker locker(&m_Mutex);
    const bool hadPort = m_InotifyFd >= 0;
    bool ok = hadPort;
    // Closing the descriptor removes every watch with it.
    if (m_InotifyFd >= 0 && ::close(m_InotifyFd) != 0) {
        LOG_CRITICAL << "CInotifyWatcherEngine::finalize" << qt_error_string(errno);
        ok = false;
    }
    m_InotifyFd = -1;
    if (m_WakeFd >= 0)
        ::close(m_WakeFd);
    m_WakeFd = -1;
    closeMountTable();
    // Watch numbers mean nothing to another inotify descriptor, so the maps must not outlive this
    // one.
    m_Spaces.clear();
    m_Watches.clear();
    m_PendingMoves.clear();
    return ok;
}

int CInotifyWatcherEngine::watchCount(quint32 spaceID) const
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_Spaces.constFind(spaceID);
    return it == m_Spaces.cend() ? 0 : it->byPath.size();
}

int CInotifyWatcherEngine::watchOf(quint32 spaceID, const QString& folder) const
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_Spaces.constFind(spaceID);
    return it == m_Spaces.cend() ? -1 : it->byPath.value(folder, -1);
}

qint64 CInotifyWatcherEngine::readPending()
{
    int fd = -1;
    {
        // The lock covers just the copy of the descriptor, since processBuffer locks m_Mutex
        // itself.
        QMutexLocker locker(&m_Mutex);
        fd = m_InotifyFd;
    }
    if (fd < 0)
        return 0;
    QByteArray buffer(kReadBufferSize, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // The kernel returns whole records, so the bytes of one read can be parsed without the
        // next.
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n <= 0)
            break;
        total += n;
        processBuffer(buffer.constData(), qint64(n));
    }
    return total;
}

bool CInotifyWatcherEngine::hasMissingWatches(quint32 spaceID) const
{
    QMutexLocker locker(&m_Mutex);
    const auto it = m_Spaces.constFind(spaceID);
    return it != m_Spaces.cend() && it->missing;
}

// ---- Watches

bool CInotifyWatcherEngine::addOneWatch(SpaceWatch& space, const QString& relative)
{
    // Returns false only when the watch limit is reached. True does not prove a watch: a folder
    // that vanished or cannot be read also gives true, so a caller that needs the watch must look
    // in byPath.
    const int cap = s_WatchCap.load();
    CPath absolute = space.descriptor.getRoot();
    if (relative != QLatin1String("/"))
        absolute.append(CPath(relative.mid(1)));
    if (space.byPath.contains(relative))
        return true;
    int wd = -1;
    // The cap sets the same error the kernel would, so both limits take the same way out below.
    if (cap >= 0 && m_Watches.size() >= cap) {
        errno = ENOSPC;
    } else {
        const QByteArray native = QFile::encodeName(absolute.toString());
        wd = ::inotify_add_watch(m_InotifyFd, native.constData(), kWatchMask);
    }
    if (wd < 0) {
        if (errno == ENOSPC)
            return false;
        // Gone meanwhile, not a folder any more, or not readable: nothing
        // to watch there, and the scanner cannot list it either.
        if (errno != ENOENT && errno != ENOTDIR)
            LOG_WARNING << "CInotifyWatcherEngine::addWatcher" << qt_error_string(errno) << absolute;
        return true;
    }
    // inotify returns the existing number when a folder that is already watched is added again.
    // The old path must then leave byPath, or two paths would share one watch.
    const auto existing = m_Watches.constFind(wd);
    if (existing != m_Watches.cend() && existing->spaceID == space.descriptor.getSpaceID())
        space.byPath.remove(existing->path); // the same folder under a new path
    m_Watches.insert(wd, WatchEntry{space.descriptor.getSpaceID(), relative});
    space.byPath.insert(relative, wd);
    if (relative == QLatin1String("/"))
        rememberRootFolder(space, QFile::encodeName(absolute.toString()));
    return true;
}

bool CInotifyWatcherEngine::watchTree(SpaceWatch& space, const QString& relative, QList<CPath>* added)
{
    // Walks with its own stack instead of recursion. A folder is watched before it is listed: a
    // subfolder made before the listing is found by readdir, a later one arrives as a record. In
    // the other order, one made in between would be missed. On false, the watches set so far stay.
    QList<QString> pending{relative};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        if (!addOneWatch(space, folder))
            return false;
        if (added)
            added->append(CPath(folder));
        CPath absolute = space.descriptor.getRoot();
        if (folder != QLatin1String("/"))
            absolute.append(CPath(folder.mid(1)));
        const QByteArray native = QFile::encodeName(absolute.toString());
        const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        // A folder that went away or cannot be opened is passed over and the walk goes on with the
        // rest.
        if (fd < 0)
            continue;
        DIR* dir = ::fdopendir(fd);
        // A failed fdopendir leaves the descriptor to the caller; after success closedir closes it
        // along with the stream.
        if (!dir) {
            ::close(fd);
            continue;
        }
        while (const struct dirent* entry = ::readdir(dir)) {
            const char* raw = entry->d_name;
            if (raw[0] == '.' && (raw[1] == '\0' || (raw[1] == '.' && raw[2] == '\0')))
                continue;
            bool isDir = entry->d_type == DT_DIR;
            // Some file systems do not fill in the type, so the entry itself is looked at, without
            // following a link.
            if (entry->d_type == DT_UNKNOWN) {
                struct stat st;
                isDir = ::fstatat(fd, raw, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            if (!isDir)
                continue;
            const QString name = decodedName(QByteArray(raw));
            if (name.isNull())
                continue; // never scanned either: no watch
            const QString child = childPath(folder, name);
            // A filtered folder is not entered, which leaves its whole subtree unwatched.
            if (!filter().match(CPath(child)))
                pending.append(child);
        }
        ::closedir(dir);
    }
    return true;
}

void CInotifyWatcherEngine::unwatchTree(SpaceWatch& space, const QString& relative)
{
    // The trailing slash keeps siblings apart: for "/a" the loop takes "/a" and "/a/b" but not
    // "/ab". The kernel answers a removal with IN_IGNORED, which handleRecord drops because the
    // number has already left m_Watches.
    const QString prefix = relative + QLatin1Char('/');
    for (auto it = space.byPath.begin(); it != space.byPath.end();) {
        if (it.key() == relative || it.key().startsWith(prefix)) {
            ::inotify_rm_watch(m_InotifyFd, it.value());
            m_Watches.remove(it.value());
            it = space.byPath.erase(it);
        } else {
            ++it;
        }
    }
}

void CInotifyWatcherEngine::renameTree(SpaceWatch& space, const QString& from, const QString& to)
{
    // Kernel watches stay with a folder through a rename, so only the stored paths change: with
    // "/a" moved to "/c", "/a/b" becomes "/c" plus "/b".
    const QString prefix = from + QLatin1Char('/');
    // The new entries are gathered here and inserted after the walk, so that the container does
    // not grow under its own iterator.
    QHash<QString, int> moved;
    for (auto it = space.byPath.begin(); it != space.byPath.end();) {
        if (it.key() == from || it.key().startsWith(prefix)) {
            const QString renamed = to + it.key().mid(from.size());
            moved.insert(renamed, it.value());
            m_Watches[it.value()].path = renamed;
            it = space.byPath.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = moved.cbegin(); it != moved.cend(); ++it)
        space.byPath.insert(it.key(), it.value());
}

// Callers log this only when missing turns from false to true, so a limit that persists through
// the rechecks is reported once.
void CInotifyWatcherEngine::reportWatchLimit(const SpaceWatch& space)
{
    LOG_CRITICAL << "CInotifyWatcherEngine::addWatcher"
                 << QStringLiteral("cannot watch every folder of Space %1 (%2): the limit of %3 folder watches is "
                                   "reached; raise the sysctl fs.inotify.max_user_watches")
                        .arg(space.descriptor.getSpaceID())
                        .arg(space.descriptor.getRoot().toString(),
                             s_WatchCap.load() >= 0 ? QString::number(s_WatchCap.load())
                                                    : readProcValue("/proc/sys/fs/inotify/max_user_watches"));
}

// The Space's watch entry, made afresh (*fresh) when there is none or the
// Space's root moved elsewhere (the old one's watches dropped first).
QMap<quint32, CInotifyWatcherEngine::SpaceWatch>::iterator CInotifyWatcherEngine::spaceWatchLocked(
    const CWatchDescriptor& wd, bool* fresh)
{
    // The caller holds m_Mutex. For an entry to be reused its root must be equal to the one asked
    // for.
    auto it = m_Spaces.find(wd.getSpaceID());
    if (it != m_Spaces.end() && !(it->descriptor.getRoot() == wd.getRoot())) {
        dropSpaceLocked(wd.getSpaceID());
        // The drop erased the entry, so the old iterator must not be used again.
        it = m_Spaces.end();
    }
    if (fresh)
        *fresh = it == m_Spaces.end();
    if (it != m_Spaces.end())
        return it;
    SpaceWatch space;
    space.descriptor = wd;
    return m_Spaces.insert(wd.getSpaceID(), space);
}

bool CInotifyWatcherEngine::addWatcher(const CWatchDescriptor& wd)
{
    if (!wd.isValid()) {
        kxPrintAssert("wd.isValid()", __FILE__, __LINE__);
        return false;
    }
    // Scans are collected under the mutex and requested once it is released. The method may be
    // called again for a Space with missing folders: addOneWatch passes over those already watched
    // and tries the others.
    QList<QPair<quint32, int>> scans;
    bool result = true;
    {
        QMutexLocker locker(&m_Mutex);
        if (m_InotifyFd < 0)
            return false;
        bool fresh = false;
        auto it = spaceWatchLocked(wd, &fresh);
        // A fully watched tree needs no work; missing folders, a lost root or a root without a
        // watch lead to another walk.
        if (!fresh && !it->missing && !it->rootLost && it->byPath.contains(QStringLiteral("/")))
            return true;
        SpaceWatch& space = it.value();
        if (fresh) {
            const CFSVolumeInfo volume(wd.getRoot());
            space.remote = isRemoteFileSystem(volume.getFileSystemName());
            if (space.remote) {
                LOG_WARNING << "CInotifyWatcherEngine::addWatcher"
                            << QStringLiteral("Space %1 (%2) lies on a %3 volume: changes made by other machines are "
                                              "not reported, the folder is scanned every %4 s")
                                   .arg(wd.getSpaceID())
                                   .arg(wd.getRoot().toString(), volume.getFileSystemName())
                                   .arg(kRecheckMs / 1000);
                space.recheckAt = nowMs() + kRecheckMs;
            }
        }
        const bool wasMissing = space.missing;
        if (!watchTree(space, QStringLiteral("/"), nullptr)) {
            // The first failure is logged and asks for an error scan; repeated ones just set the
            // next recheck.
            if (!space.missing) {
                reportWatchLimit(space);
                scans.append({wd.getSpaceID(), CScanJob::ST_Error});
                space.missing = true;
            }
            space.recheckAt = nowMs() + kRecheckMs;
            result = false;
        } else if (!space.byPath.contains(QStringLiteral("/"))) {
            // No folder there (or not one to watch): the Space checks its
            // root, and the path is looked at until a folder is there.
            loseRoot(space);
        } else if (space.rootLost) {
            // The folder is back and watched, so a scan picks up what changed in its absence.
            // Clearing missing here as well leaves it at one scan when both marks were set.
            space.rootLost = false;
            space.missing = false;
            scans.append({wd.getSpaceID(), CScanJob::ST_Internal});
        } else if (wasMissing) {
            space.missing = false;
            // Changes made while folders were unwatched: one more full scan.
            scans.append({wd.getSpaceID(), CScanJob::ST_Internal});
        }
    }
    for (const auto& scan : qAsConst(scans))
        requestScan(scan.first, scan.second);
    runRootChecks();
    return result;
}

void CInotifyWatcherEngine::dropSpaceLocked(quint32 spaceID)
{
    const auto it = m_Spaces.find(spaceID);
    if (it == m_Spaces.end())
        return;
    // The caller holds m_Mutex. Numbers leave m_Watches at once, so records still queued for them
    // are ignored.
    for (auto w = it->byPath.cbegin(); w != it->byPath.cend(); ++w) {
        if (m_InotifyFd >= 0)
            ::inotify_rm_watch(m_InotifyFd, w.value());
        m_Watches.remove(w.value());
    }
    m_Spaces.erase(it);
}

bool CInotifyWatcherEngine::removeWatcher(const CWatchDescriptor& wd)
{
    if (!wd.isValid()) {
        kxPrintAssert("wd.isValid()", __FILE__, __LINE__);
        return false;
    }
    QMutexLocker locker(&m_Mutex);
    // The Space is found by its ID alone, and removing one that has no entry also succeeds.
    dropSpaceLocked(wd.getSpaceID());
    return true;
}

// ---- The loop

int CInotifyWatcherEngine::pollTimeout() const
{
    QMutexLocker locker(&m_Mutex);
    // The earliest recheck decides. With no Space that is remote, lacks watches or lost its root,
    // -1 lets poll wait without limit. An overdue check gives 0, one due in 5 s gives about 5000,
    // and longer waits are cut to an hour, which keeps the value within an int.
    qint64 next = -1;
    for (const SpaceWatch& space : m_Spaces) {
        if (!space.missing && !space.remote && !space.rootLost)
            continue;
        if (next < 0 || space.recheckAt < next)
            next = space.recheckAt;
    }
    if (next < 0)
        return -1;
    const qint64 wait = next - nowMs();
    return wait <= 0 ? 0 : int(qMin<qint64>(wait, 3600000));
}

void CInotifyWatcherEngine::runRechecks()
{
    QList<quint32> retry;
    QList<quint32> scans;
    {
        QMutexLocker locker(&m_Mutex);
        const qint64 now = nowMs();
        for (SpaceWatch& space : m_Spaces) {
            // Spaces without their root are skipped here and left to recheckLostRoots.
            if ((!space.missing && !space.remote) || space.rootLost || space.recheckAt > now)
                continue;
            // Moved on before the retry, so a check that fails again waits a full period instead
            // of making the loop spin.
            space.recheckAt = now + kRecheckMs;
            if (space.missing)
                retry.append(space.descriptor.getSpaceID());
            scans.append(space.descriptor.getSpaceID());
        }
    }
    // addWatcher takes the mutex and can replace entries in m_Spaces, so the work is done from
    // copied IDs. Each descriptor is looked up afresh, as the Space may have been removed since.
    for (quint32 id : qAsConst(retry)) {
        CWatchDescriptor wd;
        {
            QMutexLocker locker(&m_Mutex);
            wd = m_Spaces.value(id).descriptor;
        }
        // The error mark goes only when the walk got through without reaching the limit again.
        if (wd.isValid() && addWatcher(wd))
            clearWatchError(id);
    }
    // Remote Spaces and those with missing watches are both scanned, because either can change
    // without a record.
    for (quint32 id : qAsConst(scans))
        requestScan(id, CScanJob::ST_Internal);
}

bool CInotifyWatcherEngine::process()
{
    while (keepWatching()) {
        struct pollfd fds[3];
        {
            // The descriptors are copied under the mutex and polled without it, so other threads
            // can add watches or wake the loop during the wait.
            QMutexLocker locker(&m_Mutex);
            fds[0] = {m_InotifyFd, POLLIN, 0};
            fds[1] = {m_WakeFd, POLLIN, 0};
            // A negative descriptor is left out by poll.
            fds[2] = {m_MountFd, POLLPRI, 0};
        }
        const int timeout = pollTimeout();
        const int ready = ::poll(fds, 3, timeout);
        // Asked again because the wait may have ended for a stop request.
        if (!keepWatching())
            return true;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            LOG_CRITICAL << "CInotifyWatcherEngine::process" << "Error:" << qt_error_string(errno);
            return false;
        }
        if (fds[1].revents & POLLIN) {
            quint64 count = 0;
            // A read sets the eventfd counter back to zero, so several wakes lead to one
            // updateWatchers; the next read fails and ends the loop.
            while (::read(fds[1].fd, &count, sizeof(count)) == ssize_t(sizeof(count))) {
            }
            updateWatchers();
        }
        if (fds[0].revents & POLLIN)
            readPending();
        // A changed mount table is signalled as a priority or error condition, not as ordinary
        // input.
        if (fds[2].revents & (POLLPRI | POLLERR))
            checkMounts();
        // The timed checks run on every full turn and not just after a timeout, since a steady
        // flow of records could keep poll from ever timing out.
        runRechecks();
        recheckLostRoots();
        runRootChecks();
    }
    return true;
}

bool CInotifyWatcherEngine::processBuffer(const char* data, qint64 size)
{
    // Returns false for a malformed batch, yet the records before the break are still handled.
    QList<CInotifyRecord> records;
    const bool wellFormed = qmParseInotifyRecords(data, size, records);
    Changes changes;
    bool overflow = false;
    {
        QMutexLocker locker(&m_Mutex);
        // Numbers the batches so that the age of a pending move can be told.
        ++m_Batch;
        for (const CInotifyRecord& record : qAsConst(records)) {
            // The overflow record belongs to no watch, so handleRecord would drop it as unknown.
            if (record.mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            handleRecord(record, changes);
        }
        // A folder moved away whose other half did not come with this or the
        // previous read left the watched tree: its watches go.
        for (auto it = m_PendingMoves.begin(); it != m_PendingMoves.end();) {
            // A half read in batch 5 is kept through batch 6 and given up in batch 7, as 5 + 1 <
            // 7.
            if (it->batch + 1 < m_Batch) {
                auto space = m_Spaces.find(it->spaceID);
                if (space != m_Spaces.end())
                    unwatchTree(space.value(), it->path);
                it = m_PendingMoves.erase(it);
            } else {
                ++it;
            }
        }
    }
    // notifySpace is called without the mutex, on a copy of the descriptor; a Space removed in
    // between is left out by the validity check.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        CWatchDescriptor wd;
        {
            QMutexLocker locker(&m_Mutex);
            wd = m_Spaces.value(it.key()).descriptor;
        }
        if (wd.isValid())
            notifySpace(wd, it.value());
    }
    QList<quint32> limited;
    {
        // handleRecord runs under the mutex and so only notes the Spaces that hit the limit; the
        // swap takes the list over and leaves it empty for the next batch.
        QMutexLocker locker(&m_Mutex);
        limited.swap(m_ToMarkError);
    }
    for (quint32 id : qAsConst(limited)) {
        setWatchError(id);
        requestScan(id, CScanJob::ST_Error);
    }
    runRootChecks();
    // Changes that did arrive have been reported by now; the scans make up for those that were
    // lost.
    if (overflow)
        handleOverflow();
    if (!wellFormed)
        handleMalformed();
    return wellFormed;
}

void CInotifyWatcherEngine::handleRecord(const CInotifyRecord& record, Changes& changes)
{
    // Runs under m_Mutex and only gathers changes. Records of an unknown watch, such as those
    // queued before its removal, are dropped.
    const auto found = m_Watches.constFind(record.wd);
    if (found == m_Watches.cend())
        return;
    // A copy, because the steps below change m_Watches and could leave a reference into it
    // dangling.
    const WatchEntry entry = found.value();
    auto spaceIt = m_Spaces.find(entry.spaceID);
    if (spaceIt == m_Spaces.end())
        return;
    SpaceWatch& space = spaceIt.value();
    // IN_IGNORED is the last record of a watch: the kernel has removed it, on request or because
    // the folder was deleted or unmounted.
    if (record.mask & IN_IGNORED) {
        m_Watches.remove(record.wd);
        // The path may already carry a newer watch if the folder was deleted and made again, so it
        // is removed only while it still has this number.
        if (space.byPath.value(entry.path, -1) == record.wd)
            space.byPath.remove(entry.path);
        return;
    }
    // The root is dealt with before the parent rule below, since it has no parent inside the
    // Space.
    if (handleRootRecord(entry, record, space))
        return;
    if (record.name.isEmpty()) {
        // A folder moved within the tree is reported by its parent.
        if (record.mask & IN_MOVE_SELF)
            return;
        // The watched folder itself changed or went away.
        addChange(changes, entry.spaceID, parentPath(entry.path));
        return;
    }
    const QString name = decodedName(record.name);
    if (name.isNull()) {
        LOG_WARNING << "CInotifyWatcherEngine::process" << "skipped a name that is not valid UTF-8 in"
                    << space.descriptor.getRoot() << entry.path << record.name.toHex();
        return;
    }
    const QString path = childPath(entry.path, name);
    if (filter().match(CPath(path)))
        return;
    // The containing folder is what gets reported, for files and folders alike: a write to "/a/x"
    // lists "/a".
    addChange(changes, entry.spaceID, entry.path);
    const bool isDir = record.mask & IN_ISDIR;
    if (!isDir)
        return;
    if (record.mask & IN_MOVED_FROM) {
        // The watches stay in place until the other half arrives, so a rename within the Space
        // needs no new walk.
        m_PendingMoves.insert(record.cookie, PendingMove{entry.spaceID, path, m_Batch});
        return;
    }
    if (record.mask & IN_MOVED_TO) {
        const auto pending = m_PendingMoves.find(record.cookie);
        // A cookie of zero pairs nothing. Without a partner the folder came from outside the
        // watched trees and is treated below like a new one.
        if (pending != m_PendingMoves.end() && record.cookie != 0) {
            const PendingMove from = pending.value();
            m_PendingMoves.erase(pending);
            if (from.spaceID == entry.spaceID) {
                renameTree(space, from.path, path);
                return;
            }
            // The folder came from another Space, whose watches on it must go first; the kernel
            // would otherwise return the same numbers and both Spaces would claim them.
            auto other = m_Spaces.find(from.spaceID);
            if (other != m_Spaces.end())
                unwatchTree(other.value(), from.path);
        }
    }
    if (record.mask & (IN_CREATE | IN_MOVED_TO)) {
        // A new folder can have content from before its watch was set, for which no record comes.
        // The folders found by the walk are therefore reported as changed too, even when it
        // stopped at the limit.
        QList<CPath> added;
        if (!watchTree(space, path, &added)) {
            if (!space.missing) {
                reportWatchLimit(space);
                space.missing = true;
                space.recheckAt = nowMs() + kRecheckMs;
                m_ToMarkError.append(entry.spaceID);
            }
        }
        for (const CPath& folder : qAsConst(added))
            addChange(changes, entry.spaceID, folder.toString());
    }
}

void CInotifyWatcherEngine::handleOverflow()
{
    ++m_Overflows;
    LOG_CRITICAL << "CInotifyWatcherEngine::process"
                 << QStringLiteral("changes were lost: the kernel's event queue overflowed (sysctl "
                                   "fs.inotify.max_queued_events = %1); every watched Space is scanned again")
                        .arg(readProcValue("/proc/sys/fs/inotify/max_queued_events"));
    // An overflow does not tell which watches lost records, so no Space can be left out. The IDs
    // are copied to request the scans without the mutex.
    QList<quint32> ids;
    {
        QMutexLocker locker(&m_Mutex);
        ids = m_Spaces.keys();
    }
    for (quint32 id : qAsConst(ids))
        requestScan(id, CScanJob::ST_Error);
}

void CInotifyWatcherEngine::handleMalformed()
{
    // Past the break the record boundaries are unknown, so changes of any Space may be lost. The
    // answer is the same as for an overflow, but m_Overflows does not count it.
    LOG_CRITICAL << "CInotifyWatcherEngine::process" << "a malformed change record ended the batch";
    QList<quint32> ids;
    {
        QMutexLocker locker(&m_Mutex);
        ids = m_Spaces.keys();
    }
    for (quint32 id : qAsConst(ids))
        requestScan(id, CScanJob::ST_Error);
}
