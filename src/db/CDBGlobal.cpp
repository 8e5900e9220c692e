/*
 * Logs SQL errors and builds pattern conditions for LIKE and GLOB. makeMatchPattern() does the
 * escaping for both uses: its result is either bound to the parameter of makeMatchCondition() or
 * written into the statement by makeInlineMatchCondition(). The glob argument must agree between
 * pattern and condition, since the two operators have different wildcards and escapes.
 * caseVariantRanges() stands apart and computes bounds for searching a case-sensitive column
 * without regard to ASCII case.
 */
#include "CDBGlobal.h"

#include <QSqlError>

#include "CGlobal.h"

bool CDBGlobal::checkSqlError(const QSqlError& error)
{
    if (!error.isValid() || error.type() == QSqlError::NoError)
        return true;
    LOG_CRITICAL << qPrintable(errorTypeName(error) +
                               QStringLiteral(": [%1] %2").arg(error.nativeErrorCode(), error.text()));
    return false;
}

QString CDBGlobal::errorTypeName(const QSqlError& error)
{
    switch (error.type()) {
    case QSqlError::ConnectionError: return QStringLiteral("ConnectionError");
    case QSqlError::StatementError: return QStringLiteral("StatementError");
    case QSqlError::TransactionError: return QStringLiteral("TransactionError");
    default: return QStringLiteral("UnknownError");
    }
}

// Example: "50%" with Contains gives "%50^%%" for LIKE and "*50%*" for GLOB, where "%" is an
// ordinary character.
QString CDBGlobal::makeMatchPattern(const QString& text, int matchType, bool bound, bool glob)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    if (glob) {
        for (const QChar c : text) {
            switch (c.unicode()) {
            // A bound value is not parsed as SQL, so doubling the quote there would search for two
            // quotes.
            case '\'': escaped += bound ? QStringLiteral("'") : QStringLiteral("''"); break;
            // GLOB has no escape character; a set of one character in brackets matches just that
            // character.
            case '*': escaped += QStringLiteral("[*]"); break;
            case '?': escaped += QStringLiteral("[?]"); break;
            case '[': escaped += QStringLiteral("[[]"); break;
            case ']': escaped += QStringLiteral("[]]"); break;
            default: escaped += c; break;
            }
        }
    } else {
        // The escape character is doubled first, so no '^' of the text can
        // escape a wildcard added below.
        for (const QChar c : text) {
            switch (c.unicode()) {
            case '^': escaped += QStringLiteral("^^"); break;
            case '\'': escaped += bound ? QStringLiteral("'") : QStringLiteral("''"); break;
            case '%': escaped += QStringLiteral("^%"); break;
            case '_': escaped += QStringLiteral("^_"); break;
            default: escaped += c; break;
            }
        }
    }
    const QString any = glob ? QStringLiteral("*") : QStringLiteral("%");
    switch (matchType) {
    case Exact: return escaped;
    case BeginsWith: return escaped + any;
    case EndsWith: return any + escaped;
    case Contains: return any + escaped + any;
    default: KX_ASSERT(false); return escaped;
    }
}

QString CDBGlobal::makeMatchCondition(const QString& column, bool negated, bool glob)
{
    if (glob)
        return QStringLiteral(" %1 %2 ? ").arg(column, negated ? QStringLiteral("NOT GLOB") : QStringLiteral("GLOB"));
    // The pattern is an expression, not a bare parameter: SQLite prepares a
    // statement again at each new value of a bare LIKE parameter, for an
    // index range it could only take on a NOCASE column, and no index here
    // has one. GLOB keeps its parameter, whose prefix does use the indexes.
    return QStringLiteral(" %1 %2 (? || '') ESCAPE '^' ")
        .arg(column, negated ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"));
}

QString CDBGlobal::makeInlineMatchCondition(const QString& column, const QString& text, int matchType, bool negated,
                                            bool glob)
{
    // The pattern ends up between single quotes in the statement, so bound is false and its quotes
    // are doubled.
    const QString pattern = makeMatchPattern(text, matchType, false, glob);
    if (glob)
        return QStringLiteral(" %1 %2 '%3' ")
            .arg(column, negated ? QStringLiteral("NOT GLOB") : QStringLiteral("GLOB"), pattern);
    // The arg() that takes several texts replaces the markers in one pass, so a "%1" within the
    // pattern is left as it is.
    return QStringLiteral(" %1 %2 '%3' ESCAPE '^' ")
        .arg(column, negated ? QStringLiteral("NOT LIKE") : QStringLiteral("LIKE"), pattern);
}

namespace {
bool isAsciiLetter(ushort c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
QChar asciiUpper(QChar c)
{
    // Clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41).
    return isAsciiLetter(c.unicode()) ? QChar(ushort(c.unicode() & ~0x20u)) : c;
}
QChar asciiLower(QChar c)
{
    return isAsciiLetter(c.unicode()) ? QChar(ushort(c.unicode() | 0x20u)) : c;
}
} // namespace

// Each split letter doubles the number of ranges. "a1bc" with one split letter gives "A1BC" to
// "A1bc" and "a1BC" to "a1bc"; with two it gives four ranges, the first from "A1BC" to "A1Bc".
QVector<QPair<QString, QString>> CDBGlobal::caseVariantRanges(const QString& text, int splitLetters)
{
    if (!QStringView(text).isValidUtf16())
        return {};
    QVector<QString> prefixes{QString()};
    int position = 0;
    for (int split = 0; position < text.size() && split < splitLetters; ++position) {
        const QChar c = text.at(position);
        // Other characters extend every prefix and do not count as a split.
        if (!isAsciiLetter(c.unicode())) {
            for (QString& prefix : prefixes)
                prefix += c;
            continue;
        }
        QVector<QString> both;
        both.reserve(prefixes.size() * 2);
        for (const QString& prefix : qAsConst(prefixes))
            both << prefix + asciiUpper(c) << prefix + asciiLower(c);
        prefixes = both;
        ++split;
    }
    // Upper-case ASCII letters sort before lower-case ones, so the upper-case text is the low end
    // of a range.
    QString upper, lower;
    for (int i = position; i < text.size(); ++i) {
        upper += asciiUpper(text.at(i));
        lower += asciiLower(text.at(i));
    }
    QVector<QPair<QString, QString>> ranges;
    ranges.reserve(prefixes.size());
    for (const QString& prefix : qAsConst(prefixes))
        ranges.append({prefix + upper, prefix + lower});
    return ranges;
}
