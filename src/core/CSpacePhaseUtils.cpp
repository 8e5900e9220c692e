/*
 * Removes, backs up or detaches the folders that a Space has on disk. Entries are classified
 * without following symbolic links, so a link is removed or renamed itself and its target stays.
 * The Space's own folder is deleted only after a guard has made sure that it neither is nor holds
 * a reserved folder or another Space's. Backups are renames to a free name beside the original. A
 * missing entry counts as success, which lets a repeated run pass over what is already done, and
 * the roots noted in the database are changed within transactions.
 */
#include "core/CSpacePhaseUtils.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "CGlobal.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/IFolderDecorationHook.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CFile.h"

namespace {

// Asked again by the functions that delete or back up a Space, so they also do nothing, and report
// success, when called directly.
bool phaseUtilsFileSystemOn()
{
    return !settings()->isScanQueueFlagSetAndFalse();
}

// lstat: a symbolic link is reported as itself.
enum class EEntry { eMissing, eFolder, eLink, eOther };

// A regular file, a socket or a device all come out as eOther.
EEntry phaseUtilsEntry(const CPath& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path.toString()).constData(), &st) != 0)
        return EEntry::eMissing;
    if (S_ISLNK(st.st_mode))
        return EEntry::eLink;
    if (S_ISDIR(st.st_mode))
        return EEntry::eFolder;
    return EEntry::eOther;
}

// The aim is that the entry is gone, so one that is already missing is a success.
bool phaseUtilsUnlink(const CPath& path)
{
    if (::unlink(QFile::encodeName(path.toString()).constData()) == 0 || errno == ENOENT)
        return true;
    LOG_WARNING << "cannot remove" << path << std::strerror(errno);
    return false;
}

// Whether a equals b or holds it.
bool phaseUtilsIsOrHolds(const CPath& a, const CPath& b)
{
    // The direction matters: /home/u holds /home/u/Spaces, but not the other way round. An empty b
    // is held by nothing.
    return !b.isEmpty() && b.startsWith(a, Qt::CaseSensitive);
}

// The path with symbolic links resolved where it exists, so that a root
// given through a link is compared with what it names.
CPath phaseUtilsCanonical(const CPath& path)
{
    // Qt returns an empty string for a path that does not exist; the path is then used as given.
    const QString canonical = QFileInfo(path.toString()).canonicalFilePath();
    return canonical.isEmpty() ? path : CPath(canonical);
}

} // namespace

// ---- Guards

bool CSpacePhaseUtils::isDeletableSpaceRoot(const CPath& root, quint32 spaceID, QString* reason)
{
    // Notes the reason if the caller wants one and returns false, so that each check below can
    // refuse in one statement.
    auto refuse = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // A relative path would depend on the working directory of the process, so it is refused like
    // an empty one.
    if (root.isEmpty() || root.isRelative() || root.isRoot() || root.size() < 2)
        return refuse(QStringLiteral("not a Space folder path"));
    // Any ".." is refused, even in /home/u/a/../b, which stays below the home folder: the checks
    // that follow compare leading parts of the path and would be misled by it.
    if (root.climbsAboveRoot() || root.components(true).contains(QStringLiteral("..")))
        return refuse(QStringLiteral("a path that climbs"));
    const CPath real = phaseUtilsCanonical(root);
    const struct
    {
        CPath path;
        const char* name;
    } reserved[] = {
        {CPath(QDir::homePath()), "the home folder"},
        {settings()->getSpacesPath(), "the Spaces folder"},
        {settings()->getHomePath(), "the program's home folder"},
        {settings()->getDataPath(), "the data folder"},
    };
    for (const auto& r : reserved) {
        if (r.path.isEmpty())
            continue;
        // Compared both as written and with links resolved. A root /data/s that is a link to the
        // home folder passes the first comparison and is caught by the second. A folder inside the
        // Spaces folder, such as /home/u/Spaces/Plans, holds none of the reserved paths and
        // passes.
        if (phaseUtilsIsOrHolds(root, r.path) || phaseUtilsIsOrHolds(real, phaseUtilsCanonical(r.path)))
            return refuse(QStringLiteral("is or holds %1").arg(QLatin1String(r.name)));
    }
    // Another Space's folder is never deleted with this one.
    for (quint32 otherID : spaceManager()->getSpaceIDs()) {
        if (otherID == spaceID)
            continue;
        const CPath other = spaceManager()->getSpaceRoot(otherID);
        if (other.isEmpty())
            continue;
        if (phaseUtilsIsOrHolds(root, other) || phaseUtilsIsOrHolds(real, phaseUtilsCanonical(other)))
            return refuse(QStringLiteral("is or holds the folder of Space %1").arg(otherID));
    }
    return true;
}

bool CSpacePhaseUtils::getRidOfDirectory(const CPath& folder)
{
    // Looks at the entry itself first, so a link in place of the folder is unlinked and the folder
    // it names is not emptied.
    switch (phaseUtilsEntry(folder)) {
    case EEntry::eMissing:
        return true;
    case EEntry::eLink:
    case EEntry::eOther:
        return phaseUtilsUnlink(folder);
    case EEntry::eFolder:
        break;
    }
    // removeRecursively unlinks symbolic links inside; it never follows them.
    if (QDir(folder.toString()).removeRecursively())
        return true;
    // removeRecursively goes on after an entry it cannot delete, so part of the content may be
    // gone by now; a later call tries what is left.
    LOG_WARNING << "cannot remove folder" << folder;
    return false;
}

// ---- Single entries

void CSpacePhaseUtils::resetFolderDecoration(const CPath& folder)
{
    // A decoration that stays is only logged and does not fail the caller.
    if (!IFolderDecorationHook::hook()->resetDecoration(folder))
        LOG_WARNING << "Cannot remove folder decoration" << folder;
}

// Takes files and links only; unlink refuses a folder.
bool CSpacePhaseUtils::removeFile(const CPath& file)
{
    return phaseUtilsUnlink(file);
}

// For a folder Plans and the tag backup this tries Plans_backup, then Plans_backup_2,
// Plans_backup_3 and so on until a name is free. Any entry takes a name, even a link that points
// nowhere.
CPath CSpacePhaseUtils::makeBackupPath(const CPath& path, const QString& tag)
{
    const QString name = path.lastComponent();
    CPath candidate = CPath(path).setName(QStringLiteral("%1_%2").arg(name, tag));
    for (int n = 2; phaseUtilsEntry(candidate) != EEntry::eMissing; ++n)
        candidate = CPath(path).setName(QStringLiteral("%1_%2_%3").arg(name, tag).arg(n));
    return candidate;
}

// A missing folder gives true and leaves backup unwritten. Callers tell by this whether anything
// was moved, so they must pass in an empty path.
bool CSpacePhaseUtils::renameFolderToBackup(const CPath& folder, CPath* backup)
{
    LOG_INFO << "making a backup of" << folder;
    if (phaseUtilsEntry(folder) == EEntry::eMissing)
        return true;
    const CPath target = makeBackupPath(folder, QStringLiteral("backup"));
    // The name was free a moment ago; the move never replaces what took it since.
    if (!CFile::rename(folder, target))
        return false;
    if (backup)
        *backup = target;
    return true;
}

// Splits at the first dot, so that a double suffix survives: notes.tar.gz with 2 becomes
// notes_copy_2.tar.gz, and README becomes README_copy_2. For .profile the base is empty, which
// gives _copy_2.profile.
QString CSpacePhaseUtils::copyName(const QString& fileName, int n)
{
    const QFileInfo info(fileName);
    QString name = QStringLiteral("%1_copy_%2").arg(info.baseName()).arg(n);
    const QString suffix = info.completeSuffix();
    if (!suffix.isEmpty())
        name += QStringLiteral(".%1").arg(suffix);
    return name;
}

// Treats a missing file as renameFolderToBackup treats a missing folder. Numbers start at 2 and
// rise until a name is free.
bool CSpacePhaseUtils::renameFileToBackup(const CPath& file, CPath* backup)
{
    if (phaseUtilsEntry(file) == EEntry::eMissing)
        return true;
    const QString fileName = file.lastComponent();
    CPath target;
    for (int n = 2;; ++n) {
        target = CPath(file).setName(copyName(fileName, n));
        if (phaseUtilsEntry(target) == EEntry::eMissing)
            break;
    }
    if (!CFile::rename(file, target))
        return false;
    if (backup)
        *backup = target;
    return true;
}

// ---- Link folder

bool CSpacePhaseUtils::removeSpaceLinkFolder(const CPath& root)
{
    resetFolderDecoration(root);
    const CPath spaces = settings()->getSpacesPath();
    // Only a root outside the Spaces folder has a link folder. Without this test the link path
    // worked out for /home/u/Spaces/Plans would be that very folder.
    if (root.isEmpty() || spaces.isEmpty() || root.startsWith(spaces, Qt::CaseSensitive)
        || phaseUtilsEntry(root) == EEntry::eMissing)
        return true;
    // For the root /data/Plans and the Spaces folder /home/u/Spaces this is /home/u/Spaces/Plans.
    const CPath link = CPath(spaces).append(CPath(root.lastComponent()));
    switch (phaseUtilsEntry(link)) {
    case EEntry::eMissing:
        return true;
    case EEntry::eLink:
        // The link itself goes; what it names stays.
        return phaseUtilsUnlink(link);
    case EEntry::eOther:
        LOG_WARNING << "not a link folder, left alone:" << link;
        return true;
    case EEntry::eFolder:
        break;
    }
    resetFolderDecoration(link);
    // Hidden and system entries are listed too, so a folder holding nothing but a dot file of the
    // user's is not taken for an empty one.
    const QStringList entries = QDir(link.toString()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!entries.isEmpty() && entries != QStringList({linkFileName()})) {
        // A real folder of that name (another Space, the user's files).
        LOG_WARNING << "not a link folder, left alone:" << link;
        return true;
    }
    // The link file has to go first, because rmdir removes only an empty folder.
    if (!entries.isEmpty() && !removeFile(CPath(link).append(CPath(linkFileName()))))
        return false;
    // Not recursive on purpose: if something was put in after the listing, rmdir fails and the
    // content stays.
    if (::rmdir(QFile::encodeName(link.toString()).constData()) != 0 && errno != ENOENT) {
        LOG_WARNING << "cannot remove link folder" << link << std::strerror(errno);
        return false;
    }
    return true;
}

// ---- Space folders

bool CSpacePhaseUtils::deleteTransferFolders(CSpace& space)
{
    // Both folders are tried even if the first resists. The counters hold failures in a row, since
    // a success sets them back to 0.
    CSpaceRecord& r = space.record();
    const quint32 id = space.getSpaceID();
    bool ok = true;
    if (getRidOfDirectory(settings()->getTransferInPath(id)))
        r.TransferInRemoveFailures = 0;
    else {
        ++r.TransferInRemoveFailures;
        ok = false;
    }
    if (getRidOfDirectory(settings()->getTransferOutPath(id)))
        r.TransferOutRemoveFailures = 0;
    else {
        ++r.TransferOutRemoveFailures;
        ok = false;
    }
    return ok;
}

bool CSpacePhaseUtils::deleteSpaceInFS(CSpace& space)
{
    if (!phaseUtilsFileSystemOn())
        return true;
    const CPath root = space.getSpaceRoot();
    QString reason;
    if (!isDeletableSpaceRoot(root, space.getSpaceID(), &reason)) {
        // Nothing of the folder is lost: it stays where it is, as the
        // phases that keep the folder leave it.
        LOG_CRITICAL << "refusing to delete the folder of Space" << space.getSpaceID() << root << reason;
        // The result is that of noting the root, not a failure to delete: the same root would be
        // refused in every run, and the Space could not leave its phase.
        return space.setPreviousSpaceRoot(root);
    }
    {
        // The noted backup and previous roots are cleared and committed before anything is
        // deleted, and the block closes the transaction so that none is open during a long
        // removal. The Space's own root is not cleared here, so a repeated run still finds the
        // folder.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        LOG_INFO << "delete Space in FS" << root;
        if (!space.setBackupSpaceRoot(CPath()) || !space.setPreviousSpaceRoot(CPath()) || !transaction.commit())
            return false;
    }
    CSpaceRecord& r = space.record();
    if (!getRidOfDirectory(root)) {
        // Counts failed attempts in a row; the next success sets it back to 0.
        ++r.SpaceFolderRemoveFailures;
        return false;
    }
    r.SpaceFolderRemoveFailures = 0;
    return true;
}

bool CSpacePhaseUtils::backupSpaceFolders(const CPath& root, const CPath& previous, CPath* backup)
{
    // A missing root is no error, as an earlier run may have moved it already; the previous root
    // is then still looked at.
    switch (phaseUtilsEntry(root)) {
    case EEntry::eFolder:
        // Has to come before the rename: the link folder is found by the root's name, and the
        // function does nothing once the root is missing.
        removeSpaceLinkFolder(root);
        if (!renameFolderToBackup(root, backup))
            return false;
        break;
    case EEntry::eLink:
    // Renamed as a file, which moves a link itself and not the folder it names.
    case EEntry::eOther:
        if (!renameFileToBackup(root, backup))
            return false;
        break;
    case EEntry::eMissing:
        break;
    }
    // A previous root equal to the root has just been dealt with.
    if (previous.isEmpty() || previous == root)
        return true;
    switch (phaseUtilsEntry(previous)) {
    case EEntry::eFolder:
        return renameFolderToBackup(previous, backup);
    case EEntry::eLink:
    case EEntry::eOther:
        return renameFileToBackup(previous, backup);
    case EEntry::eMissing:
        break;
    }
    return true;
}

bool CSpacePhaseUtils::backupSpaceInFS(CSpace& space)
{
    if (!phaseUtilsFileSystemOn())
        return true;
    // Opened before the rename, so that nothing is moved when the database cannot start a
    // transaction.
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        return false;
    CPath backup;
    if (!backupSpaceFolders(space.getSpaceRoot(), space.getPreviousSpaceRoot(), &backup))
        return false;
    // Still empty means that nothing was moved, so the noted roots stay as they are.
    if (backup.isEmpty())
        return transaction.commit();
    // A backup root noted earlier is kept and only an empty one is filled in, while the previous
    // root is set to the new backup each time.
    if (space.getBackupSpaceRoot().isEmpty() && !space.setBackupSpaceRoot(backup))
        return false;
    return space.setPreviousSpaceRoot(backup) && transaction.commit();
}
