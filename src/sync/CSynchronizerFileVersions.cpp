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

// What a new-version event names and what this device has of it.
struct CSynchronizer::CreateVersionPlan
{
    quint32 spaceID = 0;
    bool ownReadBack = false;
    bool fromLog = false;
    QByteArray fileGlobalID;
    QByteArray versionGlobalID;
    quint64 size = 0;
    CDBFile file;
    CDBVersion version;
    bool newFile = false;
    bool newVersion = false;
    CDBVersion parent = CDBVersion::initEmpty();
    CDBVersion current = CDBVersion::initEmpty();
    // The content is in the version cache already.
    bool available = false;
};

bool CSynchronizer::processCreateFileVersion()
{
    if (const StepResult done
        = startHandler({CEvent::ET_NewFileVersion, CEvent::ET_CreateFileVersion}, eCheckRun | eCheckValid))
        return *done;
    CreateVersionPlan plan;
    if (const StepResult done = validateCreateVersion(plan))
        return *done;
    if (const StepResult done = findCreateVersionRows(plan))
        return *done;
    if (!plan.newFile) {
        if (const StepResult done = findVersionLineage(plan))
            return *done;
    }
    if (m_Batched) {
        if (const StepResult done = checkBatchable(plan))
            return *done;
    }
    if (plan.newFile && !fileFromEvent(plan.file))
        return m_Status == Skip;
    // Device rows the version names are made before the transaction.
    const quint32 versionCreator = plan.newVersion ? deviceOfEvent(VersionEventKey::AK_VersionCreatorID) : 0;

    if (!forcePath(plan.file))
        return false;
    if (const StepResult done = applyCreateVersion(plan, versionCreator))
        return *done;
    return finishCreateVersion(plan);
}

CSynchronizer::StepResult CSynchronizer::validateCreateVersion(CreateVersionPlan& plan)
{
    plan.spaceID = m_Space->getSpaceID();
    plan.ownReadBack = m_Event.header.isOwnReadBackEvent(int(plan.spaceID));
    plan.fromLog = m_Event.header.isLogOrigin();
    plan.fileGlobalID = m_Event.getByteArray(VersionEventKey::AK_FileGlobalID);
    plan.versionGlobalID = m_Event.getByteArray(VersionEventKey::AK_VersionGlobalID);
    plan.size = m_Event.getValue(VersionEventKey::AK_FileSize).toULongLong();
    // Untrusted: an event that names no file or version, or a size no file
    // can have, can never be applied.
    if (plan.fileGlobalID.isEmpty() || plan.versionGlobalID.isEmpty()
        || plan.size > quint64(std::numeric_limits<qint64>::max())) {
        LOG_WARNING << "CSynchronizer::processCreateFileVersion" << "event refused: no file or version, or a bad size"
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    return kNextStep;
}

CSynchronizer::StepResult CSynchronizer::checkBatchable(const CreateVersionPlan& plan)
{
    if (namesUnknownDevice(plan))
        return refuseBatch("a device is new");
    // The rows of a name conflict are not the batch's to change: the set and
    // which entry stays real are settled alone.
    const bool trashed = plan.newFile ? m_Event.getBool(VersionEventKey::AK_TargetTrashed)
                                      : (plan.file.getFlags() & CDBFileFlag::Trashed) != 0;
    if (trashed)
        return kNextStep;
    CDBFile probe = plan.file;
    if (plan.newFile) {
        probe = CDBFile();
        probe.setSpaceID(plan.spaceID);
        probe.setPath(m_Event.getString(VersionEventKey::AK_FilePath));
        probe.setName(m_Event.getString(VersionEventKey::AK_FileName));
    }
    bool failed = false;
    if (nameTakenByOther(probe, &failed) || failed)
        return refuseBatch("its name is taken, or the look-up failed");
    return kNextStep;
}

bool CSynchronizer::namesUnknownDevice(const CreateVersionPlan& plan)
{
    // Without a user name no device is made (the row takes 0).
    if (m_Event.getUserName().isEmpty())
        return false;
    QList<CEvent::Key> keys;
    if (plan.newFile) {
        keys << VersionEventKey::AK_FileCreatorID;
        if (m_Event.getBool(VersionEventKey::AK_TargetTrashed))
            keys << VersionEventKey::AK_FileTrasherID;
    }
    if (plan.newVersion)
        keys << VersionEventKey::AK_VersionCreatorID;
    for (const CEvent::Key key : qAsConst(keys)) {
        const QByteArray globalID = m_Event.getByteArray(key);
        if (!globalID.isEmpty() && m_Space->getDeviceIDByDeviceGlobalID(QString::fromLatin1(globalID), QString()) == 0)
            return true;
    }
    return false;
}

CSynchronizer::StepResult CSynchronizer::findCreateVersionRows(CreateVersionPlan& plan)
{
    bool ok = false;
    plan.version = CDBVersion::getVersionByGlobalID(plan.versionGlobalID, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    plan.file = CDBFile::getFileByGlobalID(plan.fileGlobalID, &ok);
    if (!ok) {
        kxPrintAssert("ok", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    plan.newFile = plan.file.isEmpty();
    plan.newVersion = plan.version.isEmpty();
    const CDBFile& file = plan.file;
    const CDBVersion& version = plan.version;
    // Global IDs are chosen by the sender: one that names a file or version
    // of another Space, a folder, or a version of another file must not
    // reach those rows.
    if ((!plan.newFile && (file.getSpaceID() != plan.spaceID || (file.getFlags() & CDBFileFlag::Directory)))
        || (!plan.newVersion
            && (version.getSpaceID() != plan.spaceID || plan.newFile || version.getFileID() != file.getID()))) {
        LOG_WARNING << "CSynchronizer::processCreateFileVersion"
                    << "event refused: its global IDs name rows of another place" << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (plan.newVersion && plan.ownReadBack)
        kxPrintAssert("!(isNewVersion && isOwnReadBackEvent)", __FILE__, __LINE__);
    return kNextStep;
}

CSynchronizer::StepResult CSynchronizer::findVersionLineage(CreateVersionPlan& plan)
{
    const CDBFile& file = plan.file;
    if (!file.isValid(true)) {
        kxPrintAssert("targetFile.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    bool ok = false;
    const QByteArray parentGlobalID = m_Event.getByteArray(VersionEventKey::AK_ParentVersionGlobalID);
    if (!parentGlobalID.isEmpty()) {
        plan.parent = CDBVersion::getVersionByGlobalID(parentGlobalID, &ok);
        if (!ok) {
            kxPrintAssert("ok", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        if (plan.parent.isEmpty() || plan.parent.getFileID() != file.getID()) {
            // A parent of another file is as unknown here as a missing one.
            kxPrintAssert("false", __FILE__, __LINE__);
            LOG_CRITICAL << QStringLiteral("version %1 not found in db").arg(QString::fromLatin1(parentGlobalID));
            plan.parent = CDBVersion::getCurrentVersionOfFile(file.getID(), &ok);
            if (!ok || !plan.parent.isValid(true)) {
                kxPrintAssert("ok && parentVersion.isValid()", __FILE__, __LINE__);
                QM_FSDB_EXIT(Error);
            }
        }
    }
    if (file.getCurrentVersionID() != 0) {
        plan.current = CDBVersion::getVersionByID(file.getCurrentVersionID(), &ok);
        if (!ok || !plan.current.isValid(true)) {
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
    return kNextStep;
}

CSynchronizer::StepResult CSynchronizer::applyCreateVersion(CreateVersionPlan& plan, quint32 versionCreator)
{
    CDBFile& file = plan.file;
    CDBVersion& version = plan.version;
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    CDBAPI api;
    if (plan.newFile && !file.insert())
        QM_FSDB_EXIT(Error);
    quint32 number = version.isEmpty() ? 0 : version.getVersionNo();
    if (plan.fromLog && number == 0)
        number = file.getVersionNo() + 1;
    if (plan.newVersion) {
        if (const StepResult done = insertReceivedVersion(plan, versionCreator, number))
            return done; // the open transaction is rolled back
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

    if (!plan.newFile && !plan.parent.isEmpty() && !plan.current.isEmpty()
        && (plan.newVersion || file.getCurrentVersionID() != version.getID())
        && !checkAndHandleVersionConflicts(file, version, plan.parent, plan.current))
        return false;
    if (!(file.getFlags() & CDBFileFlag::Trashed) && !checkAndHandleNameConflict(file))
        return false;
    if (file.getCurrentVersionID() != version.getID()) {
        if (!api.setFileCurrentVersionID(file.getID(), version.getID()))
            QM_FSDB_EXIT(Error);
        file.setCurrentVersionID(version.getID());
    }
    if (m_Event.header.isGuiOrApiOrigin()
        && !spaceManager()->insertEventOut(*m_Space, m_Event, 0, file.getID(), version.getID(), QString(), QString(),
                                           false))
        QM_FSDB_EXIT(Error);
    if (plan.newVersion)
        signalNewFileVersionReceived(file, version);
    if (plan.available)
        signalNewFileVersionAvailable(file, version);
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

CSynchronizer::StepResult CSynchronizer::insertReceivedVersion(CreateVersionPlan& plan, quint32 versionCreator,
                                                               quint32 number)
{
    CDBVersion& version = plan.version;
    version = CDBVersion();
    version.setFileID(plan.file.getID());
    version.setSpaceID(plan.spaceID);
    version.setGlobalID(plan.versionGlobalID);
    version.setResourceID(m_Event.getByteArray(VersionEventKey::AK_ResourceGlobalID));
    version.setCreateTime(m_Event.getDateTime(VersionEventKey::AK_VersionCreateTime));
    version.setAddedToSpaceTime(m_Event.getEventTime());
    version.setCreatorID(versionCreator);
    version.setSize(qint64(plan.size));
    version.setFingerprint(m_Event.getByteArray(VersionEventKey::AK_FileFingerPrint));
    version.setVersionNo(number);
    int flags = m_Event.getBool(VersionEventKey::AK_FileCompressed) ? CDBVersionFlag::Compressed : 0;
    if (!version.getResourceID().isEmpty() && archiveManager()->exists(plan.spaceID, version.getResourceID())) {
        flags |= CDBVersionFlag::Archived;
        version.setArchiveTime(double(QDateTime::currentMSecsSinceEpoch()));
        plan.available = true;
    } else if (plan.fromLog) {
        flags |= CDBVersionFlag::Received;
    }
    version.setFlags(flags);
    version.setResolvingVersionID(0);
    version.setParentVersionID(plan.parent.isEmpty() ? 0 : plan.parent.getID());
    if (!version.isValid(false)) {
        LOG_WARNING << "CSynchronizer::processCreateFileVersion" << "event refused: incomplete version data"
                    << m_Event.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (!version.insert())
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

bool CSynchronizer::finishCreateVersion(CreateVersionPlan& plan)
{
    m_Event.setUInt(VersionEventKey::AK_FileID, plan.file.getID());
    m_Event.setUInt(VersionEventKey::AK_VersionID, plan.version.getID());

    if (plan.ownReadBack && !checkAndHandleDeleteVersionsByVersionLimit(plan.file)) {
        signalFileEntryChanged(plan.file);
        return false;
    }
    if (!checkAndHandleDownloadOfflineAvailableVersion(plan.file, plan.version))
        return false;
    m_ScheduleOfflineTask = true;
    signalFileEntryChanged(plan.file);
    signalVersionEntryChanged(plan.version);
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
