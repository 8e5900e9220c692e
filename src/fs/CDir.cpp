/*
 * Puts path checks in front of QDir's operations and adds recursive removal and copying. Members
 * that take a path mostly start with usablePath, which also yields the absolute form. Removal
 * alternates between rmdir, removeRecursively and removeContent, asking about protected folders at
 * each level; copying checks source and target once, then copyFolderAt descends through open
 * descriptors. entryProcessed is called as entries are handled, so a subclass can show progress.
 * When the folder changes, updatePathInfo has to follow, so that the lock and info bases name the
 * same folder. The list of added protected paths is shared by the whole process under a mutex.
 */
#include "CDir.h"

#include <cerrno>
#include <cstring>

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include "CDirIterator.h"
#include "CDirListing.h"
#include "CFSHelper.h"
#include "CFile.h"
#include "CGlobal.h"
#include "CSettings.h"

namespace {

// Created on first use and never destroyed, so a call made while static objects are being torn
// down at exit still finds it.
QMutex& dirProtectedMutex()
{
    static QMutex* s_Mutex = new QMutex();
    return *s_Mutex;
}

// The reference is to the shared list itself: hold dirProtectedMutex() for as long as it is used.
QList<CPath>& dirProtectedPaths()
{
    static QList<CPath>* s_Paths = new QList<CPath>();
    return *s_Paths;
}

// The entry kinds that recursive operations walk.
constexpr QDir::Filters kDirWalkFilters = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// Whether path is the protected folder or one of the folders above it.
bool dirHoldsProtected(const CPath& path, const CPath& protectedPath, bool strictly)
{
    // An empty path on either side holds nothing, so an unset protected path does not block every
    // removal.
    if (path.isEmpty() || protectedPath.isEmpty())
        return false;
    if (path == protectedPath)
        return !strictly;
    // The protected path is tested for starting with the given one, not the reverse: this finds
    // folders above it and leaves what lies below it removable.
    return protectedPath.startsWith(path);
}

QList<CPath> dirAllProtectedPaths()
{
    QList<CPath> paths;
    // The order matters: removeEntries takes the first two places as "/" and the home folder. Add
    // further paths behind them.
    paths.append(CPath(QStringLiteral("/")));
    paths.append(CPath(QDir::cleanPath(QDir::homePath())));
    {
        // The lock covers only copying the list and is released before the settings are asked.
        QMutexLocker locker(&dirProtectedMutex());
        paths.append(dirProtectedPaths());
    }
    // The data path is read anew on each call, so a changed setting counts at once; before the
    // settings exist it is simply left out.
    if (settingsExists()) {
        const CPath dataPath = settings()->getDataPath();
        if (!dataPath.isEmpty())
            paths.append(dataPath);
    }
    return paths;
}

// The path as given and, when it resolves elsewhere through links, as resolved.
QList<CPath> dirPathForms(const CPath& path)
{
    QList<CPath> forms;
    forms.append(path);
    // Empty for a path that does not exist, in which case only the given form is returned. For a
    // link /tmp/l to /home the result holds both, so the link is judged by its destination too.
    const QString canonical = QFileInfo(path.toString()).canonicalFilePath();
    if (!canonical.isEmpty() && CPath(canonical) != path)
        forms.append(CPath(canonical));
    return forms;
}

// The path with every link resolved: the nearest existing folder above it
// canonical, the names below that as given.
CPath dirResolved(const CPath& path)
{
    // For /a/link/x/y, where link leads to /b and x does not exist yet, y and x are set aside,
    // /a/link resolves to /b, and the names are put back in reverse order: /b/x/y.
    CPath existing(path);
    QStringList missing;
    for (;;) {
        const QString canonical = QFileInfo(existing.toString()).canonicalFilePath();
        if (!canonical.isEmpty()) {
            CPath result(canonical);
            for (int i = missing.size() - 1; i >= 0; --i)
                result.append(missing.at(i));
            return result;
        }
        // Nothing on the way up could be resolved, so the path is returned as it came.
        if (!existing.hasParent())
            return path;
        missing.append(existing.lastComponent());
        existing = existing.parent();
    }
}

// The path of an entry found in a folder, refused when the name would name
// another entry.
bool dirEntryPath(const CPath& folder, const QString& name, const char* operation, CPath* path)
{
    return CFSHelper::checkEntryName(folder, name, operation, path);
}

// A listing without the entries that no path can name (see dirEntryPath);
// "." and ".." stay where the filters ask for them.
bool dirNamable(const CPath& folder, const QString& name, const char* operation)
{
    return name == QLatin1String(".") || name == QLatin1String("..")
        || CFSHelper::checkEntryName(folder, name, operation);
}

QStringList dirNamableNames(const CPath& folder, const QStringList& names, const char* operation)
{
    QStringList result;
    result.reserve(names.size());
    for (const QString& name : names) {
        if (dirNamable(folder, name, operation))
            result.append(name);
    }
    return result;
}

QList<CFileInfo> dirNamableEntries(const CPath& folder, const QFileInfoList& entries, const char* operation)
{
    QList<CFileInfo> result;
    result.reserve(entries.size());
    for (const QFileInfo& entry : entries) {
        if (dirNamable(folder, entry.fileName(), operation))
            result.append(CFileInfo(entry));
    }
    return result;
}

// Removal needs write and search rights on the folder; a folder inside a tree
// that is being removed may have lost them (a read-only folder).
void dirMakeRemovable(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return;
    // A folder with mode 0555 becomes 0755. Only the owner may change the mode, so others are left
    // alone, and since lstat has ruled out links, no link's target is altered. A failure is not
    // reported here; the removal that follows meets it.
    const mode_t wanted = S_IRUSR | S_IWUSR | S_IXUSR;
    if ((st.st_mode & wanted) != wanted && st.st_uid == ::geteuid())
        ::chmod(native.constData(), (st.st_mode & 07777) | wanted);
}

// An open folder, closed with its owner.
struct CDirFd
{
    // Takes the result of open() as it is, including -1; users test fd before relying on it.
    explicit CDirFd(int descriptor)
        : fd(descriptor)
    { }
    ~CDirFd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // A copy would close the same number twice, and the second close could hit a descriptor opened
    // since.
    CDirFd(const CDirFd&) = delete;
    CDirFd& operator=(const CDirFd&) = delete;
    int fd;
};

// Lists an open folder in one pass, folders first and each part by name, as
// the recursive operations take them. The kind comes from the listing; only
// where the volume does not give it is the entry asked, without following a
// link. False with errno set when the folder cannot be read.
bool dirWalkList(int folderFd, QList<CDirWalkEntry>& entries)
{
    // closedir also closes the descriptor it was given, so the listing works on a duplicate and
    // folderFd stays open for the openat calls that follow. Both share one read position, hence
    // the rewind: without it a second listing would begin where the first ended.
    const int listFd = ::dup(folderFd);
    if (listFd < 0)
        return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        // close may overwrite errno, which the caller needs to learn why fdopendir failed.
        const int error = errno;
        ::close(listFd);
        errno = error;
        return false;
    }
    ::rewinddir(dir);
    // readdir returns null both at the end and on an error; errno is what tells the two apart.
    errno = 0;
    while (const struct dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned char type = d->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile
            // Devices, pipes and sockets all become DT_FIFO here, which is enough because
            // everything but folder, link and file ends up as eOther below.
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : S_ISREG(st.st_mode) ? DT_REG : DT_FIFO;
        }
        CDirWalkEntry entry;
        entry.name = QByteArray(name);
        entry.kind = type == DT_DIR ? CDirWalkEntry::eFolder
            : type == DT_LNK        ? CDirWalkEntry::eLink
            : type == DT_REG        ? CDirWalkEntry::eFile
                                    : CDirWalkEntry::eOther;
        // Entries are added to whatever the list holds, and the sort below covers it all, so
        // callers pass an empty list.
        entries.append(entry);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return false;
    }
    // Names are compared as bytes, independent of the locale. A file "a" and a folder "b" come out
    // as b, a.
    std::sort(entries.begin(), entries.end(), [](const CDirWalkEntry& a, const CDirWalkEntry& b) {
        const bool aFolder = a.kind == CDirWalkEntry::eFolder;
        const bool bFolder = b.kind == CDirWalkEntry::eFolder;
        if (aFolder != bFolder)
            return aFolder;
        return a.name < b.name;
    });
    return true;
}

// The entries below an open folder; one folder is open per level.
int dirCountAt(int folderFd)
{
    QList<CDirWalkEntry> entries;
    // A folder that cannot be read counts as empty, so the number is an estimate for progress and
    // not a proof of what is there.
    if (!dirWalkList(folderFd, entries))
        return 0;
    // Folders count as entries themselves: two files and a subfolder with three files give 3 + 3 =
    // 6.
    int count = entries.size();
    for (const CDirWalkEntry& entry : entries) {
        if (entry.kind != CDirWalkEntry::eFolder)
            continue;
        // O_NOFOLLOW refuses an entry that was a folder when listed but has become a link since,
        // so the count stays inside the tree.
        CDirFd sub(::openat(folderFd, entry.name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub.fd >= 0)
            count += dirCountAt(sub.fd);
    }
    return count;
}

} // namespace

// The text passes through CPath before it reaches QDir, so all three bases start from the same
// form of the path.
CDir::CDir(const QString& path)
    : QDir(CPath(path).toString())
    , CFSLock(CPath(path))
    , CFSInfo(CPath(path))
{ }

CDir::CDir(const CPath& path)
    : QDir(path.toString())
    , CFSLock(path)
    , CFSInfo(path)
{ }

CDir::CDir(const CPath& path, const QString& nameFilter, SortFlags sort, Filters filters)
    : QDir(path.toString(), nameFilter, sort, filters)
    , CFSLock(path)
    , CFSInfo(path)
{ }

// Called whether or not a lock was taken, so a lock is not left behind when the object goes out of
// scope.
CDir::~CDir()
{
    unlock();
}

// Unlike cd(), this neither checks the path nor needs the folder to exist. An unusable path is
// refused later, when an operation calls usableFolder.
void CDir::setPath(const CPath& path)
{
    QDir::setPath(path.toString());
    updatePathInfo(CPath(absolutePath()));
}

bool CDir::cdUp()
{
    if (!usableFolder("CDir::cdUp"))
        return false;
    const bool ok = QDir::cdUp();
    // Runs after a failed step as well; QDir has then kept its folder, so the same path is set
    // again.
    updatePathInfo(CPath(absolutePath()));
    return ok;
}

// The lock and info bases do not learn of a change made in QDir. A method that moves this object
// to another folder has to call this, or they go on naming the previous one.
void CDir::updatePathInfo(const CPath& path)
{
    setLockFileName(path);
    setInfoFileName(path);
}

QStringList CDir::entryList(const QStringList& names, bool exactNames, Filters filters, SortFlags sort) const
{
    if (!usableFolder("CDir::entryList"))
        return {};
    const CPath folder(absolutePath());
    // Here names are QDir wildcards. With exactNames they are compared as plain text, so "*.txt"
    // matches only an entry really called that.
    if (!exactNames)
        return dirNamableNames(folder, QDir::entryList(names, filters, sort), "CDir::entryList");
    const Qt::CaseSensitivity cs = (filters & CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList result;
    // This listing still applies the folder's own name filters, so a name they exclude is not
    // found even when asked for exactly. The result keeps the order of the listing, not that of
    // names.
    const QStringList all = dirNamableNames(folder, QDir::entryList(filters, sort), "CDir::entryList");
    for (const QString& entry : all) {
        for (const QString& name : names) {
            if (entry.compare(name, cs) == 0) {
                result.append(entry);
                // Stops at the first match, so an entry appears once even when it fits two names,
                // such as "a" and "A" compared without case.
                break;
            }
        }
    }
    return result;
}

QStringList CDir::entryList(const QStringList& nameFilters, Filters filters, SortFlags sort) const
{
    if (!usableFolder("CDir::entryList"))
        return {};
    return dirNamableNames(CPath(absolutePath()), QDir::entryList(nameFilters, filters, sort), "CDir::entryList");
}

QStringList CDir::entryList(Filters filters, SortFlags sort) const
{
    if (!usableFolder("CDir::entryList"))
        return {};
    return dirNamableNames(CPath(absolutePath()), QDir::entryList(filters, sort), "CDir::entryList");
}

QList<CFileInfo> CDir::entryInfoList(const QStringList& names, bool exactNames, Filters filters, SortFlags sort) const
{
    if (!usableFolder("CDir::entryInfoList"))
        return {};
    const CPath folder(absolutePath());
    if (!exactNames)
        return dirNamableEntries(folder, QDir::entryInfoList(names, filters, sort), "CDir::entryInfoList");
    const Qt::CaseSensitivity cs = (filters & CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QList<CFileInfo> result;
    const QList<CFileInfo> all = dirNamableEntries(folder, QDir::entryInfoList(filters, sort), "CDir::entryInfoList");
    for (const CFileInfo& entry : all) {
        const QString entryName = entry.fileName();
        for (const QString& name : names) {
            if (entryName.compare(name, cs) == 0) {
                result.append(entry);
                break;
            }
        }
    }
    return result;
}

QList<CFileInfo> CDir::entryInfoList(const QStringList& nameFilters, Filters filters, SortFlags sort) const
{
    if (!usableFolder("CDir::entryInfoList"))
        return {};
    return dirNamableEntries(
        CPath(absolutePath()), QDir::entryInfoList(nameFilters, filters, sort), "CDir::entryInfoList");
}

QList<CFileInfo> CDir::entryInfoList(Filters filters, SortFlags sort) const
{
    if (!usableFolder("CDir::entryInfoList"))
        return {};
    // As QDir does: no filter or no sort order given means the folder's own.
    if (filters == NoFilter)
        filters = filter();
    // Both defaults have to be filled in before CDirListing is asked, since it decides by the
    // actual filters and order.
    if (sort == NoSort)
        sort = sorting();
    const QStringList patterns = nameFilters();
    const bool allNames = patterns.isEmpty() || patterns == QStringList(QStringLiteral("*"));
    QList<CFileInfo> entries;
    // The quicker listing is used only when no name pattern narrows the result. If it does not
    // handle the request or fails, QDir does the listing instead.
    if (allNames && CDirListing::handles(filters, sort) && CDirListing::list(CPath(absolutePath()), filters, sort, entries))
        return entries;
    return dirNamableEntries(CPath(absolutePath()), QDir::entryInfoList(filters, sort), "CDir::entryInfoList");
}

QList<CFileInfo> CDir::drives()
{
    return CFileInfo::fromList(QDir::drives());
}

bool CDir::mkdir(const CPath& path)
{
    if (!usablePath(path, "CDir::mkdir", nullptr))
        return false;
    // Cleared so that an errno left by some earlier call is not taken for the reason of this one.
    errno = 0;
    if (QDir::mkdir(path.toString()))
        return true;
    const QString error = lastErrorString(QStringLiteral("Cannot create the folder"));
    LOG_CRITICAL << "CDir::mkdir" << error << absoluteOf(path);
    return false;
}

// Creates the missing levels one after another: with /a present, /a/b/c makes b and then c. On
// failure the levels already made remain. errorText must not be null, since every failure writes
// to it; success leaves it alone.
bool CDir::makeFolderPath(const CPath& folder, QString* errorText)
{
    if (folder.isEmpty() || folder.isRelative()) {
        *errorText = QString::fromLocal8Bit(std::strerror(ENOENT));
        return false;
    }
    CPath partial(folder.rootToString());
    for (const QString& component : folder.components(true)) {
        partial.append(CPath(component));
        const QByteArray native = QFile::encodeName(partial.toString());
        struct stat st {};
        // stat follows links, so a link to a folder serves as a level of the path.
        if (::stat(native.constData(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            *errorText = QString::fromLocal8Bit(std::strerror(ENOTDIR));
            return false;
        }
        // EEXIST is accepted because another process may have created the level since the stat
        // above. The mode 0777 is reduced by the umask.
        if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST) {
            *errorText = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
    }
    return true;
}

bool CDir::mkpath(const CPath& path)
{
    if (!usablePath(path, "CDir::mkpath", nullptr))
        return false;
    errno = 0;
    if (QDir::mkpath(path.toString()))
        return true;
    const QString error = lastErrorString(QStringLiteral("Cannot create the folder"));
    LOG_CRITICAL << "CDir::mkpath" << error << absoluteOf(path);
    return false;
}

bool CDir::rmpath(const CPath& path)
{
    CPath absolute;
    if (!usablePath(path, "CDir::rmpath", &absolute))
        return false;
    if (isProtectedPath(absolute)) {
        LOG_CRITICAL << "CDir::rmpath"
                     << "refusing to remove a protected folder" << absolute;
        return false;
    }
    errno = 0;
    if (QDir::rmpath(path.toString()))
        return true;
    const QString error = lastErrorString(QStringLiteral("Cannot remove the folder"));
    LOG_CRITICAL << "CDir::rmpath" << error << absolute;
    return false;
}

bool CDir::rmdir(const CPath& path, bool recursive, bool ignoreErrors)
{
    CPath absolute;
    if (!usablePath(path, "CDir::rmdir", &absolute))
        return false;
    // Asked before any content is touched. As removeContent comes back here for each subfolder, a
    // protected folder deeper in the tree is tested as well.
    if (isProtectedPath(absolute)) {
        LOG_CRITICAL << "CDir::rmdir"
                     << "refusing to remove a protected folder" << absolute;
        return false;
    }
    // With ignoreErrors the work goes on after a failed clearing; if something was left inside,
    // the removal of the folder below fails and reports it.
    if (recursive && !removeRecursively(absolute, ignoreErrors) && !ignoreErrors)
        return false;
    entryProcessed(absolute.toString());
    const QByteArray native = QFile::encodeName(absolute.toString());
    struct stat st;
    // A folder that is already gone counts as removed, so repeating a removal succeeds.
    if (::lstat(native.constData(), &st) != 0 && errno == ENOENT)
        return true;
    errno = 0;
    if (QDir::rmdir(absolute.toString()))
        return true;
    const QString error = lastErrorString(QStringLiteral("Cannot remove the folder"));
    LOG_CRITICAL << "CDir::rmdir" << error << absolute;
    return false;
}

// Empties the folder but leaves it standing; rmdir takes it away afterwards. A folder that does
// not exist counts as emptied.
bool CDir::removeRecursively(const CPath& path, bool ignoreErrors)
{
    CPath absolute;
    if (!usablePath(path, "CDir::removeRecursively", &absolute))
        return false;
    if (isProtectedPath(absolute)) {
        LOG_CRITICAL << "CDir::removeRecursively"
                     << "refusing to remove a protected folder" << absolute;
        return false;
    }
    const QByteArray native = QFile::encodeName(absolute.toString());
    struct stat st;
    errno = 0;
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        const QString error = lastErrorString();
        LOG_CRITICAL << "CDir::removeRecursively" << error << absolute;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        // A file, or a link that the removal must not follow.
        LOG_CRITICAL << "CDir::removeRecursively" << qt_error_string(ENOTDIR) << absolute;
        return false;
    }
    return removeContent(absolute, ignoreErrors);
}

bool CDir::removeContent(const CPath& folder, bool ignoreErrors)
{
    // Has to come before the listing: without read and search rights the folder would look empty,
    // and without write rights nothing in it could be removed.
    dirMakeRemovable(folder.toString());
    // A fresh QDir is used because this object may carry name filters that would hide entries and
    // so leave them behind.
    const QFileInfoList entries = QDir(folder.toString()).entryInfoList(kDirWalkFilters, DirsFirst);
    for (const QFileInfo& entry : entries) {
        CPath entryPath;
        bool ok = dirEntryPath(folder, entry.fileName(), "CDir::removeRecursively", &entryPath);
        if (!ok) {
            lastErrorString();
        } else if (entry.isDir() && !entry.isSymLink()) {
            // isDir() is also true for a link to a folder. The test for links sends those to
            // CFile::remove below, so the link goes and the folder it points to keeps its content.
            ok = rmdir(entryPath, true, ignoreErrors);
        } else {
            entryProcessed(entryPath.toString());
            ok = CFile::remove(entryPath);
        }
        if (!ok && !ignoreErrors)
            return false;
    }
    // With ignoreErrors this is reached even when entries could not be removed, so true does not
    // mean the folder is empty.
    return true;
}

bool CDir::removeEntries(const QStringList& names, Filters filters)
{
    if (!usableFolder("CDir::removeEntries")) {
        lastErrorString();
        return false;
    }
    const CPath folder(absolutePath());
    // Emptying the data directory is allowed; emptying "/", the home folder or
    // anything that holds a protected folder is not.
    const QList<CPath> protectedPaths = dirAllProtectedPaths();
    // Both the given and the resolved form are tested. With the data path /srv/data, the strict
    // test lets /srv/data itself be emptied but refuses /srv, which holds it.
    for (const CPath& form : dirPathForms(folder)) {
        for (int i = 0; i < protectedPaths.size(); ++i) {
            const bool alwaysKept = i < 2; // "/" and the home folder come first
            if (dirHoldsProtected(form, protectedPaths.at(i), true) || (alwaysKept && form == protectedPaths.at(i))) {
                LOG_CRITICAL << "CDir::removeEntries"
                             << "refusing to empty a protected folder" << folder;
                return false;
            }
        }
    }
    dirMakeRemovable(folder.toString());
    // names are wildcards here, and an empty list matches every entry the filters admit. Without
    // NoDotAndDotDot the listing could include "..", and the removal would reach the folder above.
    const QFileInfoList entries = QDir(folder.toString()).entryInfoList(names, filters | NoDotAndDotDot, DirsFirst);
    for (const QFileInfo& entry : entries) {
        CPath entryPath;
        bool ok = dirEntryPath(folder, entry.fileName(), "CDir::removeEntries", &entryPath);
        if (!ok) {
            lastErrorString();
        } else if (entry.isDir() && !entry.isSymLink()) {
            ok = rmdir(entryPath, true, false);
        } else {
            entryProcessed(entryPath.toString());
            ok = CFile::remove(entryPath);
        }
        // The first failure ends the removal; what was removed before it stays removed.
        if (!ok)
            return false;
    }
    return true;
}

bool CDir::rename(const CPath& oldPath, const CPath& newPath)
{
    CPath from;
    CPath to;
    if (!usablePath(oldPath, "CDir::rename", &from) || !usablePath(newPath, "CDir::rename", &to))
        return false;
    entryProcessed(from.toString());
    // QFile resolves relative names against the process's current directory, so both paths are
    // made absolute against this folder first. QFile::rename does not replace an existing target.
    QFile file(from.toString());
    errno = 0;
    if (file.rename(to.toString()))
        return true;
    const QString error = lastErrorString(file.errorString());
    LOG_CRITICAL << "CDir::rename" << error << from << to;
    return false;
}

bool CDir::copyTo(const CPath& target, bool force)
{
    if (!usableFolder("CDir::copyTo")) {
        lastErrorString();
        return false;
    }
    return copyRecursively(CPath(absolutePath()), target, force);
}

bool CDir::copyRecursively(const CPath& source, const CPath& target, bool force)
{
    CPath from;
    CPath to;
    if (!usablePath(source, "CDir::copyRecursively", &from) || !usablePath(target, "CDir::copyRecursively", &to))
        return false;
    // The plain comparison catches a target inside the source by its text. The resolved one
    // catches links: from /a to /l/x, with /l leading to /a, resolves to /a/x. The target need not
    // exist, which is why dirResolved is used.
    if (to.startsWith(from) || dirResolved(to).startsWith(dirResolved(from))) {
        // The copy would walk into itself without end, also where a link
        // leads from the target back into the source.
        errno = EINVAL;
        const QString error = lastErrorString();
        LOG_CRITICAL << "CDir::copyRecursively" << error << from << to;
        return false;
    }
    const QByteArray targetNative = QFile::encodeName(to.toString());
    struct stat st;
    if (::lstat(targetNative.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        // An existing target that is a link (or no folder): what is written
        // into it would land wherever it points.
        errno = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
        const QString error = lastErrorString();
        LOG_CRITICAL << "CDir::copyRecursively" << error << to;
        return false;
    }
    CDir targetDir(to);
    // With force, missing levels are created and an existing target is filled; a failure of mkpath
    // shows when the target is opened below. Without force only the last level is made, so its
    // parent has to exist and the target must not.
    if (force)
        targetDir.mkpath(to);
    else if (!targetDir.mkdir(to))
        return false;
    // The walk goes on through open folders: each entry is named relative to
    // its folder, never followed through a link, and no path is looked up
    // from the root again for every entry.
    CDirFd sourceFd(::open(QFile::encodeName(from.toString()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The target is opened without following a link, which also covers one put there after the
    // lstat above. The source has no such flag, so a source given as a link to a folder is
    // followed.
    CDirFd targetFd(
        ::open(QFile::encodeName(to.toString()).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sourceFd.fd < 0 || targetFd.fd < 0) {
        const QString error = lastErrorString();
        LOG_CRITICAL << "CDir::copyRecursively" << error << from << to;
        return false;
    }
    return copyFolderAt(sourceFd.fd, from, targetFd.fd, to, force);
}

bool CDir::listAt(int folderFd, QList<CDirWalkEntry>& entries)
{
    entries.clear();
    return dirWalkList(folderFd, entries);
}

int CDir::countTree(const CPath& folder)
{
    // The folder itself is not counted, only what lies below it; one that cannot be opened gives
    // 0.
    CDirFd top(::open(QFile::encodeName(folder.toString()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return top.fd < 0 ? 0 : dirCountAt(top.fd);
}

// The descriptors do the work; from and to serve for name checks, progress and messages. Both
// descriptors stay owned by the caller, and each level of depth keeps two more open.
bool CDir::copyFolderAt(int sourceFd, const CPath& from, int targetFd, const CPath& to, bool force)
{
    QList<CDirWalkEntry> entries;
    if (!dirWalkList(sourceFd, entries)) {
        const QString error = lastErrorString();
        LOG_CRITICAL << "CDir::copyRecursively" << error << from;
        return false;
    }
    for (const CDirWalkEntry& entry : entries) {
        const QString name = QFile::decodeName(entry.name);
        CPath sourcePath;
        if (!dirEntryPath(from, name, "CDir::copyRecursively", &sourcePath)) {
            lastErrorString();
            if (!force)
                return false;
            continue;
        }
        // Called before the kind is looked at, so devices and pipes, which are not copied, still
        // count. countTree counts them too, which keeps progress in step with the total.
        entryProcessed(sourcePath.toString());
        // System calls get the name's original bytes, not the decoded text, so the entry addressed
        // is exactly the one listed.
        const char* native = entry.name.constData();
        bool ok = true;
        const char* operation = "CFile::copy";
        if (entry.kind == CDirWalkEntry::eLink) {
            // Links are copied as links, never followed out of the tree.
            operation = "CFile::link";
            QByteArray linkTarget(CPath::MaxPathBytes + 1, '\0');
            errno = 0;
            const ssize_t n = ::readlinkat(sourceFd, native, linkTarget.data(), size_t(linkTarget.size()));
            // readlinkat cuts a long target without an error. The buffer is one byte larger than
            // the longest path allowed, so a completely filled buffer means the text may be cut
            // and is refused as too long.
            if (n >= 0 && n < linkTarget.size()) {
                linkTarget.truncate(int(n));
                // symlinkat does not replace anything: an existing entry of that name is an error
                // even with force.
                ok = ::symlinkat(linkTarget.constData(), targetFd, native) == 0;
            } else {
                if (n >= 0)
                    errno = ENAMETOOLONG;
                ok = false;
            }
        } else if (entry.kind == CDirWalkEntry::eFolder) {
            operation = "CDir::copyRecursively";
            errno = 0;
            // With force an existing folder is merged into. New folders get 0777 less the umask;
            // the source folder's mode is not carried over.
            ok = ::mkdirat(targetFd, native, 0777) == 0 || (force && errno == EEXIST);
            if (ok) {
                CDirFd subSource(::openat(sourceFd, native, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                // An existing entry accepted through EEXIST may be a link or a file. O_NOFOLLOW
                // with O_DIRECTORY makes the open fail then, so nothing is written through it.
                CDirFd subTarget(::openat(targetFd, native, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                ok = subSource.fd >= 0 && subTarget.fd >= 0;
                if (ok) {
                    ok = copyFolderAt(subSource.fd, sourcePath, subTarget.fd, CPath(to).append(name), force);
                    if (!ok && !force)
                        return false;
                    // A failure further down has been logged there, so the report below is
                    // skipped.
                    continue;
                }
            }
        } else if (entry.kind == CDirWalkEntry::eFile) {
            ok = CFile::copyAt(sourceFd, targetFd, entry.name);
        } else {
            continue; // devices, pipes and sockets are not copied
        }
        if (!ok) {
            const QString error = lastErrorString();
            LOG_CRITICAL << operation << error << sourcePath << CPath(to).append(name);
            if (!force)
                return false;
        }
    }
    // With force, failed entries are logged and passed over, so true then does not prove a
    // complete copy.
    return true;
}

bool CDir::cd(const CPath& path)
{
    if (!usablePath(path, "CDir::cd", nullptr))
        return false;
    if (!QDir::cd(path.toString()))
        return false;
    // Only reached after a successful change; on failure the folder and the lock and info paths
    // stay as they were.
    updatePathInfo(CPath(absolutePath()));
    return true;
}

bool CDir::remove(const CPath& path)
{
    CPath absolute;
    if (!usablePath(path, "CDir::remove", &absolute))
        return false;
    entryProcessed(absolute.toString());
    errno = 0;
    if (QDir::remove(absolute.toString()))
        return true;
    const QString error = lastErrorString(QStringLiteral("Cannot remove the file"));
    LOG_CRITICAL << "CDir::remove" << error << absolute;
    return false;
}

bool CDir::exists() const
{
    return usableFolder("CDir::exists") && QDir::exists();
}

bool CDir::isReadable() const
{
    return usableFolder("CDir::isReadable") && QDir::isReadable();
}

QString CDir::canonicalPath() const
{
    if (!usableFolder("CDir::canonicalPath"))
        return QString();
    return QDir::canonicalPath();
}

// The folder's own listing, as QDir counts and indexes it.
uint CDir::count() const
{
    if (!usableFolder("CDir::count"))
        return 0;
    // Counts through entryList, so entries that cannot be named are left out and the number fits
    // the indexes of operator[].
    return uint(entryList(nameFilters(), filter(), sorting()).size());
}

bool CDir::isEmpty(Filters filters) const
{
    // Refused, the folder lists nothing, as entryList() does.
    if (!usableFolder("CDir::isEmpty"))
        return true;
    return QDir::isEmpty(filters);
}

QString CDir::operator[](int index) const
{
    if (!usableFolder("CDir::operator[]"))
        return QString();
    // An index out of range gives an empty string. Each call lists the folder again, so for a loop
    // take entryList once.
    return entryList(nameFilters(), filter(), sorting()).value(index);
}

bool CDir::setCurrent(const CPath& path)
{
    // Changes the current directory of the whole process and not this object's folder.
    if (!CFSHelper::checkPath(path, "CDir::setCurrent"))
        return false;
    return QDir::setCurrent(path.toString());
}

bool CDir::exists(const CPath& path) const
{
    // A relative path is looked up in this folder, so the folder has to pass the check too; an
    // absolute path needs only its own.
    if (!CFSHelper::checkPath(path, "CDir::exists") || (path.isRelative() && !usableFolder("CDir::exists")))
        return false;
    return QDir::exists(path.toString());
}

bool CDir::existsCS()
{
    if (!usableFolder("CDir::existsCS")) {
        lastErrorString();
        return false;
    }
    return CFileInfo(CPath(absolutePath()))
        .exists(Qt::CaseSensitive, Dirs | QDir::Hidden | QDir::System | NoDotAndDotDot);
}

bool CDir::existsCS(const QString& name)
{
    if (!usablePath(CPath(name), "CDir::existsCS", nullptr))
        return false;
    // filePath joins the name to this folder, so the lookup does not depend on the process's
    // current directory.
    return CFileInfo(CPath(filePath(name)))
        .exists(Qt::CaseSensitive, Files | Dirs | QDir::Hidden | QDir::System | NoDotAndDotDot);
}

bool CDir::hasEntries(Filters filters)
{
    if (!usableFolder("CDir::hasEntries")) {
        lastErrorString();
        return false;
    }
    // Searches subfolders too: asked for files, it also finds one two levels down. Without
    // NoDotAndDotDot, "." could count as an entry of an empty folder.
    CDirIterator it(CPath(absolutePath()), (filters | NoDotAndDotDot) & ~Filters(Drives), QDirIterator::Subdirectories);
    return it.hasNext();
}

// The path is kept as given and adding it twice has no further effect. The protection applies to
// every CDir in the process.
void CDir::addProtectedPath(const CPath& path)
{
    if (path.isEmpty())
        return;
    QMutexLocker locker(&dirProtectedMutex());
    if (!dirProtectedPaths().contains(path))
        dirProtectedPaths().append(path);
}

// True for a protected folder and for those above it: with /home/u protected, /home is refused as
// well, while /home/u/x may be removed.
bool CDir::isProtectedPath(const CPath& path)
{
    // What cannot be named safely cannot be shown to lie outside the protected folders.
    if (!CFSHelper::checkPath(path, "CDir::isProtectedPath"))
        return true;
    const QList<CPath> protectedPaths = dirAllProtectedPaths();
    for (const CPath& form : dirPathForms(path)) {
        for (const CPath& protectedPath : protectedPaths) {
            if (dirHoldsProtected(form, protectedPath, false))
                return true;
        }
    }
    return false;
}

// Does nothing here; a subclass overrides it to follow progress. Removal and renaming call it just
// before the entry itself is handled, so a call does not mean the step succeeded.
void CDir::entryProcessed(const QString& path)
{
    Q_UNUSED(path)
}

// Relative paths are taken from this object's folder, not from the process's current directory.
CPath CDir::absoluteOf(const CPath& path) const
{
    if (path.isRelative())
        return CPath(absoluteFilePath(path.toString()));
    return path;
}

bool CDir::usableFolder(const char* operation) const
{
    // The folder's own text keeps what its absolute form loses: QDir makes
    // "//SERVER/x" "/SERVER/x" and takes "C:/x" as relative.
    return CFSHelper::checkPath(CPath(path()), operation);
}

// The common gate for path arguments: on false the caller returns without acting, and absolute is
// left unwritten. Pass null when the absolute form is not needed. The folder itself is checked
// only for a relative path, which depends on it.
bool CDir::usablePath(const CPath& path, const char* operation, CPath* absolute)
{
    if (!CFSHelper::checkPath(path, operation) || (path.isRelative() && !usableFolder(operation))) {
        lastErrorString();
        return false;
    }
    if (absolute)
        *absolute = absoluteOf(path);
    return true;
}
