#pragma once

#include <QMetaType>
#include <QString>

#include "CPhraseText.h"

class QDebug;

// The status of one finished HTTP request: the network error (99 when there
// was no reply), the HTTP status (0 without reply), the verb, a text for the
// user and a message phrase that the result records carry along. The request
// engine hands it out as CHTTPImpl::CStatus; it lives here because the Space
// record keeps transfer results.
class CHttpStatus
{
public:
    // No reply at all: not one of the network library's errors.
    static constexpr int kNoReply = 99;

    CHttpStatus() = default;
    CHttpStatus(int networkError, int httpStatus, const QString& method, const QString& errorText,
        const CPhraseText& message = CPhraseText())
        : m_NetworkError(networkError)
        , m_HttpStatus(httpStatus)
        , m_Method(method)
        , m_ErrorText(errorText)
        , m_Message(message)
    {
    }

    int m_NetworkError = kNoReply;
    int m_HttpStatus = 0;
    QString m_Method;
    QString m_ErrorText;
    CPhraseText m_Message;

    // "QNetworkReply::NetworkError (<name>)", or the number when it has no name.
    static QString networkErrorName(int error);
    // Registers the type under the request engine's name, once.
    static void registerMetaType();
};

Q_DECLARE_METATYPE(CHttpStatus)

QDebug operator<<(QDebug debug, const CHttpStatus& status);
