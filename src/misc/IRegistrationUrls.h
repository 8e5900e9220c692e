#pragma once

#include "CHook.h"

class CTransferUrl;

// The addresses of the current registration server's list entry, which the
// registration-server client knows. While nothing is registered every address
// is empty, so no update check, log upload or ping goes anywhere.
class IRegistrationUrls : public CHook<IRegistrationUrls>
{
public:
    // What answers while nothing is registered (as said above).
    static IRegistrationUrls& unregistered();

    virtual CTransferUrl getUpdateProgramUrl() const = 0;
    virtual CTransferUrl getLogUploadUrl() const = 0;
    virtual CTransferUrl getPingUrl() const = 0;

protected:
    ~IRegistrationUrls() = default;
};
