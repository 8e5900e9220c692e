#pragma once

// Conversions between stored times and QDateTime. A stored time is a count of
// milliseconds since 1970-01-01T00:00:00 UTC, held in a double (exact below
// 2^53) or a signed 64-bit integer; 0 means that no time is set. Every
// QDateTime produced here is in UTC; callers convert to local time for display.

#include <QDateTime>
#include <QtGlobal>

// 0.0 gives a null QDateTime when nullForZero is set, else the epoch. The value
// is truncated towards zero to whole milliseconds.
QDateTime msecsToDateTime(double msecs, bool nullForZero = true);
// 0 gives a null QDateTime.
QDateTime msecsToDateTime(qint64 msecs);

// 0 for a null or invalid QDateTime; independent of the time spec.
double dateTimeToMSecsDouble(const QDateTime& dateTime);
qint64 dateTimeToMSecs(const QDateTime& dateTime);

// The instant cut down (towards the past) to a multiple of 10 ms; null for a
// null or invalid input and when the cut value is 0.
QDateTime dateTimeTruncatedTo10ms(const QDateTime& dateTime);

qint64 currentUtcMSecs();
double currentUtcMSecsDouble();
double currentMSecsDouble();
