/*
 * Deletes what a Space left on disk: its version cache, its two transfer folders and up to three
 * root folders. wipeOut() runs these steps in order and asks the task before each one whether it
 * may go on. Roots pass the checks of isRemovableRoot() first, because their paths could also hold
 * the user's other files. A folder already gone counts as removed, so a run that was stopped or
 * failed in part can simply be repeated.
 */
#include "RegServerCom/CWipeOutFSHelper.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CTask.h"
#include "db/CDBQuery.h"
#include "fs/CDir.h"
#include "sync/CArchiveManager.h"

namespace {

enum class EEntry { eMissing, eFolder, eLink, eOther };

EEntry entryKind(const CPath& path)
{
    // lstat describes a link itself, not its target; with stat, a link to a folder would look like
    // a folder and its target would be emptied.
    struct stat st;
    if (::lstat(QFile::encodeName(path.toString()).constData(), &st) != 0)
        return EEntry::eMissing;
    if (S_ISLNK(st.st_mode))
        return EEntry::eLink;
    return S_ISDIR(st.st_mode) ? EEntry::eFolder : EEntry::eOther;
}

// The path and, when it exists, where its links lead.
QList<CPath> pathForms(const CPath& path)
{
    QList<CPath> forms{path};
    // Empty for a path that does not exist, so such a path has only the form it was given in.
    const QString canonical = QFileInfo(path.toString()).canonicalFilePath();
    if (!canonical.isEmpty() && CPath(canonical) != path)
        forms.append(CPath(canonical));
    return forms;
}

} // namespace

CWipeOutFSHelper::CWipeOutFSHelper(CTask* task, quint32 spaceID, const QByteArray& globalSpaceID,
                                   const CPath& spaceRoot, const CPath& previousSpaceRoot,
                                   const CPath& backupSpaceRoot)
    : m_Task(task)
    , m_SpaceID(spaceID)
    , m_GlobalSpaceID(globalSpaceID)
    , m_SpaceRoot(spaceRoot)
    , m_PreviousSpaceRoot(previousSpaceRoot)
    , m_BackupSpaceRoot(backupSpaceRoot)
{ }

bool CWipeOutFSHelper::mayGoOn() const
{
    // Without a task nothing can stop the wipe-out, so it runs to its end.
    return !m_Task || m_Task->checkRunnable(false, false, false);
}

bool CWipeOutFSHelper::removeFolder(const CPath& folder)
{
    switch (entryKind(folder)) {
    case EEntry::eMissing:
        return true;
    case EEntry::eLink:
        // The link goes, never what it leads to.
        return QFile::remove(folder.toString()) && entryKind(folder) == EEntry::eMissing;
    case EEntry::eOther:
        LOG_CRITICAL << "Wipe-out: not a folder" << folder;
        return false;
    case EEntry::eFolder:
        break;
    }
    const bool removed = CDir().rmdir(folder, true);
    // The disk is asked again after the removal, so success means that nothing is left under this
    // path.
    return removed && entryKind(folder) == EEntry::eMissing;
}

bool CWipeOutFSHelper::isRemovableRoot(quint32 spaceID, const CPath& root, QString* reason)
{
    // A relative path would depend on the current directory, so it is refused before anything is
    // compared.
    if (root.isEmpty() || root.isRelative() || root.isRoot()) {
        *reason = QStringLiteral("not an absolute folder below a root");
        return false;
    }
    const struct
    {
        const char* what;
        CPath path;
    } protectedFolders[] = {{"the home folder", CPath(QDir::homePath())},
                            {"the data folder", settings()->getDataPath()},
                            {"the Spaces folder", settings()->getPath(static_cast<int>(ESetting::SpacesPath))}};
    // Each form of the root is compared with each form of a protected folder, so a link on either
    // side cannot hide that they overlap.
    for (const CPath& form : pathForms(root)) {
        if (form.isRoot()) {
            *reason = QStringLiteral("the root of the file system");
            return false;
        }
        for (const auto& folder : protectedFolders) {
            if (folder.path.isEmpty())
                continue;
            for (const CPath& protectedForm : pathForms(folder.path)) {
                // The direction matters: the root is refused when the protected folder is the root
                // itself or lies below it. With a Spaces folder /home/u/Spaces, the root /home/u
                // is refused, while /home/u/Spaces/A passes this test.
                if (protectedForm.startsWith(form)) {
                    *reason = QStringLiteral("%1 or one of its ancestors").arg(QLatin1String(folder.what));
                    return false;
                }
            }
        }
    }
    // A root holding the root of another Space that is not wiped out yet.
    CDBQuery others = CDBQuery::makeCachedQuery(
        QStringLiteral("SELECT ID, SpaceRoot FROM tbl_space WHERE ID != ? AND (Phase & 65535) != ?"));
    // The query compares just the low 16 bits of Phase, so higher bits do not affect whether a
    // Space counts as wiped out. The Space being wiped out is left out, as its own root would
    // otherwise block the removal.
    others.bind(0, spaceID);
    others.bind(1, quint32(CSpace::P_WIPED_OUT));
    // If the other Spaces cannot be read, the root stays: without their folders nothing shows that
    // it is free of them.
    if (!others.execute()) {
        *reason = QStringLiteral("the other Spaces' folders cannot be read");
        return false;
    }
    while (others.next()) {
        const QString other = others.getString(QStringLiteral("SpaceRoot"));
        if (other.isEmpty())
            continue;
        for (const CPath& form : pathForms(root)) {
            for (const CPath& otherForm : pathForms(CPath(other))) {
                if (otherForm.startsWith(form)) {
                    *reason = QStringLiteral("it holds the folder of Space %1").arg(others.getUInt(QStringLiteral("ID")));
                    return false;
                }
            }
        }
    }
    return true;
}

bool CWipeOutFSHelper::removeRoot(const CPath& root) const
{
    QString reason;
    if (!isRemovableRoot(m_SpaceID, root, &reason)) {
        LOG_CRITICAL << "Wipe-out of Space" << m_SpaceID << "leaves" << root << "in place:" << reason;
        // A refused root counts as done, so wipeOut() can still succeed with this folder left in
        // place; false is kept for a removal that was tried and failed.
        return true;
    }
    if (removeFolder(root))
        return true;
    LOG_WARNING << "Wipe-out of Space" << m_SpaceID << "could not remove" << root;
    return false;
}

bool CWipeOutFSHelper::wipeOut()
{
    if (m_SpaceID == 0) {
        KX_ASSERT(m_SpaceID);
        return false;
    }
    if (m_GlobalSpaceID.isEmpty()) {
        KX_ASSERT(!m_GlobalSpaceID.isEmpty());
        return false;
    }
    // The identifier names a folder: it must stay one name.
    static const QRegularExpression plainName(QStringLiteral("^[0-9A-Za-z_-]{1,128}$"));
    // Only 1 to 128 letters, digits, underscores or hyphens pass. Something like "../x" fails at
    // its first dot, so the appended name cannot lead out of the archive folder.
    const bool plainID = plainName.match(QString::fromLatin1(m_GlobalSpaceID)).hasMatch();
    if (!plainID)
        LOG_CRITICAL << "Wipe-out of Space" << m_SpaceID << "skips its version cache: unusable identifier";
    if (!mayGoOn())
        return false;

    // A failed removal clears this but does not end the run, so one stubborn folder does not keep
    // the others on disk.
    bool allGone = true;
    if (plainID) {
        CPath cache = archiveManager()->getArchivePath();
        // The cache folder carries the identifier in upper case, so "ab-1" is looked for as
        // "AB-1".
        cache.append(QString::fromLatin1(m_GlobalSpaceID.toUpper()));
        if (!removeFolder(cache))
            allGone = false;
    }
    for (const char* transfer : {"@data_path/transferIn/", "@data_path/transferOut/"}) {
        if (!mayGoOn())
            return false;
        // The folder is named after the local number, not the global identifier: Space 7 gives
        // "@data_path/transferIn/7" before resolving.
        const CPath folder(settings()->resolve(QLatin1String(transfer) + QString::number(m_SpaceID)));
        if (!removeFolder(folder))
            allGone = false;
    }
    // If two of these name the same folder, the second pass finds it missing and still succeeds.
    for (const CPath* root : {&m_SpaceRoot, &m_PreviousSpaceRoot, &m_BackupSpaceRoot}) {
        if (root->isEmpty())
            continue;
        if (!mayGoOn())
            return false;
        if (!removeRoot(*root))
            allGone = false;
    }
    return allGone;
}
