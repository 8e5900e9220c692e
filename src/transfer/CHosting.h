#pragma once

#include <QString>

#include "misc/CTransferUrl.h"

// The hosting service's account requests. Until they are built this is a
// stand-in whose statistics reply tests set; an empty reply is a failure.
class CHosting
{
public:
    static QString getSpaceStatistic(const QByteArray& deviceID, const CTransferUrl& url, QString& serverName,
        const QString& spaceList);
    static void setStatisticReply(const QString& reply, const QString& serverName = QString());
};
