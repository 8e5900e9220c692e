#include "CPrivateFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileDevice>

#include "CGlobal.h"

namespace {

constexpr mode_t kPrivateFolderMode = S_IRWXU;
constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;
constexpr mode_t kPrivateOthersMask = S_IRWXG | S_IRWXO;

// Makes one folder whose parent exists; an existing folder is fine.
bool privateFileMakeOne(const QByteArray& path)
{
    if (::mkdir(path.constData(), kPrivateFolderMode) == 0) {
        // mkdir applies the umask, which may take the owner's bits too.
        return ::chmod(path.constData(), kPrivateFolderMode) == 0;
    }
    const int error = errno;
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return true;
    errno = error == EEXIST ? ENOTDIR : error;
    return false;
}

} // namespace

bool CPrivateFile::makeFolder(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0))) {
        LOG_CRITICAL << "invalid private folder name" << path;
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        // Every missing folder from the top down, each made private at once.
        for (int at = native.indexOf('/', 1); at > 0; at = native.indexOf('/', at + 1)) {
            if (!privateFileMakeOne(native.left(at))) {
                LOG_CRITICAL << "failed to create folder" << QFile::decodeName(native.left(at)) << strerror(errno);
                return false;
            }
        }
        if (!privateFileMakeOne(native) || ::stat(native.constData(), &info) != 0) {
            LOG_CRITICAL << "failed to create folder" << path << strerror(errno);
            return false;
        }
    }
    if (!S_ISDIR(info.st_mode)) {
        LOG_CRITICAL << "not a folder" << path;
        return false;
    }
    // A file system without modes (vfat on a portable drive) or a folder of
    // another owner keeps its mode: the folder is still usable.
    if ((info.st_mode & kPrivateOthersMask) != 0
        && ::chmod(native.constData(), info.st_mode & ~kPrivateOthersMask & 07777) != 0)
        LOG_WARNING << "cannot restrict the permissions of the folder" << path << strerror(errno);
    return true;
}

bool CPrivateFile::prepareFile(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0))) {
        LOG_CRITICAL << "invalid private file name" << path;
        return false;
    }
    // Read-only and non-blocking: an existing file is neither changed nor,
    // should it be a pipe, waited on.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) {
        LOG_CRITICAL << "cannot create the file" << path << strerror(errno);
        return false;
    }
    struct stat info {};
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    // As for folders: a file system without modes keeps the file usable.
    if (ok && (info.st_mode & kPrivateOthersMask) != 0
        && ::fchmod(fd, info.st_mode & ~kPrivateOthersMask & 07777) != 0)
        LOG_WARNING << "cannot restrict the permissions of the file" << path << strerror(errno);
    ::close(fd);
    if (!ok)
        LOG_CRITICAL << "not a file" << path;
    return ok;
}

void CPrivateFile::restrict(QFileDevice& file)
{
    const int fd = file.handle();
    const bool ok = fd >= 0 ? ::fchmod(fd, kPrivateFileMode) == 0
                            : file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ok)
        LOG_WARNING << "cannot restrict the permissions of the file" << file.fileName() << strerror(errno);
}
