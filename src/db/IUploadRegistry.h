#pragma once

#include <QByteArray>

#include "CHook.h"

// The registry of pending uploads that learns of an upload row once it is
// committed. Without a hook the row waits for the next full scan of the queue.
class IUploadRegistry : public CHook<IUploadRegistry>
{
public:
    // What answers while nothing is registered (as said above).
    static IUploadRegistry& unregistered();

    virtual ~IUploadRegistry() = default;

    // Lists an upload unless one with the same global ID is listed already.
    virtual void addUpload(quint32 rowId, quint32 spaceId, const QByteArray& globalId, double createTime) = 0;
};
