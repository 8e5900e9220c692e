#pragma once

// Display texts for dates and times in the user's locale. The locale formats
// are taken without seconds and milliseconds and cached for the life of the
// process (a change of the system locale at run time is not seen).

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include "CTimeUtil.h"

class CDateTimeHelper
{
    Q_DECLARE_TR_FUNCTIONS(CDateTimeHelper)

public:
    static QString getDateFormat(QLocale::FormatType format);
    static QString getTimeFormat();
    static QString getDateTimeFormat();

    // "today" for the current date, else the date in the given format.
    static QString dateToString(const QDate& date, QLocale::FormatType format);
    static QString timeToString(const QTime& time);
    // "today <time>" for a time of the current date, else date and time.
    static QString dateTimeToString(const QDateTime& dateTime);
};
