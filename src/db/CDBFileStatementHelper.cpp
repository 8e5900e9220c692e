/*
 * Turns identifiers, folder paths and flag filters into the pieces of text that statements are put
 * together from, and computes the value bound to a path condition. Flag filters go through the
 * value lists of the flag classes, which are then merged into one. The condition and its bound
 * value come from two separate calls, which must be given the same subtree argument.
 */
#include "CDBFileStatementHelper.h"

#include <QSet>
#include <QStringList>

#include "db/CDBFileFlag.h"
#include "db/CDBGlobal.h"
#include "db/CDBVersionFlag.h"

namespace {
// The words keep the order of their first appearance, while the set only answers whether a word
// was seen: "1,3" and "3,5" give "1, 3, 5".
QString unionOfLists(const QList<QString>& lists)
{
    QStringList words;
    QSet<QString> seen;
    for (const QString& list : lists) {
        for (const QString& word : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString w = word.trimmed();
            if (!w.isEmpty() && !seen.contains(w)) {
                seen.insert(w);
                words << w;
            }
        }
    }
    return words.join(QStringLiteral(", "));
}
} // namespace

QString CDBFileStatementHelper::spaceCondition(const QList<quint32>& spaceIDs, const QString& alias)
{
    return alias + QStringLiteral("SpaceID ") + idTest(spaceIDs);
}

QString CDBFileStatementHelper::idTest(const QList<quint32>& ids)
{
    if (ids.size() == 1)
        return QStringLiteral("= ?");
    // An empty list ends up here too and gives "IN ()", which SQLite accepts as matching no row.
    return QStringLiteral("IN (%1)").arg(joinIds(ids, QStringLiteral(", ")));
}

QString CDBFileStatementHelper::joinIds(const QList<quint32>& ids, const QString& separator)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (quint32 id : ids)
        parts << QString::number(id);
    return parts.join(separator);
}

QString CDBFileStatementHelper::idListOrZero(const QList<quint32>& ids)
{
    if (ids.isEmpty())
        return QStringLiteral("0");
    return joinIds(ids, QStringLiteral(","));
}

QString CDBFileStatementHelper::folderText(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("/");
    if (path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString CDBFileStatementHelper::pathCondition(const QString& column, bool subtree)
{
    if (subtree)
        return CDBGlobal::makeMatchCondition(column, false, true);
    return column + QStringLiteral(" = ?");
}

QString CDBFileStatementHelper::pathBindValue(const QString& path, bool subtree)
{
    const QString folder = folderText(path);
    if (subtree)
        return CDBGlobal::makeMatchPattern(folder, CDBGlobal::BeginsWith, true, true);
    return folder;
}

bool CDBFileStatementHelper::isNumberList(const QString& list)
{
    for (const QChar c : list) {
        // isDigit() is also true for digits of other scripts, so the code has to be below 128 as
        // well.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(',') && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

QString CDBFileStatementHelper::fileFlagUnion(const QList<Filter>& filters)
{
    QList<QString> lists;
    for (const Filter& f : filters)
        lists << CDBFileFlag::getSqlValueList(f.first, f.second);
    return unionOfLists(lists);
}

QString CDBFileStatementHelper::versionFlagUnion(const QList<Filter>& filters)
{
    QList<QString> lists;
    for (const Filter& f : filters)
        lists << CDBVersionFlag::getSqlValueList(f.first, f.second);
    return unionOfLists(lists);
}

QString CDBFileStatementHelper::quoted(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("'%1'").arg(doubled);
}
