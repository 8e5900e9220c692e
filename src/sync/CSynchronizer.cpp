/*
 * Applies one event at a time to a Space. process() resets the state kept per event, turns away
 * unsupported types and malformed attributes, and lets dispatch() choose the handler by type. The
 * handlers work on the member m_Event rather than on the caller's object, so process() copies it
 * back once they are done.
 */
#include "sync/CSynchronizer.h"

#include "CContext.h"
#include "CGlobal.h"
#include "CLog.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CSpace.h"
#include "core/CSpaceTask.h"
#include "core/CUserManager.h"
#include "sync/CSyncEventCheck.h"

CSynchronizer::CSynchronizer(CSpace* space, CSpaceTask* task)
    : CFSDBOperations(space, task)
{
}

CSynchronizer::~CSynchronizer() = default;

bool CSynchronizer::keepGoing()
{
    // With a task, its own check decides alone; the Space is asked only when the synchronizer runs
    // without one.
    if (m_Task)
        return m_Task->checkRunnable(false, true, true);
    KX_ASSERT(m_Space);
    return m_Space && m_Space->canSync();
}

QByteArray& CSynchronizer::getEventGroupGlobalID()
{
    // The ID is generated on first use and then shared by all later calls for the same event;
    // process() empties it, so the next event gets a new one.
    if (m_EventGroupGlobalID.isEmpty())
        m_EventGroupGlobalID = CGlobalIDGenerator::instance()->generate();
    return m_EventGroupGlobalID;
}

void CSynchronizer::setBatched(bool on)
{
    // The flag and the timing of the signals change together, so a batch holds its signals until
    // the commit.
    m_Batched = on;
    setSignalsAtCommit(on);
}

bool CSynchronizer::refuseBatch(const char* why)
{
    LOG_DEBUG << "CSynchronizer" << "applied alone, not in a batch:" << why << m_Event.toString();
    // The flag outlasts this call and is reset only when process() starts the next event, which
    // lets an abort for this reason be told from other aborts.
    m_RefusedBatch = true;
    return exitProcessing(Abort);
}

bool CSynchronizer::process(CEvent& event)
{
    if (!m_Space) {
        KX_ASSERT(m_Space);
        QM_FSDB_EXIT(Error);
    }
    m_Status = Success;
    m_Event = event;
    m_EventGroupGlobalID.clear();
    m_RefusedBatch = false;
    LOG_TRACE << "processing:" << m_Event.toString();

    const quint32 type = m_Event.getEventType();
    // The ranges rely on the numeric order of the event types. A new type inside a range passes
    // here without further change, but without a case in dispatch() it ends at the assert there.
    const bool supported = (type >= CEvent::ET_JoinSpace && type <= CEvent::ET_SetFileData)
        || (type >= CEvent::ET_CreateDirectory && type <= CEvent::ET_SetServerVersionCount) || type == CEvent::ET_SetSpaceMetaData
        || type == CEvent::ET_ImportFileVersion || type == CEvent::ET_ExportFileVersion;
    if (!supported) {
        KX_ASSERT(false);
        QM_FSDB_EXIT(Error);
    }
    // Paths and names of other members are joined to the Space folder by
    // the handlers: a malformed one ends here, before any of them runs.
    QString reason;
    if (!CSyncEventCheck::check(m_Event, &reason)) {
        LOG_WARNING << "CSynchronizer::process" << QStringLiteral("event refused: %1").arg(reason)
                    << m_Event.toString();
        // A refused event ends with the status Skip and a result of true, so a caller that looks
        // only at the result carries on with the next event instead of stopping at this one.
        exitProcessing(Skip);
        event = m_Event;
        return true;
    }
    const bool result = dispatch();
    event = m_Event;
    return result;
}

bool CSynchronizer::dispatch()
{
    const quint32 spaceID = m_Space->getSpaceID();
    switch (m_Event.getEventType()) {
    case CEvent::ET_JoinSpace:
    case CEvent::ET_LeaveSpace:
    case CEvent::ET_KickUser:
    case CEvent::ET_InviteUser:
    case CEvent::ET_SetUserData: {
        CUserManager* users = userManager();
        // The inner switch and the user handlers share this copy, so they see the same event even
        // if m_Event changes during the call.
        const CEvent copy = m_Event;
        bool ok = false;
        const char* call = "";
        switch (copy.getEventType()) {
        case CEvent::ET_JoinSpace: ok = users->handleJoinSpace(spaceID, copy); call = "handleJoinSpace"; break;
        case CEvent::ET_LeaveSpace: ok = users->handleLeaveSpace(spaceID, copy); call = "handleLeaveSpace"; break;
        case CEvent::ET_KickUser: ok = users->handleKickUser(spaceID, copy); call = "handleKickUser"; break;
        case CEvent::ET_InviteUser: ok = users->handleInviteUser(spaceID, copy); call = "handleInviteUser"; break;
        // Only ET_SetUserData can arrive here, because the outer case labels admit just the five
        // user events and the other four are handled above.
        default: ok = users->handleSetUserData(spaceID, copy); call = "handleSetUserData"; break;
        }
        if (ok)
            return exitProcessing(Success);
        // Reached only after a failure; call then holds the name of the handler that returned
        // false.
        CContext context(call);
        QM_FSDB_EXIT(Error);
    }
    case CEvent::ET_NewFileVersion:
    case CEvent::ET_CreateFileVersion: return processCreateFileVersion();
    case CEvent::ET_MoveFile: return processMoveFile();
    case CEvent::ET_DeleteFileVersion: return processDeleteFileVersion();
    case CEvent::ET_SetCurrentFileVersion: return processSetCurrentFileVersion();
    case CEvent::ET_SetFileData: return processSetFileData();
    case CEvent::ET_CreateDirectory: return processCreateDirectory();
    case CEvent::ET_MoveDirectory: return processMoveDirectory();
    case CEvent::ET_DeleteDirectory: return processDeleteDirectory();
    case CEvent::ET_SetPublishData: return processSetPublishData();
    case CEvent::ET_SetCommentData: return processSetCommentData();
    case CEvent::ET_SetServerVersionCount: return processSetServerVersionCount();
    case CEvent::ET_SetSpaceMetaData: return processSetSpaceMetaData();
    case CEvent::ET_ImportFileVersion: return processImportFileVersion();
    case CEvent::ET_ExportFileVersion: return processExportFileVersion();
    default: break;
    }
    KX_ASSERT(false);
    QM_FSDB_EXIT(Error);
}

