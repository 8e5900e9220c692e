/*
 * Serves reads from two memory windows over one descriptor and falls back to pread when neither
 * holds the position. readData() copies what a window has, then either reads a large remainder
 * directly or lets fill() replace the window used longer ago. A use counter orders the windows,
 * and open() must come first because it sets the file size and empties them.
 */
#include "sync/CPackageReadDevice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

CPackageReadDevice::CPackageReadDevice(int fd, qint64 window)
    : m_Fd(fd)
{
    // Each window gets half the total, held between 4 KiB and 32 MiB; the default of 512 KiB gives
    // 256 KiB each.
    const int each = int(qBound<qint64>(4096, window / 2, qint64(32) << 20));
    for (Window& w : m_Windows)
        w.bytes = QByteArray(each, Qt::Uninitialized);
}

CPackageReadDevice::~CPackageReadDevice() = default;

bool CPackageReadDevice::open(OpenMode mode)
{
    if ((mode & ~(QIODevice::ReadOnly | QIODevice::Unbuffered)) != 0 || !(mode & QIODevice::ReadOnly)) {
        setErrorString(QStringLiteral("The package can only be read"));
        return false;
    }
    struct stat st {};
    if (m_Fd < 0 || ::fstat(m_Fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setErrorString(QStringLiteral("The package is not a readable file"));
        return false;
    }
    m_Size = qint64(st.st_size);
    // Emptying the windows keeps a reopened view from serving bytes of the earlier one.
    for (Window& w : m_Windows) {
        w.start = 0;
        w.length = 0;
        w.used = 0;
    }
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 CPackageReadDevice::readAt(char* data, qint64 count, qint64 at)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(m_Fd, data + done, size_t(count - done), off_t(at + done));
        // An interrupted call is repeated and not counted as a read.
        if (got < 0 && errno == EINTR)
            continue;
        ++m_FileReads;
        if (got < 0) {
            setErrorString(QString::fromLocal8Bit(strerror(errno)));
            return -1;
        }
        // Zero means the end of the file, so the result may be smaller than count without being an
        // error.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

CPackageReadDevice::Window* CPackageReadDevice::windowAt(qint64 at)
{
    for (Window& w : m_Windows) {
        if (at >= w.start && at < w.start + w.length) {
            w.used = ++m_Uses;
            return &w;
        }
    }
    return nullptr;
}

bool CPackageReadDevice::fill(qint64 at, bool* failed)
{
    // A window not yet filled has used 0 and is therefore taken first.
    Window& w = m_Windows[0].used <= m_Windows[1].used ? m_Windows[0] : m_Windows[1];
    // In a file of 300000 bytes with windows of 262144, a read at 290000 starts the window at
    // 37856, so it reaches exactly to the end.
    const qint64 capacity = w.bytes.size();
    // Near the end the window ends with the file: the end record and the
    // central directory come in one read.
    const qint64 start = qMax<qint64>(0, qMin(at, m_Size - capacity));
    // The read overwrites the buffer, so the old range is given up first; after a failure the
    // window then matches no position.
    w.length = 0;
    const qint64 got = readAt(w.bytes.data(), capacity, start);
    if (got < 0) {
        *failed = true;
        return false;
    }
    w.start = start;
    w.length = got;
    w.used = ++m_Uses;
    // False without an error means the file ended before the position asked for, as when it has
    // shrunk since open().
    return at < start + got;
}

qint64 CPackageReadDevice::readData(char* data, qint64 maxSize)
{
    qint64 at = pos();
    // A position at or past the end gives 0 wanted bytes, and the result is 0.
    const qint64 wanted = qMin(maxSize, qMax<qint64>(m_Size - at, 0));
    qint64 done = 0;
    while (done < wanted) {
        if (const Window* w = windowAt(at)) {
            const qint64 n = qMin(wanted - done, w->start + w->length - at);
            std::memcpy(data + done, w->bytes.constData() + (at - w->start), size_t(n));
            done += n;
            at += n;
            continue;
        }
        const qint64 rest = wanted - done;
        // Only the part no window could serve is compared, so a large request may begin in a
        // window and end with a direct read.
        if (rest >= m_Windows[0].bytes.size()) {
            const qint64 got = readAt(data + done, rest, at);
            if (got < 0)
                return done > 0 ? done : -1;
            done += got;
            break;
        }
        bool failed = false;
        if (!fill(at, &failed)) {
            // An error after some bytes were copied returns those bytes; -1 is for a read that
            // delivered nothing.
            if (failed && done == 0)
                return -1;
            break;
        }
    }
    return done;
}

qint64 CPackageReadDevice::writeData(const char* data, qint64 maxSize)
{
    Q_UNUSED(data);
    Q_UNUSED(maxSize);
    return -1;
}
