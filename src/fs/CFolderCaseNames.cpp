/*
 * Keeps the names of recently used folders in memory to answer whether a name is already taken in
 * another letter case. holdsOtherCase() compares the kept stamp with the folder's present one and
 * calls read() when they differ or nothing is kept; noteAdded() updates names and stamp after this
 * process adds an entry. The folder map has no lock of its own; only the counter shared by all
 * objects is atomic.
 */
#include "CFolderCaseNames.h"

#include <atomic>
#include <cerrno>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "CFSDescriptor.h"
#include "CGlobal.h"
#include "CLog.h"

namespace {

std::atomic<int> s_TotalReads {0};

} // namespace

int CFolderCaseNames::totalReads()
{
    return s_TotalReads.load();
}

void CFolderCaseNames::stampFromStat(const struct stat& st, Stamp* stamp)
{
    stamp->device = quint64(st.st_dev);
    stamp->inode = quint64(st.st_ino);
    // Whole nanoseconds keep changes within the same second apart: 2 s and 5 ns become 2000000005.
    stamp->changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    stamp->modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool CFolderCaseNames::stampOf(const QByteArray& folder, Stamp* stamp)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link put in the folder's place counts as no
    // folder, in line with O_NOFOLLOW in read().
    if (::lstat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    stampFromStat(st, stamp);
    return true;
}

bool CFolderCaseNames::read(const QString& folder, Folder* into)
{
    const QByteArray native = QFile::encodeName(folder);
    CFSDescriptor fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    // The stamp before the names: a change while they are read makes the
    // next look-up read them again.
    struct stat st;
    if (::fstat(fd.get(), &st) != 0)
        return false;
    Folder folderNames;
    stampFromStat(st, &folderNames.stamp);
    // The stream reads through its own descriptor; ours closes at the end.
    const int streamFd = ::dup(fd.get());
    // On success the stream owns streamFd and closedir() closes it; only after a failure must it
    // be closed by hand.
    DIR* dir = streamFd >= 0 ? ::fdopendir(streamFd) : nullptr;
    if (!dir) {
        const int error = errno;
        if (streamFd >= 0)
            ::close(streamFd);
        errno = error;
        return false;
    }
    // readdir() returns null both at the end and on an error, and only errno tells the two apart.
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        const QString decoded = QFile::decodeName(name);
        folderNames.names[decoded.toCaseFolded()].append(decoded);
    }
    // Saved before closedir() can overwrite it; holdsOtherCase() reads errno after a failed read.
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return false;
    }
    ++m_Reads;
    ++s_TotalReads;
    *into = std::move(folderNames);
    return true;
}

bool CFolderCaseNames::holdsOtherCase(const CPath& place, bool* ok)
{
    *ok = false;
    if (!place.hasParent())
        return false;
    const QString folder = place.parent().toString();
    const QString name = place.lastComponent();
    auto it = m_Folders.find(folder);
    if (it != m_Folders.end()) {
        Stamp now;
        if (!stampOf(QFile::encodeName(folder), &now) || !(now == it->stamp)) {
            m_Folders.erase(it);
            it = m_Folders.end();
        }
    }
    if (it == m_Folders.end()) {
        // The seventeenth folder empties the whole map instead of pushing out a single one;
        // dropped folders are simply read again when needed.
        if (m_Folders.size() >= kMaxFolders)
            m_Folders.clear();
        // Read into a local first, so that a failed read leaves no half-filled folder in the map.
        Folder read;
        if (!this->read(folder, &read)) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR) {
                *ok = true; // no folder, no entry in it
                return false;
            }
            LOG_WARNING << "CFolderCaseNames: the folder cannot be read" << folder << qt_error_string(error);
            return false;
        }
        it = m_Folders.insert(folder, std::move(read));
    }
    *ok = true;
    const auto names = it->names.constFind(name.toCaseFolded());
    if (names == it->names.constEnd())
        return false;
    // With "Readme" in the folder, asking for "README" gives true and asking for "Readme" gives
    // false, unless a second spelling is there too.
    for (const QString& other : *names) {
        if (other != name)
            return true;
    }
    return false;
}

void CFolderCaseNames::noteAdded(const CPath& place)
{
    if (!place.hasParent())
        return;
    const QString folder = place.parent().toString();
    auto it = m_Folders.find(folder);
    if (it == m_Folders.end())
        return;
    Stamp now;
    // Only the identity is compared: adding the entry has itself moved the folder's times, so a
    // comparison of full stamps would throw the names away after each addition.
    if (!stampOf(QFile::encodeName(folder), &now) || now.inode != it->stamp.inode || now.device != it->stamp.device) {
        m_Folders.erase(it);
        return;
    }
    const QString name = place.lastComponent();
    QStringList& same = it->names[name.toCaseFolded()];
    if (!same.contains(name))
        same.append(name);
    it->stamp = now;
}
