#include "CFSLock.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "CFSHelper.h"
#include "CFSLockGuard.h"
#include "CAssertText.h"
#include "CGlobal.h"

class CFSLockPrivate
{
public:
    explicit CFSLockPrivate(CFSLock* owner)
        : q(owner)
    { }

    bool lock(bool exclusive, const char* operation);
    bool unlock();

    CFSLock* const q;
    CPath m_FileName;
    int m_Handle = -1;
};

namespace {

// Whether another opener holds the file in a way the lock must not allow: for
// an exclusive lock any other open, for a write lock any other writer. The
// answer comes from a lease, which the kernel grants only without such
// openers; where leases are not available (not the owner, a file system
// without them) the test cannot tell and reports the file free.
bool fsLockHasConflictingOpen(int fd, bool exclusive)
{
    // A lease break would send SIGIO, which ends a process by default; SIGURG
    // is ignored by default. The lease is released at once in any case.
    ::fcntl(fd, F_SETSIG, SIGURG);
    errno = 0;
    if (::fcntl(fd, F_SETLEASE, exclusive ? F_WRLCK : F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN || errno == EBUSY;
}

} // namespace

bool CFSLockPrivate::lock(bool exclusive, const char* operation)
{
    KX_ASSERT_TEXT(m_Handle == -1, "(m_Handle == INVALID_HANDLE_VALUE)");
    if (m_Handle != -1)
        return false;
    if (m_FileName.isEmpty()) {
        KX_ASSERT(!m_FileName.isEmpty());
        return false;
    }
    if (!CFSHelper::checkPath(m_FileName, operation))
        return false;
    const QByteArray native = QFile::encodeName(CFSHelper::nativeAbsoluteFilePath(m_FileName));
    errno = 0;
    // Non-blocking: neither a FIFO nor another process's lease may hold us up.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int fsErrorCode = errno;
        LOG_CRITICAL << operation << qt_error_string(fsErrorCode) << m_FileName;
        errno = fsErrorCode;
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && fsLockHasConflictingOpen(fd, exclusive)) {
        ::close(fd);
        LOG_CRITICAL << operation << qt_error_string(EBUSY) << "(open in another program)" << m_FileName;
        errno = EBUSY;
        return false;
    }
    errno = 0;
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int code = errno;
        ::close(fd);
        LOG_CRITICAL << operation << qt_error_string(code) << m_FileName;
        errno = code;
        return false;
    }
    m_Handle = fd;
    return true;
}

bool CFSLockPrivate::unlock()
{
    if (m_Handle == -1)
        return false;
    errno = 0;
    const bool ok = ::close(m_Handle) == 0; // closing releases the lock
    if (!ok) {
        const int fsErrorCode = errno;
        LOG_CRITICAL << "CFSLockPrivate::unlock" << qt_error_string(fsErrorCode) << m_FileName;
        errno = fsErrorCode;
    }
    m_Handle = -1;
    return ok;
}

CFSLock::CFSLock()
    : d_Lock(new CFSLockPrivate(this))
{ }

CFSLock::CFSLock(const CPath& fileName)
    : d_Lock(new CFSLockPrivate(this))
{
    d_Lock->m_FileName = fileName;
}

CFSLock::~CFSLock()
{
    d_Lock->unlock();
    delete d_Lock;
}

bool CFSLock::lockExclusive()
{
    return d_Lock->lock(true, "CFSLockPrivate::lockExclusive");
}

bool CFSLock::lockForWrite()
{
    return d_Lock->lock(false, "CFSLockPrivate::lockForWrite");
}

bool CFSLock::unlock()
{
    return d_Lock->unlock();
}

bool CFSLock::isLockable()
{
    return lockExclusive() && unlock();
}

bool CFSLock::isLocked() const
{
    return d_Lock->m_Handle != -1;
}

void CFSLock::setLockFileName(const CPath& fileName)
{
    d_Lock->m_FileName = fileName;
}

CPath CFSLock::lockFileName() const
{
    return d_Lock->m_FileName;
}

CFSLockGuard::~CFSLockGuard()
{
    if (m_Lock)
        m_Lock->unlock();
}
