/*
 * Evaluates the built-in functions of proxy scripts on the C++ side. A call arrives as a name and
 * an argument array; the dispatcher copies the arguments, checks their count and then answers
 * directly or passes them to the date, time, address or pattern helpers. Host names are resolved
 * through CPacScript, and subnet tests and joined address lists filter what comes back. The three
 * range functions take the time from the clock fixed at construction and share one inclusive,
 * wrapping comparison.
 */
#include "CPacFunctions.h"

#include <QNetworkInterface>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Sunday comes first so that an index equals dayOfWeek() % 7 in weekdayRange.
const char* const kWeekdays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};

// The position of the text in the table, ignoring case, or -1. dateRange adds 1, so "Jan" becomes
// 1 and an unknown word becomes 0.
template <size_t N>
int indexIn(const char* const (&table)[N], const QString& text)
{
    for (size_t i = 0; i < N; ++i)
        if (text.compare(QLatin1String(table[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool isUsable(const QHostAddress& address)
{
    return !address.isNull() && address != QHostAddress(QHostAddress::AnyIPv4) &&
        address != QHostAddress(QHostAddress::AnyIPv6) && address != QHostAddress(QHostAddress::Broadcast);
}

// For the machine's own interface addresses, where loopback could otherwise be the first and only
// answer of myIpAddress.
bool isUsableRemote(const QHostAddress& address)
{
    return isUsable(address) && !address.isLoopback();
}

bool isIPv4(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

// Inclusive at both ends; a first bound above the second wraps around.
bool inRange(qint64 value, qint64 first, qint64 second)
{
    // With Friday to Monday as 5 to 1, Saturday (6) passes the first test of the wrapped case,
    // Sunday (0) the second, and Wednesday (3) neither.
    if (first <= second)
        return value >= first && value <= second;
    return value >= first || value <= second;
}

bool inSubnet(const QString& host, const QPair<QHostAddress, int>& subnet, bool ipv4Only)
{
    // parseSubnet reports text it cannot read as a null address with length -1. Testing this first
    // also spares the host lookup.
    if (subnet.first.isNull() || subnet.second < 0)
        return false;
    for (const QHostAddress& address : CPacScript::resolve(host))
        if (isUsable(address) && (!ipv4Only || isIPv4(address)) && address.isInSubnet(subnet))
            return true;
    return false;
}

// Joins the addresses that pass the filter with semicolons. The text is empty when none passes,
// which isResolvable reads as false.
QString joined(const QList<QHostAddress>& addresses, bool (*keep)(const QHostAddress&), bool ipv4Only, bool firstOnly)
{
    QStringList texts;
    for (const QHostAddress& address : addresses) {
        if (!keep(address) || (ipv4Only && !isIPv4(address)))
            continue;
        texts << address.toString();
        if (firstOnly)
            break;
    }
    return texts.join(QLatin1Char(';'));
}

} // namespace

CPacFunctions::CPacFunctions(CPacScript::TClock clock)
    : m_Clock(std::move(clock))
{
    // Calling an empty std::function throws, so now() relies on a clock being set here.
    if (!m_Clock)
        m_Clock = [] { return QDateTime::currentDateTime(); };
}

QStringList CPacFunctions::names()
{
    return {QStringLiteral("isPlainHostName"), QStringLiteral("dnsDomainIs"), QStringLiteral("localHostOrDomainIs"),
        QStringLiteral("isResolvable"), QStringLiteral("isInNet"), QStringLiteral("dnsResolve"),
        QStringLiteral("myIpAddress"), QStringLiteral("dnsDomainLevels"), QStringLiteral("shExpMatch"),
        QStringLiteral("weekdayRange"), QStringLiteral("dateRange"), QStringLiteral("timeRange"),
        QStringLiteral("isResolvableEx"), QStringLiteral("isInNetEx"), QStringLiteral("dnsResolveEx"),
        QStringLiteral("myIpAddressEx"), QStringLiteral("sortIpAddressList"), QStringLiteral("getClientVersion")};
}

QJSValue CPacFunctions::call(const QString& name, const QJSValue& arguments) const
{
    QJSValueList args;
    // The length comes from the script, so the copy is capped. No function takes more than 7
    // arguments, so a call with 20 is counted as 16 and still gives undefined.
    const int count = qBound(0, arguments.property(QStringLiteral("length")).toInt(), 16);
    for (int i = 0; i < count; ++i)
        args << arguments.property(quint32(i));
    // Does no bounds check of its own: use it only behind a test of count, as the branches below
    // do.
    const auto text = [&](int i) { return args.at(i).toString(); };
    const QJSValue undefined(QJSValue::UndefinedValue);

    if (name == QLatin1String("isPlainHostName"))
        return count == 1 ? QJSValue(!text(0).contains(QLatin1Char('.'))) : undefined;
    if (name == QLatin1String("dnsDomainIs"))
        return count == 2 ? QJSValue(text(0).endsWith(text(1), Qt::CaseInsensitive)) : undefined;
    if (name == QLatin1String("localHostOrDomainIs"))
        return count == 2 ? QJSValue(!text(0).contains(QLatin1Char('.')) ||
                                text(0).compare(text(1), Qt::CaseInsensitive) == 0)
                          : undefined;
    if (name == QLatin1String("isResolvable"))
        return count == 1 ? QJSValue(!joined(CPacScript::resolve(text(0)), isUsable, true, true).isEmpty())
                          : undefined;
    if (name == QLatin1String("isInNet"))
        return count == 3 ? QJSValue(inSubnet(text(0),
                                QHostAddress::parseSubnet(text(1) + QLatin1Char('/') + text(2)), true))
                          : undefined;
    if (name == QLatin1String("dnsResolve"))
        return count == 1 ? QJSValue(joined(CPacScript::resolve(text(0)), isUsable, true, true)) : undefined;
    if (name == QLatin1String("myIpAddress"))
        return count == 0 ? QJSValue(joined(QNetworkInterface::allAddresses(), isUsableRemote, true, true))
                          : undefined;
    if (name == QLatin1String("dnsDomainLevels"))
        return count == 1 ? QJSValue(int(text(0).count(QLatin1Char('.')))) : undefined;
    if (name == QLatin1String("shExpMatch"))
        return count == 2 ? QJSValue(shellMatch(text(0), text(1))) : undefined;
    if (name == QLatin1String("weekdayRange"))
        return count >= 1 && count <= 3 ? weekdayRange(args) : undefined;
    if (name == QLatin1String("dateRange"))
        return count >= 1 && count <= 7 ? dateRange(args) : undefined;
    if (name == QLatin1String("timeRange"))
        return count >= 1 && count <= 7 ? timeRange(args) : undefined;
    if (name == QLatin1String("isResolvableEx"))
        return count == 1 ? QJSValue(!CPacScript::resolve(text(0)).isEmpty()) : undefined;
    if (name == QLatin1String("isInNetEx"))
        return count == 2 ? QJSValue(inSubnet(text(0), QHostAddress::parseSubnet(text(1)), false)) : undefined;
    if (name == QLatin1String("dnsResolveEx"))
        return count == 1 ? QJSValue(joined(CPacScript::resolve(text(0)), isUsable, false, false)) : undefined;
    if (name == QLatin1String("myIpAddressEx"))
        return count == 0 ? QJSValue(joined(QNetworkInterface::allAddresses(), isUsableRemote, false, false))
                          : undefined;
    if (name == QLatin1String("sortIpAddressList"))
        return count == 1 ? QJSValue(sortIpAddressList(text(0))) : undefined;
    if (name == QLatin1String("getClientVersion"))
        return count == 0 ? QJSValue(QStringLiteral("1.0")) : undefined;
    return undefined;
}

QDateTime CPacFunctions::now(const QJSValueList& args) const
{
    const QDateTime local = m_Clock();
    // The conversion can change the date as well as the hour: 23:30 at five hours behind UTC
    // becomes 04:30 of the next day, so weekday and date ranges shift too.
    if (!args.isEmpty() && args.last().toString().compare(QLatin1String("gmt"), Qt::CaseInsensitive) == 0)
        return local.toUTC();
    return local;
}

QJSValue CPacFunctions::weekdayRange(const QJSValueList& args) const
{
    const int first = indexIn(kWeekdays, args.at(0).toString());
    if (first < 0)
        return QJSValue(QJSValue::UndefinedValue);
    // A second argument that is no weekday, such as "GMT", gives -1 and leaves a range of one day:
    // ("MON", "GMT") becomes 1 to 1.
    int second = args.size() > 1 ? indexIn(kWeekdays, args.at(1).toString()) : -1;
    if (second < 0)
        second = first;
    const int today = now(args).date().dayOfWeek() % 7; // Sunday is 0
    return QJSValue(inRange(today, first, second));
}

QJSValue CPacFunctions::dateRange(const QJSValueList& args) const
{
    // Collects the leading days, months and years as positive numbers. The first argument that
    // yields none ends the list, so ("JAN", "MAR", "GMT") leaves 1 and 3, and each value keeps the
    // index of its argument.
    QList<int> values;
    for (const QJSValue& arg : args) {
        const int value = arg.isNumber() ? int(arg.toNumber()) : indexIn(kMonths, arg.toString()) + 1;
        if (value <= 0)
            break;
        values << value;
    }
    const QDate today = now(args).date();
    // Dates compared as one number each; no invalid calendar date can arise.
    const auto key = [](qint64 year, qint64 month, qint64 day) { return (year * 13 + month) * 32 + day; };
    // The factors 13 and 32 exceed the largest month and day, so keys sort like dates: 31 January
    // 2024 gives 842047 and 1 February 2024 gives 842049.
    const qint64 todayKey = key(today.year(), today.month(), today.day());
    // The number of values selects the form; a count without a case, such as 3 or 5, gives
    // undefined.
    switch (values.size()) {
    case 1:
        if (values[0] >= 1000)
            return QJSValue(today.year() == values[0]);
        // The value alone no longer tells a day from a month, so the argument's type decides: 5 is
        // a day, "MAY" a month.
        if (args.at(0).isNumber())
            return QJSValue(today.day() == values[0]);
        return QJSValue(today.month() == values[0]);
    case 2:
        if (values[0] >= 1000 && values[1] >= 1000)
            return QJSValue(inRange(today.year(), values[0], values[1]));
        if (args.at(0).isNumber() && args.at(1).isNumber())
            return QJSValue(inRange(today.day(), values[0], values[1]));
        return QJSValue(inRange(today.month(), values[0], values[1]));
    case 4:
        // Day and month pairs, placed in the current year. From 15 December to 10 January the
        // first key is the larger one, so the range wraps over the new year.
        if (values[1] < 13 && values[3] < 13)
            return QJSValue(inRange(todayKey, key(today.year(), values[1], values[0]),
                key(today.year(), values[3], values[2])));
        // Month and year pairs. Today's day goes into both bounds, so it cancels out and whole
        // months are compared.
        return QJSValue(inRange(todayKey, key(values[1], values[0], today.day()),
            key(values[3], values[2], today.day())));
    case 6:
        return QJSValue(inRange(todayKey, key(values[2], values[1], values[0]), key(values[5], values[4], values[3])));
    default:
        return QJSValue(QJSValue::UndefinedValue);
    }
}

QJSValue CPacFunctions::timeRange(const QJSValueList& args) const
{
    // Only leading numbers count, so a closing "GMT" drops out and does not affect which form is
    // chosen.
    QList<qint64> values;
    for (const QJSValue& arg : args) {
        if (!arg.isNumber())
            break;
        values << qint64(arg.toNumber());
    }
    const QTime time = now(args).time();
    const auto ms = [](qint64 h, qint64 m, qint64 s) { return ((h * 60 + m) * 60 + s) * 1000; };
    switch (values.size()) {
    case 1:
        return QJSValue(time.hour() == values[0]);
    case 2:
        // Whole hours are compared, so 9 to 17 holds until 17:59:59.
        return QJSValue(inRange(time.hour(), values[0], values[1]));
    case 4:
        // From 22:30 to 6:15 the bounds are 81000000 and 22500000 ms, so the range wraps over
        // midnight and 23:00 lies inside.
        return QJSValue(inRange(time.msecsSinceStartOfDay(), ms(values[0], values[1], 0), ms(values[2], values[3], 0)));
    case 6:
        return QJSValue(inRange(time.msecsSinceStartOfDay(), ms(values[0], values[1], values[2]),
            ms(values[3], values[4], values[5])));
    default:
        return QJSValue(QJSValue::UndefinedValue);
    }
}

// Puts IPv6 addresses before IPv4 ones, each group ascending. Parts that are no address are
// dropped, duplicates stay, and the rest keep the spelling they came with.
QString CPacFunctions::sortIpAddressList(const QString& list)
{
    QList<std::pair<std::array<quint8, 16>, QString>> v6;
    QList<std::pair<quint32, QString>> v4;
    for (const QString& part : list.split(QLatin1Char(';'))) {
        QHostAddress address;
        if (!address.setAddress(part))
            continue;
        if (isIPv4(address)) {
            v4.append({address.toIPv4Address(), part});
        } else {
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            // std::array compares byte by byte from the front, which for an address in network
            // order is its numeric order.
            std::array<quint8, 16> key{};
            std::copy(bytes.c, bytes.c + 16, key.begin());
            v6.append({key, part});
        }
    }
    std::stable_sort(v6.begin(), v6.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::stable_sort(v4.begin(), v4.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList out;
    for (const auto& entry : v6)
        out << entry.second;
    for (const auto& entry : v4)
        out << entry.second;
    return out.join(QLatin1Char(';'));
}

// Translates the pattern into a regular expression over the whole text, with case significant:
// "*.example.com" becomes .*\.example\.com between the anchors.
bool CPacFunctions::shellMatch(const QString& text, const QString& pattern)
{
    // Star, question mark and bracket sets; every other character stands for itself.
    QString regex;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            regex += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            regex += QLatin1Char('.');
        } else if (c == QLatin1Char('[')) {
            // The search skips one character, so a closing bracket right after the opening one
            // belongs to the set, as in "[]a]".
            const int end = pattern.indexOf(QLatin1Char(']'), i + 2);
            // Without a closing bracket the opening one stands for itself.
            if (end < 0) {
                regex += QLatin1String("\\[");
                continue;
            }
            QString set = pattern.mid(i + 1, end - i - 1);
            const bool negated = set.startsWith(QLatin1Char('!'));
            if (negated)
                set.remove(0, 1);
            // Backslashes are doubled first; the other order would double those added before an
            // opening bracket.
            set.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('['), QLatin1String("\\["));
            // Only an exclamation mark negates a set here, while the regular expression would read
            // a leading caret as negation.
            if (set.startsWith(QLatin1Char('^')))
                set.prepend(QLatin1Char('\\'));
            regex += QLatin1Char('[') + (negated ? QStringLiteral("^") : QString()) + set + QLatin1Char(']');
            // Continues behind the closing bracket, since the loop adds one.
            i = end;
        } else {
            regex += QRegularExpression::escape(QString(c));
        }
    }
    const QRegularExpression expression(QLatin1String("\\A(?:") + regex + QLatin1String(")\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    // A set that does not compile, such as "[z-a]", matches nothing.
    return expression.isValid() && expression.match(text).hasMatch();
}
