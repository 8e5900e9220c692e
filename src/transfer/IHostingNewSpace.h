#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "CHook.h"
#include "misc/CTransferUrl.h"

// The creation of a Space through a hosting server's own service, asked in
// the registration envelope that only the registration client can build.
// Until one is registered, such a creation fails with "service not available".
// The creation data's keys: "title", "email", "language", "username",
// "userid", "repositoryid", "contract", "password", "sizeestimate".
class IHostingNewSpace : public CHook<IHostingNewSpace>
{
public:
    // What answers while nothing is registered (as said above).
    static IHostingNewSpace& unregistered();

    // Sends the request and answers with a hosting-server error code (0 on
    // success) and the reply text, which holds the new Space's "spaceurl".
    virtual int buildNewSpaceRequest(const QByteArray& deviceID, const CTransferUrl& serverUrl,
                                     const QVariantMap& creationData, QString* replyText) = 0;

protected:
    IHostingNewSpace() = default;
    ~IHostingNewSpace() = default;
};
