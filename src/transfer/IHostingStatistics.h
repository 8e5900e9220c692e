#pragma once

#include <QString>

#include "CHook.h"
#include "misc/CTransferUrl.h"

// The Space statistics of a hosting server's own service, asked in the
// registration envelope that only the registration client can build. Until
// one is registered there are no statistics (an empty reply is a failure).
class IHostingStatistics : public CHook<IHostingStatistics>
{
public:
    // What answers while nothing is registered (as said above).
    static IHostingStatistics& unregistered();

    // The statistics reply text for the Spaces of spaceList; empty on failure.
    // An empty serverName is filled with the name the server gives.
    virtual QString getSpaceStatistic(qint64 deviceID, const CTransferUrl& url, QString& serverName,
                                      const QString& spaceList) = 0;

protected:
    IHostingStatistics() = default;
    ~IHostingStatistics() = default;
};
