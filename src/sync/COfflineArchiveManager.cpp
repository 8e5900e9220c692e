/*
 * Keeps copies of file versions in a folder tree of their own and maintains the flags that say
 * which files and versions are wanted offline and which have a copy there. Turning a wish on or
 * off writes the flags to the database, stops a download that no row needs any more, emits change
 * signals and has the Space schedule its offline task. The copy methods take a version's data from
 * the archive manager, place it under a path built from the Space, the version and the file name,
 * and record the result in the version's OfflineArchived flag. The base path and the running total
 * of bytes are shared state behind m_Mutex; flags live in the database and in the objects callers
 * pass in.
 */
#include "sync/COfflineArchiveManager.h"

#include <QFileInfo>
#include <QSet>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBQuery.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "fs/CDir.h"
#include "fs/CFile.h"
#include "sync/CArchiveManager.h"
#include "sync/CCacheNames.h"
#include "sync/IDownloadState.h"

namespace {

// The first value is a file filter for getFilesInFolder, the other two are version filters for
// getVersionsOfFile. All are plain ints, so the compiler does not notice when one is passed to the
// wrong call.
constexpr int kFilesVisibleNotTrashed = 8;
constexpr int kVersionsOfflineAvailable = 7;
constexpr int kVersionsNotDeleted = 1;

} // namespace

COfflineArchiveManager* COfflineArchiveManager::instance()
{
    // A local static is set up once even when several threads arrive together. The object is made
    // with new and not deleted here, so it stays usable while other statics are destroyed at exit.
    static COfflineArchiveManager* const s_Instance = new COfflineArchiveManager;
    return s_Instance;
}

COfflineArchiveManager::COfflineArchiveManager()
{
    // Queued connections let the emitting method go on without waiting: the switch board passes
    // the change on later, from the event loop of its own thread. Code after an emit therefore
    // can't count on receivers having run.
    bool ok = connect(this, &COfflineArchiveManager::fileEntryChanged, CSwitchBoard::instance(),
                      &CSwitchBoard::fileEntryChanged, Qt::QueuedConnection);
    ok = ok && connect(this, &COfflineArchiveManager::versionEntryChanged, CSwitchBoard::instance(),
                       &CSwitchBoard::versionEntryChanged, Qt::QueuedConnection);
    const bool connect_result = ok;
    KX_ASSERT(connect_result);
    reloadPath();
}

void COfflineArchiveManager::reloadPath()
{
    // The path is built in two steps on the member itself, so the lock has to span both; otherwise
    // a reader could get the data folder without the offline part.
    QMutexLocker locker(&m_Mutex);
    m_OfflineArchivePath = settings()->getDataPath();
    m_OfflineArchivePath.append(QStringLiteral("offlineCache"));
    KX_ASSERT(!m_OfflineArchivePath.isEmpty());
}

CPath COfflineArchiveManager::getOfflineArchivePath() const
{
    // Returns a copy made under the lock, so a caller's path stays as it is when reloadPath runs
    // later.
    QMutexLocker locker(&m_Mutex);
    return m_OfflineArchivePath;
}

qint64 COfflineArchiveManager::getOfflineArchiveSize() const
{
    QMutexLocker locker(&m_Mutex);
    return m_OfflineArchiveSize;
}

CPath COfflineArchiveManager::getSpaceOfflinePath(quint32 spaceID) const
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID, 0, __FILE__, __LINE__);
    const QByteArray globalID = space ? CCacheNames::pathID(space->getGlobalID()) : QByteArray();
    const bool ok = space && !globalID.isEmpty();
    // An unknown Space and a global ID that pathID turns down both end in an empty path. Callers
    // must test for it before appending anything, as a name appended to an empty path would point
    // outside the offline tree.
    if (!ok) {
        KX_ASSERT(ok);
        return CPath();
    }
    CPath path = getOfflineArchivePath();
    path.append(QString::fromLatin1(globalID));
    return path;
}

CPath COfflineArchiveManager::getVersionOfflineDir(quint32 spaceID, const QByteArray& versionGlobalID,
                                                   bool create) const
{
    // The layout is base folder, Space folder, first two characters of the ID, whole ID. When
    // pathID yields "ab12cd", the version's folder ends in "ab/ab12cd". The two-character level
    // spreads the versions of a Space over several folders. Returns an empty path when the version
    // or its Space gives no usable ID.
    KX_ASSERT(!versionGlobalID.isEmpty());
    // Only a valid global ID becomes a folder name.
    const QByteArray id = CCacheNames::pathID(versionGlobalID);
    if (id.isEmpty())
        return CPath();
    CPath path = getSpaceOfflinePath(spaceID);
    if (path.isEmpty())
        return path;
    path.append(QString::fromLatin1(id.left(2)));
    path.append(QString::fromLatin1(id));
    // Lookups pass create as false so that merely asking for a path leaves no empty folders
    // behind.
    if (create && !QFileInfo(path.toString()).isDir())
        CSettings::createPrivateFolder(path);
    return path;
}

CPath COfflineArchiveManager::getVersionOfflineDir(const CDBVersion& version, bool create) const
{
    return getVersionOfflineDir(version.getSpaceID(), version.getGlobalID(), create);
}

CPath COfflineArchiveManager::offlineVersionPath(quint32 spaceID, const QByteArray& versionGlobalID,
                                                 const QString& fileName, bool create) const
{
    // The name is checked before the folder is asked for, so a refused name creates nothing on
    // disk even with create set.
    if (!CCacheNames::isValidFileName(fileName)) {
        LOG_CRITICAL << "Refused name of an offline copy" << fileName;
        return CPath();
    }
    CPath path = getVersionOfflineDir(spaceID, versionGlobalID, create);
    if (path.isEmpty())
        return path;
    path.append(fileName);
    return path;
}

CPath COfflineArchiveManager::offlineVersionPath(const CDBVersion& version, const QString& fileName,
                                                 bool create) const
{
    return offlineVersionPath(version.getSpaceID(), version.getGlobalID(), fileName, create);
}

bool COfflineArchiveManager::isOfflineDownloadNeeded(int spaceFlags, quint32 versionID, quint32 currentVersionID,
                                                     quint32 currentVersionIDInFS, int fileFlags, int versionFlags)
{
    // Trashed files and deleted versions are ruled out first, whatever the offline flags say.
    if ((fileFlags & CDBFileFlag::Trashed) || (versionFlags & CDBVersionFlag::Deleted))
        return false;
    // There are two ways to need a download. A version marked itself is needed until it has an
    // offline copy, whether it is current or not. Otherwise the Space (lowest flag bit) or the
    // file must be offline, and then just the current version counts, as long as the file system
    // holds another one. With spaceFlags 1, version 7 current and version 5 in the file system,
    // version 7 is needed; once 7 is in the file system it is not.
    const bool wanted
        = (versionFlags & CDBVersionFlag::VersionOfflineAvailable) && !(versionFlags & CDBVersionFlag::OfflineArchived);
    const bool offline = (spaceFlags & 0x1) || (fileFlags & CDBFileFlag::OfflineAvailable);
    return wanted || (offline && versionID == currentVersionID && versionID != currentVersionIDInFS);
}

bool COfflineArchiveManager::setOfflineFileAccess(quint32 fileID, bool on, bool recursive)
{
    bool ok = false;
    const CDBFile file = CDBFile::getFileByID(fileID, &ok);
    if (!ok || !file.isValid(true)) {
        KX_ASSERT(ok && file.isValid(true));
        return false;
    }
    const bool directory = file.getFlags() & CDBFileFlag::Directory;
    const bool current = file.getFlags() & CDBFileFlag::OfflineAvailable;
    // A single file that already has the wanted state gives false, meaning nothing was changed. A
    // folder goes on regardless, because entries below it may differ from the folder's own flag.
    if (!directory && current == on)
        return false;
    // The folder itself is part of the list, so its own flag changes together with those of its
    // entries.
    QList<CDBFile> files {file};
    if (directory) {
        const QList<CDBFile> below = CDBFile::getFilesInFolder(file.getSpaceID(), file.getPath(), file.getName(),
                                                               kFilesVisibleNotTrashed, recursive, QString(), false, &ok);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
        files << below;
    }
    return setOfflineAvailable(files, on);
}

// Takes the list by value because the flags are changed in it. All rows are written in one
// transaction, and signals and Space tasks wait until it is committed, so a failure on the way
// announces nothing. Entries already in the wanted state are skipped, so a list without
// differences returns true and emits nothing.
bool COfflineArchiveManager::setOfflineAvailable(QList<CDBFile> files, bool on)
{
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CDBAPI api;
    QSet<quint32> spaces;
    QList<CDBVersion> versions;
    QList<QByteArray> resources;
    QList<CDBFile> changed;
    for (CDBFile& file : files) {
        const bool current = file.getFlags() & CDBFileFlag::OfflineAvailable;
        if (current == on)
            continue;
        file.setFlag(CDBFileFlag::OfflineAvailable, on);
        spaces.insert(file.getSpaceID());
        if (!api.setFileFlags(file.getID(), file.getFlags())) {
            KX_ASSERT(false);
            return false;
        }
        changed << file;
        // Versions matter only when a file is switched off: their own offline marks are then
        // cleared and their downloads may have become pointless. Folders have just their flag
        // changed.
        if ((file.getFlags() & CDBFileFlag::Directory) || on)
            continue;
        bool ok = false;
        const QList<CDBVersion> wanted = CDBVersion::getVersionsOfFile(file.getID(), kVersionsOfflineAvailable, &ok);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
        const CDBVersion currentVersion = CDBVersion::getCurrentVersionOfFile(file.getID(), &ok);
        if (!ok) {
            KX_ASSERT(ok);
            return false;
        }
        QList<CDBVersion> touched = wanted;
        if (!currentVersion.isEmpty())
            touched << currentVersion;
        for (const CDBVersion& version : touched) {
            versions << version;
            // Versions may share a resource, and one check per resource is enough: three versions
            // on two resources give two entries.
            if (!resources.contains(version.getResourceID()))
                resources << version.getResourceID();
        }
        if (!wanted.isEmpty()) {
            // Clears the one bit and keeps the others: with a mask of 4, Flags 13 becomes 9. The
            // mask is part of the text but the same for each file, so the cached query can be
            // reused with just the file ID bound anew.
            CDBQuery clear = CDBQuery::makeCachedQuery(QStringLiteral("UPDATE tbl_version SET Flags = (Flags & ~%1) WHERE FileID = ?")
                                                           .arg(int(CDBVersionFlag::VersionOfflineAvailable)));
            clear.bind(0, file.getID());
            if (!clear.execute()) {
                KX_ASSERT(false);
                return false;
            }
        }
    }
    if (!on) {
        // This has to come after the loop above: whether a resource can be released is read from
        // the database rows, and a file later in the list could still hold it while its flag is
        // not yet cleared.
        for (const QByteArray& resource : qAsConst(resources)) {
            if (resource.isEmpty()) {
                KX_ASSERT(!resource.isEmpty());
                continue;
            }
            abortUnneededDownload(resource);
        }
    }
    if (!transaction.commit())
        return false;
    for (const CDBFile& file : qAsConst(changed))
        emit fileEntryChanged(file);
    for (const CDBVersion& version : qAsConst(versions))
        emit versionEntryChanged(version);
    // A set holds the Space IDs, so a Space is asked once however many of its files changed. A
    // Space that can't be found any more is passed over.
    for (const quint32 id : qAsConst(spaces)) {
        if (const QSharedPointer<CSpace> space = spaceManager()->getSpace(id, 0, __FILE__, __LINE__))
            space->scheduleOfflineAvailableSpaceTaskAsap();
    }
    return true;
}

bool COfflineArchiveManager::setVersionOfflineAvailable(quint32 versionID, bool on)
{
    bool ok = false;
    const CDBVersion version = CDBVersion::getVersionByID(versionID, &ok);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    return setVersionOfflineAvailable(version, on);
}

bool COfflineArchiveManager::setVersionOfflineAvailable(CDBVersion version, bool on)
{
    // Works on its own copy of the version, so the caller's object keeps the old flags; the new
    // ones travel with the signal. Unlike setOfflineFileAccess for a single file, a state that is
    // already right counts as success here.
    if (!version.isValid(true)) {
        KX_ASSERT(version.isValid(true));
        return false;
    }
    const int before = version.getFlags();
    const int after = on ? (before | CDBVersionFlag::VersionOfflineAvailable)
                         : (before & ~CDBVersionFlag::VersionOfflineAvailable);
    if (before == after)
        return true;
    version.setFlags(after);
    if (!CDBAPI().setVersionFlags(version.getID(), after))
        return false;
    emit versionEntryChanged(version);
    // The flag must be saved by now, since the check behind the abort reads it from the database
    // and would otherwise still find this version wanting the resource.
    if (!on)
        abortUnneededDownload(version.getResourceID());
    spaceManager()->scheduleOfflineAvailableSpaceTaskAsap(version.getSpaceID());
    return true;
}

void COfflineArchiveManager::abortUnneededDownload(const QByteArray& resourceID)
{
    if (resourceID.isEmpty()) {
        KX_ASSERT(!resourceID.isEmpty());
        return;
    }
    IDownloadState* downloads = IDownloadState::hook();
    // The cheap question comes first: the database is searched only when a download of the
    // resource is really running.
    if (downloads->isDownloadActive(resourceID) && isResourceReleasable(resourceID))
        downloads->abortTransfer(resourceID);
}

bool COfflineArchiveManager::isResourceReleasable(const QByteArray& resourceID)
{
    if (resourceID.isEmpty()) {
        KX_ASSERT(!resourceID.isEmpty());
        return false;
    }
    // Looks at the versions that use this resource, together with their files, and stops at the
    // first one that still wants it. If version 4 is unmarked but version 9 has the same resource
    // and is the current version of an offline file, the answer is false and the download goes on.
    CDBQuery rows = CDBAPI().getVersionsAndFilesByResourceID(resourceID);
    while (rows.isActive() && rows.next()) {
        const quint32 id = rows.getUInt(QStringLiteral("ID"));
        const int fileFlags = rows.getInt(QStringLiteral("fFlags"));
        const int versionFlags = rows.getInt(QStringLiteral("Flags"));
        const quint32 current = rows.getUInt(QStringLiteral("CurrentVersionID"));
        if (!(fileFlags & CDBFileFlag::Trashed) && (versionFlags & CDBVersionFlag::VersionOfflineAvailable))
            return false;
        if ((fileFlags & CDBFileFlag::OfflineAvailable) && id == current)
            return false;
    }
    return true;
}

void COfflineArchiveManager::updateOfflineArchivedFlag(CDBVersion& version, const QString& fileName) const
{
    bool exists = false;
    if (version.getResourceID().isEmpty()) {
        KX_ASSERT(!version.getResourceID().isEmpty());
    } else {
        // The disk decides, not the flag's old value. A name that yields no path counts as no
        // copy. Just the passed object is changed; saving the flags is up to the caller.
        const CPath path = offlineVersionPath(version, fileName, false);
        exists = !path.isEmpty() && QFileInfo(path.toString()).isFile();
    }
    const int flags = version.getFlags();
    version.setFlags(exists ? (flags | CDBVersionFlag::OfflineArchived) : (flags & ~CDBVersionFlag::OfflineArchived));
}

bool COfflineArchiveManager::copyToOfflineCache(CDBVersion& version, const QString& fileName, QString* why)
{
    if (!version.isValid(true)) {
        KX_ASSERT(version.isValid(true));
        return false;
    }
    // The flags as they were on entry are kept for two later decisions: whether anything needs
    // saving, and whether the size has to be counted.
    const int before = version.getFlags();
    updateOfflineArchivedFlag(version, fileName);
    const bool hasCopy = version.getFlags() & CDBVersionFlag::OfflineArchived;
    // A copy that exists and was already recorded needs no work. A copy found on disk without its
    // flag skips the copying below but still has its flag saved and its size counted.
    if (hasCopy && version.getFlags() == before)
        return true;
    if (!hasCopy) {
        const bool archived = archiveManager()->exists(version.getSpaceID(), version.getResourceID());
        const int flags = version.getFlags();
        version.setFlags(archived ? (flags | CDBVersionFlag::Archived) : (flags & ~CDBVersionFlag::Archived));
        // True does not promise that a copy exists: when the archive lacks the resource there is
        // nothing to copy, and the method ends without a database write or a signal.
        if (!archived)
            return true;
        const CPath target = offlineVersionPath(version, fileName, true);
        if (target.isEmpty()) {
            if (why)
                *why = QStringLiteral("The name of the offline copy is not valid");
            return false;
        }
        // The copy appears only complete and as its version says it is.
        const QByteArray fingerprint = version.getFingerprint().size() == 16 ? version.getFingerprint() : QByteArray();
        // A fingerprint is passed on only when it has exactly 16 bytes; any other length is
        // replaced by an empty array. If the copying fails, the flags are not saved.
        if (!archiveManager()->copyOut(version.getSpaceID(), version.getResourceID(), version.getGlobalID(), target,
                                       nullptr, nullptr, true, version.getSize(), fingerprint, why))
            return false;
        version.setFlags(version.getFlags() | CDBVersionFlag::OfflineArchived);
    }
    if (!CDBAPI().setVersionFlags(version.getID(), version.getFlags()))
        return false;
    // The size is added only when the flag goes from unset to set. A recorded copy of 1000 bytes
    // whose file had vanished and was copied again is already in the total, so it is not counted
    // twice.
    if (!(before & CDBVersionFlag::OfflineArchived) && (version.getFlags() & CDBVersionFlag::OfflineArchived))
        addOfflineSize(version.getSize());
    emit versionEntryChanged(version);
    return true;
}

bool COfflineArchiveManager::removeFromOfflineCache(CDBVersion& version, const QString& fileName)
{
    // The flag is cleared and saved before the file goes, so a failed database write leaves the
    // file in place. If removing the file fails instead, a second call skips this block and tries
    // the file again, without subtracting the size twice.
    if (version.getFlags() & CDBVersionFlag::OfflineArchived) {
        version.setFlags(version.getFlags() & ~CDBVersionFlag::OfflineArchived);
        if (!CDBAPI().setVersionFlags(version.getID(), version.getFlags()))
            return false;
        emit versionEntryChanged(version);
        subtractOfflineSize(version.getSize());
    }
    return removeFile(version, fileName);
}

bool COfflineArchiveManager::removeFile(const CDBVersion& version, const QString& fileName)
{
    if (version.isEmpty()) {
        KX_ASSERT(!version.isEmpty());
        return false;
    }
    const CPath path = offlineVersionPath(version, fileName, false);
    if (path.isEmpty())
        return false;
    // A file that is already gone is no error, and the folder is still tidied up. Flags and the
    // size total are left alone here; removeFromOfflineCache handles those.
    if (QFileInfo::exists(path.toString()) && !CFile::remove(path)) {
        LOG_CRITICAL << "failed to remove file in fs" << fileName;
        return false;
    }
    const CPath folder = getVersionOfflineDir(version, false);
    CDir dir;
    // Hidden and system entries count as content, so the version's folder goes only when really
    // nothing is left in it, for instance no copy under another name.
    if (QFileInfo(folder.toString()).isDir() && QDir(folder.toString()).isEmpty(QDir::AllEntries | QDir::Hidden
                                                                                    | QDir::System | QDir::NoDotAndDotDot))
        return dir.rmdir(folder, false);
    return true;
}

bool COfflineArchiveManager::copyOut(const CDBVersion& version, const QString& fileName, const CPath& target)
{
    // Relies on the recorded flag and does not look for the file first; a copy missing on disk
    // shows up as a failure of the copy call.
    if (!(version.getFlags() & CDBVersionFlag::OfflineArchived))
        return false;
    const CPath source = offlineVersionPath(version, fileName, false);
    if (source.isEmpty())
        return false;
    const CPath parent(target.parentToString(false, false));
    CDir dir;
    if (!QFileInfo(parent.toString()).isDir() && !dir.mkpath(parent))
        return false;
    return CFile::copy(source, target);
}

bool COfflineArchiveManager::renameOfflineCopies(quint32 fileID, const QString& oldName, const QString& newName)
{
    bool ok = false;
    const QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(fileID, kVersionsNotDeleted, &ok);
    if (!ok) {
        KX_ASSERT(ok);
        return false;
    }
    // A copy is stored under the file's name inside its version's folder, so after a rename the
    // copies must follow or lookups by the new name miss them: "a.txt" becomes "b.txt" in the
    // folder of each version flagged as having a copy. The first failure ends the loop, and copies
    // renamed before it keep the new name.
    for (const CDBVersion& version : versions) {
        if (!(version.getFlags() & CDBVersionFlag::OfflineArchived))
            continue;
        const CPath from = offlineVersionPath(version, oldName, false);
        const CPath to = offlineVersionPath(version, newName, false);
        if (from.isEmpty() || to.isEmpty() || !CFile::rename(from, to))
            return false;
    }
    return true;
}

void COfflineArchiveManager::addOfflineSize(qint64 size)
{
    KX_ASSERT((size >= 0));
    if (size < 0)
        return;
    QMutexLocker locker(&m_Mutex);
    m_OfflineArchiveSize += size;
}

void COfflineArchiveManager::subtractOfflineSize(qint64 size)
{
    KX_ASSERT((size >= 0));
    if (size < 0)
        return;
    QMutexLocker locker(&m_Mutex);
    // The total never drops below zero: taking 500 from 300 leaves 0.
    m_OfflineArchiveSize = qMax<qint64>(0, m_OfflineArchiveSize - size);
}
