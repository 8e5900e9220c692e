/*
 * Checks the conversions between millisecond counts and UTC date-times, the stopwatch, and the
 * texts made for dates and times. Through the conversions runs one convention: a count of 0 and a
 * null date-time stand for each other, unless the caller asks for the epoch itself. The stopwatch
 * tests fix how start, stop and the running figures belong together. The text tests compare with
 * what the system locale gives for the helper's own formats, so they do not depend on the language
 * of the machine.
 */
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

#include "CDateTimeHelper.h"
#include "CStopwatch.h"
#include "CTimeUtil.h"

TEST(CTimeUtilTest, MSecsDoubleToDateTime)
{
    // The flag decides what 0 means: null with true, the start of 1970 with false.
    EXPECT_TRUE(msecsToDateTime(0.0, true).isNull());
    const QDateTime epoch = msecsToDateTime(0.0, false);
    EXPECT_EQ(epoch, QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(epoch.timeSpec(), Qt::UTC);

    // Truncation towards zero.
    const QDateTime truncated = msecsToDateTime(999.9, true);
    EXPECT_EQ(truncated, QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0, 999), Qt::UTC));
    // Rounding down would give -1000 here, so this case tells the two ways apart.
    EXPECT_EQ(msecsToDateTime(-999.9, true).toMSecsSinceEpoch(), -999);

    const double stored = 1700000000123.0;
    const QDateTime dt = msecsToDateTime(stored, true);
    EXPECT_EQ(dt.timeSpec(), Qt::UTC);
    EXPECT_EQ(dateTimeToMSecsDouble(dt), stored);
    // Exact up to 2^53 milliseconds.
    const double largest = 9007199254740991.0;
    EXPECT_EQ(dateTimeToMSecsDouble(msecsToDateTime(largest, true)), largest);
}

TEST(CTimeUtilTest, MSecsIntegerToDateTime)
{
    // The integer form takes no flag: 0 gives null.
    EXPECT_TRUE(msecsToDateTime(qint64(0)).isNull());
    const QDateTime dt = msecsToDateTime(qint64(1234));
    EXPECT_EQ(dt, QDateTime(QDate(1970, 1, 1), QTime(0, 0, 1, 234), Qt::UTC));
    EXPECT_EQ(dt.timeSpec(), Qt::UTC);
    EXPECT_EQ(dateTimeToMSecs(msecsToDateTime(qint64(-5000))), -5000);
}

TEST(CTimeUtilTest, DateTimeToMSecs)
{
    const QDateTime utc(QDate(2024, 5, 17), QTime(10, 30, 15, 250), Qt::UTC);
    const QDateTime local = utc.toLocalTime();
    // 19800 seconds are 5 hours 30 minutes east of UTC. All three values name the same instant, so
    // the counts must agree whatever the time specification.
    const QDateTime offset = utc.toOffsetFromUtc(19800);
    EXPECT_EQ(dateTimeToMSecsDouble(local), dateTimeToMSecsDouble(utc));
    EXPECT_EQ(dateTimeToMSecs(offset), dateTimeToMSecs(utc));
    EXPECT_EQ(dateTimeToMSecs(utc), utc.toMSecsSinceEpoch());

    EXPECT_EQ(dateTimeToMSecsDouble(QDateTime()), 0.0);
    EXPECT_EQ(dateTimeToMSecs(QDateTime()), 0);
    EXPECT_TRUE(msecsToDateTime(dateTimeToMSecsDouble(QDateTime()), true).isNull());
    // 30 February does not exist, so this date-time is invalid and gives 0 like an empty one.
    const QDateTime invalid(QDate(2024, 2, 30), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(dateTimeToMSecs(invalid), 0);
}

TEST(CTimeUtilTest, TruncatedTo10ms)
{
    struct Case
    {
        qint64 in;
        qint64 out; // 0: null
    };
    // Rounds down, not towards zero: -127 gives -130, where integer division alone (-127 / 10 =
    // -12) would lead to -120. 9 comes down to 0 and so turns into null.
    const Case cases[] = {
        {127, 120},
        {120, 120},
        {1700000000129, 1700000000120},
        {9, 0},
        {-127, -130},
        {-120, -120},
        {-3, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const QDateTime result = dateTimeTruncatedTo10ms(QDateTime::fromMSecsSinceEpoch(c.in, Qt::UTC));
        // 0 can serve as the mark for null because no case expects the epoch as a result.
        if (c.out == 0) {
            EXPECT_TRUE(result.isNull());
        } else {
            EXPECT_EQ(result.toMSecsSinceEpoch(), c.out);
            EXPECT_EQ(result.timeSpec(), Qt::UTC);
        }
    }
    EXPECT_TRUE(dateTimeTruncatedTo10ms(QDateTime()).isNull());
}

TEST(CTimeUtilTest, ClockReadingsAreCurrentUtc)
{
    // The readings are taken between two readings of Qt's clock, so each must lie within them,
    // however slow the machine is. Current counts are far below 2^53, so the comparisons as double
    // are exact.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 now = currentUtcMSecs();
    const double nowDouble = currentUtcMSecsDouble();
    const double plain = currentMSecsDouble();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    EXPECT_GE(nowDouble, double(before));
    EXPECT_LE(nowDouble, double(after));
    EXPECT_GE(plain, double(before));
    EXPECT_LE(plain, double(after));
}

TEST(CStopwatchTest, StartsAtZero)
{
    CStopwatch watch;
    EXPECT_EQ(watch.total(), 0);
    EXPECT_EQ(watch.count(), 0);
    EXPECT_EQ(watch.maximum(), 0);
}

TEST(CStopwatchTest, TwoStopsAfterOneStartMeasureFromTheSameStart)
{
    CStopwatch watch;
    watch.start();
    // A stop does not end the measurement: it returns the time since start() and adds it to the
    // figures. Readings of 0 and 3 would give a total of 3, a maximum of 3 and a count of 2.
    const qint64 first = watch.stop();
    // Spin until the clock has moved, so the second reading is later.
    const QDateTime until = QDateTime::currentDateTimeUtc().addMSecs(3);
    while (QDateTime::currentDateTimeUtc() < until) { }
    const qint64 second = watch.stop();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first);
    EXPECT_EQ(watch.count(), 2);
    EXPECT_EQ(watch.total(), first + second);
    EXPECT_EQ(watch.maximum(), second);
}

TEST(CStopwatchTest, StopWithoutStartMeasuresNothing)
{
    CStopwatch watch;
    // A stop without a start is not counted either, so it cannot distort the number of
    // measurements.
    EXPECT_EQ(watch.stop(), 0);
    EXPECT_EQ(watch.count(), 0);
    EXPECT_EQ(watch.total(), 0);
}

TEST(CDateTimeHelperTest, FormatsHaveNoSecondsOrMilliseconds)
{
    const QString formats[] = {CDateTimeHelper::getTimeFormat(), CDateTimeHelper::getDateTimeFormat(),
        CDateTimeHelper::getDateFormat(QLocale::ShortFormat), CDateTimeHelper::getDateFormat(QLocale::LongFormat)};
    for (const QString& format : formats) {
        SCOPED_TRACE(format.toStdString());
        // In Qt's format texts "s" stands for seconds and "z" for milliseconds; "h:mm:ss" would
        // fail here.
        EXPECT_FALSE(format.contains(QLatin1Char('s')));
        EXPECT_FALSE(format.contains(QLatin1Char('z')));
    }
    EXPECT_FALSE(CDateTimeHelper::getTimeFormat().isEmpty());
    // Cached: the same text on every call.
    EXPECT_EQ(CDateTimeHelper::getTimeFormat(), CDateTimeHelper::getTimeFormat());
    EXPECT_EQ(CDateTimeHelper::getDateFormat(QLocale::LongFormat), CDateTimeHelper::getDateFormat(QLocale::LongFormat));
}

TEST(CDateTimeHelperTest, TodayAndOtherDays)
{
    const QDate today = QDate::currentDate();
    const QDate yesterday = today.addDays(-1);
    // The three numbers share no digits, so "56" in the text of the time can only be the seconds.
    const QTime noon(12, 34, 56);

    EXPECT_EQ(CDateTimeHelper::dateToString(today, QLocale::LongFormat), QStringLiteral("today"));
    EXPECT_EQ(CDateTimeHelper::dateToString(yesterday, QLocale::ShortFormat),
        QLocale::system().toString(yesterday, CDateTimeHelper::getDateFormat(QLocale::ShortFormat)));

    const QString timeText = CDateTimeHelper::timeToString(noon);
    EXPECT_EQ(timeText, QLocale::system().toString(noon, CDateTimeHelper::getTimeFormat()));
    EXPECT_FALSE(timeText.contains(QStringLiteral("56")));

    // For today only the date part is replaced by the word; the time follows as timeToString()
    // writes it.
    EXPECT_EQ(CDateTimeHelper::dateTimeToString(QDateTime(today, noon)), QStringLiteral("today ") + timeText);
    const QString other = CDateTimeHelper::dateTimeToString(QDateTime(yesterday, noon));
    EXPECT_EQ(other, QLocale::system().toString(QDateTime(yesterday, noon), CDateTimeHelper::getDateTimeFormat()));
    // Looks for the colon too, because a date may contain the digits 56 itself, as in the year
    // 2056.
    EXPECT_FALSE(other.contains(QStringLiteral(":56")));
}
