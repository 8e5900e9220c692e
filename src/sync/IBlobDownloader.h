#pragma once

#include <QByteArray>
#include <QtGlobal>

#include "CHook.h"

// Asks the transfer manager to fetch the content of a version (a resource of
// a Space) into the working cache. The transfer layer sits above this one and
// registers itself; while nothing is registered every request is refused.
class IBlobDownloader : public CHook<IBlobDownloader>
{
public:
    // What answers while nothing is registered (as said above).
    static IBlobDownloader& unregistered();

    virtual ~IBlobDownloader() = default;

    // Whether the download was accepted (queued or already under way).
    virtual bool downloadBlob(quint32 spaceID, const QByteArray& resourceID, qint64 size) = 0;
};
