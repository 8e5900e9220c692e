/*
 * Provides the frame that the operations on a Space share: a stop check, a recorded status, change
 * signals and the request for missing content. A handler begins with startHandler, and its exits
 * go through exitProcessing, which stores the status and turns it into the bool the caller sees.
 * Change signals are filtered by the Space's phase, may be held back until the open transaction
 * commits, and reach the rest of the program through queued links to CSwitchBoard. The Space and
 * the task are held as raw pointers, so both must outlive the object.
 */
#include "sync/CFSDBOperations.h"

#include <QMetaEnum>

#include "CContext.h"
#include "CGlobal.h"
#include "CLog.h"
#include "CSwitchBoard.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBFileFlag.h"
#include "db/CDBVersionFlag.h"
#include "sync/CHeldSignalCommitTrigger.h"
#include "sync/IBlobDownloader.h"
#include "sync/IGuiEventGroups.h"

CFSDBOperations::CFSDBOperations(CSpace* space, CSpaceTask* task)
    : m_Event(CEvent::ET_EndOfStream)
    , m_Space(space)
    , m_Task(task)
{
    CSwitchBoard* hub = CSwitchBoard::instance();
    // Queued delivery copies the arguments and runs later in the hub's thread, so an instance on
    // the stack may be gone by the time the hub passes the signal on.
    const auto q = Qt::QueuedConnection;
    // The chain stops at the first connect that fails, leaving the later signals unlinked. A new
    // signal of this class reaches the hub only if it gets its own link here.
    const bool connect_result = connect(this, &CFSDBOperations::fileEntryChanged, hub, &CSwitchBoard::fileEntryChanged, q)
        && connect(this, &CFSDBOperations::versionEntryChanged, hub, &CSwitchBoard::versionEntryChanged, q)
        && connect(this, &CFSDBOperations::newFileVersionAvailable, hub, &CSwitchBoard::newFileVersionAvailable, q)
        && connect(this, &CFSDBOperations::newFileVersionReceived, hub, &CSwitchBoard::newFileVersionReceived, q)
        && connect(this, &CFSDBOperations::fileVersionImported, hub, &CSwitchBoard::fileVersionImported, q)
        && connect(this, &CFSDBOperations::trashContentChanged, hub, &CSwitchBoard::trashContentChanged, q)
        && connect(this, &CFSDBOperations::fileUnpurged, hub, &CSwitchBoard::fileUnpurged, q)
        && connect(this, &CFSDBOperations::filePurged, hub, &CSwitchBoard::filePurged, q)
        && connect(this, &CFSDBOperations::fileDelayed, hub, &CSwitchBoard::fileDelayed, q)
        && connect(this, &CFSDBOperations::fileUndelayed, hub, &CSwitchBoard::fileUndelayed, q)
        && connect(this, &CFSDBOperations::fileAllUndelayed, hub, &CSwitchBoard::fileAllUndelayed, q)
        && connect(this, &CFSDBOperations::fileVersionCommented, hub, &CSwitchBoard::fileVersionCommented, q)
        && connect(this, &CFSDBOperations::fileVersionUncommented, hub, &CSwitchBoard::fileVersionUncommented, q)
        && connect(this, &CFSDBOperations::fileCommentsDeleted, hub, &CSwitchBoard::fileCommentsDeleted, q)
        && connect(this, &CFSDBOperations::fileVersionUnpublished, hub, &CSwitchBoard::fileVersionUnpublished, q)
        && connect(this, &CFSDBOperations::fileVersionPublished, hub, &CSwitchBoard::fileVersionPublished, q)
        && connect(this, &CFSDBOperations::fileVersionPublishMetaChanged, hub,
                   &CSwitchBoard::fileVersionPublishMetaChanged, q)
        && connect(this, &CFSDBOperations::spaceCommented, hub, &CSwitchBoard::spaceCommented, q)
        && connect(this, &CFSDBOperations::spaceUncommented, hub, &CSwitchBoard::spaceUncommented, q);
    KX_ASSERT(connect_result);
}

CFSDBOperations::~CFSDBOperations()
{
    // Runs while the members are still alive. The result is lost here, so a caller that must know
    // whether the restores were recorded calls flushRestored() itself beforehand.
    flushRestored();
}

bool CFSDBOperations::keepGoing()
{
    // A bound task decides alone; the Space is asked only when there is no task. With neither, the
    // answer is false, so startHandler with eCheckRun ends in Abort before it reaches its own
    // check for a Space.
    if (m_Task)
        return m_Task->checkRunnable(false, true, true);
    if (m_Space)
        return m_Space->canMakeOfflineAvailable();
    kxPrintAssert("m_Space", __FILE__, __LINE__);
    return false;
}

// An exit puts a bool into the result: false for Abort and Error, true for Skip. Callers must
// therefore test whether the result holds a value, not what the value is. When the handler may go
// on, m_Status keeps what the previous operation left.
CFSDBOperations::StepResult CFSDBOperations::startHandler(std::initializer_list<quint32> types, int checks)
{
    if ((checks & eCheckRun) && !keepGoing())
        QM_FSDB_EXIT(Abort);
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if ((checks & eCheckValid) && !m_Event.isValid())
        QM_FSDB_EXIT(Skip);
    const quint32 type = m_Event.getEventType();
    for (const quint32 wanted : types) {
        if (type == wanted)
            return kNextStep;
    }
    QM_FSDB_EXIT(Skip);
}

void CFSDBOperations::takeFileIdentity(CDBFile& target, const CDBFile& known)
{
    // Only the identity moves over; other fields of target, such as its path, name and flags, stay
    // as the caller set them.
    target.setID(known.getID());
    target.setGlobalID(known.getGlobalID());
    target.setCurrentVersionID(known.getCurrentVersionID());
    target.setCurrentVersionIDInFS(known.getCurrentVersionIDInFS());
    target.setCreateTime(known.getCreateTimeMSecs());
    target.setCreatorID(known.getCreatorID());
}

QString CFSDBOperations::statusToString(int status)
{
    const QMetaEnum e = QMetaEnum::fromType<Status>();
    const char* key = e.valueToKey(status);
    // A number outside the enum has no key and is printed as it is: 3 gives
    // "CFSDBOperations::Status (Error)", 42 gives "42".
    if (!key)
        return QString::number(status);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QStringLiteral("CFSDBOperations"), QStringLiteral("Status"), QString::fromLatin1(key));
}

// Returns true for Success and Skip only. WaitForDownload is not logged as a problem but still
// returns false, so a caller that gets false has to read status() to tell waiting from failure.
bool CFSDBOperations::exitProcessing(Status status)
{
    // Only a change is logged: a second Error in a row adds no log line. A later Success replaces
    // an earlier Error, so the status must be read before the next operation.
    if (status != m_Status) {
        if (status != Success && status != Skip && status != WaitForDownload) {
            LOG_DEBUG << "CFSDBOperations::exitProcessing"
                      << QStringLiteral("Status changed from %1 to %2")
                             .arg(statusToString(m_Status), statusToString(status));
            if (m_Event.isValid())
                LOG_DEBUG << "CFSDBOperations::exitProcessing" << m_Event.toString();
        }
        m_Status = status;
    }
    return m_Status == Success || m_Status == Skip;
}

// ---- Change signals

void CFSDBOperations::send(const std::function<void()>& emission)
{
    // The emission may run long after the caller has returned, so the lambdas passed in must
    // capture their data by value.
    if (m_SignalsAtCommit) {
        if (CDBCommitTrigger::transactionOpen()) {
            // A transaction that takes no trigger never commits: nothing to tell.
            CDBCommitTrigger::addToCurrentTransaction(new CHeldSignalCommitTrigger(this, emission));
            return;
        }
    }
    emission();
}

bool CFSDBOperations::phaseAdmits(bool versionSignal) const
{
    if (!m_Space)
        return false;
    const quint32 phase = m_Space->getPhase();
    if (phase == CSpace::P_ACTIVE || phase == CSpace::P_ACTIVE_IMPORT_SPACE_FROM_FS)
        return true;
    // The two unpurging phases let file signals through but hold back whatever asks with
    // versionSignal true, which includes the purge and unpurge signals below.
    return !versionSignal
        && (phase == CSpace::P_UNPURGING_SPACE_IN_FS || phase == CSpace::P_UNPURGING_SPACE_FROM_BACKUP);
}

void CFSDBOperations::signalFileEntryChanged(const CDBFile& file)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    // The phase is checked before the entry, so in a phase that admits nothing even an invalid
    // entry passes without an assertion. A dropped signal leaves m_Status alone.
    if (!phaseAdmits(false))
        return;
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        return;
    }
    send([this, file] { emit fileEntryChanged(file); });
}

void CFSDBOperations::signalFileEntryChanged(const QList<CDBFile>& files)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(false))
        return;
    for (const CDBFile& f : files) {
        // An invalid entry ends the whole list, not just its own turn: with the second of three
        // invalid, the first has been sent already and the third is not.
        if (!f.isValid(true)) {
            kxPrintAssert("f.isValid()", __FILE__, __LINE__);
            return;
        }
        send([this, f] { emit fileEntryChanged(f); });
    }
}

void CFSDBOperations::signalVersionEntryChanged(const CDBVersion& version)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(true))
        return;
    if (!version.isValid(true)) {
        kxPrintAssert("version.isValid()", __FILE__, __LINE__);
        return;
    }
    send([this, version] { emit versionEntryChanged(version); });
}

void CFSDBOperations::signalVersionEntryChanged(const QList<CDBVersion>& versions)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(true))
        return;
    for (const CDBVersion& v : versions) {
        // As with the file list, versions ahead of an invalid one are already sent or held, and
        // those after it are left out.
        if (!v.isValid(true)) {
            kxPrintAssert("v.isValid()", __FILE__, __LINE__);
            return;
        }
        send([this, v] { emit versionEntryChanged(v); });
    }
}

void CFSDBOperations::signalNewFileVersionAvailable(const CDBFile& file, const CDBVersion& version)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(true))
        return;
    if (!file.isValid(true) || !version.isValid(true)) {
        // When both are invalid, the assertion names the file.
        kxPrintAssert(file.isValid(true) ? "version.isValid()" : "file.isValid()", __FILE__, __LINE__);
        return;
    }
    send([this, file, version] { emit newFileVersionAvailable(file, version); });
}

void CFSDBOperations::signalNewFileVersionReceived(const CDBFile& file, const CDBVersion& version)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(true))
        return;
    if (!file.isValid(true) || !version.isValid(true)) {
        kxPrintAssert(file.isValid(true) ? "version.isValid()" : "file.isValid()", __FILE__, __LINE__);
        return;
    }
    send([this, file, version] { emit newFileVersionReceived(file, version); });
}

namespace {
// Joins the Space root, the row's path and its name into the full place on disk, which the purge
// and unpurge signals carry beside the row.
CPath pathInFolder(const CSpace& space, const CDBFile& file)
{
    CPath path = space.getSpaceRoot();
    path.append(CPath(file.getPath()));
    path.append(CPath(file.getName()));
    return path;
}
} // namespace

void CFSDBOperations::signalFileUnpurged(const CDBFile& file)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(true))
        return;
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        return;
    }
    // Emitted directly rather than through send(), so setSignalsAtCommit has no effect on it: it
    // goes out even while a transaction is open.
    emit fileUnpurged(file, pathInFolder(*m_Space, file));
}

void CFSDBOperations::signalFilePurged(const CDBFile& file)
{
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    if (!phaseAdmits(true))
        return;
    if (!file.isValid(true)) {
        kxPrintAssert("file.isValid()", __FILE__, __LINE__);
        return;
    }
    emit filePurged(file, pathInFolder(*m_Space, file));
}

void CFSDBOperations::checkTrashContentChanged(const CDBFile& oldFile, const CDBFile& newFile)
{
    // Silent only when both rows exist and agree on the Trashed bit; other flags do not count. An
    // empty row on either side, as for an entry that is new or gone, counts as a change even if
    // the other row is not trashed.
    if (!oldFile.isEmpty() && !newFile.isEmpty()
        && (oldFile.getFlags() & CDBFileFlag::Trashed) == (newFile.getFlags() & CDBFileFlag::Trashed))
        return;
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        return;
    }
    // Read now and captured as a number, so a held emission does not have to go back to m_Space.
    const quint32 spaceID = m_Space->getSpaceID();
    send([this, spaceID] { emit trashContentChanged(spaceID); });
}

void CFSDBOperations::signalFileAllUndelayed(quint32 spaceID)
{
    emit fileAllUndelayed(spaceID, FDT_Locked);
}

bool CFSDBOperations::signalDelayedEventInfo(quint32 spaceID, const CEvent& event, bool delayed)
{
    QString path;
    QString name;
    // Each of the two event types keeps its path and name in a member of its own, so the type must
    // be known before either is read. Other types are logged and return false without touching
    // m_Status.
    if (event.getEventType() == CEvent::ET_FS_FileCreated) {
        path = event.fsFileCreated.getFSFilePath();
        name = event.fsFileCreated.getFSFileName();
    } else if (event.getEventType() == CEvent::ET_FS_FileModified) {
        path = event.fsFileModified.getFSFilePath();
        name = event.fsFileModified.getFSFileName();
    } else {
        LOG_CRITICAL << "CFSDBOperations::signalDelayedEventInfo"
                     << QStringLiteral("unexpected event type signalled %1")
                            .arg(delayed ? QStringLiteral("delayed") : QStringLiteral("undelayed"))
                     << CEventType::eventTypeToString(event.getEventType());
        kxPrintAssert("false", __FILE__, __LINE__);
        return false;
    }
    if (delayed)
        emit fileDelayed(spaceID, path, name, false, false, FDT_Locked);
    else
        emit fileUndelayed(spaceID, path, name, false, false, FDT_Locked);
    return true;
}

// ---- Download request

bool CFSDBOperations::scheduleDownloadBlob(const CDBVersion& version)
{
    if (!version.isValid(true)) {
        kxPrintAssert("version.isValid()", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    if (!m_Space) {
        kxPrintAssert("m_Space", __FILE__, __LINE__);
        QM_FSDB_EXIT(Error);
    }
    // Archived marks content that is already in the version cache, so there is nothing to ask for.
    if (version.getFlags() & CDBVersionFlag::Archived)
        QM_FSDB_EXIT(Success);
    // An event of GUI origin hands its request to the event groups together with the event itself;
    // without a valid event, or with another origin, the blob downloader is asked directly.
    if (m_Event.isValid() && m_Event.getValue(CEventAttributeBase::AK_EventOrigin).toUInt() == CEventType::EO_Gui) {
        const bool accepted = IGuiEventGroups::hook()->waitForDownload(m_Space->getSpaceID(), m_Event,
                                                                       version.getResourceID(), version.getSize());
        QM_FSDB_EXIT(accepted ? Success : Error);
    }
    if (!IBlobDownloader::hook()->downloadBlob(version.getSpaceID(), version.getResourceID(), version.getSize())) {
        LOG_CRITICAL << "CFSDBOperations::scheduleDownloadBlob" << "failed to schedule download blob"
                     << version.getID() << version.getResourceID();
        // A refused request must not count as asked for: the caller would
        // wait for a download that never comes and consume the event.
        QM_FSDB_EXIT(Error);
    }
    // Success means the request was taken, not that the content has arrived. This method never
    // sets WaitForDownload, so a caller that depends on the content must exit with that status
    // itself.
    QM_FSDB_EXIT(Success);
}
