/*
 * Pins the folder that holds an entry to an open descriptor, then does file work through that
 * descriptor and the entry's bare name. The constructor checks that the entry lies below the root,
 * opens the folders between them without following links and leaves the result in m_Fd, m_Leaf and
 * m_State. The member operations need m_Fd and give up at once when it is negative. The static
 * rename and copy functions take such objects as targets, while an outside source is a plain path.
 * System calls report through errno, which is saved wherever a close or clean-up call could
 * overwrite it.
 */
#include "CFSParentDir.h"
#include "CFile.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>

#include "CFSDescriptor.h"
#include "CGlobal.h"
#include "CLog.h"

namespace {


// A link given as name fails here with ENOTDIR or ELOOP, and isMismatch() counts both as a
// mismatch. The flags cover only the last component, so name must be a single one.
int openDirNoFollow(int dirFd, const QByteArray& name)
{
    int fd;
    do {
        fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// openat2 with the folder kept below dirFd and no link followed; -1 with
// errno ENOSYS where the kernel does not have it.
int openBeneath(int dirFd, const QByteArray& relative)
{
#ifdef SYS_openat2
    struct open_how how = {};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // These rules hold for every component of the path, whereas O_NOFOLLOW would guard only the
    // last. That is why several folders can be opened in one call here.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    long fd;
    do {
        fd = ::syscall(SYS_openat2, dirFd, relative.constData(), &how, sizeof(how));
    } while (fd < 0 && errno == EINTR);
    return static_cast<int>(fd);
#else
    Q_UNUSED(dirFd);
    Q_UNUSED(relative);
    errno = ENOSYS;
    return -1;
#endif
}

bool isMismatch(int err)
{
    // A link (ELOOP, EXDEV from RESOLVE_BENEATH) or a component that is no
    // folder (ENOTDIR).
    return err == ELOOP || err == ENOTDIR || err == EXDEV;
}

} // namespace

// Ends either with m_Fd open and m_State eOpen, or with fail() called and m_Fd still -1. For root
// /s and entry /s/a/b/f.txt, below is a, b, f.txt: the leaf is f.txt and the folders to open are a
// and b.
CFSParentDir::CFSParentDir(const CPath& root, const CPath& entry, bool createParents)
    : m_Entry(entry)
{
    const QStringList rootParts = root.components(true);
    const QStringList parts = entry.components(true);
    // The size test also turns away the root itself. The prefix is compared by component and not
    // by character, so /s/ab does not count as lying below /s/a.
    if (root.isEmpty() || entry.rootToString() != root.rootToString() || parts.size() <= rootParts.size()
        || parts.mid(0, rootParts.size()) != rootParts) {
        fail(eOutside, EINVAL);
        return;
    }
    const QStringList below = parts.mid(rootParts.size());
    for (const QString& part : below) {
        if (part.isEmpty() || CPath::isDotOrDotDot(part) || part.contains(QLatin1Char('/'))
            || part.contains(QChar(0))) {
            fail(eOutside, EINVAL);
            return;
        }
    }
    m_Leaf = QFile::encodeName(below.last());

    int rootFd;
    do {
        rootFd = ::open(QFile::encodeName(root.toString()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (rootFd < 0 && errno == EINTR);
    if (rootFd < 0) {
        fail(errno == ENOENT ? eMissing : eFailed, errno);
        return;
    }
    // The entry sits directly in the root, so the root's descriptor becomes m_Fd and the
    // destructor closes it.
    if (below.size() == 1) {
        m_Fd = rootFd;
        m_State = eOpen;
        return;
    }
    const QStringList folders = below.mid(0, below.size() - 1);
    if (!createParents) {
        const int fd = openBeneath(rootFd, QFile::encodeName(folders.join(QLatin1Char('/'))));
        // Only ENOSYS goes on to the walk below, which still needs rootFd open. Any other error is
        // final, and it is saved because close() may change errno.
        if (fd >= 0 || errno != ENOSYS) {
            const int err = errno;
            ::close(rootFd);
            if (fd < 0) {
                fail(isMismatch(err) ? eLinked : (err == ENOENT ? eMissing : eFailed), err);
                return;
            }
            m_Fd = fd;
            m_State = eOpen;
            return;
        }
    }
    // One component at a time, each opened without following a link.
    int current = rootFd;
    for (const QString& folder : folders) {
        const QByteArray name = QFile::encodeName(folder);
        int next = openDirNoFollow(current, name);
        if (next < 0 && errno == ENOENT && createParents) {
            // EEXIST is accepted because another process may have made the folder after the first
            // open failed. The second open then decides whether it is a real folder.
            if (::mkdirat(current, name.constData(), 0755) != 0 && errno != EEXIST) {
                const int err = errno;
                ::close(current);
                fail(eFailed, err);
                return;
            }
            next = openDirNoFollow(current, name);
        }
        // Read before close() can change it; it has a meaning only when next is negative. The
        // parent is closed on success and failure alike, so no descriptor is left over from the
        // walk.
        const int err = errno;
        ::close(current);
        if (next < 0) {
            fail(isMismatch(err) ? eLinked : (err == ENOENT ? eMissing : eFailed), err);
            return;
        }
        current = next;
    }
    m_Fd = current;
    m_State = eOpen;
}

CFSParentDir::~CFSParentDir()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
}

// Returns false in every case. errno is set last because the logging before it may change it.
bool CFSParentDir::fail(State state, int err)
{
    m_State = state;
    m_Errno = err;
    if (state == eLinked || state == eOutside)
        LOG_CRITICAL << "CFSParentDir" << "refused, a component is a link or no folder:" << m_Entry.toString()
                     << qt_error_string(err);
    errno = err;
    return false;
}

QString CFSParentDir::errorString() const
{
    return qt_error_string(m_Errno);
}

int CFSParentDir::entryKind() const
{
    if (m_Fd < 0)
        return -1;
    struct stat st;
    if (::fstatat(m_Fd, m_Leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? 0 : -1;
    if (S_ISREG(st.st_mode))
        return 1;
    if (S_ISDIR(st.st_mode))
        return 2;
    return 3;
}

// The process umask still trims mode. An entry that already exists makes this fail with EEXIST in
// m_Errno, and m_State stays eOpen.
bool CFSParentDir::makeDir(int mode)
{
    if (m_Fd < 0)
        return false;
    if (::mkdirat(m_Fd, m_Leaf.constData(), static_cast<mode_t>(mode)) == 0)
        return true;
    m_Errno = errno;
    return false;
}

// Acts on the name itself, so a link is removed and its target stays. A folder is refused.
bool CFSParentDir::removeFile()
{
    if (m_Fd < 0)
        return false;
    if (::unlinkat(m_Fd, m_Leaf.constData(), 0) == 0)
        return true;
    m_Errno = errno;
    return false;
}

// Removes an empty folder only; its contents must be gone first.
bool CFSParentDir::removeDir()
{
    if (m_Fd < 0)
        return false;
    if (::unlinkat(m_Fd, m_Leaf.constData(), AT_REMOVEDIR) == 0)
        return true;
    m_Errno = errno;
    return false;
}

bool CFSParentDir::setMode(int mode)
{
    if (m_Fd < 0 || entryKind() != 1)
        return false;
    if (::fchmodat(m_Fd, m_Leaf.constData(), static_cast<mode_t>(mode & 07777), 0) == 0)
        return true;
    m_Errno = errno;
    return false;
}

// Owner bits are mapped one by one, the group bits shift from 0x70 to 070, and the other bits
// already match. For 0x6044 the owner part gives 0600, 0x40 >> 1 gives 040 and the last digit 04,
// together 0644. The separate user bits (0x700) are ignored.
int CFSParentDir::modeFromPermissions(int permissions)
{
    int mode = 0;
    if (permissions & 0x4000)
        mode |= 0400;
    if (permissions & 0x2000)
        mode |= 0200;
    if (permissions & 0x1000)
        mode |= 0100;
    return mode | (((permissions & 0x70) >> 1) & 070) | (permissions & 07);
}

int CFSParentDir::openEntry(int flags, int mode) const
{
    if (m_Fd < 0) {
        // Passes on why the constructor failed, so a caller that looks only at errno still learns
        // the reason.
        errno = m_Errno ? m_Errno : EBADF;
        return -1;
    }
    int fd;
    do {
        fd = ::openat(m_Fd, m_Leaf.constData(), flags | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool CFSParentDir::rename(const CFSParentDir& from, const CFSParentDir& to, bool noReplace)
{
    if (from.m_Fd < 0 || to.m_Fd < 0) {
        errno = EBADF;
        return false;
    }
    if (noReplace) {
        if (::renameat2(from.m_Fd, from.m_Leaf.constData(), to.m_Fd, to.m_Leaf.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // EEXIST and other real failures must reach the caller. Only a missing flag or system call
        // leads to the link and unlink pair, which serves files but not folders, as those cannot
        // be hard linked.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A volume without the flag: a hard link keeps an existing target.
        if (::linkat(from.m_Fd, from.m_Leaf.constData(), to.m_Fd, to.m_Leaf.constData(), 0) != 0)
            return false;
        return ::unlinkat(from.m_Fd, from.m_Leaf.constData(), 0) == 0;
    }
    return ::renameat(from.m_Fd, from.m_Leaf.constData(), to.m_Fd, to.m_Leaf.constData()) == 0;
}

// Only the target side is bound to a descriptor; source is resolved as an ordinary path. Both must
// be on one file system, otherwise the call fails with EXDEV.
bool CFSParentDir::renameInto(const CPath& source, const CFSParentDir& to, bool noReplace)
{
    if (to.m_Fd < 0) {
        errno = EBADF;
        return false;
    }
    const QByteArray from = QFile::encodeName(source.toString());
    if (noReplace) {
        if (::renameat2(AT_FDCWD, from.constData(), to.m_Fd, to.m_Leaf.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        if (::linkat(AT_FDCWD, from.constData(), to.m_Fd, to.m_Leaf.constData(), 0) != 0)
            return false;
        return ::unlink(from.constData()) == 0;
    }
    return ::renameat(AT_FDCWD, from.constData(), to.m_Fd, to.m_Leaf.constData()) == 0;
}

bool CFSParentDir::copyInto(const CPath& source, const CFSParentDir& to, bool replace, qint64* written, QString* why)
{
    auto failWith = [why](const QString& what, int err) {
        if (why)
            *why = what + QStringLiteral(": ") + qt_error_string(err);
        errno = err;
        return false;
    };
    // Stays 0 on every failure, even after a partial copy; the total is stored only once the
    // rename has worked.
    if (written)
        *written = 0;
    if (to.m_Fd < 0)
        return failWith(QStringLiteral("target folder not open"), to.m_Errno ? to.m_Errno : EBADF);
    CFSDescriptor in(::open(QFile::encodeName(source.toString()).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (in.get() < 0)
        return failWith(QStringLiteral("cannot open source"), errno);
    struct stat st;
    // Asks the open descriptor, so the type, mode and times belong to the very file that is read.
    if (::fstat(in.get(), &st) != 0)
        return failWith(QStringLiteral("cannot read source"), errno);
    if (!S_ISREG(st.st_mode))
        return failWith(QStringLiteral("source is no file"), EINVAL);
    const QByteArray temp = CFile::temporaryCopyName(to.m_Leaf);
    // O_EXCL refuses a name already in use, and 0600 keeps the data private to the owner until the
    // final mode is set.
    CFSDescriptor out(::openat(to.m_Fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        return failWith(QStringLiteral("cannot create temporary file"), errno);
    auto dropTemp = [&to, &temp]() { ::unlinkat(to.m_Fd, temp.constData(), 0); };
    qint64 total = 0;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int err = errno;
            dropTemp();
            return failWith(QStringLiteral("read failed"), err);
        }
        if (got == 0)
            break;
        ssize_t done = 0;
        while (done < got) {
            // A write may take less than asked: if 40000 of 65536 bytes are taken, the next round
            // writes 25536 from offset 40000. A result of 0 is treated as ENOSPC, so the loop
            // cannot spin.
            const ssize_t put = ::write(out.get(), buffer.constData() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                const int err = put < 0 ? errno : ENOSPC;
                dropTemp();
                return failWith(QStringLiteral("write failed"), err);
            }
            done += put;
        }
        total += got;
    }
    // Owner read and write stay, whatever the source says.
    const mode_t mode = (st.st_mode & 07777) | S_IRUSR | S_IWUSR;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    // The times are set after the last write, which would otherwise move them. The sync comes
    // before the rename, so the final name does not appear ahead of its data.
    if (::fchmod(out.get(), mode) != 0 || ::futimens(out.get(), times) != 0 || ::fsync(out.get()) != 0) {
        const int err = errno;
        dropTemp();
        return failWith(QStringLiteral("cannot complete temporary file"), err);
    }
    out.reset();
    bool renamed;
    if (replace) {
        renamed = ::renameat(to.m_Fd, temp.constData(), to.m_Fd, to.m_Leaf.constData()) == 0;
    } else {
        renamed = ::renameat2(to.m_Fd, temp.constData(), to.m_Fd, to.m_Leaf.constData(), RENAME_NOREPLACE) == 0;
        // After the link both names lead to the same file, so dropping the temporary one leaves
        // the entry intact.
        if (!renamed && (errno == EINVAL || errno == ENOSYS)) {
            renamed = ::linkat(to.m_Fd, temp.constData(), to.m_Fd, to.m_Leaf.constData(), 0) == 0;
            if (renamed)
                dropTemp();
        }
    }
    if (!renamed) {
        const int err = errno;
        dropTemp();
        return failWith(QStringLiteral("cannot rename into place"), err);
    }
    if (written)
        *written = total;
    return true;
}
