#pragma once

#include <QByteArray>

// The body of one message file in a WebDAV Space log: "1.0,XX,<global ID>;"
// followed by the encrypted message file.
class CDavLogMessage
{
public:
    // The shortest global ID a message body may carry.
    static constexpr int kMinGlobalIdLength = 30;

    // The body, or an empty array when the payload is empty or the ID too short.
    static QByteArray serialize(const QByteArray& globalID, const QByteArray& payload);
    // Splits a body into its four fields; the number only names it in the log.
    bool fill(const QByteArray& body, qint64 number);

    QByteArray m_Version;
    QByteArray m_Tag;
    QByteArray m_GlobalID;
    QByteArray m_Payload;
};
