/*
 * Reads a folder with readdir and stats its entries relative to the open folder descriptor. A
 * caller asks handles first, because list does not itself check that it covers the filters and the
 * sort order. list gathers the admitted entries in a vector, sorts them and turns them into
 * CFileInfo values; listFacts has fixed rules, keeps readdir's order and takes its facts from
 * CFSHelper. Both clear the result list first and drop names that do not survive decoding and
 * encoding.
 */
#include "CDirListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <QFile>

#include "CFSHelper.h"
#include "CGlobal.h"

namespace {

constexpr QDir::Filters kHandledFilters = QDir::Dirs | QDir::AllDirs | QDir::Files | QDir::Drives | QDir::Hidden | QDir::System
    | QDir::NoSymLinks | QDir::NoDotAndDotDot | QDir::CaseSensitive;
constexpr QDir::SortFlags kHandledSortFlags = QDir::IgnoreCase | QDir::DirsFirst | QDir::DirsLast | QDir::Reversed;

// tv_nsec counts forward from tv_sec even before 1970, so -1 s and 500000000 ns give -1000 + 500 =
// -500 ms.
qint64 modifiedMs(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// The entry as QFileInfo sees it: a link reports its target's size, time and
// kind, and a dangling link does not exist.
bool statEntry(int folderFd, const char* name, CFileInfo::StatData& data)
{
    struct stat st;
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    data.isSymLink = S_ISLNK(st.st_mode);
    // The second call follows the link. When it fails the entry is still reported, as a link
    // without a target, so that admitted can decide on it.
    if (data.isSymLink && ::fstatat(folderFd, name, &st, 0) != 0)
        return true;
    data.exists = true;
    data.isDir = S_ISDIR(st.st_mode);
    data.isFile = S_ISREG(st.st_mode);
    data.size = data.isDir ? 0 : qint64(st.st_size);
    data.modifiedMs = modifiedMs(st);
    return true;
}

// The same decisions as QDir makes for these filters on Linux.
bool admitted(const QString& name, const CFileInfo::StatData& data, QDir::Filters filters)
{
    // Pipes, sockets and devices count as system entries here, and so does a link whose target is
    // missing.
    const bool isSystem = !(data.isFile || data.isDir || data.isSymLink) || (data.isSymLink && !data.exists);
    if (!(filters & QDir::System) && isSystem)
        return false;
    if (!(filters & (QDir::Dirs | QDir::AllDirs)) && data.isDir)
        return false;
    if (!(filters & QDir::Files) && data.isFile)
        return false;
    // A dangling link is a system entry, kept for System even without links.
    if ((filters & QDir::NoSymLinks) && data.isSymLink && (!(filters & QDir::System) || data.exists))
        return false;
    if (!(filters & QDir::Hidden) && name.startsWith(QLatin1Char('.')))
        return false;
    return true;
}

struct ListedEntry {
    QString name;
    QString key;
    CFileInfo::StatData stat;
};

void sortEntries(std::vector<ListedEntry>& entries, QDir::SortFlags sort)
{
    if ((sort & QDir::SortByMask) == QDir::Unsorted)
        return;
    const bool ignoreCase = sort & QDir::IgnoreCase;
    for (ListedEntry& entry : entries)
        entry.key = ignoreCase ? entry.name.toLower() : entry.name;
    const int dirOrder = (sort & QDir::DirsFirst) ? -1 : (sort & QDir::DirsLast) ? 1 : 0;
    const bool reversed = sort & QDir::Reversed;
    std::sort(entries.begin(), entries.end(), [&](const ListedEntry& a, const ListedEntry& b) {
        // Grouping comes before Reversed and is not turned by it: with DirsFirst, folders stay on
        // top while the names in each group run from z to a.
        if (dirOrder != 0 && a.stat.isDir != b.stat.isDir)
            return dirOrder < 0 ? a.stat.isDir : b.stat.isDir;
        int r = a.key.compare(b.key);
        // Names equal but for case, such as "A" and "a", share a key under IgnoreCase; the real
        // name then settles their order, so the result does not depend on readdir's.
        if (r == 0)
            r = a.name.compare(b.name);
        return reversed ? r > 0 : r < 0;
    });
}

} // namespace

bool CDirListing::handles(QDir::Filters filters, QDir::SortFlags sort)
{
    if (filters == QDir::NoFilter || (filters & ~kHandledFilters))
        return false;
    // NoDotAndDotDot is two flags in one, so the test compares against both; NoDot alone is not
    // enough, since list leaves out both names.
    if ((filters & QDir::NoDotAndDotDot) != QDir::NoDotAndDotDot)
        return false;
    // Name is the zero value of the sort field, so flags without a sort key mean by name; Time and
    // Size are turned down.
    const QDir::SortFlags by = sort & QDir::SortByMask;
    if (by != QDir::Name && by != QDir::Unsorted)
        return false;
    return !(sort & ~(QDir::SortByMask | kHandledSortFlags));
}

bool CDirListing::list(const CPath& folder, QDir::Filters filters, QDir::SortFlags sort, QList<CFileInfo>& entries)
{
    entries.clear();
    const QString folderText = folder.toString();
    const QByteArray native = QFile::encodeName(folderText);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // On success the stream owns fd, and closedir closes it; only when fdopendir fails must it be
    // closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    const CPath folderPath(folderText);
    std::vector<ListedEntry> listed;
    while (const struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        ListedEntry item;
        if (!statEntry(fd, name, item.stat))
            continue; // gone since readdir named it
        item.name = QFile::decodeName(name);
        // A name that is not valid text in the file-name encoding would come
        // back as another name: it cannot be synchronised, so it is skipped.
        if (QFile::encodeName(item.name) != QByteArray(name)) {
            LOG_WARNING << "CDirListing::list" << "skipped a name that is not valid UTF-8 in" << folderText
                        << QByteArray(name).toHex();
            continue;
        }
        // An entry that no path can name would turn into another entry's path.
        if (admitted(item.name, item.stat, filters)
            && CFSHelper::checkEntryName(folderPath, item.name, "CDirListing::list"))
            listed.push_back(std::move(item));
    }
    ::closedir(dir);

    sortEntries(listed, sort);
    // The root already ends in a slash: "/" gives "/etc", while "/home" becomes "/home/" and gives
    // "/home/x".
    const QString prefix = folderText.endsWith(QLatin1Char('/')) ? folderText : folderText + QLatin1Char('/');
    entries.reserve(int(listed.size()));
    for (const ListedEntry& item : listed)
        entries.append(CFileInfo(prefix + item.name, item.stat));
    return true;
}

bool CDirListing::listFacts(const CPath& folder, QList<FactEntry>& entries)
{
    entries.clear();
    const QString folderText = folder.toString();
    const QByteArray native = QFile::encodeName(folderText);
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    const CPath folderPath(folderText);
    const QByteArray prefix = native.endsWith('/') ? native : native + '/';
    while (const struct dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        // d_type spares the statx call for links, pipes and the like. Some file systems report
        // DT_UNKNOWN, so those entries go on and are decided by the type read below.
        if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_DIR && entry->d_type != DT_REG)
            continue;
        FactEntry item;
        item.name = QFile::decodeName(name);
        if (QFile::encodeName(item.name) != QByteArray(name)) {
            LOG_WARNING << "CDirListing::listFacts" << "skipped a name that is not valid UTF-8 in" << folderText
                        << QByteArray(name).toHex();
            continue;
        }
        if (!CFSHelper::checkEntryName(folderPath, item.name, "CDirListing::listFacts"))
            continue;
        unsigned int type = 0;
        // statx works from fd and the bare name, but extended attributes are read by path, so the
        // full native path goes along.
        if (!CFSHelper::readEntryFactsAt(fd, name, prefix + name, item.facts, &type))
            continue; // gone since readdir named it
        if (type != S_IFDIR && type != S_IFREG)
            continue;
        entries.append(item);
    }
    ::closedir(dir);
    return true;
}
