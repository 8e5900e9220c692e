#include "CDateTimeHelper.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

// The format caches; every access holds the mutex.
struct CDateTimeHelperCache
{
    QMutex mutex;
    QMap<QLocale::FormatType, QString> dateFormats;
    QMap<QLocale::FormatType, QString> timeFormats;
    QMap<QLocale::FormatType, QString> dateTimeFormats;
};

CDateTimeHelperCache& dateTimeHelperCache()
{
    static CDateTimeHelperCache cache;
    return cache;
}

// Seconds (with the ':' before them), then milliseconds (with '.' or ':').
QString dateTimeHelperWithoutSeconds(QString format)
{
    static const QRegularExpression seconds(QStringLiteral("(:{0,1}s{1,2})"));
    static const QRegularExpression millis(QStringLiteral("((\\.|:){0,1}z{1,3})"));
    format.replace(seconds, QString());
    format.replace(millis, QString());
    return format;
}

} // namespace

QString CDateTimeHelper::getDateFormat(QLocale::FormatType format)
{
    CDateTimeHelperCache& cache = dateTimeHelperCache();
    QMutexLocker locker(&cache.mutex);
    auto it = cache.dateFormats.find(format);
    if (it == cache.dateFormats.end())
        it = cache.dateFormats.insert(format, dateTimeHelperWithoutSeconds(QLocale::system().dateFormat(format)));
    return it.value();
}

QString CDateTimeHelper::getTimeFormat()
{
    CDateTimeHelperCache& cache = dateTimeHelperCache();
    QMutexLocker locker(&cache.mutex);
    auto it = cache.timeFormats.find(QLocale::ShortFormat);
    if (it == cache.timeFormats.end())
        it = cache.timeFormats.insert(
            QLocale::ShortFormat, dateTimeHelperWithoutSeconds(QLocale::system().timeFormat(QLocale::ShortFormat)));
    return it.value();
}

QString CDateTimeHelper::getDateTimeFormat()
{
    CDateTimeHelperCache& cache = dateTimeHelperCache();
    QMutexLocker locker(&cache.mutex);
    auto it = cache.dateTimeFormats.find(QLocale::ShortFormat);
    if (it == cache.dateTimeFormats.end())
        it = cache.dateTimeFormats.insert(
            QLocale::ShortFormat, dateTimeHelperWithoutSeconds(QLocale::system().dateTimeFormat(QLocale::ShortFormat)));
    return it.value();
}

QString CDateTimeHelper::dateToString(const QDate& date, QLocale::FormatType format)
{
    if (date == QDate::currentDate())
        return tr("today");
    return QLocale::system().toString(date, getDateFormat(format));
}

QString CDateTimeHelper::timeToString(const QTime& time)
{
    return QLocale::system().toString(time, getTimeFormat());
}

QString CDateTimeHelper::dateTimeToString(const QDateTime& dateTime)
{
    if (dateTime.date() == QDate::currentDate())
        return tr("today %1").arg(timeToString(dateTime.time()));
    return QLocale::system().toString(dateTime, getDateTimeFormat());
}
