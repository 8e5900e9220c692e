#include "RegServerCom/CInviteUserLookupTask.h"

#include "CGlobal.h"
#include "CSwitchBoard.h"
#include "RegServerCom/CRegServer.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"

CInviteUserLookupTask::CInviteUserLookupTask(CRegServer* regServer)
    : CRegServerTask(regServer, kTypeCode, QStringLiteral("CInviteUserLookupTask"), QString())
    , m_Lookup(regServer)
{
    const bool connectResult = connect(this, &CInviteUserLookupTask::doInviteUserSearchDone, CSwitchBoard::instance(),
                                       &CSwitchBoard::doInviteUserSearchDone, Qt::QueuedConnection);
    KX_ASSERT(connectResult);
}

bool CInviteUserLookupTask::isUnreachableCode(int code)
{
    // -2000 is the transport's own code for a server it could not reach.
    return code == -1006 || code == -2002 || code == -2000;
}

void CInviteUserLookupTask::performTask()
{
    if (!m_RegServer) {
        KX_ASSERT(m_RegServer);
        return;
    }
    bool didWork = false;
    QString text;
    while (m_RegServer->peekUserLookup(&text)) {
        didWork = true;
        if (!checkRunnable(false, true, true)) {
            scheduleAsap(0, false);
            return;
        }
        CInviteMemberList members;
        CPhrase error;
        int result = m_Lookup.lookupPhrase(false, text, members, error);
        if (result == 0 && error.id == 0 && members.isEmpty() && isValidEmailAddress(text)) {
            // Someone the address book knows by this address may be found by name.
            const CUserAddress known = userManager()->getAddressByEmail(text);
            if (!known.getUserRegName().isEmpty())
                result = m_Lookup.lookupPhrase(false, known.getUserRegName(), members, error);
        }
        if (isUnreachableCode(result) && m_RegServer->deferUserLookup())
            continue;
        m_RegServer->dropUserLookup();
        emit doInviteUserSearchDone(text, error, members);
    }
    if (didWork)
        scheduleAsap(0, false);
    else if (m_RegServer->requeueDeferredUserLookups())
        scheduleIn(kRetryDelayMs);
}
