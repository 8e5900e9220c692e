/*
 * Turns errno into readable text, either keeping the code in the object for a later errorString
 * or, in the static calls, keeping nothing.
 */
#include "CFSErrorInfo.h"

#include <cerrno>

CFSErrorInfo::~CFSErrorInfo() = default;

QString CFSErrorInfo::lastErrorString()
{
    m_LastError = errno;
    return qt_error_string(m_LastError);
}

QString CFSErrorInfo::lastErrorString(const QString& fallbackText)
{
    m_LastError = errno;
    // A real system error wins over the fallback, which serves only when errno is 0.
    if (m_LastError == 0 && !fallbackText.isEmpty())
        return fallbackText;
    return qt_error_string(m_LastError);
}

QString CFSErrorInfo::errorString() const
{
    return qt_error_string(m_LastError);
}

QString CFSErrorInfo::systemErrorString()
{
    return qt_error_string(errno);
}

QString CFSErrorInfo::systemErrorString(const QString& fallbackText)
{
    const int code = errno;
    if (code == 0 && !fallbackText.isEmpty())
        return fallbackText;
    return qt_error_string(code);
}
