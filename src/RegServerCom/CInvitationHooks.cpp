/*
 * Turns the requests of other layers, given as plain IDs, names and request records, into calls on
 * one registration-server client. A single process-wide object stands behind three interfaces: the
 * job queue and the invitation store are reached through their standard() functions, the Space
 * notices through a hook that registerHook() sets. It holds nothing but the client pointer, so
 * jobs and invitations stay with the client.
 */
#include "CInvitationHooks.h"

#include <algorithm>

#include "CGlobal.h"
#include "RegServerCom/CInvitation.h"
#include "RegServerCom/CInvitationMessage.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceInvitation.h"
#include "core/CSpaceManager.h"

CInvitationHooks::CInvitationHooks(CRegServer* regServer) : m_RegServer(regServer) {}

bool CInvitationHooks::addInvitationJob(const CInvitationRequest& request)
{
    auto job = QSharedPointer<CInvitationMessage>::create(request.spaceID, 0);
    job->invUserName = request.inviteeUserName;
    job->invRegServerName = request.inviteeRegServer;
    job->invUserEMail = request.inviteeEmail;
    job->invMessage = request.text;
    job->invUserRights = int(request.rights);
    job->invOwnInvitation = request.ownInvitation;
    job->invIsNewSpace = request.automatic;
    // One's own devices are reached only when asked for; anyone else always.
    job->invRegisteredDevices = !request.ownInvitation || request.inviteOwnDevices;
    job->invFutureDevices = request.ownInvitationFlag;
    return m_RegServer->addInvitationJob(job);
}

QList<quint32> CInvitationHooks::invitationIDs()
{
    // Row IDs grow with each invitation stored: their order is the order of arrival.
    QList<quint32> ids;
    for (const QSharedPointer<CInvitation>& invitation : m_RegServer->getInvitations()) {
        if (!invitation.isNull())
            ids.append(invitation->m_ID);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool CInvitationHooks::getInvitation(quint32 invitationID, CSpaceInvitation* invitation, int* type)
{
    const QSharedPointer<CInvitation> stored = m_RegServer->getInvitation(invitationID);
    if (stored.isNull())
        return false;
    // Either output pointer may be null, so a caller can ask for the type alone or just test that
    // the invitation exists.
    if (invitation)
        stored->toSpaceInvitation(invitation);
    if (type)
        *type = stored->getType();
    return true;
}

bool CInvitationHooks::deleteInvitation(quint32 invitationID)
{
    return m_RegServer->removeInvitation(invitationID, true);
}

bool CInvitationHooks::sendSpaceDeleted(quint32 spaceID, const QString& userName, const QString& regServerName)
{
    // The client takes the Space itself, not its ID, so an ID without a Space gives false and
    // nothing is sent.
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (space.isNull())
        return false;
    return m_RegServer->sendSpaceDeleted(userName, regServerName, space);
}

bool CInvitationHooks::sendKickUser(quint32 spaceID)
{
    const QSharedPointer<CSpace> space = spaceManager()->getSpace(spaceID);
    if (space.isNull())
        return false;
    return m_RegServer->sendKickUser(spaceID, space->getLocalUser(), nullptr, nullptr, false);
}

CInvitationHooks& CInvitationHooks::instance()
{
    // regServer() is asked once, on the first call, and that pointer serves until the process
    // ends.
    static CInvitationHooks hooks(regServer());
    return hooks;
}

IInvitationJobQueue& IInvitationJobQueue::standard()
{
    return CInvitationHooks::instance();
}

IInvitationStore& IInvitationStore::standard()
{
    return CInvitationHooks::instance();
}

void CInvitationHooks::registerHook()
{
    // The pointer stays valid because the object is a function-local static.
    ISpaceNotices::setHook(&instance());
}
