/*
 * Gives subclasses positioned reading and writing, sizing, syncing and locking on one descriptor.
 * Opening reports its error as a return value, while the other operations raise with the path text
 * as item. Reads and writes carry their own offset, so they share no file position. The descriptor
 * is -1 while closed, and it is closed at the latest on destruction.
 */
#include "CSSysFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "CSException.h"
#include "CSString.h"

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
    // A file created here is readable and writable by its owner only.
    const int fd = ::open(path, flags, 0600);
    if (fd < 0)
        return errno;
    // The old descriptor is closed only after the new open worked, so a failed open leaves the
    // former file in use.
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
    // One call may deliver less than asked, so reading goes on until the request is full or the
    // file ends. Asking for 100 bytes at offset 0 of a 60-byte file returns 60.
    while (done < size) {
        const ssize_t got = pread(m_Fd, static_cast<char*>(buffer) + done, size - done,
                                  static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_pread"), sf_path(), errno);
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
            CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_pwrite"), sf_path(), errno);
        // Without this, a write that makes no progress would loop forever; the caller sees a count
        // below size.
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
        CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_getEOF"), sf_path(), errno);
    return static_cast<uint64_t>(info.st_size);
}

void CSSysFile::sf_setEOF(uint64_t length)
{
    // Works both ways: a shorter length cuts the file, a longer one extends it with zero bytes.
    if (ftruncate(m_Fd, static_cast<off_t>(length)) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_setEOF"), sf_path(), errno);
}

void CSSysFile::sf_sync()
{
    if (fsync(m_Fd) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_sync"), sf_path(), errno);
}

void CSSysFile::sf_lock(bool shared)
{
    // Zeroed because these lock commands require l_pid to be 0.
    struct flock range {};
    range.l_type = shared ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 512;
    // The lock belongs to this open file description, not to the process, so two separate opens
    // within one program also exclude each other. An exclusive lock needs a descriptor open for
    // writing. A wait broken by a signal handler starts again.
    while (fcntl(m_Fd, F_OFD_SETLKW, &range) != 0) {
        if (errno != EINTR)
            CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_lock"), sf_path(), errno);
    }
}

void CSSysFile::sf_unlock()
{
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 512;
    // Must name the same 512 bytes as the lock. Unlocking has nothing to wait for, hence the form
    // that doesn't block.
    if (fcntl(m_Fd, F_OFD_SETLK, &range) != 0)
        CSException::throwFileError(CS_CONTEXT("CSSysFile::sf_unlock"), sf_path(), errno);
}
