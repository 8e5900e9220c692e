#pragma once

#include <QString>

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
};
