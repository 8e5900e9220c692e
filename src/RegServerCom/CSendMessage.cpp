/*
 * Checks a notification, stores it as a database row and wakes the send-message task, which does
 * the actual delivery. The synchronizer reaches the same path through a small hook object, so it
 * needs no direct knowledge of this class.
 */
#include "CSendMessage.h"

#include <QDateTime>

#include "CGlobal.h"
#include "RegServerCom/CRegServer.h"
#include "db/CDBAPI.h"
#include "sync/INotificationSender.h"

namespace {
class CSendMessageHook : public INotificationSender
{
public:
    bool sendMessage(uint spaceID, uint fileID, uint versionID, const QString& subject, const QString& text,
                     const QStringList& receivers) override
    {
        return CSendMessage::sendMessage(spaceID, fileID, versionID, subject, text, receivers);
    }
};
} // namespace

// The hook is a function-local static, so the registered pointer stays valid after this call
// returns.
void CSendMessage::registerHook()
{
    static CSendMessageHook s_Hook;
    INotificationSender::setHook(&s_Hook);
}

// Receivers "a" and "b" give ":.:a;,;b". An empty list gives the bare prefix.
QString CSendMessage::receiversText(const QStringList& receivers)
{
    return QLatin1String(kReceiversPrefix) + receivers.join(QLatin1String(kReceiverSeparator));
}

bool CSendMessage::sendMessage(uint spaceID, uint fileID, uint versionID, const QString& subject,
                               const QString& message, const QStringList& receivers)
{
    KX_ASSERT(!subject.isEmpty());
    if (subject.isEmpty())
        return false;
    KX_ASSERT(!message.isEmpty());
    if (message.isEmpty())
        return false;
    // A receiver holding the separator would reach other addresses than the
    // one the user chose.
    for (const QString& receiver : receivers) {
        if (receiver.contains(QLatin1String(kReceiverSeparator))) {
            LOG_CRITICAL << "Refused notification receiver:" << receiver.left(256);
            return false;
        }
    }
    CRegServer* client = regServer();
    if (!CDBAPI().insertNotificationMessage(client->getRegistrationID(), spaceID, fileID, versionID,
                                            QDateTime::currentDateTimeUtc(), subject, message,
                                            receiversText(receivers)))
        return false;
    // Scheduled only after the row was stored, so the task finds it when it runs.
    client->task(CRegServer::eSendMessageTask).scheduleAsap(0);
    return true;
}
