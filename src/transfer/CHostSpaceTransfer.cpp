/*
 * Carries out a request to create or delete a Space by building a fresh CHostTransfer, blocking on
 * it and handing back its ATransfer. Since the transfer is new each time, no protocol or result
 * carries over between requests. registerHook must run before core can reach this code through
 * IHostSpaceTransfer.
 */
#include "transfer/CHostSpaceTransfer.h"

#include <QVariantMap>

#include "CGlobal.h"
#include "transfer/CHostTransfer.h"

namespace {

// A request that could not start (no protocol for the URL) still fails with
// a result, never as an empty success.
ATransfer hostSpaceResult(const CHostTransfer& transfer, bool succeeded)
{
    ATransfer result = transfer.getResult();
    // createProtocol returns false without writing a result, so only a failure without an error of
    // its own gets one here; a reported cause is kept.
    if (!succeeded && !result.isError())
        result.protocolError = ATransfer::eProtocolReadingSource;
    return result;
}

} // namespace

void CHostSpaceTransfer::registerHook()
{
    // Created on the first call and never deleted; a later call sets the same object again.
    static CHostSpaceTransfer* const s_Hook = new CHostSpaceTransfer();
    IHostSpaceTransfer::setHook(s_Hook);
}

QVariantMap CHostSpaceTransfer::creationData(const CHostCreateSpaceRequest& request)
{
    return QVariantMap {{QStringLiteral("title"), request.spaceName},
        {QStringLiteral("email"), request.email},
        {QStringLiteral("language"), request.locale},
        {QStringLiteral("username"), request.userName},
        {QStringLiteral("userid"), request.userID},
        {QStringLiteral("repositoryid"), request.repositoryID},
        {QStringLiteral("contract"), request.contractNumber},
        {QStringLiteral("sizeestimate"), request.sizeEstimate}};
}

ATransfer CHostSpaceTransfer::createSpace(const CHostCreateSpaceRequest& request, CTransferUrl* spaceURL)
{
    CHostTransfer transfer(0);
    CTransferUrl created;
    const bool succeeded
        = transfer.createSpace(QByteArray::number(request.deviceID), request.serverURL, creationData(request), &created);
    // The caller's URL is written on success only.
    if (succeeded && spaceURL)
        *spaceURL = created;
    if (!succeeded)
        LOG_WARNING << "Space not created on" << request.serverURL << transfer.getResult();
    return hostSpaceResult(transfer, succeeded);
}

ATransfer CHostSpaceTransfer::deleteSpace(const CTransferUrl& spaceURL)
{
    CHostTransfer transfer(0);
    // Space ID 0 keeps createProtocol from choosing the command protocol.
    const bool succeeded = transfer.deleteSpace(spaceURL, 0, 0);
    return hostSpaceResult(transfer, succeeded);
}
