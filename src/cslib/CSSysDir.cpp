/*
 * Steps through a folder with readdir, one entry for each successful next. The path comes from a
 * subclass through m_Path, whose reference is released here on destruction. Callers open, call
 * next until it is false, and may open again to start over.
 */
#include "CSSysDir.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CSException.h"
#include "CSSys.h"
#include "CSString.h"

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
        CSException::throwFileError(CS_CONTEXT("CSSysDir::open"), path, ENOENT);
    close();
    m_Dir = opendir(path);
    if (!m_Dir)
        CSException::throwFileError(CS_CONTEXT("CSSysDir::open"), path, errno);
}

bool CSSysDir::next()
{
    if (!m_Dir)
        return false;
    for (;;) {
        // readdir returns null both at the end and on failure; only a changed errno tells them
        // apart.
        errno = 0;
        const dirent* entry = readdir(m_Dir);
        if (!entry) {
            if (errno != 0)
                CSException::throwFileError(CS_CONTEXT("CSSysDir::next"), m_Path->getCString(), errno);
            return false;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Points into the entry owned by the listing, so it holds only until the next step or
        // close.
        m_Name = entry->d_name;
        // Some file systems don't report the type, so the entry itself is examined without
        // following links; if that fails it counts as no folder.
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
