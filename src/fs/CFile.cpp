#include "CFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QRandomGenerator>

#include "CDir.h"
#include "CFSFileStamp.h"
#include "CFSHelper.h"
#include "CFileInfo.h"
#include "CTemporaryCopyNames.h"
#include "CGlobal.h"

namespace {

// Whether some opener has the file open for writing. A read lease is granted
// only when nobody has; without the right to take one the answer is "no".
bool fileHasWriter(int fd)
{
    ::fcntl(fd, F_SETSIG, SIGURG);
    errno = 0;
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EBUSY;
}

// Copies all bytes from one descriptor to another; false with errno set.
bool fileCopyContent(int in, int out)
{
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)
            break; // not offered here: plain reads and writes
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(buffer.size()));
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        ssize_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(out, buffer.constData() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

// Writes the target without a visible name (O_TMPFILE) and links it into
// place at the end, so that no half-written file ever carries a name and an
// existing target is never replaced. Where the volume has no unnamed files a
// temporary name beside the target is used and renamed without replacing.
// The target is named relative to an open folder (or AT_FDCWD).
class CFileCopyTarget
{
public:
    CFileCopyTarget(int folderFd, const QByteArray& folder, const QByteArray& target)
        : m_FolderFd(folderFd)
        , m_Folder(folder)
        , m_Target(target)
    { }
    explicit CFileCopyTarget(const QByteArray& target)
        : m_Target(target)
    {
        const int slash = m_Target.lastIndexOf('/');
        m_Folder = slash > 0 ? m_Target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    }
    ~CFileCopyTarget()
    {
        if (m_Fd >= 0)
            ::close(m_Fd);
        if (!m_Temporary.isEmpty())
            ::unlinkat(m_FolderFd, m_Temporary.constData(), 0);
    }
    CFileCopyTarget(const CFileCopyTarget&) = delete;
    CFileCopyTarget& operator=(const CFileCopyTarget&) = delete;

    bool open(mode_t mode)
    {
        m_Fd = ::openat(m_FolderFd, m_Folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (m_Fd >= 0)
            return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
        // A fresh name that nobody else has: created exclusively, never through a link.
        for (int attempt = 0; attempt < 100; ++attempt) {
            // m_Target is a path relative to the folder's descriptor, or a
            // full path: only its last part gets the temporary form.
            const int slash = m_Target.lastIndexOf('/');
            const QByteArray leaf = CFile::temporaryCopyName(m_Target.mid(slash + 1));
            const QByteArray name = m_Target.left(slash + 1) + leaf;
            // Claimed before it exists, so that no scan takes it for a leftover.
            CTemporaryCopyNames::Claim claim(leaf);
            m_Fd = ::openat(m_FolderFd, name.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (m_Fd >= 0) {
                m_Temporary = name;
                m_Claim = std::move(claim);
                return true;
            }
            if (errno != EEXIST)
                return false;
        }
        return false;
    }
    int fd() const { return m_Fd; }
    // For the named temporary file: close, then rename without replacing.
    bool commit()
    {
        const int closeRc = ::close(m_Fd);
        m_Fd = -1;
        if (closeRc != 0)
            return false;
        int rc = ::renameat2(m_FolderFd, m_Temporary.constData(), m_FolderFd, m_Target.constData(), RENAME_NOREPLACE);
        if (rc != 0 && errno == EINVAL) {
            // No exclusive rename on this volume: a hard link refuses an existing target too.
            rc = ::linkat(m_FolderFd, m_Temporary.constData(), m_FolderFd, m_Target.constData(), 0);
            if (rc == 0)
                ::unlinkat(m_FolderFd, m_Temporary.constData(), 0);
        }
        if (rc == 0)
            m_Temporary.clear();
        return rc == 0;
    }
    // For the unnamed file: link, then close.
    bool linkAndClose()
    {
        char procPath[48];
        std::snprintf(procPath, sizeof(procPath), "/proc/self/fd/%d", m_Fd);
        const int rc = ::linkat(AT_FDCWD, procPath, m_FolderFd, m_Target.constData(), AT_SYMLINK_FOLLOW);
        const int linkError = errno;
        const int closeRc = ::close(m_Fd);
        m_Fd = -1;
        if (rc != 0) {
            errno = linkError;
            return false;
        }
        if (closeRc != 0) {
            const int closeError = errno;
            ::unlinkat(m_FolderFd, m_Target.constData(), 0);
            errno = closeError;
            return false;
        }
        return true;
    }
    bool isUnnamed() const { return m_Temporary.isEmpty(); }

private:
    const int m_FolderFd = AT_FDCWD;
    QByteArray m_Folder;
    QByteArray m_Target;
    QByteArray m_Temporary;
    // Released after the temporary name is gone (members go in reverse order
    // of declaration, after the destructor's body).
    CTemporaryCopyNames::Claim m_Claim;
    int m_Fd = -1;
};

// A link is copied as a link: the new one holds the same target text.
bool fileCopyLink(const QByteArray& source, const QByteArray& target)
{
    QByteArray linkTarget(CPath::MaxPathBytes + 1, '\0');
    const ssize_t n = ::readlink(source.constData(), linkTarget.data(), size_t(linkTarget.size()));
    if (n < 0)
        return false;
    if (n >= linkTarget.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    linkTarget.truncate(int(n));
    return ::symlink(linkTarget.constData(), target.constData()) == 0;
}

// The copy engine of the file wrapper. With requireUnchanged the source must
// not be open for writing anywhere and must keep its size and change times
// over the copy; otherwise the result is CopyDelayed and nothing is left. A
// source that is a link is copied as a link unless followLink is set.
CFile::CopyResult fileCopyWhole(
    const CPath& from, const CPath& to, bool requireUnchanged, bool followLink, int* errorCode)
{
    auto fail = [errorCode](int code) {
        *errorCode = code ? code : EIO;
        return CFile::CopyFailed;
    };
    const QByteArray source = QFile::encodeName(CFSHelper::nativeAbsoluteFilePath(from));
    const QByteArray target = QFile::encodeName(CFSHelper::nativeAbsoluteFilePath(to));
    if (source.isEmpty() || target.isEmpty())
        return fail(ENOENT);
    const int in
        = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    if (in < 0) {
        const int openError = errno;
        struct stat link;
        if (openError == ELOOP && !followLink && ::lstat(source.constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
            if (fileCopyLink(source, target))
                return CFile::CopySuccess;
            return fail(errno);
        }
        return fail(openError);
    }
    struct CFileCloser
    {
        int fd;
        ~CFileCloser() { ::close(fd); }
    } closer {in};
    struct stat before;
    if (::fstat(in, &before) != 0)
        return fail(errno);
    if (!S_ISREG(before.st_mode))
        return fail(S_ISDIR(before.st_mode) ? EISDIR : EINVAL);
    if (requireUnchanged && fileHasWriter(in))
        return CFile::CopyDelayed;
    struct stat existing;
    if (::lstat(target.constData(), &existing) == 0)
        return fail(EEXIST);

    CFileCopyTarget out(target);
    if (!out.open(before.st_mode & 07777))
        return fail(errno);
    if (!fileCopyContent(in, out.fd()))
        return fail(errno);
    ::fchmod(out.fd(), before.st_mode & 07777);
    if (requireUnchanged) {
        struct stat after;
        if (::fstat(in, &after) != 0 || CFSFileStamp::of(before) != CFSFileStamp::of(after) || fileHasWriter(in))
            return CFile::CopyDelayed;
    }
    const bool placed = out.isUnnamed() ? out.linkAndClose() : out.commit();
    if (!placed)
        return fail(errno);
    return CFile::CopySuccess;
}

} // namespace

CFile::CFile() = default;

CFile::CFile(const CPath& fileName)
    : QFile(fileName.toString())
    , CFSLock(fileName)
    , CFSInfo(fileName)
{ }

CFile::~CFile()
{
    unlock();
}

void CFile::setFileName(const CPath& fileName)
{
    QFile::setFileName(fileName.toString());
    updatePathInfo(fileName);
}

void CFile::updatePathInfo(const CPath& path)
{
    setLockFileName(path);
    setInfoFileName(path);
}

bool CFile::copy(const CPath& newName, bool createParent, bool followLink)
{
    if (!CFSHelper::checkPath(CPath(fileName()), "CFile::copy") || !CFSHelper::checkPath(newName, "CFile::copy")) {
        lastErrorString();
        return false;
    }
    if (createParent && !makePath(newName.parent()))
        return false;
    unlock();
    close(); // written data goes into the copy
    int code = 0;
    if (fileCopyWhole(CPath(fileName()), newName, false, followLink, &code) == CopySuccess)
        return true;
    errno = code;
    const QString error = lastErrorString();
    LOG_CRITICAL << "CFile::copy" << error << fileName() << newName;
    return false;
}

bool CFile::rename(const CPath& newName, bool createParent)
{
    if (!CFSHelper::checkPath(CPath(fileName()), "CFile::rename") || !CFSHelper::checkPath(newName, "CFile::rename")) {
        lastErrorString();
        return false;
    }
    if (createParent && !makePath(newName.parent()))
        return false;
    unlock();
    errno = 0;
    const bool ok = QFile::rename(newName.toString());
    if (!ok) {
        const QString error = lastErrorString(QFile::errorString());
        LOG_CRITICAL << "CFile::rename" << error << fileName() << newName;
    }
    updatePathInfo(CPath(fileName()));
    return ok;
}

bool CFile::remove()
{
    if (!CFSHelper::checkPath(CPath(fileName()), "CFile::remove")) {
        lastErrorString();
        return false;
    }
    unlock();
    errno = 0;
    if (QFile::remove())
        return true;
    if (QFileInfo(fileName()).exists() || QFileInfo(fileName()).isSymLink()) {
        const CFSInfo::Attributes attributes = getAttributes();
        if (attributes.testFlag(CFSInfo::ReadOnly))
            setAttributes(attributes & ~CFSInfo::Attributes(CFSInfo::ReadOnly));
    }
    errno = 0;
    if (QFile::remove())
        return true;
    const QString error = lastErrorString(QFile::errorString());
    LOG_CRITICAL << "CFile::remove" << error << fileName();
    return false;
}

bool CFile::open(OpenMode mode)
{
    // Qt would open the text before a NUL: "photos\0.old" truncates "photos".
    const QString problem = CFSHelper::pathProblem(CPath(fileName()));
    if (!problem.isEmpty()) {
        CFSHelper::checkPath(CPath(fileName()), "CFile::open");
        lastErrorString();
        setErrorString(problem);
        return false;
    }
    return QFile::open(mode);
}

QFileDevice::Permissions CFile::permissions() const
{
    if (!CFSHelper::checkPath(CPath(fileName()), "CFile::permissions"))
        return {};
    return QFile::permissions() & Permissions(0x7077);
}

bool CFile::setPermissions(Permissions permissions)
{
    if (!CFSHelper::checkPath(CPath(fileName()), "CFile::setPermissions")) {
        lastErrorString();
        return false;
    }
    const int value = (int(permissions) & 0x7077) | ((int(permissions) >> 4) & 0x700);
    errno = 0;
    if (QFile::setPermissions(Permissions(value)))
        return true;
    const QString error = lastErrorString(QFile::errorString());
    LOG_CRITICAL << "CFile::setPermissions" << error << fileName() << Permissions(value);
    return false;
}

bool CFile::existsCS()
{
    return existsCS(CPath(fileName()));
}

bool CFile::copy(const CPath& from, const CPath& to, bool followLink)
{
    if (!CFSHelper::checkPath(from, "CFile::copy") || !CFSHelper::checkPath(to, "CFile::copy"))
        return false;
    int code = 0;
    if (fileCopyWhole(from, to, false, followLink, &code) == CFile::CopySuccess)
        return true;
    const QString error = qt_error_string(code);
    LOG_CRITICAL << "CFile::copy" << error << from << to;
    return false;
}

bool CFile::rename(const CPath& from, const CPath& to)
{
    if (!CFSHelper::checkPath(from, "CFile::rename") || !CFSHelper::checkPath(to, "CFile::rename"))
        return false;
    QFile file(from.toString());
    errno = 0;
    if (file.rename(to.toString()))
        return true;
    const QString error = systemErrorString(file.errorString());
    LOG_CRITICAL << "CFile::rename" << error << from << to;
    return false;
}

bool CFile::remove(const CPath& path)
{
    CFile file(path);
    return file.remove();
}

bool CFile::link(const CPath& target, const CPath& linkName)
{
    if (!CFSHelper::checkPath(target, "CFile::link") || !CFSHelper::checkPath(linkName, "CFile::link"))
        return false;
    QFile file(target.toString());
    errno = 0;
    if (file.link(linkName.toString()))
        return true;
    const QString error = systemErrorString(file.errorString());
    LOG_CRITICAL << "CFile::link" << error << target << linkName;
    return false;
}

bool CFile::exists(const CPath& path)
{
    if (!CFSHelper::checkPath(path, "CFile::exists"))
        return false;
    return QFile::exists(path.toString());
}

bool CFile::existsCS(const CPath& path)
{
    if (!CFSHelper::checkPath(path, "CFile::existsCS"))
        return false;
    return CFileInfo(path).exists(Qt::CaseSensitive, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool CFile::makePath(const CPath& folder)
{
    if (!CFSHelper::checkPath(folder, "CFile::makePath"))
        return false;
    CDir dir(folder);
    if (dir.exists())
        return true;
    return dir.mkpath(folder);
}

CFile::CopyResult CFile::copyUnchanged(const CPath& from, const CPath& to)
{
    if (!CFSHelper::checkPath(from, "CFile::copy") || !CFSHelper::checkPath(to, "CFile::copy"))
        return CopyFailed;
    int code = 0;
    const CopyResult result = fileCopyWhole(from, to, true, false, &code);
    if (result == CopyFailed) {
        const QString error = qt_error_string(code);
        LOG_CRITICAL << "CFile::copy" << error << from << to;
    } else if (result == CopyDelayed) {
        LOG_DEBUG << "file is being written, copy delayed:" << from;
    }
    return result;
}

bool CFile::copyAt(int sourceFolder, int targetFolder, const QByteArray& name)
{
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..") {
        errno = EINVAL;
        return false;
    }
    const int in = ::openat(sourceFolder, name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (in < 0)
        return false;
    struct CFileCloser
    {
        int fd;
        ~CFileCloser() { ::close(fd); }
    } closer {in};
    struct stat st;
    if (::fstat(in, &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    // An existing target makes the final link fail: nothing is replaced.
    CFileCopyTarget out(targetFolder, QByteArray("."), name);
    if (!out.open(st.st_mode & 07777) || !fileCopyContent(in, out.fd()))
        return false;
    ::fchmod(out.fd(), st.st_mode & 07777);
    return out.isUnnamed() ? out.linkAndClose() : out.commit();
}

QByteArray CFile::temporaryCopyName(const QByteArray& leaf)
{
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QByteArray suffix(".~qmcopy-");
    for (int i = 0; i < 6; ++i)
        suffix += kAlphabet[QRandomGenerator::global()->bounded(62)];
    // Within the name length of the system, cut on a UTF-8 boundary.
    int keep = qMin(leaf.size(), 255 - suffix.size());
    while (keep > 0 && keep < leaf.size() && (static_cast<unsigned char>(leaf.at(keep)) & 0xC0) == 0x80)
        --keep;
    return leaf.left(keep) + suffix;
}

bool CFile::isTemporaryCopyName(const QByteArray& name)
{
    static const QByteArray kMark(".~qmcopy-");
    const int at = name.size() - kMark.size() - 6;
    if (at <= 0 || name.mid(at, kMark.size()) != kMark)
        return false;
    for (int i = name.size() - 6; i < name.size(); ++i) {
        const char c = name.at(i);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}
