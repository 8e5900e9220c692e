#include "CSSys.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CSException.h"
#include "CSString.h"
#include "CSThread.h"

namespace {

[[noreturn]] void raise(const char* context, const char* path, int error)
{
    CSException::throwFileError(context, __FILE__, __LINE__, path, error);
}

} // namespace

bool CSSys::sys_exists(const char* path)
{
    return access(path, F_OK) == 0;
}

bool CSSys::sys_lexists(const char* path)
{
    struct stat info {};
    return lstat(path, &info) == 0;
}

bool CSSys::sys_isRealDir(const char* path)
{
    struct stat info {};
    return lstat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool CSSys::sys_isLink(const char* path)
{
    struct stat info {};
    if (lstat(path, &info) != 0)
        raise("CSSys::sys_isLink", path, errno);
    return S_ISLNK(info.st_mode);
}

void CSSys::sys_stat(const char* path, bool* isDir, uint64_t* size, CSTime* modified)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        raise("CSSys::sys_stat", path, errno);
    if (isDir)
        *isDir = S_ISDIR(info.st_mode);
    if (size)
        *size = static_cast<uint64_t>(info.st_size);
    if (modified) {
        tm utc {};
        gmtime_r(&info.st_mtim.tv_sec, &utc);
        *modified = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                     utc.tm_min,         utc.tm_sec,     info.st_mtim.tv_nsec};
    }
}

void CSSys::sys_makeDir(const char* path)
{
    std::string folder(path);
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (mkdir(folder.c_str(), 0700) != 0)
        raise("CSSys::sys_makeDir", path, errno);
}

void CSSys::sys_removeFile(const char* path)
{
    if (unlink(path) != 0 && errno != ENOENT && errno != ENOTDIR)
        raise("CSSys::sys_removeFile", path, errno);
}

void CSSys::sys_removeEmptyDir(const char* path)
{
    if (rmdir(path) != 0 && errno != ENOENT && errno != ENOTDIR)
        raise("CSSys::sys_removeDir", path, errno);
}

void CSSys::sys_rename(const char* from, const char* to)
{
    if (::rename(from, to) != 0)
        raise("CSSys::sys_rename", from, errno);
}

void CSSys::sys_symlinkCopy(const char* from, const char* to)
{
    char target[kMaxPath + 1];
    const ssize_t length = readlink(from, target, kMaxPath);
    if (length < 0)
        raise("CSSys::sys_symlinkCopy", from, errno);
    target[length] = 0;
    if (symlink(target, to) != 0)
        raise("CSSys::sys_symlinkCopy", to, errno);
}

CSSysFile::~CSSysFile()
{
    if (m_Fd >= 0)
        ::close(m_Fd);
    if (m_PathText)
        m_PathText->release();
}

const char* CSSysFile::sf_path() const
{
    return m_PathText ? m_PathText->getCString() : "";
}

int CSSysFile::sf_open(const char* path, bool readOnly, bool create)
{
    const int flags = (readOnly ? O_RDONLY : O_RDWR) | (create ? O_CREAT : 0) | O_CLOEXEC;
    const int fd = ::open(path, flags, 0600);
    if (fd < 0)
        return errno;
    if (m_Fd >= 0)
        ::close(m_Fd);
    m_Fd = fd;
    return 0;
}

void CSSysFile::sf_close()
{
    if (m_Fd >= 0) {
        ::close(m_Fd);
        m_Fd = -1;
    }
}

size_t CSSysFile::sf_pread(void* buffer, size_t size, uint64_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(m_Fd, static_cast<char*>(buffer) + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            raise("CSSysFile::sf_pread", sf_path(), errno);
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

size_t CSSysFile::sf_pwrite(const void* buffer, size_t size, uint64_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t put = pwrite(m_Fd, static_cast<const char*>(buffer) + done, size - done,
                                   static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            raise("CSSysFile::sf_pwrite", sf_path(), errno);
        if (put == 0)
            break;
        done += static_cast<size_t>(put);
    }
    return done;
}

uint64_t CSSysFile::sf_getEOF()
{
    struct stat info {};
    if (fstat(m_Fd, &info) != 0)
        raise("CSSysFile::sf_getEOF", sf_path(), errno);
    return static_cast<uint64_t>(info.st_size);
}

void CSSysFile::sf_setEOF(uint64_t length)
{
    if (ftruncate(m_Fd, static_cast<off_t>(length)) != 0)
        raise("CSSysFile::sf_setEOF", sf_path(), errno);
}

void CSSysFile::sf_sync()
{
    if (fsync(m_Fd) != 0)
        raise("CSSysFile::sf_sync", sf_path(), errno);
}

void CSSysFile::sf_lock(bool shared)
{
    struct flock range {};
    range.l_type = shared ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 512;
    while (fcntl(m_Fd, F_OFD_SETLKW, &range) != 0) {
        if (errno != EINTR)
            raise("CSSysFile::sf_lock", sf_path(), errno);
    }
}

void CSSysFile::sf_unlock()
{
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 512;
    if (fcntl(m_Fd, F_OFD_SETLK, &range) != 0)
        raise("CSSysFile::sf_unlock", sf_path(), errno);
}

CSSysDir::~CSSysDir()
{
    close();
    if (m_Path)
        m_Path->release();
}

void CSSysDir::open()
{
    const char* path = m_Path ? m_Path->getCString() : "";
    if (!CSSys::sys_exists(path))
        raise("CSSysDir::open", path, ENOENT);
    close();
    m_Dir = opendir(path);
    if (!m_Dir)
        raise("CSSysDir::open", path, errno);
}

bool CSSysDir::next()
{
    if (!m_Dir)
        return false;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(m_Dir);
        if (!entry) {
            if (errno != 0)
                raise("CSSysDir::next", m_Path->getCString(), errno);
            return false;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        m_Name = entry->d_name;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            m_IsDir = fstatat(dirfd(m_Dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
        } else {
            m_IsDir = entry->d_type == DT_DIR;
        }
        return true;
    }
}

void CSSysDir::close()
{
    if (m_Dir) {
        closedir(m_Dir);
        m_Dir = nullptr;
    }
    m_Name = nullptr;
}
