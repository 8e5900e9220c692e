/*
 * Wraps single file system calls and turns their failures into exceptions that carry errno and the
 * path. The plain existence and folder tests answer false instead of raising. No state is kept
 * between calls, so an answer can be out of date by the time the caller acts on it.
 */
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
    // Unlike the folder test above, a name that can't be examined raises here.
    if (lstat(path, &info) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_isLink"), path, errno);
    return S_ISLNK(info.st_mode);
}

void CSSys::sys_stat(const char* path, bool* isDir, uint64_t* size, CSTime* modified)
{
    struct stat info {};
    if (stat(path, &info) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_stat"), path, errno);
    if (isDir)
        *isDir = S_ISDIR(info.st_mode);
    if (size)
        *size = static_cast<uint64_t>(info.st_size);
    if (modified) {
        // The time is given in UTC. tm counts years from 1900 and months from 0, so 124 and 0
        // become 2024 and 1.
        tm utc {};
        gmtime_r(&info.st_mtim.tv_sec, &utc);
        *modified = {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour,
                     utc.tm_min,         utc.tm_sec,     info.st_mtim.tv_nsec};
    }
}

void CSSys::sys_makeDir(const char* path)
{
    std::string folder(path);
    // One trailing slash is dropped, so "a/b/" becomes "a/b", while the root "/" stays whole.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Only the owner gets access. A folder that already exists raises EEXIST.
    if (mkdir(folder.c_str(), 0700) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_makeDir"), path, errno);
}

void CSSys::sys_removeFile(const char* path)
{
    // ENOTDIR means that a leading part of the path is no folder, so the file can't exist either.
    if (unlink(path) != 0 && errno != ENOENT && errno != ENOTDIR)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_removeFile"), path, errno);
}

void CSSys::sys_removeEmptyDir(const char* path)
{
    if (rmdir(path) != 0 && errno != ENOENT && errno != ENOTDIR)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_removeDir"), path, errno);
}

void CSSys::sys_rename(const char* from, const char* to)
{
    // An existing file at the new name is replaced, as rename does.
    if (::rename(from, to) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_rename"), from, errno);
}

void CSSys::sys_symlinkCopy(const char* from, const char* to)
{
    // readlink adds no terminator, so the buffer has one byte more than the read may fill.
    char target[kMaxPath + 1];
    const ssize_t length = readlink(from, target, kMaxPath);
    if (length < 0)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_symlinkCopy"), from, errno);
    target[length] = 0;
    // The link's text is copied unchanged, so a relative target is resolved from the new link's
    // folder.
    if (symlink(target, to) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSys::sys_symlinkCopy"), to, errno);
}
