/*
 * Stores files by version ID below the Space root, so that putting and taking are renames and not
 * copies. getVersionPath() derives the place, putFile() and takeFile() move a file there and back,
 * and invalidate() retires the whole generation with one rename, leaving the slow deletion to
 * removeInvalidFolders(). Entries are examined through CFSParentDir, whose entryKind() is read
 * here as 0 for nothing, 1 for a file and 2 for a real folder. m_Mutex serializes moves, lookups
 * and deletions; the path helpers do not lock.
 */
#include "sync/CSpaceFileCache.h"

#include <QFileInfo>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "fs/CDir.h"
#include "fs/CFSInfo.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CCacheNames.h"
#include "sync/CFileRecord.h"

const QString CSpaceFileCache::kCacheRootName = QStringLiteral(".tmp$");
const QString CSpaceFileCache::kCurrentName = QStringLiteral("current");

namespace {

bool addHidden(const CPath& path)
{
    CFSInfo info(path);
    return info.setAttributes(info.getAttributes() | CFSInfo::Hidden);
}

} // namespace

CSpaceFileCache::CSpaceFileCache(const QSharedPointer<CSpace>& space)
    : m_Space(space)
    , m_SpaceObject(space.data())
{
}

CSpaceFileCache::~CSpaceFileCache() = default;

bool CSpaceFileCache::belongsTo(const CSpace* space) const
{
    // The address alone is not enough, because a new CSpace may be allocated where a deleted one
    // stood. The weak pointer is null once the old object is gone, so its cache is not mistaken
    // for the new one's.
    return space == m_SpaceObject && !m_Space.isNull();
}

CPath CSpaceFileCache::spaceRoot() const
{
    // The cache does not keep its Space alive. Once the Space is gone the root is empty, and the
    // path methods built on it return empty paths.
    const QSharedPointer<CSpace> space = m_Space.toStrongRef();
    return space ? space->getSpaceRoot() : CPath();
}

CPath CSpaceFileCache::cacheRootPath() const
{
    CPath root = spaceRoot();
    if (root.isEmpty())
        return root;
    return root.append(kCacheRootName);
}

bool CSpaceFileCache::isRealDir(const CPath& path) const
{
    CFSParentDir parent(spaceRoot(), path);
    return parent.isOpen() && parent.entryKind() == 2;
}

bool CSpaceFileCache::makeHiddenDir(const CPath& folder)
{
    CFSParentDir parent(spaceRoot(), folder);
    if (!parent.isOpen())
        return false;
    const int kind = parent.entryKind();
    if (kind == 2)
        return true;
    // A file or link already standing under this name is an error and is not replaced; a new
    // folder is open to its owner only.
    if (kind != 0 || !parent.makeDir(0700)) {
        LOG_CRITICAL << "CSpaceFileCache" << "cannot make cache folder" << folder.toString() << parent.errorString();
        return false;
    }
    addHidden(folder);
    return true;
}

CPath CSpaceFileCache::getCacheRoot(bool create)
{
    const CPath root = cacheRootPath();
    if (root.isEmpty()) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return CPath();
    }
    if (create && !makeHiddenDir(root))
        return CPath();
    return root;
}

// Takes no lock, because putFile() calls it while holding m_Mutex, which is not recursive; locking
// here would deadlock.
CPath CSpaceFileCache::getCurrentPath(bool create)
{
    CPath root = getCacheRoot(create);
    if (root.isEmpty())
        return root;
    const CPath current = root.append(kCurrentName);
    if (create && !makeHiddenDir(current))
        return CPath();
    return current;
}

CPath CSpaceFileCache::getVersionPath(const QByteArray& versionGlobalID) const
{
    CPath root = cacheRootPath();
    if (root.isEmpty()) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return CPath();
    }
    if (versionGlobalID.isEmpty()) {
        kxPrintAssert("!versionGlobalID.isEmpty()", __FILE__, __LINE__);
        return CPath();
    }
    // A global ID from a peer becomes a file name here: only plain ones.
    const QByteArray pathID = CCacheNames::pathID(versionGlobalID);
    if (pathID.isEmpty()) {
        LOG_CRITICAL << "CSpaceFileCache" << "refused version ID" << versionGlobalID.left(80);
        return CPath();
    }
    const QString id = QString::fromLatin1(pathID);
    // A path ID of "ab12cd" leads to .tmp$/current/ab/ab12cd; the two-character level spreads the
    // files over several folders.
    return root.append(kCurrentName).append(id.left(2)).append(id);
}

bool CSpaceFileCache::putFile(const CPath& source, const QByteArray& versionGlobalID)
{
    if (source.isEmpty()) {
        kxPrintAssert("!source.isEmpty()", __FILE__, __LINE__);
        return false;
    }
    const CPath target = getVersionPath(versionGlobalID);
    if (target.isEmpty())
        return false;
    QMutexLocker locker(&m_Mutex);
    const CPath root = spaceRoot();
    CFSParentDir from(root, source);
    if (!from.isOpen() || from.entryKind() != 1)
        return false;
    // Both upper folders are made first, so that they get the hidden attribute and anything but a
    // real folder in their place ends the call.
    if (getCurrentPath(true).isEmpty())
        return false;
    CFSParentDir to(root, target, true);
    if (!to.isOpen())
        return false;
    const int existing = to.entryKind();
    if (existing == 2 || existing < 0)
        return false;
    // An entry already stored under this ID gives way to the new file; a folder there was refused
    // above.
    if (existing != 0 && !to.removeFile()) {
        LOG_CRITICAL << "CSpaceFileCache::putFile" << "failed to remove file" << target.toString()
                     << to.errorString();
        return false;
    }
    // From here on the file is gone from its source path; if the rename fails it is still there.
    if (!CFSParentDir::rename(from, to, true)) {
        LOG_CRITICAL << "CSpaceFileCache::putFile" << "failed to move file" << source.toString()
                     << target.toString() << qt_error_string(errno);
        return false;
    }
    addHidden(target);
    return true;
}

bool CSpaceFileCache::takeFile(const QByteArray& versionGlobalID, const CPath& target)
{
    if (target.isEmpty()) {
        kxPrintAssert("!target.isEmpty()", __FILE__, __LINE__);
        return false;
    }
    const CPath cached = getVersionPath(versionGlobalID);
    if (cached.isEmpty())
        return false;
    QMutexLocker locker(&m_Mutex);
    const CPath root = spaceRoot();
    CFSParentDir from(root, cached);
    if (!from.isOpen() || from.entryKind() != 1)
        return false;
    CFSParentDir to(root, target);
    if (!to.isOpen())
        return false;
    const int kind = to.entryKind();
    if (kind == 2) {
        kxPrintAssert("!targetInfo.isDir()", __FILE__, __LINE__);
        return false;
    }
    // With a file already at the target nothing is moved: the call succeeds if its content equals
    // that of the cached file, which then stays in the cache.
    if (kind != 0) {
        if (kind != 1)
            return false;
        bool ok = false;
        const bool equal = CFileRecord::isContentEqual(CFileRecord::fromFileInfo(CFileInfo(cached)),
                                                       CFileRecord::fromFileInfo(CFileInfo(target)), &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            return false;
        }
        return equal;
    }
    // A successful take empties the cache entry, so a second take of the same version fails until
    // the file is put again.
    if (!CFSParentDir::rename(from, to, true)) {
        LOG_CRITICAL << "CSpaceFileCache::takeFile" << "failed to move file" << cached.toString()
                     << target.toString() << qt_error_string(errno);
        return false;
    }
    return true;
}

bool CSpaceFileCache::containsFile(const QByteArray& versionGlobalID)
{
    const CPath cached = getVersionPath(versionGlobalID);
    if (cached.isEmpty())
        return false;
    QMutexLocker locker(&m_Mutex);
    CFSParentDir parent(spaceRoot(), cached);
    // The answer holds only while the lock does: another thread may take the file right
    // afterwards, so the result of takeFile() is what counts.
    return parent.isOpen() && parent.entryKind() == 1;
}

bool CSpaceFileCache::removeCache()
{
    const CPath root = cacheRootPath();
    if (root.isEmpty()) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    QMutexLocker locker(&m_Mutex);
    CFSParentDir parent(spaceRoot(), root);
    if (!parent.isOpen())
        return false;
    const int kind = parent.entryKind();
    if (kind == 0)
        return true;
    if (kind != 2)
        return parent.removeFile(); // a planted link goes, not what it names
    // This deletes all generations, the live one included.
    return CDir().rmdir(root, true);
}

bool CSpaceFileCache::removeInvalidFolders()
{
    const CPath root = cacheRootPath();
    if (root.isEmpty()) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    QMutexLocker locker(&m_Mutex);
    CFSParentDir parent(spaceRoot(), root);
    if (!parent.isOpen())
        return false;
    const int kind = parent.entryKind();
    if (kind == 0)
        return true;
    if (kind != 2)
        return false;
    CDir dir(root);
    // Retired folders keep the hidden attribute they got as "current", so the filter has to ask
    // for hidden entries. The pattern does not match "current", which leaves the live generation
    // alone.
    const QStringList names = dir.entryList({QStringLiteral("invalid*")},
                                            QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::NoSort);
    if (names.isEmpty())
        return true;
    bool all = true;
    for (const QString& name : names) {
        CPath folder = root;
        folder.append(name);
        // The listing can also contain links to folders, so each name is checked before the
        // recursive delete. One failure does not stop the loop; the other folders are still
        // deleted.
        if (!isRealDir(folder) || !CDir().rmdir(folder, true))
            all = false;
    }
    // The cache root goes too once it is empty, but stays while a live generation is in it.
    if (!dir.hasEntries(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return CDir().rmdir(root, true);
    return all;
}

bool CSpaceFileCache::invalidate()
{
    const CPath root = cacheRootPath();
    if (root.isEmpty()) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return false;
    }
    QMutexLocker locker(&m_Mutex);
    // append() changes the path in place, so root is copied here and for each candidate name.
    CPath current = root;
    current.append(kCurrentName);
    CFSParentDir from(spaceRoot(), current);
    // With no live generation there is nothing to retire, which counts as success.
    if (!from.isOpen() || from.entryKind() == 0)
        return true;
    // Looks for the first free name: if "invalid" and "invalid_1" still wait for deletion, n
    // reaches 2 and the folder becomes "invalid_2".
    for (int n = 0; n < 1000000; ++n) {
        CPath next = root;
        next.append(n == 0 ? QStringLiteral("invalid") : QStringLiteral("invalid_%1").arg(n));
        CFSParentDir to(spaceRoot(), next);
        if (!to.isOpen())
            return false;
        if (to.entryKind() != 0)
            continue;
        if (CFSParentDir::rename(from, to, true))
            return true;
        // EEXIST means the name was taken between the check and the rename, so the next number is
        // tried; other errors would not go away with a new name.
        if (errno != EEXIST) {
            LOG_CRITICAL << "CSpaceFileCache::invalidate" << "failed to rename" << current.toString()
                         << next.toString() << qt_error_string(errno);
            return false;
        }
    }
    return false;
}
