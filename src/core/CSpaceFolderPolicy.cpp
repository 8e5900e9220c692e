#include "CSpaceFolderPolicy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/CPathValidator.h"

namespace {
// Whether the folder is the other one or one of its parents.
bool folderIsOrHolds(const CPath& folder, const CPath& other)
{
    const QString a = folder.toString(true, false);
    const QString b = other.toString(true, false);
    return b.startsWith(a, Qt::CaseInsensitive);
}

// The system's own folders: never a place for a Space, whoever may write there.
const char* const kSystemFolders[] = {"/etc", "/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                                      "/boot", "/dev", "/proc", "/sys", "/run", "/var", "/opt", "/srv", "/snap"};
// Where removable media are mounted.
const char* const kMediaFolders[] = {"/media", "/run/media", "/mnt"};

bool pathWithin(const QString& path, const QString& root)
{
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
} // namespace

bool CSpaceFolderPolicy::isUserPlace(const QString& path)
{
    // Links are followed, so a link in the home folder to a system folder
    // does not count as home; the nearest folder that exists decides.
    QString probe = QDir::cleanPath(path);
    while (!QFileInfo::exists(probe) && probe != QLatin1String("/"))
        probe = QFileInfo(probe).path();
    const QString canonical = QFileInfo(probe).canonicalFilePath();
    if (canonical.isEmpty() || canonical == QLatin1String("/"))
        return false;
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    if (!home.isEmpty() && home != QLatin1String("/") && pathWithin(canonical, home))
        return true;
    for (const char* media : kMediaFolders) {
        if (pathWithin(canonical, QLatin1String(media)) && canonical != QLatin1String(media))
            return true;
    }
    for (const char* system : kSystemFolders) {
        if (pathWithin(canonical, QLatin1String(system)))
            return false;
    }
    struct stat info {};
    return ::stat(QFile::encodeName(canonical).constData(), &info) == 0 && info.st_uid == ::geteuid();
}

QString CSpaceFolderPolicy::refusal(const CPath& parent, const QString& name)
{
    if (parent.isEmpty())
        return QString(); // the Spaces folder of the settings
    if (parent.isRelative() || parent.isRoot())
        return tr("The folder cannot hold a Space.");
    CPath folder = parent;
    folder.append(name);
    const CPath home(QDir::homePath());
    if (folder.isRoot() || folderIsOrHolds(folder, home))
        return tr("The folder cannot hold a Space.");
    if (!isUserPlace(folder.toString(true, false)))
        return tr("A Space folder can only be made in your home folder, on removable media or in a folder of your own, never in a system folder.");
    CPathValidator validator(parent, name);
    if (!validator.checkSpaceName() || !validator.checkReservedFolders(CPathValidator::eAllRelations, {}))
        return validator.getErrorMessage();
    return QString();
}

QString CSpaceFolderPolicy::nameRefusal(const QString& name)
{
    CPathValidator validator(CPath(), name);
    if (!validator.checkSpaceName())
        return validator.getErrorMessage();
    return QString();
}
