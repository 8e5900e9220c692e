/*
 * Converts between stored millisecond counts and QDateTime, with 0 and the null QDateTime standing
 * for each other. The integer functions hold that rule, and the double and current-time variants
 * mostly build on them.
 */
#include "CTimeUtil.h"

QDateTime msecsToDateTime(double msecs, bool nullForZero)
{
    if (nullForZero && msecs == 0.0)
        return QDateTime();
    // The cast truncates towards zero: 999.9 is 999 ms.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), Qt::UTC);
}

QDateTime msecsToDateTime(qint64 msecs)
{
    if (msecs == 0)
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

double dateTimeToMSecsDouble(const QDateTime& dateTime)
{
    return static_cast<double>(dateTimeToMSecs(dateTime));
}

qint64 dateTimeToMSecs(const QDateTime& dateTime)
{
    if (dateTime.isNull() || !dateTime.isValid())
        return 0;
    return dateTime.toMSecsSinceEpoch();
}

QDateTime dateTimeTruncatedTo10ms(const QDateTime& dateTime)
{
    const qint64 msecs = dateTimeToMSecs(dateTime);
    // Covers null and invalid input as well as the epoch itself, since all three arrive here as 0.
    if (msecs == 0)
        return QDateTime();
    // Before 1970 the cut also goes towards the past (-127 gives -130), so
    // the result never lies after the input.
    qint64 rest = msecs % 10;
    // The remainder takes the sign of the dividend: -127 leaves -7, which becomes 3, and -127 - 3
    // is -130.
    if (rest < 0)
        rest += 10;
    // The integer overload turns a cut value of 0 into null, so 7 ms gives no time.
    return msecsToDateTime(msecs - rest);
}

qint64 currentUtcMSecs()
{
    return dateTimeToMSecs(QDateTime::currentDateTimeUtc());
}

double currentUtcMSecsDouble()
{
    return dateTimeToMSecsDouble(QDateTime::currentDateTimeUtc());
}

double currentMSecsDouble()
{
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch());
}
