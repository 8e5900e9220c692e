#include "CLocalPathGuard.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "db/CDBFile.h"
#include "db/CDBFileFlag.h"

namespace {
// From this many entries of one folder on, the folder is read once instead
// of looking at each entry on its own: a listing asks for every entry, a
// refresh of a few rows should not read a large folder.
constexpr int kReadFolderAfter = 64;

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

// A name that a path keeps as it is: one that starts with a byte order mark
// would lose it.
bool keptAsIs(const QString& name)
{
    return name.at(0) != QChar(0xFEFF);
}
} // namespace

CLocalPathGuard::CLocalPathGuard(const CPath& spaceRoot)
    : m_Root(spaceRoot)
{ }

QString CLocalPathGuard::localPath(const CDBFile& file)
{
    if (m_Root.isEmpty() || (file.getFlags() & CDBFileFlag::InvalidPathName))
        return QString();
    Folder& folder = folderOf(file.getPath());
    if (!folder.safe)
        return QString();
    const QString name = file.getName();
    if (addsNothing(name))
        return folder.path.toString();
    if (!isPlainName(name))
        return QString();
    // A name with a leading byte order mark would lose it in a path and name
    // another entry: it has no local path.
    if (!keptAsIs(name))
        return QString();
    const QString text = folder.prefix + name;
    // Inside a folder that stays below the root, only the name itself can
    // still lead out: as a symbolic link, which is then followed in full.
    if (!isSymLink(folder, name, text))
        return text;
    return isBelowRoot(m_Root, text) ? text : QString();
}

bool CLocalPathGuard::isSymLink(Folder& folder, const QString& name, const QString& path)
{
    if (!folder.triedReading && ++folder.asked >= kReadFolderAfter) {
        folder.triedReading = true;
        listMaybeLinks(folder);
    }
    if (folder.missing || (folder.listed && !folder.maybeLinks.contains(QFile::encodeName(name))))
        return false;
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

void CLocalPathGuard::listMaybeLinks(Folder& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder.path.toString()).constData());
    if (!dir) {
        // Nothing can be in a folder that is not there; else the entries are
        // asked one by one, as before.
        folder.missing = errno == ENOENT || errno == ENOTDIR;
        return;
    }
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            folder.maybeLinks.insert(QByteArray(entry->d_name));
    ::closedir(dir);
    folder.listed = true;
}

CLocalPathGuard::Folder& CLocalPathGuard::folderOf(const QString& entryPath)
{
    auto found = m_Folders.find(entryPath);
    if (found != m_Folders.end())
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
    if (folder.safe)
        folder.prefix = folder.path.toString(true, false);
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
