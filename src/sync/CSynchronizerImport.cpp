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
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    QString rest;
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        rest = QLatin1Char('/') + info.fileName() + rest;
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
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

// Whether path lies in the data directory, which holds the key store, the
// database and the login record: nothing there may enter a Space, and no
// export may write there. The one exception is the program's own hand-over
// folder for the operation (uploads to import, restored versions to export),
// when it is a folder below the data directory: a path strictly inside it
// passes.
bool isInImportDataDirectory(const QString& path, const CPath& handOverFolder)
{
    const QString root = importFolderPrefix(settings()->getDataPath().toString());
    if (root.isEmpty())
        return false;
    const QString target = importResolvedPath(path) + QLatin1Char('/');
    if (!target.startsWith(root))
        return false;
    const QString own = importFolderPrefix(handOverFolder.toString());
    const bool inOwnFolder = !own.isEmpty() && own.size() > root.size() && own.startsWith(root)
        && target.size() > own.size() && target.startsWith(own);
    return !inOwnFolder;
}

void removeImportSource(const QString& path)
{
    if (!CFile::remove(CPath(QFileInfo(path).absoluteFilePath())))
        LOG_WARNING << "CSynchronizer::processImportFileVersion" << "could not remove the imported file" << path;
}
} // namespace

bool CSynchronizer::processImportFileVersion()
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Event.isValid() || m_Event.getEventType() != CEvent::ET_ImportFileVersion)
        QM_FSDB_EXIT(Skip);
    CImportFileVersionEvent view(&m_Event);
    const QString sourcePath = view.getImportPathAndName();
    const bool deleteSource = view.isImportFileDeleteSource();
    const CFileInfo sourceInfo(sourcePath);
    // Only a regular file has content to import: a device or a pipe would
    // be read for ever.
    if (sourcePath.isEmpty() || !sourceInfo.exists(Qt::CaseSensitive, QDir::Files | QDir::Hidden | QDir::System)
        || !QFileInfo(sourceInfo.absoluteFilePath()).isFile()) {
        LOG_WARNING << "CSynchronizer::processImportFileVersion" << "no such file" << sourcePath;
        QM_FSDB_EXIT(Skip);
    }
    if (isInImportDataDirectory(sourcePath, settings()->getPath(ESetting::ImportVersionsPath))) {
        LOG_WARNING << "CSynchronizer::processImportFileVersion" << "refused: the file lies in the data directory"
                    << sourcePath;
        QM_FSDB_EXIT(Skip);
    }
    CFileRecord record = CFileRecord::fromFileInfo(sourceInfo);
    // The content is hashed at most once: by the first comparison, or by
    // the copy into the version cache.
    record.setSkipFingerprint(true);
    checkAndCorrectPermissions(record);
    CDBFile entry;
    CDBVersion version;
    if (!newFileEntries(record, entry, version))
        QM_FSDB_EXIT(Error);

    const QByteArray fileGlobalID = view.getFileGlobalID();
    bool ok = false;
    QList<CDBFile> candidates;
    if (fileGlobalID.isEmpty()) {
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
        if (!ok || found.isEmpty() || found.getSpaceID() != m_Space->getSpaceID()) {
            kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Skip);
        }
        if (hasFlag(found, CDBFileFlag::Directory)) {
            kxPrintAssert("!file.isDirectory()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        entry.setPath(found.getPath());
        entry.setName(found.getName());
        candidates << found;
    }
    if (!ok || candidates.size() > 1) {
        kxPrintAssert("(ok && files.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const bool newEntry = candidates.isEmpty();
    const CDBFile existing = newEntry ? CDBFile::initEmpty() : candidates.first();
    if (!newEntry) {
        if (!existing.isValid(true)) {
            kxPrintAssert("existingFile.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        entry.setID(existing.getID());
        entry.setGlobalID(existing.getGlobalID());
        entry.setCurrentVersionID(existing.getCurrentVersionID());
        entry.setCurrentVersionIDInFS(existing.getCurrentVersionIDInFS());
        entry.setCreateTime(existing.getCreateTimeMSecs());
        entry.setCreatorID(existing.getCreatorID());
        entry.setFlags(existing.getFlags());
        entry.setFSID(existing.getFSID());
        entry.setVersionNo(existing.getVersionNo());
        version.setFileID(existing.getID());
    } else {
        int flags = CDBFileFlag::Visible;
        if (m_Space->getFlags() & kImportSpaceOffline)
            flags |= CDBFileFlag::OfflineAvailable;
        entry.setFlags(flags);
        entry.setCreatorID(m_Space->getLocalDevice());
        updateInvalidPathFlags(entry);
        entry.setTrasherID(0);
        entry.setTrashTime(0.0);
        if (!CDBFileFlag().isValid(unsigned(entry.getFlags()))) {
            kxPrintAssert("CDBFileFlag().isValid(targetFile.getFlags())", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
    }

    // Content the entry already has is not stored twice.
    bool newVersion = true;
    bool currentChanged = false;
    CDBVersion reused = CDBVersion::initEmpty();
    if (!newEntry) {
        const QList<CDBVersion> versions = CDBVersion::getVersionsOfFile(existing.getID(), kImportLiveVersions, &ok);
        if (!ok || versions.isEmpty()) {
            kxPrintAssert("(ok && versions.size() >= 1)", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        record.setSkipFingerprint(false);
        for (int i = versions.size() - 1; i >= 0; --i) {
            const CFileRecord stored = CFileRecord::fromFileVersion(existing, versions.at(i));
            bool compared = false;
            const bool sameContent = CFileRecord::isContentEqual(record, stored, &compared);
            // Whatever the user asked, the source stays when it could not
            // be compared: nothing of it has reached the Space.
            if (!compared) {
                LOG_WARNING << "CSynchronizer::processImportFileVersion" << "could not compare the file, kept"
                            << sourcePath;
                QM_FSDB_EXIT(Skip);
            }
            if (!sameContent)
                continue;
            reused = versions.at(i);
            newVersion = false;
            currentChanged = reused.getID() != existing.getCurrentVersionID();
            const bool equal = CFileRecord::isEqual(record, stored, true, &compared);
            if (!compared) {
                LOG_WARNING << "CSynchronizer::processImportFileVersion" << "could not compare the file, kept"
                            << sourcePath;
                QM_FSDB_EXIT(Skip);
            }
            if (equal) {
                LOG_WARNING << "[Warning]" << "identic file version detected" << sourcePath;
                if (!currentChanged) {
                    if (deleteSource)
                        removeImportSource(sourcePath);
                    QM_FSDB_EXIT(Skip);
                }
            } else {
                LOG_WARNING << "[Warning]" << "duplicate file version detected" << sourcePath;
            }
            break;
        }
    }

    if (!forcePath(entry))
        return false;
    if (newVersion && !importBlob(entry, version, CPath(sourceInfo.absoluteFilePath())))
        return false;

    const QByteArray groupID = getEventGroupGlobalID();
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        CDBAPI api;
        bool entryChanged = false;
        if (newEntry) {
            if (!entry.insert())
                QM_FSDB_EXIT(Error);
            version.setFileID(entry.getID());
        } else {
            if (!existing.isValid(true)) {
                kxPrintAssert("existingFile.isValid()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            const quint32 permissions = record.getPermissions() & 0x7077u;
            if (permissions != (quint32(existing.getPermissions()) & 0x7077u)) {
                if (!api.setFilePermissions(existing.getID(), permissions))
                    QM_FSDB_EXIT(Error);
                entry.setPermissions(int(permissions));
                entryChanged = true;
            }
            if (record.getAttributes() != existing.getAttributes()) {
                if (!api.setFileAttributesColumn(existing.getID(), record.getAttributes()))
                    QM_FSDB_EXIT(Error);
                entry.setAttributes(record.getAttributes());
                entryChanged = true;
            }
        }
        if (newVersion) {
            CDBVersion parent = CDBVersion::initEmpty();
            if (!newEntry) {
                parent = existing.getCurrentVersionIDInFS() != 0
                    ? CDBVersion::getVersionByID(existing.getCurrentVersionIDInFS(), &ok)
                    : CDBVersion::getCurrentVersionOfFile(existing.getID(), &ok);
                if (!ok || !parent.isValid(true)) {
                    kxPrintAssert("ok && parentVersion.isValid()", __FILE__, __LINE__);
                    QM_FSDB_EXIT(Error);
                }
                version.setParentVersionID(parent.getID());
            }
            const CEvent created = createFileVersionEvent(entry, version, parent, *m_Space, groupID, newEntry);
            version.setAddedToSpaceTime(created.getEventTime());
            if (!version.insert())
                QM_FSDB_EXIT(Error);
            if (!spaceManager()->insertEventOut(*m_Space, created, m_Event.getUInt(ImportKey::AK_HistoryID),
                                                entry.getID(), version.getID(), QString(), QString(), false))
                QM_FSDB_EXIT(Error);
        } else {
            if (entryChanged) {
                CEvent data(CEvent::ET_SetFileData);
                data.header.initialize(int(entry.getSpaceID()));
                data.header.setEventGroupGlobalID(groupID);
                CSetFileDataEvent dataView(&data);
                dataView.setFileGlobalID(entry.getGlobalID());
                dataView.setFileAttributes(entry.getAttributes());
                dataView.setFilePermissions(quint32(entry.getPermissions()) & 0x7077u);
                if (!spaceManager()->insertEventOut(*m_Space, data, 0, entry.getID(), reused.getID(), QString(),
                                                    QString(), false))
                    QM_FSDB_EXIT(Error);
            }
            if (currentChanged && reused.getID() != entry.getCurrentVersionID()) {
                if (!api.setFileCurrentVersionID(entry.getID(), reused.getID()))
                    QM_FSDB_EXIT(Error);
                entry.setCurrentVersionID(reused.getID());
                const CEvent current = createSetCurrentFileVersionEvent(reused, groupID, {});
                if (!spaceManager()->insertEventOut(*m_Space, current, 0, entry.getID(), reused.getID(), QString(),
                                                    QString(), false))
                    QM_FSDB_EXIT(Error);
            }
        }
        if (!checkAndHandleNameConflict(entry))
            return false;
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    signalFileEntryChanged(entry);
    if (newVersion) {
        signalVersionEntryChanged(version);
        emit fileVersionImported(entry.getID(), entry.getName(), sourcePath);
    }
    if (deleteSource)
        removeImportSource(sourcePath);
    m_ScheduleOfflineTask = true;
    signalFileEntryChanged(entry);
    signalVersionEntryChanged(newVersion ? version : reused);
    QM_FSDB_EXIT(Success);
}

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
    if (version.isEmpty())
        QM_FSDB_EXIT(Skip);
    if (!version.isValid(true)) {
        kxPrintAssert("targetVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const QString target = CExportFileVersionEvent(&m_Event).getExportPathAndName();
    if (target.isEmpty() || isInImportDataDirectory(target, archiveManager()->getRestoredVersionsPath(false))) {
        LOG_WARNING << "CSynchronizer::processExportFileVersion" << "refused: no target or one in the data directory"
                    << target;
        QM_FSDB_EXIT(Skip);
    }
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
