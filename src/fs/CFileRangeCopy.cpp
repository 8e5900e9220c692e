#include "fs/CFileRangeCopy.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One call moves at most this much, so that a large range is not one long
// uninterruptible step.
constexpr qint64 kCopyStep = qint64(64) << 20;

} // namespace

bool CFileRangeCopy::copy(int in, qint64 offset, int out, qint64 length)
{
    if (in < 0 || out < 0 || offset < 0 || length < 0) {
        errno = EINVAL;
        return false;
    }
    loff_t from = loff_t(offset);
    qint64 left = length;
    while (left > 0) {
        const ssize_t done = ::copy_file_range(in, &from, out, nullptr, size_t(qMin(left, kCopyStep)), 0);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return false;
        if (done == 0) {
            // The source ends before the range does.
            errno = ENODATA;
            return false;
        }
        left -= qint64(done);
    }
    return true;
}
