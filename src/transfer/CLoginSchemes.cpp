/*
 * Sorts a server's login challenges into Basic alone or anything else, and keeps the latest
 * verdict in one table for the process. A caller builds the origin text first, stores a verdict
 * with note() and reads it back with schemeOf(). Every access to the table holds the same mutex.
 */
#include "transfer/CLoginSchemes.h"

#include <QHash>
#include <mutex>

namespace {

std::mutex& schemesMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QByteArray, CLoginSchemes::EScheme>& schemesSeen()
{
    // The reference outlives the call, so the caller must hold schemesMutex() for as long as it
    // uses the table.
    static QHash<QByteArray, CLoginSchemes::EScheme> seen;
    return seen;
}

QByteArray schemesKey(const QString& origin, const QByteArray& owner)
{
    return origin.toUtf8() + '\n' + owner;
}

// Splits a challenge list at the commas outside quoted strings.
QList<QByteArray> challengeParts(const QByteArray& value)
{
    QList<QByteArray> parts;
    QByteArray part;
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
        const char c = value.at(i);
        // An escaped character is copied whole, so \" inside a quoted realm does not end the
        // quotes.
        if (c == '\\' && quoted && i + 1 < value.size()) {
            part += c;
            part += value.at(++i);
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        if (c == ',' && !quoted) {
            parts << part.trimmed();
            part.clear();
            continue;
        }
        part += c;
    }
    parts << part.trimmed();
    return parts;
}

} // namespace

// Basic realm="a, b", charset="UTF-8" gives two parts; the second starts with name=value and is
// skipped, so the result is eBasic. Adding Digest realm="c" makes it eOther.
CLoginSchemes::EScheme CLoginSchemes::fromChallenge(const QList<QByteArray>& values)
{
    bool basic = false;
    for (const QByteArray& value : values) {
        for (const QByteArray& part : challengeParts(value)) {
            if (part.isEmpty())
                continue;
            // A part is a new challenge when its first word is a scheme, not
            // a parameter of the one before (name=value).
            const int space = part.indexOf(' ');
            const QByteArray word = space < 0 ? part : part.left(space);
            if (word.contains('='))
                continue;
            if (word.toLower() != "basic")
                return eOther;
            basic = true;
        }
    }
    return basic ? eBasic : eOther;
}

QString CLoginSchemes::origin(const QString& scheme, const QString& host, int port)
{
    return scheme.toLower() + QStringLiteral("://") + host.toLower() + QLatin1Char(':') + QString::number(port);
}

CLoginSchemes::EScheme CLoginSchemes::schemeOf(const QString& origin, const QByteArray& owner)
{
    std::lock_guard<std::mutex> lock(schemesMutex());
    // An absent key reads as eUnknown and adds no entry.
    return schemesSeen().value(schemesKey(origin, owner), eUnknown);
}

void CLoginSchemes::note(const QString& origin, const QByteArray& owner, EScheme scheme)
{
    std::lock_guard<std::mutex> lock(schemesMutex());
    schemesSeen().insert(schemesKey(origin, owner), scheme);
}

void CLoginSchemes::clear()
{
    std::lock_guard<std::mutex> lock(schemesMutex());
    schemesSeen().clear();
}
