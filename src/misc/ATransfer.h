#pragma once

#include <QByteArray>
#include <QString>

class QDebug;

// The result record of one server request: which job it was, the hosting
// server's status flags and error code, the protocol error, the HTTP status,
// the kind of network error, and for a restored log its restore ID and log
// position.
//
// What is kept here is what a Space reads of a result; the texts of the
// hosting server's many error codes come with the transfer machinery.
class ATransfer
{
public:
    // Bits of a hosting server's reply status.
    enum HostServerStatus {
        HS_None = 0,
        HS_Error = 0x1,
        HS_AccessDenied = 0x2,
        HS_SpaceDeleted = 0x4,
        HS_TrafficLimit = 0x8,
        HS_DiskLimit = 0x10,
        HS_NotFound = 0x20,
        HS_Locked = 0x40,
        HS_ReadOnly = 0x80,
        HS_Unavailable = 0x100,
        HS_Restored = 0x200,
        HS_Upgrade = 0x400,
        HS_Maintenance = 0x800,
        HS_Other = 0x1000
    };

    int job = 0;
    quint32 hostStatus = 0;
    int errorCode = 0;
    int protocolError = 0;
    int httpStatus = 0;
    int networkErrorKind = 0;
    quint64 restoreID = 0;
    QByteArray logPosition;

    bool isError() const { return hostStatus != 0 || errorCode != 0 || protocolError != 0 || networkErrorKind != 0; }

    static QString errorCodeToText(int code);
    // The text of a status word; empty for 0.
    static QString statusToText(quint32 status);
    // The message of a status word; warningOnly tells whether it is only a warning.
    static QString statusToMessage(quint32 status, bool* warningOnly);
    QString getMessageText() const;

    bool operator==(const ATransfer& other) const;
    bool operator!=(const ATransfer& other) const { return !(*this == other); }
};

QDebug operator<<(QDebug debug, const ATransfer& result);
