#pragma once

#include <QString>
#include <QStringList>

// Notifications to other members about a Space or a file, which the
// registration server delivers by e-mail. They are stored first and the
// send-message task delivers the stored rows.
class CSendMessage
{
public:
    // Opens the stored receiver list; the receivers follow, each after the
    // separator but the first.
    static constexpr const char* kReceiversPrefix = ":.:";
    static constexpr const char* kReceiverSeparator = ";,;";

    // Stores a notification of the current registration; true when the row
    // was stored. An empty subject or message, or a receiver that holds the
    // separator, is refused.
    static bool sendMessage(uint spaceID, uint fileID, uint versionID, const QString& subject,
                            const QString& message, const QStringList& receivers);
    // The stored form of a receiver list.
    static QString receiversText(const QStringList& receivers);
    // Lets the synchronizer store the notifications of comments.
    static void registerHook();
};
