/*
 * Holds an exclusive advisory lock on a file through flock(). openLockFile() has to succeed before
 * lock(), and m_Locked makes repeated calls harmless.
 */
#include "QtLockedFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "CGlobal.h"

QtLockedFile::QtLockedFile(const QString& fileName)
    : QFile(fileName)
{ }

QtLockedFile::~QtLockedFile()
{
    close();
}

bool QtLockedFile::openLockFile()
{
    if (isOpen())
        return true;
    const QByteArray path = QFile::encodeName(fileName());
    int fd = -1;
    do {
        // A symbolic link as the last path component is refused, a new file is accessible to its
        // owner only, and the descriptor is not passed on to programs started by exec, which would
        // otherwise keep the lock alive.
        fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        LOG_CRITICAL << "failed to open file:" << fileName() << std::strerror(errno);
        return false;
    }
    if (!QFile::open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        LOG_CRITICAL << "failed to open file:" << fileName() << errorString();
        return false;
    }
    return true;
}

bool QtLockedFile::lock()
{
    if (!isOpen()) {
        LOG_WARNING << "QtLockedFile::lock(): file is not opened";
        return false;
    }
    if (m_Locked)
        return true;
    int result = -1;
    do {
        // Does not wait: a lock held elsewhere gives EWOULDBLOCK, which returns false without a
        // log entry as an expected outcome.
        result = ::flock(handle(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        if (errno != EWOULDBLOCK)
            LOG_WARNING << "QtLockedFile::lock(): flock failed:" << std::strerror(errno);
        return false;
    }
    m_Locked = true;
    return true;
}

bool QtLockedFile::unlock()
{
    if (!isOpen()) {
        LOG_WARNING << "QtLockedFile::unlock(): file is not opened";
        return false;
    }
    if (!m_Locked)
        return true;
    ::flock(handle(), LOCK_UN);
    m_Locked = false;
    return true;
}

void QtLockedFile::close()
{
    // Unlocking needs the open handle and resets m_Locked, so a reopened file has to take the lock
    // afresh.
    if (isOpen())
        unlock();
    QFile::close();
}
