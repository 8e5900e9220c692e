#pragma once

#include <QtGlobal>

#include "CHook.h"

// What a Space asks of the transfer manager when its synchronization is
// switched off. Without a hook there are no transfers to stop.
class ITransferControl : public CHook<ITransferControl>
{
public:
    virtual ~ITransferControl() = default;

    // Ends every running upload and download of the Space.
    virtual void abortTransfersOfSpace(quint32 spaceID) = 0;
    // Clears the error status of the Space's packages so they are tried again.
    virtual void resetPackageErrorsOfSpace(quint32 spaceID) = 0;
};
