#include "CFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>

#include "CDir.h"
#include "CFSHelper.h"
#include "CFileInfo.h"
#include "CGlobal.h"

namespace {

struct CFileStamp
{
    qint64 size = -1;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    bool operator==(const CFileStamp& o) const
    {
        return size == o.size && mtimeNs == o.mtimeNs && ctimeNs == o.ctimeNs;
    }
};

CFileStamp fileStampOf(const struct stat& st)
{
    CFileStamp s;
    s.size = st.st_size;
    s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return s;
}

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

} // namespace

CFile::CFile() = default;

CFile::CFile(const CPath& fileName)
    : QFile(fileName.toString())
    , CFSLock(fileName)
    , CFSInfo(fileName)
{
}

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

bool CFile::copy(const CPath& newName, bool createParent)
{
    if (createParent && !makePath(newName.parent()))
        return false;
    unlock();
    errno = 0;
    if (QFile::copy(newName.toString()))
        return true;
    const QString error = lastErrorString(QFile::errorString());
    LOG_CRITICAL << "CFile::copy" << error << fileName() << newName;
    return false;
}

bool CFile::rename(const CPath& newName, bool createParent)
{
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

QFileDevice::Permissions CFile::permissions() const
{
    return QFile::permissions() & Permissions(0x7077);
}

bool CFile::setPermissions(Permissions permissions)
{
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

bool CFile::copy(const CPath& from, const CPath& to)
{
    QFile file(from.toString());
    errno = 0;
    if (file.copy(to.toString()))
        return true;
    const QString error = systemErrorString(file.errorString());
    LOG_CRITICAL << "CFile::copy" << error << from << to;
    return false;
}

bool CFile::rename(const CPath& from, const CPath& to)
{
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
    return QFile::exists(path.toString());
}

bool CFile::existsCS(const CPath& path)
{
    return CFileInfo(path).exists(Qt::CaseSensitive,
                                  QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool CFile::makePath(const CPath& folder)
{
    CDir dir(folder);
    if (dir.exists())
        return true;
    return dir.mkpath(folder);
}

CFile::CopyResult CFile::copyUnchanged(const CPath& from, const CPath& to)
{
    const QByteArray source = QFile::encodeName(CFSHelper::nativeAbsoluteFilePath(from));
    const QByteArray target = QFile::encodeName(CFSHelper::nativeAbsoluteFilePath(to));
    errno = 0;
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        const QString error = systemErrorString();
        LOG_CRITICAL << "CFile::copy" << error << from << to;
        return CopyFailed;
    }
    struct stat before;
    if (::fstat(in, &before) != 0 || !S_ISREG(before.st_mode)) {
        const QString error = errno ? systemErrorString() : qt_error_string(EISDIR);
        ::close(in);
        LOG_CRITICAL << "CFile::copy" << error << from << to;
        return CopyFailed;
    }
    if (fileHasWriter(in)) {
        ::close(in);
        LOG_DEBUG << "file is open for writing elsewhere, copy delayed:" << from;
        return CopyDelayed;
    }

    // A temporary name beside the target, so that no half-written file ever
    // carries the target's name.
    QByteArray temporary = target + ".~qmcopy-XXXXXX";
    errno = 0;
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        const QString error = systemErrorString();
        ::close(in);
        LOG_CRITICAL << "CFile::copy" << error << from << to;
        return CopyFailed;
    }
    errno = 0;
    bool ok = fileCopyContent(in, out);
    QString error = ok ? QString() : systemErrorString();
    if (ok) {
        ::fchmod(out, before.st_mode & 07777);
        errno = 0;
        if (::close(out) != 0) {
            ok = false;
            error = systemErrorString();
        }
    } else {
        ::close(out);
    }
    struct stat after;
    const bool changed = ::fstat(in, &after) != 0 || !(fileStampOf(before) == fileStampOf(after)) || fileHasWriter(in);
    ::close(in);
    if (!ok) {
        ::unlink(temporary.constData());
        LOG_CRITICAL << "CFile::copy" << error << from << to;
        return CopyFailed;
    }
    if (changed) {
        ::unlink(temporary.constData());
        LOG_DEBUG << "file changed while it was copied, copy delayed:" << from;
        return CopyDelayed;
    }
    errno = 0;
    int renamed = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (renamed != 0 && errno == EINVAL) {
        // No exclusive rename on this volume: a hard link refuses an existing target too.
        renamed = ::link(temporary.constData(), target.constData());
        if (renamed == 0)
            ::unlink(temporary.constData());
    }
    if (renamed != 0) {
        error = systemErrorString();
        ::unlink(temporary.constData());
        LOG_CRITICAL << "CFile::copy" << error << from << to;
        return CopyFailed;
    }
    return CopySuccess;
}
