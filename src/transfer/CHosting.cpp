/*
 * Keeps one statistics reply and server name for the whole process, guarded by a mutex;
 * getSpaceStatistic returns what setStatisticReply stored last, whatever Space or device is asked
 * for.
 */
#include "transfer/CHosting.h"

#include <QMutex>

namespace {
QMutex s_HostingMutex;
QString s_HostingReply;
QString s_HostingServerName;
} // namespace

QString CHosting::getSpaceStatistic(
    const QByteArray& deviceID, const CTransferUrl& url, QString& serverName, const QString& spaceList)
{
    Q_UNUSED(deviceID);
    Q_UNUSED(url);
    Q_UNUSED(spaceList);
    QMutexLocker locker(&s_HostingMutex);
    // An empty stored name leaves the caller's serverName unchanged.
    if (!s_HostingServerName.isEmpty())
        serverName = s_HostingServerName;
    return s_HostingReply;
}

void CHosting::setStatisticReply(const QString& reply, const QString& serverName)
{
    QMutexLocker locker(&s_HostingMutex);
    s_HostingReply = reply;
    s_HostingServerName = serverName;
}
