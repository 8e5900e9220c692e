/*
 * Decides who a fetched message counts as coming from. An answer is reduced to the server, a
 * checked device or nobody, and whatever is incomplete or malformed ends as nobody, so callers
 * need to test only the kind.
 */
#include "RegServerCom/CMessageSender.h"

#include "CXMLReader.h"

CMessageSender CMessageSender::server()
{
    CMessageSender sender;
    sender.m_Kind = eServer;
    return sender;
}

CMessageSender CMessageSender::device(const QString& userName, quint64 deviceID)
{
    // Still unknown here, and returned so on refusal. The length is taken before trimming, so 257
    // characters are refused even if some are spaces.
    CMessageSender sender;
    // A device without a number or a user is nobody we can check.
    if (deviceID == 0 || userName.trimmed().isEmpty() || userName.size() > kMaxUserName)
        return sender;
    sender.m_Kind = eDevice;
    sender.m_UserName = userName.trimmed();
    sender.m_DeviceID = deviceID;
    return sender;
}

CMessageSender CMessageSender::fromReply(CXMLReader& reply)
{
    const QString kind = reply.getString(QStringLiteral("sender")).trimmed();
    if (kind == QLatin1String("server"))
        return server();
    if (kind != QLatin1String("device"))
        return CMessageSender();
    bool isNumber = false;
    const quint64 deviceID = reply.getString(QStringLiteral("senderdevice")).trimmed().toULongLong(&isNumber);
    // Text that is no number is passed on as 0, which device() refuses.
    return device(reply.getString(QStringLiteral("senderuser")), isNumber ? deviceID : 0);
}

bool CMessageSender::isDeviceOf(const QString& userName) const
{
    return m_Kind == eDevice && !userName.isEmpty() && m_UserName.compare(userName, Qt::CaseInsensitive) == 0;
}

QString CMessageSender::describe() const
{
    switch (m_Kind) {
    case eServer:
        return QStringLiteral("the registration server");
    case eDevice:
        return QStringLiteral("device %1 of %2").arg(m_DeviceID).arg(m_UserName.left(64));
    default:
        return QStringLiteral("an unknown sender");
    }
}
