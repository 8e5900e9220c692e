#pragma once

#include <QByteArray>

#include "CHook.h"

// What the transfer manager knows of a server resource (a blob, an event
// group or a version): whether a transfer of it waits or runs, and when it
// last moved. Without a hook no resource has a transfer.
class IResourceTransferState : public CHook<IResourceTransferState>
{
public:
    // What answers while nothing is registered (as said above).
    static IResourceTransferState& unregistered();

    enum EState { eNone = 0, eUploadWaiting = 1, eUploading = 2, eDownloadWaiting = 3, eDownloading = 4 };

    virtual ~IResourceTransferState() = default;

    virtual int getResourceTransferState(const QByteArray& resourceID) const = 0;
    // Milliseconds since 1970-01-01 UTC; 0 when nothing is known.
    virtual double getResourceLastActivityTime(const QByteArray& resourceID) const = 0;
};
