#include "ATransfer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStringList>

namespace {

struct StatusText
{
    quint32 bit;
    const char* text;
    bool warning;
};

const StatusText kStatusTexts[] = {
    {ATransfer::HS_Error, QT_TRANSLATE_NOOP("ATransfer", "Server error"), false},
    {ATransfer::HS_AccessDenied, QT_TRANSLATE_NOOP("ATransfer", "Access denied"), false},
    {ATransfer::HS_SpaceDeleted, QT_TRANSLATE_NOOP("ATransfer", "Space deleted on server"), false},
    {ATransfer::HS_TrafficLimit, QT_TRANSLATE_NOOP("ATransfer", "Traffic limit reached"), true},
    {ATransfer::HS_DiskLimit, QT_TRANSLATE_NOOP("ATransfer", "Disk space limit reached"), true},
    {ATransfer::HS_NotFound, QT_TRANSLATE_NOOP("ATransfer", "Not found on server"), false},
    {ATransfer::HS_Locked, QT_TRANSLATE_NOOP("ATransfer", "Space locked on server"), false},
    {ATransfer::HS_ReadOnly, QT_TRANSLATE_NOOP("ATransfer", "Space is read only on server"), false},
    {ATransfer::HS_Unavailable, QT_TRANSLATE_NOOP("ATransfer", "Server unavailable"), false},
    {ATransfer::HS_Restored, QT_TRANSLATE_NOOP("ATransfer", "Space restored on server"), true},
    {ATransfer::HS_Upgrade, QT_TRANSLATE_NOOP("ATransfer", "Upgrade required"), false},
    {ATransfer::HS_Maintenance, QT_TRANSLATE_NOOP("ATransfer", "Server maintenance"), true},
    {ATransfer::HS_Other, QT_TRANSLATE_NOOP("ATransfer", "Server reported an error"), false},
};

} // namespace

QString ATransfer::errorCodeToText(int code)
{
    if (code == 0)
        return QString();
    return QCoreApplication::translate("ATransfer", "Server error %1").arg(code);
}

QString ATransfer::statusToText(quint32 status)
{
    QStringList texts;
    for (const StatusText& entry : kStatusTexts) {
        if (status & entry.bit)
            texts << QCoreApplication::translate("ATransfer", entry.text);
    }
    return texts.join(QStringLiteral(", "));
}

QString ATransfer::statusToMessage(quint32 status, bool* warningOnly)
{
    bool warning = status != 0;
    for (const StatusText& entry : kStatusTexts) {
        if ((status & entry.bit) && !entry.warning)
            warning = false;
    }
    if (warningOnly)
        *warningOnly = warning;
    return statusToText(status);
}

QString ATransfer::getMessageText() const
{
    QString text = statusToText(hostStatus);
    if (text.isEmpty())
        text = errorCodeToText(errorCode);
    return text;
}

bool ATransfer::operator==(const ATransfer& other) const
{
    return job == other.job && hostStatus == other.hostStatus && errorCode == other.errorCode &&
           protocolError == other.protocolError && httpStatus == other.httpStatus &&
           networkErrorKind == other.networkErrorKind && restoreID == other.restoreID &&
           logPosition == other.logPosition;
}

QDebug operator<<(QDebug debug, const ATransfer& result)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "ATransfer(job " << result.job << ", status 0x" << Qt::hex << result.hostStatus << Qt::dec
                    << ", code " << result.errorCode << ", protocol " << result.protocolError << ", http "
                    << result.httpStatus << ", network " << result.networkErrorKind << ')';
    return debug;
}
