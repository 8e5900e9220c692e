/*
 * Decides whether the names, folder paths and texts of a record may enter the database, and passes
 * flag and permission corrections on to CFSDBOperations. Each check returns an empty string for
 * acceptable input and otherwise the first problem found, which callers put in their log line.
 * Checking a folder path splits it and runs the name check on each component, so both follow the
 * same rules.
 */
#include "snapshots/CSnapshotEntryRules.h"

#include "CGlobal.h"
#include "CPath.h"
#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"
#include "sync/CFSDBOperations.h"

namespace {

bool entryRuleIsDriveOrNetworkRoot(const QString& text)
{
    return CPath::hasDriveLetterPrefix(text) || CPath::isUNC(text) || text.startsWith(QLatin1String("\\\\"))
        || text.startsWith(QLatin1String("//"));
}

} // namespace

QString CSnapshotEntryRules::checkName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("empty name");
    // Lengths count QChar units and the limit itself is allowed: 255 units pass, 256 are refused.
    if (name.size() > MaxNameLength)
        return QStringLiteral("name longer than %1 characters").arg(MaxNameLength);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("name \"%1\" is not a single name").arg(name);
    if (name.contains(QChar(0)))
        return QStringLiteral("name holds a NUL character");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("name holds a path separator");
    if (entryRuleIsDriveOrNetworkRoot(name))
        return QStringLiteral("name is a drive or network root");
    return QString();
}

QString CSnapshotEntryRules::checkFolderPath(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("empty path");
    if (path.size() > MaxPathLength)
        return QStringLiteral("path longer than %1 characters").arg(MaxPathLength);
    if (path.contains(QChar(0)))
        return QStringLiteral("path holds a NUL character");
    // The second root test skips the first character, so that "/C:/x" is seen as "C:/x" and
    // refused although it starts with a slash.
    if (path.contains(QLatin1Char('\\')) || entryRuleIsDriveOrNetworkRoot(path)
        || entryRuleIsDriveOrNetworkRoot(path.mid(1)))
        return QStringLiteral("path names a drive or network root");
    // "/A/B/" or "A/B": single names between the slashes; "/" is the top.
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // "/A/B/" yields "A" and "B"; "/" yields no components and passes. "/A/../B" fails at "..", so
    // no path can climb out of its top folder.
    for (const QString& component : components) {
        const QString problem = checkName(component);
        if (!problem.isEmpty())
            return QStringLiteral("path component: %1").arg(problem);
    }
    return QString();
}

QString CSnapshotEntryRules::checkText(const QString& text, int maxLength, const char* what)
{
    if (text.size() > maxLength)
        return QStringLiteral("%1 longer than %2 characters").arg(QLatin1String(what)).arg(maxLength);
    if (text.contains(QChar(0)))
        return QStringLiteral("%1 holds a NUL character").arg(QLatin1String(what));
    return QString();
}

void CSnapshotEntryRules::updateInvalidPathFlags(CDBFile& entry)
{
    // Works on the entry in place; loadedFileFlags reads the changed flags back from it.
    CFSDBOperations::updateInvalidPathFlags(entry, CPath());
}

void CSnapshotEntryRules::checkAndCorrectPermissions(CDBFile& entry)
{
    CFSDBOperations::checkAndCorrectPermissions(entry);
}
