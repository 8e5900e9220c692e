#pragma once

#include "core/IHostSpaceTransfer.h"

// Creates and deletes Spaces on their hosting servers for the Space
// creation and deletion in core: one blocking host transfer per request, on
// the calling thread (which must run an event loop, as the API's and the task
// threads do).
class CHostSpaceTransfer final : public IHostSpaceTransfer
{
public:
    static void registerHook();

    ATransfer createSpace(const CHostCreateSpaceRequest& request, CTransferUrl* spaceURL) override;
    ATransfer deleteSpace(const CTransferUrl& spaceURL) override;

    // What the protocols read of a creation request.
    static QVariantMap creationData(const CHostCreateSpaceRequest& request);
};
