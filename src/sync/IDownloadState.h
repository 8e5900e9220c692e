#pragma once

#include <QByteArray>

#include "CHook.h"

// What the caches ask of the transfer manager about one resource (a package
// ID): whether its download runs, and to stop its transfers. Without a hook no
// download runs and there is nothing to stop.
class IDownloadState : public CHook<IDownloadState>
{
public:
    // What answers while nothing is registered (as said above).
    static IDownloadState& unregistered();

    virtual ~IDownloadState() = default;

    virtual bool isDownloadActive(const QByteArray& resourceID) = 0;
    virtual void abortTransfer(const QByteArray& resourceID) = 0;
};
