#pragma once

#include <QString>

class CXMLReader;

// Who left a store-and-forward message, as the registration server reports it
// beside the message in its "getMessage" answer: the server itself, or a
// device and the user it belongs to. The message text cannot say this: any
// user can fetch a device's public key and write anything into a message.
// An answer that names no sender gives an unknown sender, which no
// destructive or redirecting order is taken from.
class CMessageSender
{
public:
    enum EKind { eUnknown, eServer, eDevice };

    // The longest user name taken from an answer.
    static constexpr int kMaxUserName = 256;

    CMessageSender() = default;
    static CMessageSender server();
    static CMessageSender device(const QString& userName, quint64 deviceID);
    // Reads the elements "sender" ("server" or "device"), "senderuser" and
    // "senderdevice" of a "getMessage" answer.
    static CMessageSender fromReply(CXMLReader& reply);

    EKind kind() const { return m_Kind; }
    bool isServer() const { return m_Kind == eServer; }
    const QString& userName() const { return m_UserName; }
    quint64 deviceID() const { return m_DeviceID; }
    // A device the server lists for this user (compared case-insensitively,
    // as the server compares user names).
    bool isDeviceOf(const QString& userName) const;
    // For the log.
    QString describe() const;

private:
    EKind m_Kind = eUnknown;
    QString m_UserName;
    quint64 m_DeviceID = 0;
};
