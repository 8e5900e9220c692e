#pragma once

#include <QtGlobal>

#include "CHook.h"

// What a Space asks of the transfer manager when its synchronization is
// switched off or its local data is reset. Without a hook there are no
// transfers to stop.
class ITransferControl : public CHook<ITransferControl>
{
public:
    // What answers while nothing is registered (as said above).
    static ITransferControl& unregistered();

    virtual ~ITransferControl() = default;

    // Ends every running upload and download of the Space.
    virtual void abortTransfersOfSpace(quint32 spaceID) = 0;
    // Clears the error status of the Space's packages so they are tried again.
    virtual void resetPackageErrorsOfSpace(quint32 spaceID) = 0;
    // Drops every upload and download entry of the Space, with its package
    // errors when asked (the Space's rows are gone).
    virtual void removeTransfersOfSpace(quint32 spaceID, bool resetPackageErrors)
    {
        Q_UNUSED(spaceID);
        Q_UNUSED(resetPackageErrors);
    }
};
