// New file versions from other devices, and the read-back of this device's
// own versions from the server log.
#include "sync/CSynchronizer.h"

#include <QDateTime>

#include <limits>

#include "CGlobal.h"
#include "CLog.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDBVersionFlag.h"
#include "sync/CArchiveManager.h"
#include "sync/COfflineArchiveManager.h"

namespace {
using VersionEventKey = CEvent::Key;

// Bit 0 of a Space's flag word: all its files are available offline.
constexpr int kAllFilesOffline = 0x1;
} // namespace

quint32 CSynchronizer::deviceOfEvent(CEvent::Key key)
{
    const QByteArray globalID = m_Event.getByteArray(key);
    return globalID.isEmpty()
        ? 0
        : m_Space->getDeviceIDByDeviceGlobalID(QString::fromLatin1(globalID), m_Event.getUserName());
}

bool CSynchronizer::fileFromEvent(CDBFile& file)
{
    const bool trashed = m_Event.getBool(VersionEventKey::AK_TargetTrashed);
    file = CDBFile();
    file.setSpaceID(m_Space->getSpaceID());
    file.setPath(m_Event.getString(VersionEventKey::AK_FilePath));
    file.setName(m_Event.getString(VersionEventKey::AK_FileName));
    file.setGlobalID(m_Event.getByteArray(VersionEventKey::AK_FileGlobalID));
    file.setAttributes(m_Event.getUInt(VersionEventKey::AK_FileAttributes));
    const quint32 p = m_Event.getUInt(VersionEventKey::AK_FilePermissions);
    file.setPermissions(int((p & 0x7077u) | ((p >> 4) & 0x700u)));
    checkAndCorrectPermissions(file);
    file.setCreateTime(m_Event.getDateTime(VersionEventKey::AK_FileCreateTime));
    file.setCreatorID(deviceOfEvent(VersionEventKey::AK_FileCreatorID));
    int flags = CDBFileFlag::Visible;
    if (trashed)
        flags |= CDBFileFlag::Trashed;
    if (m_Space->getFlags() & kAllFilesOffline)
        flags |= CDBFileFlag::OfflineAvailable;
    file.setFlags(flags);
    updateInvalidPathFlags(file);
    if (trashed) {
        file.setFlags(file.getFlags() & ~(CDBFileFlag::NameConflict | CDBFileFlag::Virtual
                                          | CDBFileFlag::InvalidPathName));
        file.setTrasherID(deviceOfEvent(VersionEventKey::AK_FileTrasherID));
        file.setTrashTime(m_Event.getDateTime(VersionEventKey::AK_FileTrashTime));
    } else {
        file.setTrasherID(0);
        file.setTrashTime(0.0);
    }
    if (!CDBFileFlag().isValid(unsigned(file.getFlags()))) {
        kxPrintAssert("CDBFileFlag().isValid(targetFile.getFlags())", __FILE__, __LINE__);
        exitProcessing(Error);
        return false;
    }
    // A row without creator, or trashed without trasher and time, could be
    // stored but never read back as valid: the event would fail for ever.
    if (!file.isValid(false)) {
        LOG_WARNING << "CSynchronizer::processCreateFileVersion" << "event refused: incomplete file data"
                    << m_Event.toString();
        exitProcessing(Skip);
        return false;
    }
    return true;
}

bool CSynchronizer::processCreateFileVersion()
{
    if (const StepResult done
        = startHandler({CEvent::ET_NewFileVersion, CEvent::ET_CreateFileVersion}, eCheckRun | eCheckValid))
        return *done;
    const quint32 spaceID = m_Space->getSpaceID();
    const bool ownReadBack = m_Event.header.isOwnReadBackEvent(int(spaceID));
    const bool fromLog = m_Event.header.isLogOrigin();
    const QByteArray fileGlobalID = m_Event.getByteArray(VersionEventKey::AK_FileGlobalID);
    const QByteArray versionGlobalID = m_Event.getByteArray(VersionEventKey::AK_VersionGlobalID);
    const quint64 size = m_Event.getValue(VersionEventKey::AK_FileSize).toULongLong();
    // Untrusted: an event that names no file or version, or a size no file
    // can have, can never be applied.
    if (fileGlobalID.isEmpty() || versionGlobalID.isEmpty()
        || size > quint64(std::numeric_limits<qint64>::max())) {
        LOG_WARNING << "CSynchronizer::processCreateFileVersion" << "event refused: no file or version, or a bad size"
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }

    bool ok = false;
    CDBVersion version = CDBVersion::getVersionByGlobalID(versionGlobalID, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    CDBFile file = CDBFile::getFileByGlobalID(fileGlobalID, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const bool newFile = file.isEmpty();
    const bool newVersion = version.isEmpty();
    // Global IDs are chosen by the sender: one that names a file or version
    // of another Space, a folder, or a version of another file must not
    // reach those rows.
    if ((!newFile && (file.getSpaceID() != spaceID || (file.getFlags() & CDBFileFlag::Directory)))
        || (!newVersion && (version.getSpaceID() != spaceID || newFile || version.getFileID() != file.getID()))) {
        LOG_WARNING << "CSynchronizer::processCreateFileVersion"
                    << "event refused: its global IDs name rows of another place" << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (newVersion && ownReadBack)
        kxPrintAssert("!(isNewVersion && isOwnReadBackEvent)", __FILE__, __LINE__);

    CDBVersion parent = CDBVersion::initEmpty();
    CDBVersion current = CDBVersion::initEmpty();
    if (!newFile) {
        if (!file.isValid(true)) {
            kxPrintAssert("targetFile.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        const QByteArray parentGlobalID = m_Event.getByteArray(VersionEventKey::AK_ParentVersionGlobalID);
        if (!parentGlobalID.isEmpty()) {
            parent = CDBVersion::getVersionByGlobalID(parentGlobalID, &ok);
            if (!ok) {
                kxPrintAssert("ok", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            if (parent.isEmpty() || parent.getFileID() != file.getID()) {
                // A parent of another file is as unknown here as a missing one.
                kxPrintAssert("false", __FILE__, __LINE__);
                LOG_CRITICAL << QStringLiteral("version %1 not found in db").arg(QString::fromLatin1(parentGlobalID));
                parent = CDBVersion::getCurrentVersionOfFile(file.getID(), &ok);
                if (!ok || !parent.isValid(true)) {
                    kxPrintAssert("ok && parentVersion.isValid()", __FILE__, __LINE__);
                    QM_FSDB_EXIT(Error);
                }
            }
        }
        if (file.getCurrentVersionID() != 0) {
            current = CDBVersion::getVersionByID(file.getCurrentVersionID(), &ok);
            if (!ok || !current.isValid(true)) {
                kxPrintAssert("ok && currentVersion.isValid()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
        }
        if (file.getCurrentVersionIDInFS() != 0) {
            const CDBVersion inFS = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS(), &ok);
            if (!ok || !inFS.isValid(true)) {
                kxPrintAssert("ok && currentVersionInFS.isValid()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
        }
    } else if (!fileFromEvent(file)) {
        return m_Status == Skip;
    }
    // Device rows the version names are made before the transaction.
    const quint32 versionCreator = newVersion ? deviceOfEvent(VersionEventKey::AK_VersionCreatorID) : 0;

    if (!forcePath(file))
        return false;

    bool available = false;
    {
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            QM_FSDB_EXIT(Error);
        CDBAPI api;
        if (newFile && !file.insert())
            QM_FSDB_EXIT(Error);
        quint32 number = version.isEmpty() ? 0 : version.getVersionNo();
        if (fromLog && number == 0)
            number = file.getVersionNo() + 1;
        if (newVersion) {
            version = CDBVersion();
            version.setFileID(file.getID());
            version.setSpaceID(spaceID);
            version.setGlobalID(versionGlobalID);
            version.setResourceID(m_Event.getByteArray(VersionEventKey::AK_ResourceGlobalID));
            version.setCreateTime(m_Event.getDateTime(VersionEventKey::AK_VersionCreateTime));
            version.setAddedToSpaceTime(m_Event.getEventTime());
            version.setCreatorID(versionCreator);
            version.setSize(qint64(size));
            version.setFingerprint(m_Event.getByteArray(VersionEventKey::AK_FileFingerPrint));
            version.setVersionNo(number);
            int flags = m_Event.getBool(VersionEventKey::AK_FileCompressed) ? CDBVersionFlag::Compressed : 0;
            if (!version.getResourceID().isEmpty() && archiveManager()->exists(spaceID, version.getResourceID())) {
                flags |= CDBVersionFlag::Archived;
                version.setArchiveTime(double(QDateTime::currentMSecsSinceEpoch()));
                available = true;
            } else if (fromLog) {
                flags |= CDBVersionFlag::Received;
            }
            version.setFlags(flags);
            version.setResolvingVersionID(0);
            version.setParentVersionID(parent.isEmpty() ? 0 : parent.getID());
            if (!version.isValid(false)) {
                LOG_WARNING << "CSynchronizer::processCreateFileVersion" << "event refused: incomplete version data"
                            << m_Event.toString();
                QM_FSDB_EXIT(Skip); // the open transaction is rolled back
            }
            if (!version.insert())
                QM_FSDB_EXIT(Error);
        } else {
            if (!version.isValid(true)) {
                kxPrintAssert("targetVersion.isValid()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
            version.setVersionNo(number);
            if (!api.setVersionNo(version.getID(), number))
                QM_FSDB_EXIT(Error);
        }
        if (file.getVersionNo() < version.getVersionNo()) {
            if (!api.setFileVersionNo(file.getID(), file.getVersionNo() + 1))
                QM_FSDB_EXIT(Error);
            file.setVersionNo(file.getVersionNo() + 1);
        }
        m_Event.setUInt(VersionEventKey::AK_VersionNo, version.getVersionNo());

        if (!newFile && !parent.isEmpty() && !current.isEmpty()
            && (newVersion || file.getCurrentVersionID() != version.getID())
            && !checkAndHandleVersionConflicts(file, version, parent, current))
            return false;
        if (!(file.getFlags() & CDBFileFlag::Trashed) && !checkAndHandleNameConflict(file))
            return false;
        if (file.getCurrentVersionID() != version.getID()) {
            if (!api.setFileCurrentVersionID(file.getID(), version.getID()))
                QM_FSDB_EXIT(Error);
            file.setCurrentVersionID(version.getID());
        }
        if (m_Event.header.isGuiOrApiOrigin()
            && !spaceManager()->insertEventOut(*m_Space, m_Event, 0, file.getID(), version.getID(), QString(),
                                               QString(), false))
            QM_FSDB_EXIT(Error);
        if (newVersion)
            signalNewFileVersionReceived(file, version);
        if (available)
            signalNewFileVersionAvailable(file, version);
        if (!transaction.commit())
            QM_FSDB_EXIT(Error);
    }
    m_Event.setUInt(VersionEventKey::AK_FileID, file.getID());
    m_Event.setUInt(VersionEventKey::AK_VersionID, version.getID());

    if (ownReadBack && !checkAndHandleDeleteVersionsByVersionLimit(file)) {
        signalFileEntryChanged(file);
        return false;
    }
    if (!checkAndHandleDownloadOfflineAvailableVersion(file, version))
        return false;
    m_ScheduleOfflineTask = true;
    signalFileEntryChanged(file);
    signalVersionEntryChanged(version);
    QM_FSDB_EXIT(Success);
}

bool CSynchronizer::checkAndHandleDownloadOfflineAvailableVersion(const CDBFile& file, const CDBVersion& version)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!version.isValid(true)) {
        kxPrintAssert("version.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const quint32 phase = m_Space->getPhase();
    const bool wanted = !(file.getFlags() & CDBFileFlag::Directory)
        && (phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS)
        && !(version.getFlags() & (CDBVersionFlag::Archived | CDBVersionFlag::OfflineArchived))
        && COfflineArchiveManager::isOfflineDownloadNeeded(m_Space->getFlags(), version.getID(),
                                                           file.getCurrentVersionID(), file.getCurrentVersionIDInFS(),
                                                           file.getFlags(), version.getFlags());
    if (wanted && !scheduleDownloadBlob(version))
        return false;
    QM_FSDB_EXIT(Success);
}
