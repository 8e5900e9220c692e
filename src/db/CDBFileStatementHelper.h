#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Small text builders shared by the statements of the facade: Space
// conditions, folder texts, literal lists and the checks that keep
// caller-given lists to plain numbers.
class CDBFileStatementHelper
{
public:
    using Filter = QPair<unsigned, unsigned>; // required bits, excluded bits

    // "SpaceID = ?" for one Space, "SpaceID IN (1, 2)" for several (nothing
    // to bind then), with the alias in front ("f." or empty).
    static QString spaceCondition(const QList<quint32>& spaceIDs, const QString& alias);
    // The test of a column against the identifiers: "= ?" for one (bound by
    // the caller), "IN (1, 2)" for several.
    static QString idTest(const QList<quint32>& ids);
    // The identifiers in decimal joined by the separator.
    static QString joinIds(const QList<quint32>& ids, const QString& separator);
    // "1,2,3" for an "IN (...)" list; "0" for no identifiers, which matches
    // no row (identifiers start at 1).
    static QString idListOrZero(const QList<quint32>& ids);
    // The folder text of a listing: "/" appended unless present; "" gives "/".
    static QString folderText(const QString& path);
    // The path condition on a column: exact ("<column> = ?") or the subtree
    // below the folder (GLOB on the escaped folder text followed by "*").
    static QString pathCondition(const QString& column, bool subtree);
    // The value bound for pathCondition.
    static QString pathBindValue(const QString& path, bool subtree);
    // True for a list of decimal numbers separated by commas and blanks
    // (the empty text too). Flag lists written into a statement must pass.
    static bool isNumberList(const QString& list);
    // Every valid word of any of the filters, each once, joined by ", ".
    static QString fileFlagUnion(const QList<Filter>& filters);
    static QString versionFlagUnion(const QList<Filter>& filters);
    // A text literal for a statement: every "'" doubled, in single quotes.
    static QString quoted(const QString& text);
    // Null values bound as empty ones.
    static QString nonNull(const QString& text) { return text.isNull() ? QStringLiteral("") : text; }
    static QByteArray nonNull(const QByteArray& bytes) { return bytes.isNull() ? QByteArray("") : bytes; }
};
