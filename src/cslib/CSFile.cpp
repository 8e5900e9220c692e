/*
 * Adds modes, counted locking and error reporting to the file primitives of CSSysFile. A file is
 * opened with a mode, then read and written at offsets the caller passes, so it keeps no position
 * of its own. Closing gives up the locks still held, and the object can be opened again later.
 */
#include "CSFile.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>

#include "CSCallFrame.h"
#include "CSException.h"
#include "CSPath.h"
#include "CSReleaser.h"
#include "CSString.h"
#include "CSThread.h"

CSFile::CSFile(CSPath* path)
    : m_Path(path)
{
    m_PathText = path->getString();
    m_PathText->retain();
}

CSFile::~CSFile()
{
    // A destructor must not let an exception out, as that would end the program; an error from
    // closing is therefore dropped.
    try {
        close();
    } catch (const CSException&) {
    }
    m_Path->release();
}

CSFile* CSFile::newFile(CSPath* path)
{
    CSFile* made = new (std::nothrow) CSFile(path);
    if (!made) {
        // The path was handed over with the call, so it is released even when no file could be
        // made.
        path->release();
        CSException::throwOSError(CS_CONTEXT("CSFile::newFile"), ENOMEM);
    }
    return made;
}

const char* CSFile::identify() const
{
    return m_Path->getCString();
}

void CSFile::open(int mode)
{
    CS_ENTER("CSFile::open");
    if (!(mode & CSPath::eCreate)) {
        openFile(mode);
        return;
    }
    // Reopening in the same mode keeps the open file; another mode closes it first, which also
    // drops its locks.
    if (sf_isOpen() && m_Mode != mode)
        close();
    if (!sf_isOpen()) {
        int error = sf_open(m_Path->getCString(), mode & CSPath::eReadOnly, true);
        if (error == ENOENT) {
            // Missing folders are made once, then it is tried again.
            m_Path->retain();
            CSPath* folder = CSPath::newPath(m_Path, "..");
            CSReleaser guard(CSReleaser::eRelease, folder);
            if (folder->getString()->length() > 0)
                folder->makePath();
            error = sf_open(m_Path->getCString(), mode & CSPath::eReadOnly, true);
        }
        if (error)
            CSException::throwFileError(CS_CONTEXT("CSFile::open"), m_Path->getCString(), error);
    }
    m_Mode = mode;
    // Also applies when the file was already open in this mode, so a repeated open with eTruncate
    // empties it again. A read-only open never truncates.
    if ((mode & CSPath::eTruncate) && !(mode & CSPath::eReadOnly))
        setEOF(0);
}

void CSFile::openFile(int mode)
{
    if (sf_isOpen() && m_Mode != mode)
        close();
    if (!sf_isOpen()) {
        const int error = sf_open(m_Path->getCString(), mode & CSPath::eReadOnly, mode & CSPath::eCreate);
        if (error)
            CSException::throwFileError(CS_CONTEXT("CSFile::openFile"), m_Path->getCString(), error);
    }
    m_Mode = mode;
    if ((mode & CSPath::eTruncate) && !(mode & CSPath::eReadOnly))
        setEOF(0);
}

void CSFile::lock()
{
    // m_Mode is -1 before the first open, and with all its bits set it would pass the eReadOnly
    // test, hence the check for m_Mode >= 0. The count goes up only after sf_lock returns, so an
    // error raised there leaves it at 0.
    if (m_LockCount == 0)
        sf_lock(m_Mode >= 0 && (m_Mode & CSPath::eReadOnly));
    ++m_LockCount;
}

void CSFile::unlock()
{
    if (m_LockCount == 0)
        return;
    if (--m_LockCount == 0)
        sf_unlock();
}

void CSFile::close()
{
    // After three calls of lock this runs three times, and only the last reaches sf_unlock.
    while (m_LockCount > 0)
        unlock();
    sf_close();
}

uint64_t CSFile::getEOF()
{
    return sf_getEOF();
}

void CSFile::setEOF(uint64_t length)
{
    sf_setEOF(length);
}

size_t CSFile::read(void* buffer, uint64_t offset, size_t size, size_t minimum)
{
    CS_ENTER("CSFile::read");
    const size_t got = sf_pread(buffer, size, offset);
    // A signal is reported before the byte count is judged, or an interrupted read would look like
    // the end of the file.
    CSThread::signalCheck();
    if (got < minimum)
        CSException::throwEOFError(CS_CONTEXT("CSFile::read"), m_Path->getCString());
    return got;
}

void CSFile::write(const void* buffer, uint64_t offset, size_t size)
{
    CS_ENTER("CSFile::write");
    const size_t put = sf_pwrite(buffer, size, offset);
    CSThread::signalCheck();
    if (put < size)
        CSException::throwFileError(CS_CONTEXT("CSFile::write"), m_Path->getCString(), EIO);
}

void CSFile::sync()
{
    sf_sync();
}

void CSFile::touch()
{
    if (utimensat(AT_FDCWD, m_Path->getCString(), nullptr, 0) != 0)
        CSException::throwFileError(CS_CONTEXT("CSFile::touch"), m_Path->getCString(), errno);
}
