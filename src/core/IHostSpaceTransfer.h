#pragma once

#include <QString>

#include "ATransfer.h"
#include "CHook.h"
#include "CTransferUrl.h"

// What the hosting server needs to create a Space.
struct CHostCreateSpaceRequest
{
    qint64 deviceID = 0;
    CTransferUrl serverURL;
    quint32 repositoryID = 0;
    QString contractNumber;
    QString spaceName;
    quint64 sizeEstimate = 0;
    QString publicKeyID;
    QString userName;
    QString email;
    QString locale;
    quint64 userID = 0;
};

// Creates and deletes a Space on its hosting server, synchronously for the
// calling worker thread; done by the transfer layer. Without a hook every
// request fails as an unreachable server would.
class IHostSpaceTransfer : public CHook<IHostSpaceTransfer>
{
public:
    // What answers while nothing is registered (as said above).
    static IHostSpaceTransfer& unregistered();

    virtual ~IHostSpaceTransfer() = default;

    // The URL of the new Space comes back in spaceURL.
    virtual ATransfer createSpace(const CHostCreateSpaceRequest& request, CTransferUrl* spaceURL) = 0;
    // A Space the server no longer has answers with HS_SpaceDeleted or HS_NotFound.
    virtual ATransfer deleteSpace(const CTransferUrl& spaceURL) = 0;

    // The result of a request while no hook is registered.
    static ATransfer unreachable()
    {
        ATransfer result;
        result.networkErrorKind = 1;
        return result;
    }
};
