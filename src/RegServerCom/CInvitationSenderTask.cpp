/*
 * Works through the stored registration-server jobs one row at a time for as long as the client is
 * online and logged in. Each pass asks for the row after the last one seen, then skips it,
 * discards it, or sends it and removes it. A run ends when no row is left, when the connection is
 * not usable or when a send asks to be repeated, and the last two can schedule another run.
 */
#include "CInvitationSenderTask.h"

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerMessage.h"
#include "core/CNetworkState.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"

CRegServerTask::CRegServerTask(CRegServer* regServer, int typeCode, const QString& name, const QString& description)
    : CTask(typeCode, name, description), m_RegServer(regServer)
{
}

bool CRegServerTask::checkOnlineAndLoggedIn(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    // The call must name CTask: checkRunnable() is virtual and the sender task's override calls
    // this method, so an unqualified call would recurse without end.
    if (!CTask::checkRunnable(checkTimeLimit, yield, fromInsideRun))
        return false;
    if (!m_RegServer) {
        KX_ASSERT(m_RegServer);
        return false;
    }
    return CNetworkState::instance()->getSyncState() == CNetworkStateTypes::eSyncOnline
        && m_RegServer->getLoginStatus() == CRegServer::eLoggedIn;
}

CInvitationSenderTask::CInvitationSenderTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CInvitationSenderTask"), QString())
{
}

bool CInvitationSenderTask::checkRunnable(bool checkTimeLimit, bool yield, bool fromInsideRun)
{
    return checkOnlineAndLoggedIn(checkTimeLimit, yield, fromInsideRun);
}

void CInvitationSenderTask::rescheduleIfRunnable(bool sendStage)
{
    // A run in which no row got as far as sending does not restart itself at once; otherwise it
    // would spin over the same skipped or waiting rows.
    if (sendStage && checkRunnable(false, true, true))
        scheduleAsap(0, false);
}

void CInvitationSenderTask::performTask()
{
    if (!m_RegServer)
        return;
    // Starting from 0 in each run brings rows kept earlier back first.
    quint32 last = 0;
    bool sendStage = false;
    for (;;) {
        quint32 unreadable = 0;
        QSharedPointer<CRegServerMessage> job = m_RegServer->getCurrentInvitationJob(last, &unreadable);
        if (job.isNull() && unreadable != 0) {
            // A row this login cannot read, or of a kind this program does not
            // know, stays for whoever can; the rows behind it still go out.
            LOG_WARNING << "Skipping registration-server job that cannot be read" << unreadable;
            last = unreadable;
            continue;
        }
        if (job.isNull()) {
            rescheduleIfRunnable(sendStage);
            return;
        }
        // Set before the checks, so that each continue below moves on to the next row.
        last = job->messageID();
        if (job->type() == CRegServerMessage::eInvitation) {
            if (job->spaceID() == 0) {
                LOG_CRITICAL << "Missing SpaceID in invitation message" << job->messageID() << job->type();
                // An invitation without a Space cannot be sent, so its row is removed instead of
                // coming back in every run.
                m_RegServer->invitationJobDone(job->messageID());
                continue;
            }
            QSharedPointer<CSpace> space = spaceManager()->getSpace(job->spaceID());
            if (space.isNull()) {
                LOG_CRITICAL << "Failed to get space with SpaceID" << job->spaceID() << job->messageID() << job->type();
                m_RegServer->invitationJobDone(job->messageID());
                continue;
            }
            if (space->getSpaceOwner() == 0) {
                // The Space is not ready yet: its invitation waits, later rows go on.
                scheduleIn(kOwnerWaitMs);
                continue;
            }
        }
        sendStage = true;
        // Asked again before each send, as the connection or login may have changed during the
        // previous one.
        if (!checkRunnable(false, true, true)) {
            rescheduleIfRunnable(sendStage);
            return;
        }
        if (CNetworkState::instance()->getRegserverState() != CNetworkStateTypes::eRegServerReachable) {
            scheduleIn(kUnreachableWaitMs);
            return;
        }
        // False keeps the row and ends the whole run, so later rows wait the 300000 ms, or five
        // minutes, as well.
        if (!job->send(*m_RegServer)) {
            // The row stays and goes first next time.
            scheduleIn(kFailedSendWaitMs);
            return;
        }
        m_RegServer->invitationJobDone(job->messageID());
    }
}
