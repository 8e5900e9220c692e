#include "CLocalPathGuard.h"

#include <QFileInfo>

#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {
// A name that may stand between separators of a path inside the root.
bool isPlainName(const QString& name)
{
    return !CPath::isDotOrDotDot(name) && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

// Empty names and the root's "/" add nothing to a path.
bool addsNothing(const QString& name)
{
    return name.isEmpty() || name == QLatin1String("/");
}
} // namespace

CLocalPathGuard::CLocalPathGuard(const CPath& spaceRoot)
    : m_Root(spaceRoot)
{ }

QString CLocalPathGuard::localPath(const CDBFile& file)
{
    if (m_Root.isEmpty() || (file.getFlags() & CDBFileFlag::InvalidPathName))
        return QString();
    const Folder& folder = folderOf(file.getPath());
    if (!folder.safe)
        return QString();
    const QString name = file.getName();
    if (addsNothing(name))
        return folder.path.toString();
    if (!isPlainName(name))
        return QString();
    CPath path = folder.path;
    path.append(name);
    const QString text = path.toString();
    // Inside a folder that stays below the root, only the name itself can
    // still lead out: as a symbolic link, which is then followed in full.
    if (!QFileInfo(text).isSymLink())
        return text;
    return isBelowRoot(m_Root, text) ? text : QString();
}

const CLocalPathGuard::Folder& CLocalPathGuard::folderOf(const QString& entryPath)
{
    auto found = m_Folders.constFind(entryPath);
    if (found != m_Folders.constEnd())
        return found.value();
    Folder folder;
    folder.path = m_Root;
    folder.safe = true;
    for (const QString& name : CPath(entryPath).components(true)) {
        if (addsNothing(name))
            continue;
        if (!isPlainName(name)) {
            folder.safe = false;
            break;
        }
        folder.path.append(name);
    }
    folder.safe = folder.safe && isBelowRoot(m_Root, folder.path.toString());
    return m_Folders.insert(entryPath, folder).value();
}

bool CLocalPathGuard::isBelowRoot(const CPath& spaceRoot, const QString& localPath)
{
    if (spaceRoot.isEmpty() || localPath.isEmpty() || !CPath(localPath).startsWith(spaceRoot))
        return false;
    // A symbolic link on the way may lead out of the Space folder.
    const QString canonicalRoot = QFileInfo(spaceRoot.toString()).canonicalFilePath();
    const QFileInfo info(localPath);
    if (!info.exists() && !info.isSymLink())
        return true; // nothing there to follow yet
    const QString canonical = info.canonicalFilePath();
    return !canonicalRoot.isEmpty() && !canonical.isEmpty() && CPath(canonical).startsWith(CPath(canonicalRoot));
}
