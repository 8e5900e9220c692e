// Changes to many Spaces at once: the wipe-out of a device, the move out of
// an old Spaces folder, new server URLs, and the host quota a server reported.
#include <algorithm>

#include "CGlobal.h"
#include "CSettings.h"
#include "core/CServer.h"
#include "core/CSpace.h"
#include "core/CSpaceLocker.h"
#include "core/CSpaceManager.h"
#include "core/ILoginDataHook.h"
#include "core/ISpaceSetUp.h"
#include "db/CDBTransactionGuard.h"
#include "misc/CTransferUrl.h"

bool CSpaceManager::wipeOutAllSpaces(bool* allWiped)
{
    bool wiped = true;
    bool result = true;
    for (quint32 id : getSpaceIDs()) {
        const QSharedPointer<CSpace> space = getSpace(id);
        if (!space)
            continue;
        if (!space->wipeOut())
            result = false;
        if (space->getPhase() != CSpace::P_WIPED_OUT)
            wiped = false;
    }
    if (allWiped)
        *allWiped = wiped;
    return result;
}

bool CSpaceManager::moveSpacesFromFolder(const CPath& oldPath)
{
    if (oldPath.isEmpty()) {
        KX_ASSERT(!oldPath.isEmpty());
        return false;
    }
    QList<quint32> ids = getUsableSpaceIDs(QSet<quint32>()).values();
    std::sort(ids.begin(), ids.end());
    for (quint32 id : qAsConst(ids)) {
        const QSharedPointer<CSpace> space = getSpace(id);
        if (!space) {
            KX_ASSERT(space);
            return false;
        }
        if (!space->getSpaceRoot().startsWith(oldPath, Qt::CaseSensitive))
            continue;
        // Each Space moves on its own: the folder work of a Space that has
        // moved is done and must not be undone in the database by a later
        // Space's failure.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        QString error;
        if (!ISpaceSetUp::hook()->restoreSpace(id, (space->getFlags() & 0x1) != 0, &error)) {
            LOG_WARNING << "moving Space" << id << "out of" << oldPath << "failed:" << error;
            return false;
        }
        if (!transaction.commit())
            return false;
    }
    return true;
}

namespace {

bool bulkRebaseURL(const QSharedPointer<CSpace>& space, const CTransferUrl& serverURL, bool notify, int kind)
{
    const CTransferUrl rebased(space->getSpaceURL(), serverURL);
    if (rebased.isEmpty())
        return false;
    return space->setSpaceURLInDB(rebased, notify, kind);
}

} // namespace

bool CSpaceManager::updateSpaceURLsOfDepot(
    const QByteArray& depotGlobalID, const CTransferUrl& serverURL, bool notifyRepository, int changeKind)
{
    for (quint32 id : getSpaceIDs()) {
        const QSharedPointer<CSpace> space = getSpace(id, 3, __FILE__, __LINE__);
        if (!space)
            continue;
        CSpaceUnlocker unlocker(space);
        if (space->getDepotGlobalID() == depotGlobalID && !bulkRebaseURL(space, serverURL, notifyRepository, changeKind))
            LOG_WARNING << "could not store the new URL of Space" << id;
    }
    return true;
}

bool CSpaceManager::updateSpaceURLsOfSpaces(const QList<QByteArray>& globalIDs, const CTransferUrl& serverURL)
{
    for (quint32 id : getSpaceIDs()) {
        const QSharedPointer<CSpace> space = getSpace(id, 3, __FILE__, __LINE__);
        if (!space)
            continue;
        CSpaceUnlocker unlocker(space);
        if (globalIDs.contains(space->getGlobalID()) && !bulkRebaseURL(space, serverURL, false, 0))
            LOG_WARNING << "could not store the new URL of Space" << id;
    }
    return true;
}

CHostQuotaInfo CSpaceManager::getStatisticsForMyCloudServer()
{
    for (quint32 id : getServerIDs(false)) {
        QByteArray globalID;
        {
            const CServerLockHandle server(findServerByID(id));
            if (server.isNull() || !(server->getServerFlags() & CServer::IsMyCloudServer))
                continue;
            globalID = server->getServerGlobalID();
        }
        return getStatisticsForServer(globalID, true);
    }
    LOG_WARNING << "unable to find my cloud server";
    return CHostQuotaInfo();
}

CHostQuotaInfo CSpaceManager::getStatisticsForServer(const QByteArray& depotGlobalID, bool ownOnly)
{
    const QString user = ownOnly ? LoginData::userName() : QString();
    for (quint32 id : getSpaceIDs()) {
        const QSharedPointer<CSpace> space = getSpace(id);
        if (!space)
            continue;
        if (ownOnly && space->getOwnerName(false) != user)
            continue;
        if (space->getDepotGlobalID() == depotGlobalID)
            return space->getHostQuotaInfo();
    }
    return CHostQuotaInfo();
}
