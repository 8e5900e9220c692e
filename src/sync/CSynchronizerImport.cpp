// Import of files from outside the Space folder as new files or versions,
// and the export of a version's content to a file outside it.
#include "sync/CSynchronizer.h"

#include <QDir>
#include <QFileInfo>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "events/CEventWrapper.h"
#include "fs/CFile.h"
#include "fs/CFileInfo.h"
#include "sync/CArchiveManager.h"
#include "sync/CFileRecord.h"
#include "sync/CSyncEventCheck.h"

namespace {
using ImportKey = CEvent::Key;

// File filter kind: visible files outside the trash with a local place.
constexpr int kImportVisibleRealFiles = 10;
// Version filter kind: every flag word without Deleted.
constexpr int kImportLiveVersions = 1;
// Bit 0 of a Space's flag word: all its files are available offline.
constexpr int kImportSpaceOffline = 0x1;

// The path with every link resolved; for a path that does not exist yet,
// its nearest existing folder resolved and the rest appended.
QString importResolvedPath(const QString& path)
{
    // The text is made absolute and cleaned first, so the loop below can climb from parent to
    // parent without meeting relative parts.
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString rest;
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        rest = QLatin1Char('/') + info.fileName() + rest;
        // A root is its own parent; without this stop a path whose root does not exist would keep
        // the loop running for ever.
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    const QString canonical = info.canonicalFilePath();
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical) + rest;
}

// The resolved folder with a trailing '/'; empty for an empty text.
QString importFolderPrefix(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    QString root = importResolvedPath(folder);
    // The closing '/' makes a startsWith test compare whole folder names: "/data/app" would also
    // match "/data/apple/x", while "/data/app/" does not.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

// Whether path lies in the data directory, which holds the key store, the
// database and the login record: nothing there may enter a Space, and no
// export may write there. The exceptions are the program's own hand-over
// folders for the operation (uploads and copies of cached versions to
// import, restored versions to export), each when it is a folder below the
// data directory: a path strictly inside one passes.
bool isInImportDataDirectory(const QString& path, const QList<CPath>& handOverFolders)
{
    const QString root = importFolderPrefix(settings()->getDataPath().toString());
    if (root.isEmpty())
        return false;
    // The path gets a '/' too, so the data directory itself counts as lying inside: "/d/" starts
    // with "/d/".
    const QString target = importResolvedPath(path) + QLatin1Char('/');
    if (!target.startsWith(root))
        return false;
    for (const CPath& folder : handOverFolders) {
        const QString own = importFolderPrefix(folder.toString());
        // With root "/d/" and own "/d/up/", the target "/d/up/a.txt/" passes, but "/d/up/" itself
        // does not, being no longer than own. A hand-over folder equal to the data directory is
        // ignored because of the size test against root; otherwise it would open the whole
        // directory.
        if (!own.isEmpty() && own.size() > root.size() && own.startsWith(root) && target.size() > own.size()
            && target.startsWith(own))
            return false;
    }
    return true;
}

// A failure is only logged and not returned, because the callers come here when the content is
// already in the Space and the import can no longer be undone.
void removeImportSource(const QString& path)
{
    if (!CFile::remove(CPath(QFileInfo(path).absoluteFilePath())))
        LOG_WARNING << "CSynchronizer::processImportFileVersion" << "could not remove the imported file" << path;
}
} // namespace

// What an import has learnt before it writes: the source, the rows to
// write, and whether the entry and its content are new.
struct CSynchronizer::ImportPlan
{
    QString sourcePath;
    // Set from the event. The source is removed only after the commit, or when the entry's current
    // version is already identical to it.
    bool deleteSource = false;
    CFileInfo sourceInfo;
    // The source file as a record, which planImportVersion compares with the stored versions and
    // updateImportedEntry with the entry's row.
    CFileRecord record;
    // The row being built. It starts from the source file and then takes its place, identity and
    // flags from the event or from the existing entry.
    CDBFile entry;
    CDBVersion version;
    // The entry as read from the database, left unchanged so that later steps can tell what
    // differs; it stays empty for a new entry.
    CDBFile existing = CDBFile::initEmpty();
    bool newEntry = true;
    // Content the entry already has is not stored twice: then reused is
    // that version, and currentChanged says whether it becomes current.
    bool newVersion = true;
    bool currentChanged = false;
    CDBVersion reused = CDBVersion::initEmpty();
};

// Runs the steps in a fixed order: first those that only gather and check, then the folder and the
// content, then the database rows, and last the signals. A step returns kNextStep, an empty
// result, to go on; a result that holds a value ends the handler with that value. All steps share
// what they learn through the one plan.
bool CSynchronizer::processImportFileVersion()
{
    if (const StepResult done = startHandler({CEvent::ET_ImportFileVersion}, eCheckValid))
        return *done;
    ImportPlan plan;
    if (const StepResult done = validateImportSource(plan))
        return *done;
    if (const StepResult done = planImportEntry(plan))
        return *done;
    if (const StepResult done = planImportVersion(plan))
        return *done;
    if (!forcePath(plan.entry))
        return false;
    // The content goes into the version cache before applyImport opens its transaction, so no
    // version row is committed for content that could not be copied. A reused version has its
    // content already and needs no copy.
    if (plan.newVersion && !importBlob(plan.entry, plan.version, CPath(plan.sourceInfo.absoluteFilePath())))
        return false;
    if (const StepResult done = applyImport(plan))
        return *done;
    // Reached only after the commit, which is what allows the source file to be deleted in there.
    announceImport(plan);
    QM_FSDB_EXIT(Success);
}

// Fills the plan's source fields and the first draft of both rows. A source that may not or cannot
// be imported ends with Skip, as trying again would not help; only a failure to prepare the rows
// is an Error.
CSynchronizer::StepResult CSynchronizer::validateImportSource(ImportPlan& plan)
{
    CImportFileVersionEvent view(&m_Event);
    plan.sourcePath = view.getImportPathAndName();
    plan.deleteSource = view.isImportFileDeleteSource();
    plan.sourceInfo = CFileInfo(plan.sourcePath);
    const QString& sourcePath = plan.sourcePath;
    const CFileInfo& sourceInfo = plan.sourceInfo;
    // Only a regular file has content to import: a device or a pipe would
    // be read for ever.
    if (sourcePath.isEmpty() || !sourceInfo.exists(Qt::CaseSensitive, QDir::Files | QDir::Hidden | QDir::System)
        || !QFileInfo(sourceInfo.absoluteFilePath()).isFile()) {
        LOG_WARNING << "CSynchronizer::processImportFileVersion" << "no such file" << sourcePath;
        QM_FSDB_EXIT(Skip);
    }
    // The file list copies a version that is only in the version cache
    // through the folder of restored versions.
    if (isInImportDataDirectory(sourcePath, {settings()->getPath(ESetting::ImportVersionsPath),
                                             archiveManager()->getRestoredVersionsPath(false)})) {
        LOG_WARNING << "CSynchronizer::processImportFileVersion" << "refused: the file lies in the data directory"
                    << sourcePath;
        QM_FSDB_EXIT(Skip);
    }
    plan.record = CFileRecord::fromFileInfo(sourceInfo);
    // The content is hashed at most once: by the first comparison, or by
    // the copy into the version cache.
    plan.record.setSkipFingerprint(true);
    checkAndCorrectPermissions(plan.record);
    // The draft rows describe the source file only. The place in the Space, the flags and the link
    // to an existing entry are set by the steps that follow.
    if (!newFileEntries(plan.record, plan.entry, plan.version))
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

// Finds the entry to import into, in one of two ways. Without a global ID the event's path and
// name decide, and no match means a new entry. With a global ID the entry must exist, and its own
// path and name are used instead of the event's.
CSynchronizer::StepResult CSynchronizer::planImportEntry(ImportPlan& plan)
{
    CImportFileVersionEvent view(&m_Event);
    CDBFile& entry = plan.entry;
    const QByteArray fileGlobalID = view.getFileGlobalID();
    bool ok = false;
    QList<CDBFile> candidates;
    if (fileGlobalID.isEmpty()) {
        // Path and name come from the event, so they are checked before they are put into the
        // entry or used for a database query.
        if (!CSyncEventCheck::isFolderKey(view.getFilePath()) || !CSyncEventCheck::isValidName(view.getFileName())) {
            LOG_WARNING << "CSynchronizer::processImportFileVersion" << "refused: no valid place in the Space"
                        << view.getFilePath() << view.getFileName();
            QM_FSDB_EXIT(Skip);
        }
        entry.setPath(view.getFilePath());
        entry.setName(view.getFileName());
        candidates = CDBFile::getFilesByPathName(m_Space->getSpaceID(), entry.getPath(), entry.getName(),
                                                 kImportVisibleRealFiles, &ok);
    } else {
        const CDBFile found = CDBFile::getFileByGlobalID(fileGlobalID, &ok);
        // The lookup by global ID is not limited to one Space, so the Space is compared here;
        // otherwise an event could add a version to another Space's file.
        if (!ok || found.isEmpty() || found.getSpaceID() != m_Space->getSpaceID()) {
            kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Skip);
        }
        // A folder has no versions, so it cannot take the imported content.
        if (hasFlag(found, CDBFileFlag::Directory)) {
            kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        entry.setPath(found.getPath());
        entry.setName(found.getName());
        candidates << found;
    }
    // Here ok still matters for the search by name; the other branch has already checked it. Two
    // or more matches give no way to choose the right entry, so nothing is written.
    if (!ok || candidates.size() > 1) {
        kxPrintAssert("(ok && files.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Only the search by name can leave the list empty, as the branch with a global ID has either
    // added its entry or ended the handler.
    plan.newEntry = candidates.isEmpty();
    if (plan.newEntry)
        return newImportEntry(entry);
    plan.existing = candidates.first();
    return takeOverImportEntry(plan);
}

// Turns the draft into the existing entry, so that later writes and events refer to that file and
// not to a second one at the same place.
CSynchronizer::StepResult CSynchronizer::takeOverImportEntry(ImportPlan& plan)
{
    const CDBFile& existing = plan.existing;
    CDBFile& entry = plan.entry;
    if (!existing.isValid(true)) {
        kxPrintAssert("existingFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    takeFileIdentity(entry, existing);
    entry.setFlags(existing.getFlags());
    entry.setFSID(existing.getFSID());
    entry.setVersionNo(existing.getVersionNo());
    // Ties the coming version to the existing file. For a new entry applyImport does this after
    // the insert, when the file has an ID.
    plan.version.setFileID(existing.getID());
    return kNextStep;
}

// Gives a new entry its first flags and its creator. It runs only when no entry was found at the
// path and name.
CSynchronizer::StepResult CSynchronizer::newImportEntry(CDBFile& entry)
{
    int flags = CDBFileFlag::Visible;
    // Only bit 0 of the Space's flag word counts: 0x5 & 0x1 is 1 and makes the file available
    // offline, 0x4 & 0x1 is 0 and does not.
    if (m_Space->getFlags() & kImportSpaceOffline)
        flags |= CDBFileFlag::OfflineAvailable;
    entry.setFlags(flags);
    entry.setCreatorID(m_Space->getLocalDevice());
    // Has to follow setFlags, which replaces the whole flag word and would wipe out what is
    // updated here. The validity check below then sees the final word.
    updateInvalidPathFlags(entry);
    entry.setTrasherID(0);
    entry.setTrashTime(0.0);
    if (!CDBFileFlag().isValid(unsigned(entry.getFlags()))) {
        kxPrintAssert("CDBFileFlag().isValid(targetFile.getFlags())", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    return kNextStep;
}

// Looks for a version of the existing entry with the same content as the source. Depending on the
// outcome, the plan keeps its defaults and a new version is stored, or it names the version to
// reuse, or the import ends with nothing to do.
CSynchronizer::StepResult CSynchronizer::planImportVersion(ImportPlan& plan)
{
    if (plan.newEntry)
        return kNextStep;
    bool ok = false;
    const QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(plan.existing.getID(), kImportLiveVersions, &ok);
    // An existing entry is expected to have at least one version that is not deleted, so an empty
    // list counts as an error and not as "no match".
    if (!ok || versions.isEmpty()) {
        kxPrintAssert("(ok && versions.size() >= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Comparing content needs the fingerprint that validateImportSource switched off, so it is
    // switched on only once there is something to compare with.
    plan.record.setSkipFingerprint(false);
    // Goes from the end of the list to its start and stops at the first version with equal
    // content; older matches in the list are not looked at.
    for (int i = versions.size() - 1; i >= 0; --i) {
        const CFileRecord stored = CFileRecord::fromFileVersion(plan.existing, versions.at(i));
        bool compared = false;
        const bool sameContent = CFileRecord::isContentEqual(plan.record, stored, &compared);
        // A failed comparison is not the same as different content. Going on here would store
        // content as new that the entry may already have.
        if (!compared)
            return keepUncomparedImport(plan);
        if (!sameContent)
            continue;
        plan.reused = versions.at(i);
        plan.newVersion = false;
        // With a match of ID 5 and a current version of ID 7 this is true, and applyImport makes 5
        // current again. With a match of ID 7 it is false.
        plan.currentChanged = plan.reused.getID() != plan.existing.getCurrentVersionID();
        // The content is known to match; this wider comparison tells whether anything else
        // differs, such as data that updateImportedEntry may have to write.
        const bool equal = CFileRecord::isEqual(plan.record, stored, true, &compared);
        if (!compared)
            return keepUncomparedImport(plan);
        if (equal) {
            LOG_WARNING << "[Warning]" << "identic file version detected" << plan.sourcePath;
            // Identical and already current: nothing is left to write. The source may go, since
            // the Space holds all of it. An identical version that is not current goes on, so that
            // it can become current.
            if (!plan.currentChanged) {
                if (plan.deleteSource)
                    removeImportSource(plan.sourcePath);
                QM_FSDB_EXIT(Skip);
            }
        } else {
            LOG_WARNING << "[Warning]" << "duplicate file version detected" << plan.sourcePath;
        }
        break;
    }
    return kNextStep;
}

// Its plain bool turns into a StepResult that holds a value, so returning it from
// planImportVersion ends the handler.
bool CSynchronizer::keepUncomparedImport(const ImportPlan& plan)
{
    // Whatever the user asked, the source stays when it could not be
    // compared: nothing of it has reached the Space.
    LOG_WARNING << "CSynchronizer::processImportFileVersion" << "could not compare the file, kept" << plan.sourcePath;
    QM_FSDB_EXIT(Skip);
}

// Writes the rows and queues the matching outgoing events in one transaction, so that neither is
// committed without the other. Each early return leaves before the commit.
CSynchronizer::StepResult CSynchronizer::applyImport(ImportPlan& plan)
{
    const QByteArray groupID = getEventGroupGlobalID();
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    // Matters only when a version is reused. A new version's event is built from the entry itself
    // and so carries its new permissions and attributes.
    bool entryChanged = false;
    if (plan.newEntry) {
        if (!plan.entry.insert())
            QM_FSDB_EXIT(Error);
        // The file's ID exists only after the insert, and the version row needs it.
        plan.version.setFileID(plan.entry.getID());
    } else if (const StepResult done = updateImportedEntry(plan, entryChanged)) {
        return done;
    }
    if (plan.newVersion) {
        if (const StepResult done = insertImportedVersion(plan, groupID))
            return done;
    } else if (const StepResult done = announceReusedImport(plan, groupID, entryChanged)) {
        return done;
    }
    // Runs inside the transaction, after the rows are in place. The false returned on failure is a
    // StepResult with a value, so the handler stops; it must not be mistaken for the empty
    // kNextStep.
    if (!checkAndHandleNameConflict(plan.entry))
        return false;
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

// Writes permissions and attributes only where they differ from the stored row, and reports
// through entryChanged whether anything was written.
CSynchronizer::StepResult CSynchronizer::updateImportedEntry(ImportPlan& plan, bool& entryChanged)
{
    const CDBFile& existing = plan.existing;
    if (!existing.isValid(true)) {
        kxPrintAssert("existingFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBAPI api;
    // Both sides are masked, so bits outside 0x7077 never count as a change: 0x7744 and 0x7044
    // both give 0x7044.
    const quint32 permissions = plan.record.getPermissions() & 0x7077u;
    if (permissions != (quint32(existing.getPermissions()) & 0x7077u)) {
        if (!api.setFilePermissions(existing.getID(), permissions))
            QM_FSDB_EXIT(Error);
        // The entry in memory follows the row, because the events and signals that come later are
        // built from it.
        plan.entry.setPermissions(int(permissions));
        entryChanged = true;
    }
    if (plan.record.getAttributes() != existing.getAttributes()) {
        if (!api.setFileAttributesColumn(existing.getID(), plan.record.getAttributes()))
            QM_FSDB_EXIT(Error);
        plan.entry.setAttributes(plan.record.getAttributes());
        entryChanged = true;
    }
    return kNextStep;
}

// Inserts the version row and queues its event. The parent stays empty for a new entry; an
// existing one must have a valid parent, or the import fails.
CSynchronizer::StepResult CSynchronizer::insertImportedVersion(ImportPlan& plan, const QByteArray& groupID)
{
    CDBVersion parent = CDBVersion::initEmpty();
    if (!plan.newEntry) {
        bool ok = false;
        // The version that the local file holds comes first as parent, the current one second.
        // With 12 in the file system and 15 current, the parent is 12.
        parent = plan.existing.getCurrentVersionIDInFS() != 0
            ? CDBVersion::getVersionByID(plan.existing.getCurrentVersionIDInFS(), &ok)
            : CDBVersion::getCurrentVersionOfFile(plan.existing.getID(), &ok);
        if (!ok || !parent.isValid(true)) {
            kxPrintAssert("ok && parentVersion.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        plan.version.setParentVersionID(parent.getID());
    }
    const CEvent created = createFileVersionEvent(plan.entry, plan.version, parent, *m_Space, groupID, plan.newEntry);
    // The row takes its time from the event, so both carry the same one. It must be set before the
    // insert to be stored.
    plan.version.setAddedToSpaceTime(created.getEventTime());
    if (!plan.version.insert())
        QM_FSDB_EXIT(Error);
    // Queued after the insert, because it needs the IDs of both rows.
    if (!spaceManager()->insertEventOut(*m_Space, created, m_Event.getUInt(ImportKey::AK_HistoryID),
                                        plan.entry.getID(), plan.version.getID(), QString(), QString(), false))
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

// Announces an import that stored no new content. Changed file data and a changed current version
// are separate events, so there may be two, one or none; both carry the same group ID.
CSynchronizer::StepResult CSynchronizer::announceReusedImport(ImportPlan& plan, const QByteArray& groupID,
                                                              bool entryChanged)
{
    CDBFile& entry = plan.entry;
    const CDBVersion& reused = plan.reused;
    if (entryChanged) {
        CEvent data(CEvent::ET_SetFileData);
        data.header.initialize(int(entry.getSpaceID()));
        data.header.setEventGroupGlobalID(groupID);
        CSetFileDataEvent dataView(&data);
        dataView.setFileGlobalID(entry.getGlobalID());
        dataView.setFileAttributes(entry.getAttributes());
        dataView.setFilePermissions(quint32(entry.getPermissions()) & 0x7077u);
        if (!spaceManager()->insertEventOut(*m_Space, data, 0, entry.getID(), reused.getID(), QString(), QString(),
                                            false))
            QM_FSDB_EXIT(Error);
    }
    // Besides the plan, the entry itself is asked, so that no write and no event are made when it
    // already points to the reused version.
    if (plan.currentChanged && reused.getID() != entry.getCurrentVersionID()) {
        if (!CDBAPI().setFileCurrentVersionID(entry.getID(), reused.getID()))
            QM_FSDB_EXIT(Error);
        // Keeps the entry in step with its row for the name conflict check and the signals that
        // follow.
        entry.setCurrentVersionID(reused.getID());
        const CEvent current = createSetCurrentFileVersionEvent(reused, groupID, {});
        if (!spaceManager()->insertEventOut(*m_Space, current, 0, entry.getID(), reused.getID(), QString(), QString(),
                                            false))
            QM_FSDB_EXIT(Error);
    }
    return kNextStep;
}

// Tells listeners about the committed import. fileVersionImported is emitted only for newly stored
// content, and before the source file is removed.
void CSynchronizer::announceImport(const ImportPlan& plan)
{
    signalFileEntryChanged(plan.entry);
    if (plan.newVersion) {
        signalVersionEntryChanged(plan.version);
        emit fileVersionImported(plan.entry.getID(), plan.entry.getName(), plan.sourcePath);
    }
    if (plan.deleteSource)
        removeImportSource(plan.sourcePath);
    m_ScheduleOfflineTask = true;
    signalFileEntryChanged(plan.entry);
    signalVersionEntryChanged(plan.newVersion ? plan.version : plan.reused);
}

// Writes a stored version to the path named in the event. When the content is not in the version
// cache, a download is scheduled and the handler ends without writing a file.
bool CSynchronizer::processExportFileVersion()
{
    if (!m_Event.isValid() || m_Event.getEventType() != CEvent::ET_ExportFileVersion)
        QM_FSDB_EXIT(Skip);
    bool ok = false;
    CDBVersion version = CDBVersion::getVersionByGlobalID(m_Event.getByteArray(ImportKey::AK_VersionGlobalID), &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // A version that is not in the database is skipped, while a failed query above is an Error:
    // only the latter says nothing about whether the version exists.
    if (version.isEmpty())
        QM_FSDB_EXIT(Skip);
    if (!version.isValid(true)) {
        kxPrintAssert("targetVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const QString target = CExportFileVersionEvent(&m_Event).getExportPathAndName();
    // Only the folder of restored versions is exempt here; the upload folder that an import may
    // read from is no valid export target.
    if (target.isEmpty() || isInImportDataDirectory(target, {archiveManager()->getRestoredVersionsPath(false)})) {
        LOG_WARNING << "CSynchronizer::processExportFileVersion" << "refused: no target or one in the data directory"
                    << target;
        QM_FSDB_EXIT(Skip);
    }
    // updateArchivedFlag is asked only when the flag is missing, so content that is in the cache
    // without being marked does not cause a download.
    if (!(version.getFlags() & CDBVersionFlag::OfflineArchived) && !updateArchivedFlag(version)) {
        if (!scheduleDownloadBlob(version))
            return false;
        exitProcessing(WaitForDownload);
        return false;
    }
    const CDBFile file = CDBFile::getFileByID(version.getFileID(), &ok);
    if (!ok || !file.isValid(true)) {
        kxPrintAssert("ok && targetFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    return exportFileVersionInFS(file, version, target);
}
