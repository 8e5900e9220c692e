#pragma once

// Small text operations shared across the system; none keeps state.

#include <QByteArray>
#include <QList>
#include <QString>

class CUtil
{
public:
    // Splitting at the first or last occurrence of a separator (of any length).
    static QString leftOfFirst(
        const QString& text, const QString& separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString rightOfFirst(
        const QString& text, const QString& separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString leftOfLast(
        const QString& text, const QString& separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString rightOfLast(
        const QString& text, const QString& separator, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    static QString chopSuffix(const QString& text, const QString& suffix, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // Drops whatever follows the closing root tag of a registration-server reply.
    static void cutAfterRootTag(QString& text);
    // "7,3,12" for an "IN (%1)" clause; "0" for no ids, which matches no row.
    static QString joinIds(const QList<int>& ids);
    // Empty on failure (logged).
    static QByteArray fromBase64(const QString& text);
    static void chopTrailingSlashes(QString& text);
    static void ensureTrailingSlash(QString& text);
};
