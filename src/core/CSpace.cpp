/*
 * Ties together a Space's record, its task coordinator and one task per slot. The constructor
 * fills each slot from the task factory or with a stub, then connects the Space's signals to the
 * switch board; the destructor takes the parts down in reverse. Getters come in two sorts: some
 * load an atomic of the record without a lock, the others copy a plain field under the Space's
 * lock. A new getter has to follow the sort its field belongs to.
 */
#include "core/CSpace.h"

#include <QCoreApplication>

#include "CGlobal.h"
#include "CSettings.h"
#include "CSwitchBoard.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceStubTask.h"
#include "core/CTaskCoordinator.h"
#include "core/ISpaceTaskFactory.h"

namespace {

// One row per task slot. The row's index is the slot number, so the table must stay in step with
// the TS_ values of CSpace.
struct TaskInfo
{
    // Also the translation context of displayText; the two must name the same class or the
    // translation is not found.
    const char* className;
    int typeCode;
    const char* displayText; // translated in the class's context
    qint64 timeLimitMs;
};

// In the order the Space builds them; destroyed in reverse.
const TaskInfo kTasks[CSpace::TS_Count] = {
    {"CMessageBuilderTask", 14, nullptr, -1},
    {"CTransferOutTask", 24, nullptr, -1},
    {"CLogPollerTask", 13, nullptr, -1},
    {"CStatisticsPollerTask", 22, nullptr, -1},
    {"CTransferDeleteTask", 25, nullptr, 10000},
    {"CSynchronizerTask", 23, QT_TRANSLATE_NOOP("CSynchronizerTask", "Synchronizing"), 10000},
    {"CDelayedSynchronizerTask", 6, QT_TRANSLATE_NOOP("CDelayedSynchronizerTask", "Synchronizing"), 10000},
    {"CDownloaderTask", 8, QT_TRANSLATE_NOOP("CDownloaderTask", "Downloading"), 10000},
    {"CWipeOutSpaceTask", 29, nullptr, -1},
    {"CSnapshotTask", 31, QT_TRANSLATE_NOOP("CSnapshotTask", "Snapshot"), -1},
    {"COfflineAvailableSpaceTask", 33,
     QT_TRANSLATE_NOOP("COfflineAvailableSpaceTask", "Handle offline available files"), 60000},
    {"CArchiverTask", 2, QT_TRANSLATE_NOOP("CArchiverTask", "Archiving"), 10000},
    {"CDelayedArchiverTask", 5, QT_TRANSLATE_NOOP("CDelayedArchiverTask", "Archiving"), 10000},
    {"CScannerTask", 18, QT_TRANSLATE_NOOP("CScannerTask", "Scanning"), -1},
};

// Guards the array accesses below: a slot out of range gives null, 0 or an empty text instead of a
// read past the end.
bool validSlot(int slot)
{
    return slot >= 0 && slot < CSpace::TS_Count;
}

} // namespace

CSpace::CSpace(quint32 spaceID)
    : m_Record(std::make_unique<CSpaceRecord>(spaceID, this))
    , m_TaskCoordinator(std::make_unique<CTaskCoordinator>())
{
    // The factory receives this Space while it is still being built: record and coordinator exist,
    // but later slots are not filled and the signals not yet connected. A task's constructor must
    // not rely on either.
    ISpaceTaskFactory* factory = ISpaceTaskFactory::hook();
    for (int slot = 0; slot < TS_Count; ++slot) {
        CSpaceTask* task = factory->createSpaceTask(slot, *this);
        // A null from the factory means that it has no task for the slot. The stub takes its place
        // with the type code, texts and time limit of the table, so after construction no slot is
        // null.
        if (!task)
            task = new CSpaceStubTask(kTasks[slot].typeCode, spaceID, taskClassName(slot), taskDisplayText(slot),
                                      kTasks[slot].timeLimitMs);
        m_Tasks[slot] = task;
    }
    connectToHub();
}

CSpace::~CSpace()
{
    // Tasks go first, as they were created with a reference to this Space and may still use its
    // coordinator and record. Clearing each slot makes task() return null for it rather than a
    // dangling pointer to a deleted task.
    for (int slot = TS_Count - 1; slot >= 0; --slot) {
        delete m_Tasks[slot];
        m_Tasks[slot] = nullptr;
    }
    m_TaskCoordinator.reset();
    m_Record.reset();
}

// Queued connections let an emit return before the hub passes the signal on, so receivers do not
// run inside the emitting call or under locks it holds. The && chain stops at the first connection
// that fails, and the rest are then not made.
void CSpace::connectToHub()
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    const bool connect_result =
        connect(this, &CSpace::doSpaceModified, hub, &CSwitchBoard::doSpaceModified, Qt::QueuedConnection) &&
        connect(this, &CSpace::doNewActivities, hub, &CSwitchBoard::doNewActivities, Qt::QueuedConnection) &&
        connect(this, &CSpace::snapshotRequested, hub, &CSwitchBoard::snapshotRequested, Qt::QueuedConnection) &&
        connect(this, &CSpace::snapshotInProgress, hub, &CSwitchBoard::snapshotInProgress, Qt::QueuedConnection) &&
        connect(this, &CSpace::spaceMetaDataChanged, hub, &CSwitchBoard::spaceMetaDataChanged, Qt::QueuedConnection);
    KX_ASSERT(connect_result);
}

quint32 CSpace::getSpaceID() const
{
    return m_Record->ID;
}

CSpaceTask* CSpace::task(int slot) const
{
    return validSlot(slot) ? m_Tasks[slot] : nullptr;
}

QString CSpace::taskClassName(int slot)
{
    return validSlot(slot) ? QString::fromLatin1(kTasks[slot].className) : QString();
}

int CSpace::taskTypeCode(int slot)
{
    return validSlot(slot) ? kTasks[slot].typeCode : 0;
}

// Translated on each call rather than stored, so a text asked for later follows the translator
// installed by then. Slots without a text give an empty string.
QString CSpace::taskDisplayText(int slot)
{
    if (!validSlot(slot) || !kTasks[slot].displayText)
        return QString();
    return QCoreApplication::translate(kTasks[slot].className, kTasks[slot].displayText);
}

// Asks for the private folder to be created on each call, even though the method is const. With an
// empty name the result is the folder itself; otherwise the name is only appended and no file is
// made.
CPath CSpace::getTransferOutPath(const QString& name) const
{
    CPath folder = settings()->getTransferOutPath(getSpaceID());
    CSettings::createPrivateFolder(folder);
    if (!name.isEmpty())
        folder.append(CPath(name));
    return folder;
}

CPath CSpace::getTransferInPath(const QString& name) const
{
    CPath folder = settings()->getTransferInPath(getSpaceID());
    CSettings::createPrivateFolder(folder);
    if (!name.isEmpty())
        folder.append(CPath(name));
    return folder;
}

// Asking also records: a true answer starts a new waiting time of 80 seconds. After a true at
// second 0, a call at second 60 gives false and one at second 81 gives true. A false answer leaves
// the time alone, so frequent calls do not push the next notice back.
bool CSpace::isDeletionNoticeDue()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime& last = m_Record->DeletionNoticeTime;
    if (last.isNull() || last.msecsTo(now) > 80000) {
        last = now;
        return true;
    }
    return false;
}

// Fields read without a lock: atomics of the record.
quint32 CSpace::getPhase() const { return m_Record->Phase.load(); }
CSpace::PhaseOptions CSpace::getPhaseOptions() const { return PhaseOptions(int(m_Record->PhaseOptions.load())); }
int CSpace::getMode() const { return m_Record->Mode.load(); }
int CSpace::getFlags() const { return m_Record->Flags.load(); }
quint32 CSpace::getLocalUser() const { return m_Record->LocalUser.load(); }
quint32 CSpace::getLocalDevice() const { return m_Record->LocalDevice.load(); }
quint32 CSpace::getSpaceCreator() const { return m_Record->SpaceCreator.load(); }
quint32 CSpace::getSpaceOwner() const { return m_Record->SpaceOwner.load(); }
bool CSpace::isTransferEnabled() const { return m_Record->TransferEnabled.load(); }
quint64 CSpace::getRestoreID() const { return m_Record->RestoreID.load(); }
int CSpace::getServerVersionCount() const { return m_Record->ServerVersionCount.load(); }
quint32 CSpace::getErrorFlags() const { return m_Record->ErrorFlags.load(); }
bool CSpace::isReadOnly() const { return m_Record->ReadOnly.load(); }
bool CSpace::isActivated() const { return m_Record->Activated.load(); }
void CSpace::setActivated(bool on) { m_Record->Activated = on; }
int CSpace::getNewActivityCount() const { return m_Record->NewActivityCount.load(); }

quint32 CSpace::getErrorCode(int index) const
{
    // The record is read at indexes 0 to 2 only; any other index gives 0.
    if (index < 0 || index > 2)
        return 0;
    return m_Record->ErrorCodes[index].load();
}

quint32 CSpace::getRootFolderID() const
{
    // Here and in the getters below, the return value is copied before the locker's destructor
    // releases the Space, so callers get a consistent copy and not a view into the record. The
    // cast is needed because locking changes the Space.
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->RootFolderID;
}

quint32 CSpace::getLogPageSize() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->LogPageSize;
}

QString CSpace::getSpaceName() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    // A reference into the record, valid only while the locker lives. Without a folder the Space
    // goes by its original name.
    const CPath& root = m_Record->SpaceRoot;
    if (root.isEmpty())
        return m_Record->OriginalName;
    return root.fileName();
}

QString CSpace::getSpaceRootName() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    // Unlike getSpaceName, this does not fall back to the original name when the root is empty.
    return m_Record->SpaceRoot.lastComponent();
}

QString CSpace::getOriginalName() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->OriginalName;
}

CPath CSpace::getSpaceRoot() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->SpaceRoot;
}

CPath CSpace::getPreviousSpaceRoot() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->PreviousSpaceRoot;
}

CPath CSpace::getBackupSpaceRoot() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->BackupSpaceRoot;
}

QByteArray CSpace::getGlobalID() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->GlobalID;
}

QByteArray CSpace::getDepotGlobalID() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->DepotGlobalID;
}

QDateTime CSpace::getCreationTime() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->CreationTime;
}

QDateTime CSpace::getPhaseChangeTime() const
{
    CSpaceLocker locker(const_cast<CSpace*>(this), 1, __LINE__);
    return m_Record->PhaseChangeTime;
}
