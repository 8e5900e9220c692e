#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class QSqlError;

// Free functions of the database layer: the one place where an SQL error is
// turned into a log line, and the builders of LIKE and GLOB conditions that
// match user or path text literally.
class CDBGlobal
{
public:
    enum MatchType { Exact = 0, BeginsWith = 1, EndsWith = 2, Contains = 3 };

    // True when the error object holds no error; otherwise logs it (critical)
    // as "<type name>: [<number>] <text>" and returns false.
    static bool checkSqlError(const QSqlError& error);
    // The type name that checkSqlError puts in front of the error.
    static QString errorTypeName(const QSqlError& error);

    // The escaped pattern of a text. bound: the pattern is bound as a
    // parameter (no quote doubling); glob: a case-sensitive GLOB pattern,
    // else a LIKE pattern with the escape character '^'.
    static QString makeMatchPattern(const QString& text, int matchType, bool bound, bool glob);
    // " <column> LIKE (? || '') ESCAPE '^' " or " <column> GLOB ? " (or the
    // negations).
    static QString makeMatchCondition(const QString& column, bool negated, bool glob);
    // The same with the escaped pattern written into the statement.
    static QString makeInlineMatchCondition(const QString& column, const QString& text, int matchType, bool negated,
                                            bool glob);

    // Ranges (lowest, highest; both inclusive) of a case-sensitive column
    // that hold every value the case-insensitive LIKE of the text matches
    // exactly: LIKE folds ASCII letters only, so each such value lies between
    // the text with its letters upper-case and with them lower-case. The
    // first splitLetters letters are taken both ways, one range each, so a
    // range holds only values that begin with those letters. Empty when the
    // text is not valid UTF-16 (SQLite's conversions could then move a
    // stored value out of its range).
    static QVector<QPair<QString, QString>> caseVariantRanges(const QString& text, int splitLetters);
};
