// Proxy auto-configuration scripts: the built-in functions, the entry
// functions, failures and the watchdog that stops a script that never ends.
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

#include "QmLogCapture.h"
#include "transfer/CPacFunctions.h"
#include "transfer/CPacScript.h"

namespace {

// Friday 2015-11-13 23:30:00.000 at UTC+10, so 13:30 on the same Friday in UTC.
QDateTime fridayEvening()
{
    return QDateTime(QDate(2015, 11, 13), QTime(23, 30), Qt::OffsetFromUTC, 10 * 3600);
}

QString evaluate(const QString& expression, const QDateTime& now = fridayEvening())
{
    CPacScript script(QStringLiteral("function FindProxyForURL(url, host) { return String(%1); }").arg(expression),
        CPacScript::kDefaultTimeLimitMs, [now] { return now; });
    return script.findProxyForUrl(QUrl(QStringLiteral("http://example.test/")));
}

QDateTime at(int year, int month, int day, int hour = 12, int minute = 0, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::OffsetFromUTC, 10 * 3600);
}

struct BuiltinCase {
    const char* expression;
    QDateTime now;
    const char* expected;
};

TEST(PacScript, BuiltinFunctionsWithLiteralAddressesAndAFixedClock)
{
    const QDateTime tuesday = at(2015, 11, 10);
    const QDateTime saturdayUtcSundayLocal = QDateTime(QDate(2015, 11, 15), QTime(5, 0), Qt::OffsetFromUTC, 10 * 3600);
    const BuiltinCase cases[] = {
        {"isPlainHostName('www')", fridayEvening(), "true"},
        {"isPlainHostName('www.zone')", fridayEvening(), "false"},
        {"dnsDomainIs('h1.Sub.ZONE', '.sub.zone')", fridayEvening(), "true"},
        {"dnsDomainIs('h1.other', '.sub.zone')", fridayEvening(), "false"},
        {"localHostOrDomainIs('www', 'other.sub.zone')", fridayEvening(), "true"},
        {"localHostOrDomainIs('WWW.sub.zone', 'www.sub.zone')", fridayEvening(), "true"},
        {"localHostOrDomainIs('www.sub.zone', 'www.other')", fridayEvening(), "false"},
        {"dnsResolve('10.1.2.3')", fridayEvening(), "10.1.2.3"},
        {"dnsResolve('0.0.0.0')", fridayEvening(), ""},
        {"dnsResolve('255.255.255.255')", fridayEvening(), ""},
        {"dnsResolve('::1')", fridayEvening(), ""},
        {"isResolvable('10.1.2.3')", fridayEvening(), "true"},
        {"isResolvable('fe80::1')", fridayEvening(), "false"},
        {"isResolvableEx('fe80::1')", fridayEvening(), "true"},
        {"isInNet('10.1.2.3', '10.0.0.0', '255.0.0.0')", fridayEvening(), "true"},
        {"isInNet('10.1.2.3', '10.0.0.0', '8')", fridayEvening(), "true"},
        {"isInNet('11.1.2.3', '10.0.0.0', '255.0.0.0')", fridayEvening(), "false"},
        {"isInNet('10.1.2.3', 'nonsense', '255.0.0.0')", fridayEvening(), "false"},
        {"isInNetEx('fe80::5', 'fe80::/64')", fridayEvening(), "true"},
        {"isInNetEx('10.1.2.3', '10.0.0.0/8')", fridayEvening(), "true"},
        {"isInNetEx('fe80::5', '2001:db8::/32')", fridayEvening(), "false"},
        {"dnsResolveEx('fe80::1')", fridayEvening(), "fe80::1"},
        {"dnsDomainLevels('a.b.c')", fridayEvening(), "2"},
        {"dnsDomainLevels('')", fridayEvening(), "0"},
        {"shExpMatch('a.sub.zone', '*.SUB.zone')", fridayEvening(), "false"},
        {"shExpMatch('a.sub.zone', '*.sub.zone')", fridayEvening(), "true"},
        {"shExpMatch('http://h/p/q', 'http://*/q')", fridayEvening(), "true"},
        {"shExpMatch('a1', 'a?')", fridayEvening(), "true"},
        {"shExpMatch('ab', 'a[0-9]')", fridayEvening(), "false"},
        {"shExpMatch('a(b', 'a(b')", fridayEvening(), "true"},
        {"getClientVersion()", fridayEvening(), "1.0"},
        // Weekdays: wrap-around and GMT.
        {"weekdayRange('FRI', 'MON')", fridayEvening(), "true"},
        {"weekdayRange('FRI', 'MON')", tuesday, "false"},
        {"weekdayRange('fri')", fridayEvening(), "true"},
        {"weekdayRange('SAT', 'GMT')", saturdayUtcSundayLocal, "true"},
        {"weekdayRange('SAT')", saturdayUtcSundayLocal, "false"},
        {"weekdayRange('xyz')", fridayEvening(), "undefined"},
        // Dates.
        {"dateRange(2015, 2016)", fridayEvening(), "true"},
        {"dateRange(2016, 2017)", fridayEvening(), "false"},
        {"dateRange(1, 15)", fridayEvening(), "true"},
        {"dateRange(14, 31)", fridayEvening(), "false"},
        {"dateRange('nov', 'feb')", at(2016, 1, 5), "true"},
        {"dateRange('nov', 'feb')", at(2016, 3, 5), "false"},
        {"dateRange(13)", fridayEvening(), "true"},
        {"dateRange('NOV')", fridayEvening(), "true"},
        {"dateRange(2015)", fridayEvening(), "true"},
        {"dateRange(0)", fridayEvening(), "undefined"},
        {"dateRange(1, 'nov', 30, 'nov')", fridayEvening(), "true"},
        {"dateRange(20, 'dec', 5, 'jan')", at(2016, 1, 2), "true"},
        {"dateRange('oct', 2015, 'jan', 2016)", fridayEvening(), "true"},
        {"dateRange(1, 'jan', 2015, 12, 'nov', 2015)", fridayEvening(), "false"},
        {"dateRange(1, 'jan', 2015, 13, 'nov', 2015)", fridayEvening(), "true"},
        {"dateRange(1, 2, 3)", fridayEvening(), "undefined"},
        {"dateRange(13, 'GMT')", fridayEvening(), "true"},
        // Times: hours, wrap-around, the exact end, GMT.
        {"timeRange(0, 6)", at(2015, 11, 13, 6, 59, 59), "true"},
        {"timeRange(0, 6)", at(2015, 11, 13, 7, 0), "false"},
        {"timeRange(22, 2)", at(2015, 11, 13, 2, 59), "true"},
        {"timeRange(22, 2)", at(2015, 11, 13, 21, 59), "false"},
        {"timeRange(9, 30, 17, 0)", at(2015, 11, 13, 17, 0, 0, 0), "true"},
        {"timeRange(9, 30, 17, 0)", at(2015, 11, 13, 17, 0, 0, 1), "false"},
        {"timeRange(9, 30, 0, 17, 0, 30)", at(2015, 11, 13, 17, 0, 30), "true"},
        {"timeRange(23)", fridayEvening(), "true"},
        {"timeRange(13, 'GMT')", fridayEvening(), "true"},
        {"timeRange(1, 2, 3)", fridayEvening(), "undefined"},
        {"sortIpAddressList('10.0.0.2;fe80::2;10.0.0.1;fe80::1')", fridayEvening(), "fe80::1;fe80::2;10.0.0.1;10.0.0.2"},
        {"sortIpAddressList('x;10.0.0.9;;10.0.0.1')", fridayEvening(), "10.0.0.1;10.0.0.9"},
        {"sortIpAddressList('none')", fridayEvening(), ""},
    };
    for (const BuiltinCase& row : cases)
        EXPECT_EQ(evaluate(QLatin1String(row.expression), row.now), QLatin1String(row.expected))
            << row.expression << " at " << qPrintable(row.now.toString(Qt::ISODateWithMs));
}

TEST(PacScript, WrongArgumentCountsGiveUndefined)
{
    const char* const calls[] = {"isPlainHostName()", "isPlainHostName('a', 'b')", "dnsDomainIs('a')",
        "localHostOrDomainIs('a')", "isResolvable()", "isInNet('1.2.3.4', '1.0.0.0')", "dnsResolve()",
        "myIpAddress(1)", "dnsDomainLevels()", "shExpMatch('a')", "weekdayRange()",
        "weekdayRange('MON', 'TUE', 'GMT', 1)", "dateRange()", "dateRange(1, 2, 3, 4, 5, 6, 7, 8)", "timeRange()",
        "isResolvableEx()", "isInNetEx('a')", "dnsResolveEx()", "myIpAddressEx(1)", "sortIpAddressList()",
        "getClientVersion(1)"};
    for (const char* call : calls)
        EXPECT_EQ(evaluate(QLatin1String(call)), QStringLiteral("undefined")) << call;
}

TEST(PacScript, EntryFunctionsAndTheirArguments)
{
    CPacScript plain(QStringLiteral("function FindProxyForURL(url, host) { return url + '|' + host; }"));
    // The script could send what it sees anywhere: never user names and
    // passwords, and of https addresses no path or query (a Space's key).
    const struct
    {
        const char* url;
        const char* seen;
    } rows[] = {
        {"http://u:p@Host.Test:81/a%20b?q=1#f", "http://host.test:81/a b?q=1|host.test"},
        {"https://u:p@Host.Test:8443/spaces/KEY123?token=abc", "https://host.test:8443/|host.test"},
        {"https://host.test/a/b", "https://host.test/|host.test"},
        {"HTTPS://user@host.test", "https://host.test/|host.test"},
        {"http://host.test/plain", "http://host.test/plain|host.test"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(plain.findProxyForUrl(QUrl(QLatin1String(row.url))), QLatin1String(row.seen)) << row.url;

    CPacScript ex(QStringLiteral("function FindProxyForURLEx(url, host) { return 'PROXY ex:1'; }"));
    EXPECT_EQ(ex.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QStringLiteral("PROXY ex:1"));

    QmLogCapture log;
    CPacScript none(QStringLiteral("var x = 1;"));
    EXPECT_EQ(none.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QString());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not find 'FindProxyForURL' or 'FindProxyForURLEx'")));

    log.clear();
    CPacScript broken(QStringLiteral("function FindProxyForURL(url, host) { return 'DIRECT'; } syntax error here"));
    EXPECT_TRUE(log.contains(QStringLiteral("SyntaxError"))) << qPrintable(log.text());
    EXPECT_EQ(broken.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QString());

    log.clear();
    CPacScript throwing(QStringLiteral("function FindProxyForURL(url, host) { throw new Error('boom'); }"));
    EXPECT_EQ(throwing.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QString());
    EXPECT_TRUE(log.contains(QStringList{QStringLiteral("Got an invalid reply when calling"), QStringLiteral("boom")}))
        << qPrintable(log.text());
    EXPECT_FALSE(throwing.isStopped());
}

TEST(PacScript, AnEndlessScriptIsStoppedAndNotRunAgain)
{
    QmLogCapture log;
    CPacScript looping(QStringLiteral("var calls = 0;"
                                      "function FindProxyForURL(url, host) { ++calls; while (true) {} }"),
        200);
    EXPECT_EQ(looping.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QString());
    EXPECT_TRUE(looping.isStopped());
    EXPECT_EQ(log.count(QStringLiteral("proxy script stopped")), 1);
    // Not run again: the answer comes at once, and nothing more is logged.
    EXPECT_EQ(looping.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QString());
    EXPECT_EQ(log.count(QStringLiteral("proxy script stopped")), 1);

    CPacScript loadingForever(QStringLiteral("while (true) {}"), 200);
    EXPECT_TRUE(loadingForever.isStopped());
    EXPECT_EQ(loadingForever.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QString());

    // A quick script under the same short limit is not disturbed across many runs.
    CPacScript quick(QStringLiteral("function FindProxyForURL(url, host) { return 'DIRECT'; }"), 60000);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(quick.findProxyForUrl(QUrl(QStringLiteral("http://a/"))), QStringLiteral("DIRECT"));
    EXPECT_FALSE(quick.isStopped());
}

TEST(PacScript, ResolveTakesLiteralsWithoutALookup)
{
    EXPECT_EQ(CPacScript::resolve(QStringLiteral("10.1.2.3")), QList<QHostAddress>{QHostAddress(QStringLiteral("10.1.2.3"))});
    EXPECT_EQ(CPacScript::resolve(QStringLiteral("fe80::1")), QList<QHostAddress>{QHostAddress(QStringLiteral("fe80::1"))});
    EXPECT_TRUE(CPacScript::resolve(QString()).isEmpty());
    EXPECT_TRUE(CPacFunctions::shellMatch(QStringLiteral("[x"), QStringLiteral("[x")));
}

} // namespace
