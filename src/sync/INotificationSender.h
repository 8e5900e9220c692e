#pragma once

#include <QString>
#include <QStringList>

#include "CHook.h"

// Stores a notification about a comment for the registration server, which
// mails it to the chosen members. Without a hook nothing is stored.
class INotificationSender : public CHook<INotificationSender>
{
public:
    // What answers while nothing is registered (as said above).
    static INotificationSender& unregistered();

    virtual ~INotificationSender() = default;

    virtual bool sendMessage(uint spaceID, uint fileID, uint versionID, const QString& subject, const QString& text,
                             const QStringList& receivers) = 0;
};
