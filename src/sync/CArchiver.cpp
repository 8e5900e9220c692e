// The archiver: local file-system events become versions, folder rows and
// outgoing events. This part holds the dispatch and created or modified
// files and folders.
#include "sync/CArchiver.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "CGlobal.h"
#include "CLog.h"
#include "CSettings.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceTask.h"
#include "db/CDBAPI.h"
#include "db/CDBFileFlag.h"
#include "db/CDBTransactionGuard.h"
#include "fs/CFSLock.h"
#include "fs/CFSVolumeInfo.h"
#include "fs/CFileInfo.h"

namespace {

// Visible files that are neither folders, trashed nor virtual.
constexpr int kArchiverLiveFiles = 10;
// Versions that are not deleted.
constexpr int kArchiverVersionsNotDeleted = 1;

bool archiverFlag(const CDBFile& entry, int flag)
{
    return (entry.getFlags() & flag) != 0;
}

// Masks out the bits 0x0700, so 0x6644 and 0x6044 both become 0x6044 and count as equal.
// writeLocalFileRow compares through this mask but stores the full value; the outgoing event
// carries the masked one.
quint32 archiverPermissions(int permissions)
{
    return quint32(permissions) & 0x7077u;
}

// Probes from outside whether a file is held open by another program.
class CArchiverProbeLock : public CFSLock
{
public:
    explicit CArchiverProbeLock(const CPath& path)
        : CFSLock(path)
    { }
};

} // namespace

CArchiver::CArchiver(CSpace* space, CSpaceTask* task)
    : CFSDBOperations(space, task)
{
}

CArchiver::~CArchiver() = default;

// The cached volume belongs to the path it was read for, and a changed root replaces it. A
// reference returned earlier dies with that replacement, so don't keep one across a change of the
// root.
const CFSVolumeInfo& CArchiver::rootVolume() const
{
    const CPath root = m_Space->getSpaceRoot();
    if (!m_RootVolume || m_RootVolumePath != root) {
        m_RootVolume = std::make_unique<CFSVolumeInfo>(root);
        m_RootVolumePath = root;
    }
    return *m_RootVolume;
}

bool CArchiver::keepGoing()
{
    if (m_Task)
        return m_Task->checkRunnable(false, true, true);
    if (m_Space)
        return m_Space->canArchive();
    kxPrintAssert("m_Space", __FILE__, __LINE__);
    return false;
}

// Generated on the first request after process has cleared it, so an event that announces nothing
// uses up no ID.
QByteArray CArchiver::getEventGroupGlobalID()
{
    if (m_EventGroupGlobalID.isEmpty())
        m_EventGroupGlobalID = CGlobalIDGenerator::instance()->generate();
    return m_EventGroupGlobalID;
}

// lstat looks at the entry itself, so a link answers eLink even when it points to a folder or to
// nothing. Any lstat failure counts as missing, not just an absent entry, and so does a spelling
// that differs in case: asking for a.txt where A.txt lies gives eMissing.
CArchiver::Kind CArchiver::kindAt(const CPath& place)
{
    struct stat st;
    if (::lstat(QFile::encodeName(place.toString()).constData(), &st) != 0)
        return eMissing;
    if (S_ISLNK(st.st_mode))
        return eLink;
    // The name must match in case too (a case-insensitive volume answers
    // for every spelling).
    const CFileInfo info(place);
    if (!info.exists(Qt::CaseSensitive, QDir::AllEntries | QDir::Hidden | QDir::System))
        return eMissing;
    if (S_ISDIR(st.st_mode))
        return eFolder;
    // Sockets, pipes and devices are not files the Space can hold.
    return S_ISREG(st.st_mode) ? eFile : eLink;
}

namespace {

// The components of place below root; empty when place does not lie below it.
QStringList componentsBelow(const CPath& root, const CPath& place)
{
    // Compares whole components, not text: below /home/u/Space the place /home/u/Space/a/b gives a
    // and b, while /home/u/Space2/a gives nothing. The root itself also gives an empty list, since
    // it has no component more than the root.
    const QStringList rootParts = root.components(true);
    const QStringList parts = place.components(true);
    if (root.isEmpty() || parts.size() <= rootParts.size() || parts.mid(0, rootParts.size()) != rootParts
        || place.rootToString() != root.rootToString())
        return QStringList();
    return parts.mid(rootParts.size());
}

} // namespace

// For a/b/c.txt this tests a, then a/b, and c.txt only with withPlace. The first component that
// can't be looked up ends the walk with an empty path, as does a place that is not below the root.
CPath CArchiver::linkOnTheWay(const CPath& place, bool withPlace) const
{
    const CPath root = m_Space->getSpaceRoot();
    const QStringList below = componentsBelow(root, place);
    const int last = withPlace ? below.size() : below.size() - 1;
    CPath step = root;
    for (int i = 0; i < last; ++i) {
        step.append(CPath(below.at(i)));
        struct stat st;
        // Going top-down matters: lstat follows links above the last component, and here those
        // below the root have already been found to be none.
        if (::lstat(QFile::encodeName(step.toString()).constData(), &st) != 0)
            return CPath();
        if (S_ISLNK(st.st_mode))
            return step;
    }
    return CPath();
}

// The place is kept relative to the Space folder with a leading slash, such as /a/b, and
// recheckReplacedByLink turns it back into a full path. One place is remembered, so a link
// elsewhere replaces it and is logged again.
bool CArchiver::endAtLink(const CPath& link)
{
    const QString place = QLatin1Char('/') + componentsBelow(m_Space->getSpaceRoot(), link).join(QLatin1Char('/'));
    // Every scan meets the link again with each entry below it: told once.
    if ((m_Space->getErrorFlags() & CSpace::EF_ReplacedByLink) && m_Space->getReplacedByLink() == place) {
        LOG_DEBUG << "below the symbolic link at" << place << m_Event.toString();
    } else {
        LOG_WARNING << "a symbolic link stands where the Space has an entry; left alone, not synchronized:" << place
                    << m_Event.toString();
        m_Space->setReplacedByLink(place);
    }
    QM_FSDB_EXIT(Skip);
}

// Looks at the remembered place and at the folders above it, so a link further up also keeps the
// error standing. An empty place clears the error without a look at the disk.
void CArchiver::recheckReplacedByLink()
{
    if (!m_Space || !(m_Space->getErrorFlags() & CSpace::EF_ReplacedByLink))
        return;
    const QString place = m_Space->getReplacedByLink();
    CPath link = m_Space->getSpaceRoot();
    link.append(CPath(place));
    if (place.isEmpty() || linkOnTheWay(link, true).isEmpty()) {
        LOG_INFO << "no symbolic link stands at" << place << "any more";
        m_Space->clearReplacedByLink();
    }
}

CPath CArchiver::placeOf(const QString& path, const QString& name) const
{
    CPath place = m_Space->getSpaceRoot();
    place.append(CPath(path));
    place.append(CPath(name));
    return place;
}

CFileRecord CArchiver::diskRecord(const CPath& place) const
{
    return CFileRecord::fromPath(CFileInfo(place), m_Space->getSpaceRoot(), &rootVolume());
}

// A file with no version in the folder is no failure: its record is built with an empty version
// and ok stays true. ok turns false only when the row names a version that can't be loaded or is
// not valid.
CFileRecord CArchiver::entryRecord(const CDBFile& entry, bool* ok)
{
    *ok = true;
    const CFSVolumeInfo& volume = rootVolume();
    if (archiverFlag(entry, CDBFileFlag::Directory))
        return CFileRecord::fromDirectory(entry, &volume);
    CDBVersion inFolder;
    if (entry.getCurrentVersionIDInFS() != 0) {
        bool loaded = false;
        inFolder = CDBVersion::getVersionByID(entry.getCurrentVersionIDInFS(), &loaded);
        if (!loaded || !inFolder.isValid(true)) {
            kxPrintAssert("ok && currentVersionInFS.isValid()", __FILE__, __LINE__);
            *ok = false;
            return CFileRecord();
        }
    }
    return CFileRecord::fromFileVersion(entry, inFolder, &volume);
}

bool CArchiver::withContent()
{
    return settings()->getBool(kHashCompareFilesSetting);
}

// Handlers work on the copy in m_Event, and what they change there reaches the caller through the
// assignment at the end. The exits in this method itself return before that and leave the caller's
// event as it was.
bool CArchiver::process(CEvent& event)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Status and group ID are reset for each event, since one archiver can handle several in a run
    // and nothing of the last event may carry over.
    m_Status = Success;
    m_Event = event;
    m_EventGroupGlobalID.clear();
    LOG_TRACE << "processing:" << m_Event.toString();
    // With the root gone, kindAt would answer eMissing for each place in it. Ending with Abort
    // here keeps the handlers from taking that for a change to single entries.
    if (!m_Space->checkSpaceRoot(false, false)) {
        LOG_CRITICAL << "space root does not exist:" << m_Space->getSpaceRoot().toString();
        QM_FSDB_EXIT(Abort);
    }
    bool result = false;
    switch (m_Event.getEventType()) {
    case CEvent::ET_FS_FileCreated:
    case CEvent::ET_FS_FileModified: result = processCreateOrModify(); break;
    case CEvent::ET_FS_FileMoved: result = processMove(); break;
    case CEvent::ET_FS_FileDeleted: result = processDelete(); break;
    default:
        LOG_CRITICAL << "unexpected event type" << CEventType::eventTypeToString(m_Event.getEventType());
        kxPrintAssert("false", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    event = m_Event;
    return result;
}

bool CArchiver::processCreateOrModify()
{
    // A step result that holds a value ends the method with that value; an empty one means go on.
    // The steps of createFileVersion follow the same rule.
    if (const StepResult done = startHandler({CEvent::ET_FS_FileCreated, CEvent::ET_FS_FileModified}, eCheckRun))
        return *done;
    const bool isDirectory = m_Event.getBool(CEventAttributeBase::AK_FS_IsDirectory);
    const bool force = m_Event.getBool(CEventAttributeBase::AK_FS_Force);
    const CPath place = placeOf(m_Event.getString(CEventAttributeBase::AK_FS_FilePath),
                                m_Event.getString(CEventAttributeBase::AK_FS_FileName));
    const Kind kind = kindAt(place);
    if (kind == eMissing) {
        LOG_WARNING << "skipping, file/dir does not exist" << place.toString();
        QM_FSDB_EXIT(Skip);
    }
    if (kind == eLink) {
        LOG_WARNING << "skipping symbolic link" << place.toString();
        QM_FSDB_EXIT(Skip);
    }
    // The disk changed kind since the event was written, for example a file now stands where a
    // folder was reported. The event can't be applied to it, so a scan is asked to find the
    // present state.
    if ((kind == eFolder) != isDirectory) {
        if (!setRescanErrorAndTriggerScan(place, isDirectory ? CRescanErrorInfo::NotADirectory
                                                             : CRescanErrorInfo::NotAFile))
            return false;
        QM_FSDB_EXIT(Rescan);
    }
    if (!isDirectory) {
        const CFileInfo info(place);
        const QDateTime modified = info.lastModified().toUTC();
        const qint64 size = info.size();
        const QDateTime eventTime = m_Event.getDateTime(CEventAttributeBase::AK_FS_FileModifyTime);
        const qint64 eventSize = qint64(m_Event.getValue(CEventAttributeBase::AK_FS_FileSize).toULongLong());
        // The file must look the same on two passes. An event with 100 bytes meets a file of 150:
        // it takes over 150 and the new time and is delayed, and the next pass goes on if neither
        // has moved. An event without a valid time is delayed at least once. A file time older
        // than the event's does not delay.
        if (!eventTime.isValid() || modified > eventTime || size != eventSize) {
            // Still being written: park it with what the file looks like now.
            m_Event.setDateTime(CEventAttributeBase::AK_FS_FileModifyTime, modified);
            // A negative size would turn into a huge number in the unsigned attribute, so it is
            // stored as 0.
            m_Event.setULongLong(CEventAttributeBase::AK_FS_FileSize, quint64(qMax<qint64>(0, size)));
            QM_FSDB_EXIT(Delay);
        }
        // The force attribute waives only this probe; the check of size and time above holds for
        // forced events too.
        if (!force && !CArchiverProbeLock(place).isLockable())
            QM_FSDB_EXIT(Delay);
    }
    const CFileRecord record = diskRecord(place);
    CDBFile entry;
    CDBVersion version;
    // A file's digest comes from its copy into the version cache (one read
    // of the file, not two); a version that is not new takes the stored
    // version's row instead.
    const bool built = isDirectory ? newDirectoryEntries(record, entry, version)
                                   : newFileEntries(record, entry, version, false);
    if (!built)
        QM_FSDB_EXIT(Error);
    if (!forcePath(entry))
        return false;
    if (isDirectory) {
        if (!createDirectory(entry))
            return false;
        if (!correctTimeStampsInFS(entry))
            return false;
    } else {
        if (!createFileVersion(entry, version))
            return false;
        // createFileVersion also returns true when the file matches the version already in the
        // folder. Returning here keeps the Skip status, which the exit below would replace with
        // Success, and leaves the times alone.
        if (m_Status == Skip)
            return true;
        if (!correctTimeStampsInFS(entry, version))
            return false;
    }
    QM_FSDB_EXIT(Success);
}

// What a local version is made of: the rows it writes, the file row the
// database has for its place, and whether the file and its content are new.
struct CArchiver::LocalVersionPlan
{
    LocalVersionPlan(CDBFile& file, CDBVersion& version)
        : targetFile(file)
        , targetVersion(version)
    { }

    // References to the caller's rows: IDs and a reused version set by the steps are what
    // processCreateOrModify goes on with.
    CDBFile& targetFile;
    CDBVersion& targetVersion;
    CDBFile existingFile;
    bool isNewFile = true;
    bool isNewVersion = true;
    // Set only when a stored version is used again; a new version becomes the one in the folder
    // through insertLocalVersion instead.
    bool currentVersionInFSChanged = false;
    bool existingFileChanged = false;
    CDBVersion parentVersion;
};

// Looks up the row for the place, takes over its identity and searches its versions for the
// content on disk. Only content not found there is stored as a blob. The rows and outgoing events
// are then written together, and the change signals come last, after the commit.
bool CArchiver::createFileVersion(CDBFile& targetFile, CDBVersion& targetVersion)
{
    if (!keepGoing())
        QM_FSDB_EXIT(Abort);
    if (archiverFlag(targetFile, CDBFileFlag::Directory)) {
        kxPrintAssert("!targetFile.isDirectory()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    LocalVersionPlan plan(targetFile, targetVersion);
    if (const StepResult done = findExistingFile(plan))
        return *done;
    plan.isNewFile = plan.existingFile.isEmpty();
    if (!plan.isNewFile) {
        if (const StepResult done = takeOverExistingFile(plan))
            return *done;
        if (const StepResult done = matchStoredContent(plan))
            return *done;
    }
    // The content is stored before the transaction begins, so a failure here leaves no version row
    // behind, and a stop right after it leaves content without a row rather than a row without
    // content.
    if (plan.isNewVersion) {
        if (!createBlob(targetFile, targetVersion))
            return false;
        blobStored(targetVersion);
    }
    if (const StepResult done = applyLocalVersion(plan))
        return *done;
    signalFileEntryChanged(targetFile);
    if (plan.isNewVersion)
        signalVersionEntryChanged(targetVersion);
    QM_FSDB_EXIT(Success);
}

// An ID takes precedence over the place. With an ID the row must exist, or the event ends in an
// error; by place, no row simply means a new file, while two rows for one place are an error.
CArchiver::StepResult CArchiver::findExistingFile(LocalVersionPlan& plan)
{
    const CDBFile& targetFile = plan.targetFile;
    bool ok = false;
    if (targetFile.getID() != 0) {
        plan.existingFile = CDBFile::getFileByID(targetFile.getID(), &ok);
        if (!ok || !plan.existingFile.isValid(true)) {
            kxPrintAssert("ok && file.isValid()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        return kNextStep;
    }
    const QList<CDBFile> files = CDBFile::getFilesByPathName(m_Space->getSpaceID(), targetFile.getPath(),
                                                             targetFile.getName(), kArchiverLiveFiles, &ok);
    if (!ok || files.size() > 1) {
        kxPrintAssert("(ok && files.size() <= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!files.isEmpty())
        plan.existingFile = files.first();
    return kNextStep;
}

CArchiver::StepResult CArchiver::takeOverExistingFile(LocalVersionPlan& plan)
{
    const CDBFile& existingFile = plan.existingFile;
    CDBFile& targetFile = plan.targetFile;
    // The lookup by place already asks for visible, non-virtual files, but a row found by its ID
    // has not passed that filter.
    if (!archiverFlag(existingFile, CDBFileFlag::Visible)) {
        kxPrintAssert("existingFile.isVisible()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (archiverFlag(existingFile, CDBFileFlag::Virtual)) {
        kxPrintAssert("!existingFile.isVirtual()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (existingFile.getCurrentVersionIDInFS() == 0)
        LOG_WARNING << "file modified but not current in fs" << existingFile.getPath() << existingFile.getName();
    takeFileIdentity(targetFile, existingFile);
    // A new version needs its file ID before it is inserted. For a new file this has to wait until
    // writeLocalFileRow has inserted the file row.
    plan.targetVersion.setFileID(existingFile.getID());

    bool ok = false;
    // The parent is the version the user had in the folder, not necessarily the current one: with
    // version 5 in the folder and 7 current, the edit descends from 5. Only without a version in
    // the folder does the current one serve.
    if (existingFile.getCurrentVersionIDInFS() != 0)
        plan.parentVersion = CDBVersion::getVersionByID(existingFile.getCurrentVersionIDInFS(), &ok);
    else
        plan.parentVersion = CDBVersion::getCurrentVersionOfFile(existingFile.getID(), &ok);
    if (!ok || !plan.parentVersion.isValid(true)) {
        kxPrintAssert("ok && parentVersion.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    return kNextStep;
}

// Walks the versions that are not deleted from the end of the list and stops at the first with the
// content on disk. Without a match isNewVersion stays true and createFileVersion stores the
// content as a new version.
CArchiver::StepResult CArchiver::matchStoredContent(LocalVersionPlan& plan)
{
    const CDBFile& existingFile = plan.existingFile;
    CDBFile& targetFile = plan.targetFile;
    // A content that differs from the version in the folder is a new
    // version even when the times and attributes stayed the same: the
    // stored size and fingerprint belong to that version's package and
    // are never replaced by another content's.
    const CFileRecord onDisk = diskRecord(localPathOf(targetFile));
    // Without extended attributes on the volume the attribute word read
    // from disk is a stand-in, never a change of the user's.
    if (!onDisk.hasStoredAttributes())
        targetFile.setAttributes(existingFile.getAttributes());
    bool ok = false;
    const QList<CDBVersion> versions
        = CDBVersion::getVersionsOfFile(existingFile.getID(), kArchiverVersionsNotDeleted, &ok);
    if (!ok || versions.isEmpty()) {
        kxPrintAssert("(ok && versions.size() >= 1)", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    const CFSVolumeInfo& volume = rootVolume();
    for (int i = versions.size() - 1; i >= 0; --i) {
        const CDBVersion& candidate = versions.at(i);
        const CFileRecord stored = CFileRecord::fromFileVersion(existingFile, candidate, &volume);
        bool compared = false;
        const bool sameContent = CFileRecord::isContentEqual(onDisk, stored, &compared);
        // A comparison that could not be made ends in an error; treating it as a difference could
        // add a version for content that is already stored.
        if (!compared)
            QM_FSDB_EXIT(Error);
        if (!sameContent)
            continue;
        plan.isNewVersion = false;
        // If the folder holds version 5 and the user puts back the content of version 3, this
        // becomes true and version 3 is announced as current; no fourth copy of the content is
        // made. If 5 itself matches, it stays false.
        plan.currentVersionInFSChanged = candidate.getID() != existingFile.getCurrentVersionIDInFS();
        plan.targetVersion = candidate;
        const bool identic = CFileRecord::isEqual(onDisk, stored, true, &compared);
        if (!compared)
            QM_FSDB_EXIT(Error);
        // Identical content and metadata in the version already in the folder leaves nothing to
        // write, so the event ends before a transaction opens. An identical older version still
        // has to become the one in the folder, and equal content with other metadata still has to
        // reach the file row.
        if (identic) {
            LOG_WARNING << "identic file version detected" << targetFile.getPath() << targetFile.getName();
            if (!plan.currentVersionInFSChanged)
                QM_FSDB_EXIT(Skip);
        } else {
            LOG_WARNING << "duplicate file version detected" << targetFile.getPath() << targetFile.getName();
        }
        break;
    }
    return kNextStep;
}

// The file row goes first, since a new version and the events need its ID. Each failing step
// returns before the commit.
CArchiver::StepResult CArchiver::applyLocalVersion(LocalVersionPlan& plan)
{
    CDBTransactionGuard transaction;
    if (!transaction.begin())
        QM_FSDB_EXIT(Error);
    if (const StepResult done = writeLocalFileRow(plan))
        return done;
    if (plan.currentVersionInFSChanged && plan.isNewVersion)
        kxPrintAssert("!(currentVersionInFSChanged && isNewVersion)", __FILE__, __LINE__);
    if (plan.existingFileChanged && plan.isNewFile)
        kxPrintAssert("!(existingFileChanged && isNewFile)", __FILE__, __LINE__);
    const StepResult written = plan.isNewVersion ? insertLocalVersion(plan) : announceReusedVersion(plan);
    if (written)
        return written;
    // The false is a step result that holds a value, so createFileVersion stops there and the rows
    // above are not committed.
    if (!checkAndHandleNameConflict(plan.targetFile))
        return false;
    if (!transaction.commit())
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

CArchiver::StepResult CArchiver::writeLocalFileRow(LocalVersionPlan& plan)
{
    CDBFile& targetFile = plan.targetFile;
    const CDBFile& existingFile = plan.existingFile;
    if (plan.isNewFile) {
        // No version row exists yet, so both references start at 0; insertLocalVersion sets the
        // one for the folder once the version has its ID.
        targetFile.setCurrentVersionID(0);
        targetFile.setCurrentVersionIDInFS(0);
        if (!targetFile.insert())
            QM_FSDB_EXIT(Error);
        plan.targetVersion.setFileID(targetFile.getID());
        return kNextStep;
    }
    CDBAPI api;
    // A changed FSID is stored but doesn't set existingFileChanged, so it alone sends no event to
    // the other devices.
    if (targetFile.getFSID() != existingFile.getFSID()) {
        if (!api.setFileFSID(existingFile.getID(), targetFile.getFSID()))
            QM_FSDB_EXIT(Error);
    }
    if (archiverPermissions(targetFile.getPermissions()) != archiverPermissions(existingFile.getPermissions())) {
        if (!api.setFilePermissions(existingFile.getID(), quint32(targetFile.getPermissions())))
            QM_FSDB_EXIT(Error);
        plan.existingFileChanged = true;
    }
    // On a volume without extended attributes matchStoredContent has put the stored attributes
    // back into the target, so no false change shows up here.
    if (targetFile.getAttributes() != existingFile.getAttributes()) {
        if (!api.setFileAttributesColumn(existingFile.getID(), targetFile.getAttributes()))
            QM_FSDB_EXIT(Error);
        plan.existingFileChanged = true;
    }
    return kNextStep;
}

// The order follows what each step needs: the event is made first because its time becomes the
// version's added time, the insert gives the version its ID, and only then can the file row point
// to it and the event header name it.
CArchiver::StepResult CArchiver::insertLocalVersion(LocalVersionPlan& plan)
{
    CDBFile& targetFile = plan.targetFile;
    CDBVersion& targetVersion = plan.targetVersion;
    if (!plan.isNewFile) {
        if (plan.parentVersion.isEmpty()) {
            kxPrintAssert("!parentVersion.isEmpty()", __FILE__, __LINE__);
            QM_FSDB_EXIT(Error);
        }
        targetVersion.setParentVersionID(plan.parentVersion.getID());
    }
    CEvent event = createFileVersionEvent(targetFile, targetVersion, plan.parentVersion, *m_Space,
                                          getEventGroupGlobalID(), plan.isNewFile);
    targetVersion.setAddedToSpaceTime(event.getEventTime());
    if (!targetVersion.insert())
        QM_FSDB_EXIT(Error);
    if (!CDBAPI().setFileCurrentVersionIDInFS(targetFile.getID(), targetVersion.getID()))
        QM_FSDB_EXIT(Error);
    targetFile.setCurrentVersionIDInFS(targetVersion.getID());
    event.header.setFileID(targetFile.getID());
    event.header.setVersionID(targetVersion.getID());
    // Passes on the history ID of the event being handled; the events of announceReusedVersion
    // pass 0.
    if (!spaceManager()->insertEventOut(*m_Space, event, m_Event.getUInt(CEventAttributeBase::AK_HistoryID),
                                        targetFile.getID(), targetVersion.getID(), QString(), QString(), false))
        QM_FSDB_EXIT(Error);
    return kNextStep;
}

// Writes up to two events in the same group: one for changed permissions or attributes, one for a
// switch of the version in the folder. If neither changed, for instance when only the FSID did, it
// writes nothing and the commit still follows.
CArchiver::StepResult CArchiver::announceReusedVersion(LocalVersionPlan& plan)
{
    CDBFile& targetFile = plan.targetFile;
    const CDBVersion& targetVersion = plan.targetVersion;
    if (plan.existingFileChanged) {
        CEvent event(CEvent::ET_SetFileData);
        event.header.initialize(int(m_Space->getSpaceID()));
        event.header.setEventGroupGlobalID(getEventGroupGlobalID());
        event.header.setFileID(targetFile.getID());
        event.setFileData.setFileGlobalID(targetFile.getGlobalID());
        event.setFileData.setFileAttributes(targetFile.getAttributes());
        event.setFileData.setFilePermissions(archiverPermissions(targetFile.getPermissions()));
        event.setFileData.setLocalPath(targetFile.getPath());
        event.setFileData.setLocalName(targetFile.getName());
        if (!spaceManager()->insertEventOut(*m_Space, event, 0, targetFile.getID(), targetVersion.getID(), QString(),
                                            QString(), false))
            QM_FSDB_EXIT(Error);
    }
    if (plan.currentVersionInFSChanged && targetVersion.getID() != plan.existingFile.getCurrentVersionIDInFS()) {
        if (!CDBAPI().setFileCurrentVersionIDInFS(targetFile.getID(), targetVersion.getID()))
            QM_FSDB_EXIT(Error);
        // Keeps the caller's row equal to the database, as the signal in createFileVersion passes
        // this object on.
        targetFile.setCurrentVersionIDInFS(targetVersion.getID());
        CEvent event = createSetCurrentFileVersionEvent(targetVersion, getEventGroupGlobalID(), {});
        event.header.setFileID(targetFile.getID());
        event.header.setVersionID(targetVersion.getID());
        if (!spaceManager()->insertEventOut(*m_Space, event, 0, targetFile.getID(), targetVersion.getID(), QString(),
                                            QString(), false))
            QM_FSDB_EXIT(Error);
    }
    return kNextStep;
}
