/*
 * Names network errors for logs, registers the status type with Qt's meta-type system and prints a
 * status.
 */
#include "CHttpStatus.h"

#include <QDebug>
#include <QMetaEnum>
#include <QNetworkReply>

QString CHttpStatus::networkErrorName(int error)
{
    const QMetaEnum metaEnum = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    // valueToKey() returns null for a value without an enumerator, so kNoReply prints as
    // "QNetworkReply::NetworkError (99)".
    const char* name = metaEnum.valueToKey(error);
    return QStringLiteral("%1::%2 (%3)")
        .arg(QLatin1String("QNetworkReply"), QLatin1String("NetworkError"),
            name ? QString::fromLatin1(name) : QString::number(error));
}

void CHttpStatus::registerMetaType()
{
    static const int id = [] {
        // The name is looked up first, so a registration made elsewhere is reused.
        const int known = QMetaType::type("CHTTPImpl::CStatus");
        return known != QMetaType::UnknownType ? known : qRegisterMetaType<CHttpStatus>("CHTTPImpl::CStatus");
    }();
    Q_UNUSED(id);
}

QDebug operator<<(QDebug debug, const CHttpStatus& status)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "Status(" << CHttpStatus::networkErrorName(status.m_NetworkError) << ", "
                    << status.m_HttpStatus << ")";
    return debug;
}
