#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include "CHttpStatus.h"
#include "CPhraseText.h"

class QDebug;

// The result record of one server request: which job it was, the hosting
// server's status flags, error code and message, the client's protocol error,
// the HTTP request status underneath, and for a restored log its restore ID
// and log position (for a failed verification the blob's length and verified
// offset). It also reads the hosting server's XML and JSON replies and knows
// which results count as failures for each job and which message each flag
// and code shows.
//
// The Space keeps the last results and reads the short public fields; they
// are the record's storage.
class ATransfer
{
    Q_GADGET

public:
    enum Job {
        eNoJob = 0,
        eGetLog = 1,
        ePutLog = 2,
        eGetBlob = 3,
        ePutBlob = 4,
        eCreateSpace = 5,
        eDeleteSpace = 6,
        eDeleteBlob = 7
    };
    Q_ENUM(Job)

    enum ProtocolError {
        eProtocolNoError = 0,
        eProtocolJunkAtEndOfLog = 1,
        eProtocolWritingDestination = 2,
        eProtocolReadingSource = 3,
        eProtocolUnexpectedHTMLPage = 4,
        eProtocolNoData = 5,
        eProtocolRedirected = 6,
        eProtocolAuthenticationError = 7
    };
    Q_ENUM(ProtocolError)

    enum HostServerErrorCode {
        eHostServerErrorNoError = 0,
        eHostServerErrorFileOrDirNotFound = 2,
        eHostServerErrorUnknownError = -1,
        eHostServerErrorChecksumFailedOnMD5 = -2,
        eHostServerErrorChecksumFailedOnPost = -3,
        eHostServerErrorS3AccessFailed = -4,
        eHostServerErrorServerPanic = -5,
        eHostServerErrorPutVerifyTimeout = -6,
        eHostServerErrorNetworkError = -2000,
        eHostServerErrorUnknownHTTPMethod = -14006,
        eHostServerErrorBadHTTPHeader = -14014,
        eHostServerErrorReceiveTimeout = -14020,
        eHostServerErrorCommServiceNotAvailable = -22000,
        eHostServerErrorRepositoryNotFound = -24950,
        eHostServerErrorPasswordIncorrect = -24952,
        eHostServerErrorNoHostAvailable = -24953,
        eHostServerErrorDeviceNotFound = -24954,
        eHostServerErrorClientUpgradeRequired = -24955,
        eHostServerErrorUnknownUser = -24956,
        eHostServerErrorInsifficientPrivileges = -24957,
        eHostServerErrorRepositoryDisabled = -24958,
        eHostServerErrorSpaceDoesNotExist = -25010,
        eHostServerErrorNoSpaceSpecified = -25011,
        eHostServerErrorAccessDenied = -25012,
        eHostServerErrorSpaceDisabled = -25013,
        eHostServerErrorRequestURLIncorrect = -25014,
        eHostServerErrorFileNotFound = -25015,
        eHostServerErrorSizeLimitExceeeded = -25016,
        eHostServerErrorClientRecoveryRequired = -25018,
        eHostServerErrorTimeLapse = -25019,
        eHostServerErrorRedirectedToS3 = -25020,
        eHostServerErrorDecFailedDueToUnknownVer = -25101,
        eHostServerErrorEncryptedMessageTooShort = -25102,
        eHostServerErrorTooFewBytesWritten = -25103,
        eHostServerErrorAESDecryptionFailed = -25104,
        eHostServerErrorAESKeyLengthIncorrect = -25105,
        eHostServerErrorOutOfMemoryDuringCryption = -25106,
        eHostServerErrorOutOfMemoryWhileParsingXML = -25201,
        eHostServerErrorInvalidUtf8 = -25202
    };
    Q_ENUM(HostServerErrorCode)

    // Bits of the hosting server's "status" / "stat" field. The HS_ names are
    // the Space's own reading of some of these bits.
    enum HostServerStatus {
        eHostServerStatusMaintenance = 0x1,
        eHostServerStatusDisabledByOwner = 0x2,
        eHostServerStatusSpaceDeleted = 0x4,
        eHostServerStatusOutOfPhysicalDiskSpace = 0x8,
        eHostServerStatusOutOfDiskSpace = 0x10,
        eHostServerStatusTrafficLimitReached = 0x20,
        eHostServerStatusSpaceDisabled = 0x40,
        eHostServerStatusDisabledByProvider = 0x100,
        eHostServerStatusRecoverRequired = 0x200,
        eHostServerStatusHostMissing = 0x400,
        eHostServerStatusRestoreInProgress = 0x1000,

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

    ATransfer();
    explicit ATransfer(Job job);
    ATransfer(Job job, const CHttpStatus& status);
    ATransfer(Job job, ProtocolError protocolError, const CHttpStatus& status);
    ATransfer(Job job, HostServerErrorCode errorCode, const QString& message, const CHttpStatus& status);
    ATransfer(Job job, quint32 hostStatus, int errorCode, const QString& message, int protocolError,
        const CHttpStatus& status, qint64 restoreId, const QString& restoreLogPosition);

    static void registerMetaTypes();

    // ---- Storage (the Space reads and sets these directly)
    int job = eNoJob;
    quint32 hostStatus = 0;
    int errorCode = 0;
    int protocolError = eProtocolNoError;
    // The HTTP status code of the request status.
    int httpStatus = 0;
    // The Space's own classification of a failed connection; 0 when none.
    int networkErrorKind = 0;
    quint64 restoreID = 0;
    QByteArray logPosition;

    Job getJob() const { return Job(job); }
    CHttpStatus getStatus() const;
    quint32 getHostServerStatus() const { return hostStatus; }
    int getHostServerErrorCode() const { return errorCode; }
    int getProtocolError() const { return protocolError; }
    QString getHostServerMessage() const { return m_Message; }
    QPair<qint64, QString> getRestore() const;
    qint64 getMd5Offset() const { return m_Md5Offset; }
    qint64 getFileLength() const { return m_FileLength; }

    static ATransfer parseHostServerReply(
        const QByteArray& body, const CHttpStatus& status, const QString& contentType, bool htmlAllowed);
    static ATransfer parseJsonReply(const QVariantMap& reply, const CHttpStatus& status);

    bool isError() const;
    bool isNotFound() const;
    CPhraseText getMessage() const;
    QString getMessageText() const;

    static CPhraseText errorCodeToMessage(int code);
    static QString errorCodeToText(int code);
    static CPhraseText statusToMessage(quint32 status, bool* isWarning = nullptr);
    static QString statusToText(quint32 status, bool* isWarning = nullptr);

    // The Space's reading of the status bits (the HS_ names): every set bit's
    // text, joined; warningOnly when all set bits are warnings.
    static QString spaceStatusText(quint32 status, bool* warningOnly = nullptr);

    static QString jobName(int job);
    static QString protocolErrorName(int error);
    static QString errorCodeName(int code);
    static QString statusName(quint32 status);

    bool operator==(const ATransfer& other) const;
    bool operator!=(const ATransfer& other) const { return !(*this == other); }

private:
    void setRequestStatus(const CHttpStatus& status);

    QString m_Message;
    CHttpStatus m_HttpStatus {0, 0, QString(), QString()};
    qint64 m_Md5Offset = -1;
    qint64 m_FileLength = -1;
};

Q_DECLARE_METATYPE(ATransfer)
Q_DECLARE_METATYPE(ATransfer::HostServerStatus)

QDebug operator<<(QDebug debug, const ATransfer& result);
