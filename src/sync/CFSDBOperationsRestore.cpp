// Restore, export and move: content goes into the Space folder (or to a
// place the user chose) so that the folder matches the database. Content is
// checked against the version before it is put in place, nothing at a
// target is ever replaced by a restore, and writes inside the Space go only
// through its real folders.

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "cryptography/CHash.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "fs/CDir.h"
#include "fs/CFSInfo.h"
#include "fs/CFSParentDir.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "fs/CFilePermissions.h"
#include "sync/CArchiveManager.h"
#include "sync/CFSDBOperations.h"
#include "sync/CFileRecord.h"
#include "sync/COfflineArchiveManager.h"
#include "sync/CSpaceFileCache.h"
#include "sync/CSpaceFileCacheManager.h"

namespace {

// The MD5 and size of a file; false when it cannot be read.
bool restoreDigestOf(const CPath& path, QByteArray* md5, qint64* size)
{
    QFile f(path.toString());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    CHashMd5Context context;
    std::vector<char> buffer(std::size_t(1) << 20);
    qint64 total = 0;
    for (;;) {
        const qint64 got = f.read(buffer.data(), qint64(buffer.size()));
        if (got < 0)
            return false;
        if (got == 0)
            break;
        context.update(buffer.data(), std::size_t(got));
        total += got;
    }
    *md5 = CHash::md5Final(context);
    *size = total;
    return true;
}

// Whether the file holds exactly the version's content.
bool restoreMatchesVersion(const CPath& path, const CDBVersion& version)
{
    QByteArray md5;
    qint64 size = -1;
    return restoreDigestOf(path, &md5, &size) && size == version.getSize() && md5 == version.getFingerprint();
}

// A private file for content on its way into the folder.
CPath restoreStagingPath()
{
    CPath dir = archiveManager()->getRestoredVersionsPath(true);
    dir.append(QStringLiteral("restore-%1-%2")
                   .arg(::getpid())
                   .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0')));
    return dir;
}

// Removes a staged file at the end of its scope.
class CRestoreStagedFile
{
public:
    CRestoreStagedFile()
        : m_Path(restoreStagingPath())
    { }
    ~CRestoreStagedFile()
    {
        if (!m_Path.isEmpty())
            QFile::remove(m_Path.toString());
    }
    CRestoreStagedFile(const CRestoreStagedFile&) = delete;
    CRestoreStagedFile& operator=(const CRestoreStagedFile&) = delete;
    const CPath& path() const { return m_Path; }
    // Hands the file over to a new owner.
    CPath release()
    {
        CPath path = m_Path;
        m_Path = CPath();
        return path;
    }

private:
    CPath m_Path;
};

} // namespace

bool CFSDBOperations::applyEntryState(const CDBFile& file, const CPath& place)
{
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (!parent.isOpen())
        return false;
    const int kind = parent.entryKind();
    if (kind != 1 && kind != 2)
        return false;
    CFSInfo info(place);
    const CFSInfo::Attributes wanted = CFSInfo::attributesFromWord(file.getAttributes());
    if (!info.attributesMatch(wanted) && !info.setAttributes(wanted))
        return false;
    if (kind == 1) {
        CDBFile corrected = file;
        checkAndCorrectPermissions(corrected);
        if (!parent.setMode(CFSParentDir::modeFromPermissions(corrected.getPermissions())))
            return false;
    }
    return true;
}

bool CFSDBOperations::restoreDirInFS(CDBFile& dir)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!checkVisibleFolder(dir))
        QM_FSDB_EXIT(Error);
    if (hasFlag(dir, CDBFileFlag::Virtual)) {
        kxPrintAssert("!dir.isVirtual()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!isPlaceUsable(dir, "dir", true))
        QM_FSDB_EXIT(Skip);
    const CPath place = localPathOf(dir);
    CFSParentDir parent(m_Space->getSpaceRoot(), place);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(place.parent(), CRescanErrorInfo::NotADirectory));
    if (!parent.isOpen())
        QM_FSDB_EXIT(Delay);
    bool made = parent.makeDir(0700);
    if (made) {
        CDBFile corrected = dir;
        checkAndCorrectPermissions(corrected);
        made = ::fchmodat(parent.fd(), parent.leaf().constData(),
                          static_cast<mode_t>(CFSParentDir::modeFromPermissions(corrected.getPermissions())), 0)
            == 0;
    }
    if (made && correctTimeStampsInFS(dir) && applyEntryState(dir, place))
        QM_FSDB_EXIT(Success);
    if (made)
        parent.removeDir();
    QM_FSDB_EXIT(Delay);
}

bool CFSDBOperations::restoreFileVersionInFS(CDBFile& file, CDBVersion& version)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    QByteArray broken = brokenFileRule(file, "file", CDBFileFlag::Virtual | CDBFileFlag::Trashed);
    if (!broken.isEmpty()) {
        kxPrintAssert(broken.constData(), __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!isPlaceUsable(file, "file", false))
        QM_FSDB_EXIT(Skip);
    broken = brokenVersionRule(file, version);
    if (!broken.isEmpty()) {
        kxPrintAssert(broken.constData(), __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }

    const CPath root = m_Space->getSpaceRoot();
    const CPath target = localPathOf(file);
    CFSParentDir parent(root, target, true);
    if (parent.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(target.parent(), CRescanErrorInfo::NotADirectory));
    if (!parent.isOpen())
        QM_FSDB_EXIT(Delay);

    const int existing = parent.entryKind();
    if (existing != 0) {
        // Whatever stands at the target stays; the same content only needs
        // its times and attributes.
        if (existing != 1 || !restoreMatchesVersion(target, version))
            QM_FSDB_EXIT(Delay);
        return finishRestore(file, version, target, false);
    }

    // 1. The Space's file cache, moved straight into place.
    const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(version.getSpaceID());
    if (cache && cache->containsFile(version.getGlobalID())) {
        if (cache->takeFile(version.getGlobalID(), target)) {
            if (restoreMatchesVersion(target, version))
                return finishRestore(file, version, target, true);
            // Not this version after all: it goes back where it was kept
            // (it may be the only copy of someone's work), and the next
            // source is tried.
            LOG_CRITICAL << "CFSDBOperations::restoreFileVersionInFS" << "cached file differs from its version"
                         << target.toString();
            if (!cache->putFile(target, version.getGlobalID()))
                QM_FSDB_EXIT(Delay);
        }
    }

    // 2. The offline copy and 3. the version cache, staged outside the folder
    // and checked before they go in.
    bool corrupt = false;
    {
        CRestoreStagedFile staged;
        if (stageVersionContent(file, version, staged.path(), &corrupt)) {
            if (m_GroupRestores && m_RestoreMayWait) {
                // Goes in with its group, once the group's data is synced.
                m_Staged.add(CStagedRestores::Entry{file, version, target, staged.release()});
                m_RestoreStaged = true;
                QM_FSDB_EXIT(Success);
            }
            QString why;
            if (!putStagedInPlace(staged.path(), parent, &why)) {
                if (!waitsForRoom(file))
                    LOG_WARNING << "CFSDBOperations::restoreFileVersionInFS" << "failed to write" << target.toString()
                                << why;
                QM_FSDB_EXIT(Delay);
            }
            return finishRestore(file, version, target, true);
        }
    }

    // 4. The backup folder while the Space is brought back from it.
    if (m_Space->getPhase() == CSpace::P_UNPURGING_SPACE_FROM_BACKUP && !m_Space->getBackupSpaceRoot().isEmpty()) {
        const bool move = (int(m_Space->getPhaseOptions()) & 1) != 0;
        if (takeFromBackupFolder(file, version, target, move))
            return finishRestore(file, version, target, true);
    }

    // 5. A download; a corrupt local copy is fetched again.
    CDBVersion wanted = version;
    if (corrupt)
        wanted.setFlag(CDBVersionFlag::Archived, false);
    if (!(wanted.getFlags() & CDBVersionFlag::Archived) && scheduleDownloadBlob(wanted)) {
        exitProcessing(WaitForDownload);
        return false;
    }
    // Nothing local delivered: try again later, never give the entry up.
    QM_FSDB_EXIT(Delay);
}

bool CFSDBOperations::stageVersionContent(const CDBFile& file, CDBVersion& version, const CPath& staged,
                                          bool* corrupt)
{
    const bool archived = updateArchivedFlag(version);
    for (int source = 0; source < 2; ++source) {
        if (source == 0 && !(version.getFlags() & CDBVersionFlag::OfflineArchived))
            continue;
        if (source == 1 && !archived)
            continue;
        QFile::remove(staged.toString());
        bool copied = false;
        QString why;
        QByteArray md5;
        qint64 size = -1;
        if (source == 0) {
            copied = COfflineArchiveManager::instance()->copyOut(version, file.getName(), staged)
                && restoreDigestOf(staged, &md5, &size);
        } else {
            // Bounded by the version's size: a package that expands beyond
            // it is corrupt, not a reason to fill the disk. The copy hashes
            // what it writes; the staged file is not read again. Its name in
            // the staging folder is never synced: the file is synced where
            // it goes on (putStagedInPlace).
            copied = archiveManager()->copyOut(version.getSpaceID(), version.getResourceID(), version.getGlobalID(),
                                               staged, &md5, &size, true, version.getSize(), version.getFingerprint(),
                                               &why, false);
        }
        if (!copied) {
            LOG_WARNING << "CFSDBOperations::stageVersionContent" << "source failed" << source
                        << version.getGlobalID() << why;
            // A version cache that cannot give the version back holds a
            // corrupt copy: the version is fetched again.
            if (source == 1)
                *corrupt = true;
            continue;
        }
        if (size != version.getSize() || md5 != version.getFingerprint()) {
            // Never written into the folder and never taken for the row.
            LOG_CRITICAL << "CFSDBOperations::stageVersionContent" << "content differs from its version, dropped"
                         << version.getGlobalID() << source;
            *corrupt = true;
            continue;
        }
        return true;
    }
    QFile::remove(staged.toString());
    return false;
}

bool CFSDBOperations::putStagedInPlace(const CPath& staged, const CFSParentDir& parent, QString* why, bool synced)
{
    // The staged file is complete and checked: synced, it is renamed into
    // place when it lies on the folder's file system, else copied (written
    // beside the target, synced and renamed). Neither replaces an entry.
    if (!synced) {
        const int fd = ::open(QFile::encodeName(staged.toString()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        synced = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    if (synced && CFSParentDir::renameInto(staged, parent, true))
        return true;
    if (synced && errno != EXDEV) {
        *why = qt_error_string(errno);
        return false;
    }
    return CFSParentDir::copyInto(staged, parent, false, nullptr, why);
}

bool CFSDBOperations::placeStagedRestores()
{
    if (m_Staged.isEmpty())
        return true;
    // The statuses of the files placed here belong to earlier calls.
    const Status before = m_Status;
    bool allSynced = false;
    std::vector<CStagedRestores::Entry> entries = m_Staged.syncAndTake(&allSynced);
    bool allPlaced = allSynced;
    for (CStagedRestores::Entry& entry : entries) {
        if (!placeStaged(entry))
            allPlaced = false;
        // Whatever did not go in.
        QFile::remove(entry.staged.toString());
    }
    m_Status = before;
    return allPlaced;
}

bool CFSDBOperations::placeStaged(CStagedRestores::Entry& entry)
{
    // The same place as when the file was staged; whatever came there
    // meanwhile stays (the rename never replaces an entry).
    CFSParentDir parent(m_Space->getSpaceRoot(), entry.target, true);
    if (!parent.isOpen() || parent.entryKind() != 0) {
        LOG_WARNING << "CFSDBOperations::placeStaged" << "the place is taken or out of reach, restored later"
                    << entry.target.toString();
        return false;
    }
    QString why;
    if (!putStagedInPlace(entry.staged, parent, &why, true)) {
        if (!waitsForRoom(entry.file))
            LOG_WARNING << "CFSDBOperations::placeStaged" << "failed to write" << entry.target.toString() << why;
        return false;
    }
    m_CaseNames.noteAdded(entry.target);
    if (!finishRestore(entry.file, entry.version, entry.target, true))
        return false;
    entry.file.detach();
    entry.file.setCurrentVersionIDInFS(entry.version.getID());
    entry.file.setFSID(0);
    m_Restored.add(entry.file, entry.version.getID(), entry.target.parent(), entry.version.getSize());
    CStagedRestores::reachStep(CStagedRestores::ePlaced);
    return true;
}

bool CFSDBOperations::versionContentAtHand(const CDBFile& file, CDBVersion& version)
{
    const QSharedPointer<CSpaceFileCache> cache = spaceFileCacheManager()->getSpaceFileCache(version.getSpaceID());
    if (cache && cache->containsFile(version.getGlobalID()))
        return true;
    CRestoreStagedFile staged;
    bool corrupt = false;
    if (stageVersionContent(file, version, staged.path(), &corrupt))
        return true;
    // Fetched (again) while the content in the folder stays where it is.
    CDBVersion wanted = version;
    if (corrupt)
        wanted.setFlag(CDBVersionFlag::Archived, false);
    if (!(wanted.getFlags() & CDBVersionFlag::Archived) && scheduleDownloadBlob(wanted))
        exitProcessing(WaitForDownload);
    else
        exitProcessing(Delay);
    return false;
}

// A write that failed for lack of room makes the file one that waits for
// room (the Space says so, and logs it once); whether that was why.
bool CFSDBOperations::waitsForRoom(const CDBFile& file)
{
    if (errno != ENOSPC && errno != EDQUOT)
        return false;
    m_Space->noteWaitingForRoom(file.getID(), true);
    return true;
}

bool CFSDBOperations::finishRestore(CDBFile& file, CDBVersion& version, const CPath& target, bool written)
{
    if (written)
        m_Space->noteWaitingForRoom(file.getID(), false);
    if (correctTimeStampsInFS(file, version) && applyEntryState(file, target))
        QM_FSDB_EXIT(Success);
    if (written) {
        // Only what this restore wrote goes again.
        CFSParentDir parent(m_Space->getSpaceRoot(), target);
        if (parent.isOpen() && parent.entryKind() == 1)
            parent.removeFile();
    }
    QM_FSDB_EXIT(Delay);
}

bool CFSDBOperations::exportFileVersionInFS(const CDBFile& file, CDBVersion& version, const QString& exportPathAndName)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    QByteArray broken
        = exportPathAndName.isEmpty() ? QByteArray("!exportPathAndName.isEmpty()") : brokenFileRule(file, "file", 0);
    if (broken.isEmpty())
        broken = brokenVersionRule(file, version);
    if (!broken.isEmpty()) {
        kxPrintAssert(broken.constData(), __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const QFileInfo info(exportPathAndName);
    QString folder = info.absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (exceedsMaxPath(folder, info.fileName(), false) || isPathOrFileNameInvalid(folder, info.fileName()))
        QM_FSDB_EXIT(Skip);
    const CPath target(info.absoluteFilePath());
    if (info.isDir() && !info.isSymLink()) {
        // A folder there is the user's: it is never removed for an export.
        LOG_WARNING << "CFSDBOperations::exportFileVersionInFS" << "a folder stands at the target" << target.toString();
        QM_FSDB_EXIT(Delay);
    }
    if (!QFileInfo::exists(folder) && !CDir().mkpath(CPath(folder)))
        QM_FSDB_EXIT(Delay);

    const bool archived = updateArchivedFlag(version);
    const bool offline = (version.getFlags() & CDBVersionFlag::OfflineArchived) != 0;
    if (!offline && !archived) {
        if (scheduleDownloadBlob(version)) {
            exitProcessing(WaitForDownload);
            return false;
        }
        QM_FSDB_EXIT(Delay);
    }
    // Written beside the target and renamed over an old file only when
    // complete and checked.
    const CPath temp(info.absolutePath() + QLatin1Char('/')
                     + QFile::decodeName(CFile::temporaryCopyName(QFile::encodeName(QLatin1Char('.') + info.fileName()))));
    bool copied = false;
    if (offline)
        copied = COfflineArchiveManager::instance()->copyOut(version, file.getName(), temp)
            && restoreMatchesVersion(temp, version);
    if (!copied && archived) {
        QFile::remove(temp.toString());
        QByteArray md5;
        qint64 size = -1;
        copied = archiveManager()->copyOut(version.getSpaceID(), version.getResourceID(), version.getGlobalID(), temp,
                                           &md5, &size, true, version.getSize(), version.getFingerprint())
            && restoreMatchesVersion(temp, version);
    }
    if (!copied) {
        QFile::remove(temp.toString());
        QM_FSDB_EXIT(Delay);
    }
    CFSInfo tempInfo(temp);
    tempInfo.setTimeStamps(file.getCreateTime(), version.getCreateTime(), QDateTime());
    if (!tempInfo.setAttributes(CFSInfo::attributesFromWord(file.getAttributes()))
        || ::rename(QFile::encodeName(temp.toString()).constData(),
                    QFile::encodeName(target.toString()).constData())
            != 0) {
        LOG_CRITICAL << "CFSDBOperations::exportFileVersionInFS" << "failed to put the export in place"
                     << target.toString() << qt_error_string(errno);
        QFile::remove(temp.toString());
        QM_FSDB_EXIT(Delay);
    }
    QM_FSDB_EXIT(Success);
}

bool CFSDBOperations::moveFileInFS(const CDBFile& source, CDBFile& target)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const int forbidden = CDBFileFlag::Virtual | CDBFileFlag::Trashed;
    QByteArray broken = brokenFileRule(source, "source", forbidden);
    if (broken.isEmpty() && source.getID() != target.getID())
        broken = "(source.getID() == target.getID())";
    if (broken.isEmpty())
        broken = brokenFileRule(target, "target", forbidden);
    if (!broken.isEmpty()) {
        kxPrintAssert(broken.constData(), __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!isPlaceUsable(target, "target", false))
        QM_FSDB_EXIT(Skip);
    bool ok = false;
    CDBVersion dbVersion = source.getCurrentVersionIDInFS() != 0
        ? CDBVersion::getVersionByID(source.getCurrentVersionIDInFS(), &ok)
        : CDBVersion::getCurrentVersionOfFile(source.getID(), &ok);
    if (!ok || !dbVersion.isValid(true)) {
        kxPrintAssert("ok && dbVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CPath root = m_Space->getSpaceRoot();
    const CPath sourcePlace = localPathOf(source);
    const CPath targetPlace = localPathOf(target);
    CFSParentDir from(root, sourcePlace);
    CFSParentDir to(root, targetPlace);
    if (from.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(sourcePlace.parent(), CRescanErrorInfo::NotADirectory));
    if (to.state() == CFSParentDir::eLinked)
        QM_FSDB_EXIT(reportMismatch(targetPlace.parent(), CRescanErrorInfo::NotADirectory));
    const int sourceKind = from.isOpen() ? from.entryKind() : 0;
    const int targetKind = to.isOpen() ? to.entryKind() : 0;
    const bool targetExact = targetKind != 0 && (targetKind != 1 || CFile::existsCS(targetPlace));

    if (targetExact) {
        if (targetKind != 1)
            QM_FSDB_EXIT(reportMismatch(targetPlace, CRescanErrorInfo::NotAFile));
        bool compared = false;
        const bool withContent = settings()->getBool(kHashCompareFilesSetting);
        const bool identical
            = CFileRecord::isIdentical(CFileRecord::fromPath(CFileInfo(targetPlace), root),
                                       CFileRecord::fromFileVersion(target, dbVersion), withContent, &compared);
        if (!compared)
            QM_FSDB_EXIT(Error);
        if (!identical)
            QM_FSDB_EXIT(Delay);
        if (sourceKind != 0 && sourcePlace != targetPlace) {
            if (sourceKind == 2)
                QM_FSDB_EXIT(reportMismatch(sourcePlace, CRescanErrorInfo::NotAFile));
            return deleteFileVersionInFS(source, dbVersion);
        }
        QM_FSDB_EXIT(Skip);
    }

    // Another entry answers to the name when letter case is ignored.
    const bool caseInsensitiveMatch = CFileInfo(targetPlace).exists(
        Qt::CaseInsensitive, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (caseInsensitiveMatch) {
        // On a volume that tells case apart, a rename that changes only the
        // case of the name finds the source itself: then it is a plain
        // rename, not a conflict.
        const bool onlyTheSource = sourceKind == 1 && sourcePlace.parent() == targetPlace.parent()
            && sourcePlace.fileName().compare(targetPlace.fileName(), Qt::CaseInsensitive) == 0
            && CDir(targetPlace.parent())
                       .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                       .filter(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(
                                                      targetPlace.fileName())),
                                                  QRegularExpression::CaseInsensitiveOption))
                       .size()
                == 1;
        if (!onlyTheSource) {
            if (source.getCurrentVersionIDInFS() != 0) {
                CDBFile purged = source;
                if (!purgeFile(purged))
                    return false;
                target.detach();
                target.setCurrentVersionIDInFS(0);
                target.setFSID(0);
            }
            QM_FSDB_EXIT(Success);
        }
    }

    if (sourceKind == 1) {
        if (to.state() == CFSParentDir::eMissing && !forcePathInFS(target))
            return false;
        CFSParentDir into(root, targetPlace);
        if (into.state() == CFSParentDir::eLinked)
            QM_FSDB_EXIT(reportMismatch(targetPlace.parent(), CRescanErrorInfo::NotADirectory));
        if (!into.isOpen())
            QM_FSDB_EXIT(Delay);
        if (!CFSParentDir::rename(from, into, true)) {
            LOG_CRITICAL << "CFSDBOperations::moveFileInFS" << "failed to rename" << sourcePlace.toString()
                         << targetPlace.toString() << qt_error_string(errno);
            QM_FSDB_EXIT(Delay);
        }
        if (!correctTimeStampsInFS(target, dbVersion) || !applyEntryState(target, targetPlace))
            LOG_WARNING << "CFSDBOperations::moveFileInFS" << "failed to correct timestamps and/or attributes/permissions"
                        << targetPlace.toString();
        QM_FSDB_EXIT(Success);
    }
    if (sourceKind == 2)
        QM_FSDB_EXIT(reportMismatch(sourcePlace, CRescanErrorInfo::NotAFile));
    if (source.getCurrentVersionIDInFS() == 0 && target.getCurrentVersionIDInFS() == 0)
        QM_FSDB_EXIT(Skip);
    QM_FSDB_EXIT(reportMismatch(sourcePlace, CRescanErrorInfo::FileDoesNotExist));
}

// ---- New rows for local files and folders

bool CFSDBOperations::newEntries(const CFileRecord& rec, CDBFile& outFile, CDBVersion& outVersion, bool folder,
                                 bool fingerprint)
{
    if (rec.isDirectory() != folder) {
        kxPrintAssert(folder ? "rec.isDirectory()" : "!rec.isDirectory()", __FILE__, __LINE__);
        return false;
    }
    if (!m_Space) {
        kxPrintAssert("space", __FILE__, __LINE__);
        return false;
    }
    CDBFile newFile;
    const int flags = CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable | (folder ? CDBFileFlag::Directory : 0);
    if (!CDBFileFlag::isValidWord(static_cast<unsigned>(flags))) {
        kxPrintAssert("CDBFileFlag().isValid(newFile.getFlags())", __FILE__, __LINE__);
        return false;
    }
    // Names from the disk may not be names here (a peer could not hold them).
    if (isPathOrFileNameInvalid(rec.getPath(), rec.getName()))
        LOG_WARNING << "CFSDBOperations::newEntries" << "entry with an invalid name" << rec.getPath() << rec.getName();
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch());
    const double modified = rec.getModifiedMSecs() != 0.0 ? rec.getModifiedMSecs() : now;
    newFile.setFlags(flags);
    newFile.setSpaceID(m_Space->getSpaceID());
    newFile.setCreatorID(m_Space->getLocalDevice());
    newFile.setName(rec.getName());
    newFile.setPath(rec.getPath());
    newFile.setCreateTime(rec.getCreatedMSecs() != 0.0 ? rec.getCreatedMSecs() : modified);
    newFile.setAttributes(rec.getAttributes());
    const int permissions = static_cast<int>(rec.getPermissions()) & CFilePermissions::kMask;
    newFile.setPermissions(permissions | ((permissions >> 4) & 0x700));
    newFile.setFSID(rec.getFSID());
    CDBVersion newVersion;
    if (folder) {
        newFile.setCurrentVersionIDInFS(kFolderPresent);
    } else {
        const QByteArray fileGID = CGlobalIDGenerator::instance()->generate();
        const QByteArray versionGID = CGlobalIDGenerator::instance()->generate();
        bool ok = true;
        const QByteArray digest = fingerprint ? rec.getFingerprint(&ok) : QByteArray();
        if (fileGID.isEmpty() || versionGID.isEmpty() || !ok)
            return false;
        newFile.setGlobalID(fileGID);
        newVersion.setSpaceID(m_Space->getSpaceID());
        newVersion.setGlobalID(versionGID);
        newVersion.setCreateTime(modified);
        newVersion.setCreatorID(m_Space->getLocalDevice());
        newVersion.setSize(rec.getSize());
        newVersion.setFingerprint(digest);
    }
    outFile = newFile;
    outVersion = newVersion;
    return true;
}

bool CFSDBOperations::newDirectoryEntries(const CFileRecord& rec, CDBFile& newFile, CDBVersion& newVersion)
{
    return newEntries(rec, newFile, newVersion, true);
}

bool CFSDBOperations::newFileEntries(const CFileRecord& rec, CDBFile& newFile, CDBVersion& newVersion,
                                     bool fingerprint)
{
    return newEntries(rec, newFile, newVersion, false, fingerprint);
}

CDBFile CFSDBOperations::newParentDirectoryEntry(const CDBFile& model, const QString& path, const QString& name) const
{
    CDBFile dir;
    dir.setSpaceID(model.getSpaceID());
    dir.setCreateTime(model.getCreateTimeMSecs());
    dir.setCreatorID(model.getCreatorID());
    const bool trashed = hasFlag(model, CDBFileFlag::Trashed);
    dir.setFlags(CDBFileFlag::Directory | CDBFileFlag::Visible | (trashed ? CDBFileFlag::Trashed : 0));
    dir.setPath(path);
    dir.setName(name);
    dir.setAttributes(0);
    const int permissions = int(CFilePermissions::defaultDirPermissions()) & CFilePermissions::kMask;
    dir.setPermissions(permissions | ((permissions >> 4) & 0x700));
    dir.setTrasherID(trashed ? model.getTrasherID() : 0);
    dir.setTrashTime(trashed ? model.getTrashTimeMSecs() : 0.0);
    if (m_Space)
        updateInvalidPathFlags(dir);
    else
        updateInvalidPathFlags(dir, CPath());
    if (trashed)
        dir.setFlags(dir.getFlags() & ~(CDBFileFlag::NameConflict | CDBFileFlag::Virtual | CDBFileFlag::InvalidPathName));
    return dir;
}
