/*
 * Estimates from the start of a file whether deflating it pays off. worthDeflatingFile() reads
 * that start and hands it to worthDeflating(), which asks CIncompressibleCheck first and then runs
 * a trial deflate into a buffer of the largest acceptable size. Empty input, a read error or a
 * failed deflateInit2 answers true.
 */
#include "sync/CCompressibilityProbe.h"

#include <cerrno>

#include <unistd.h>

#include <QByteArray>

#include <zlib.h>

#include "sync/CIncompressibleCheck.h"

bool CCompressibilityProbe::worthDeflating(const char* data, qint64 size, int windowBits, int memLevel, int strategy)
{
    const qint64 n = qMin(size, kProbeBytes);
    if (n <= 0)
        return true;
    // Random and encrypted bytes are told apart without deflating them.
    if (CIncompressibleCheck::certain(
            reinterpret_cast<const unsigned char*>(data), static_cast<std::size_t>(n), windowBits, memLevel))
        return false;
    z_stream stream {};
    if (deflateInit2(&stream, kProbeLevel, Z_DEFLATED, windowBits, memLevel, strategy) != Z_OK)
        return true;
    // Output beyond the limit already means "not worth it": no room for more.
    const qint64 limit = n - n * kMinSavingPercent / 100;
    // A full probe gives 65536 - 65536 * 3 / 100 = 65536 - 1966 = 63570 bytes. If deflate fills
    // them before the stream ends, it does not return Z_STREAM_END and the answer is false.
    QByteArray out(static_cast<int>(limit), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = static_cast<uInt>(n);
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    deflateEnd(&stream);
    // Z_STREAM_END: the whole probe fitted below the limit.
    return status == Z_STREAM_END;
}

bool CCompressibilityProbe::worthDeflatingFile(int fd, int windowBits, int memLevel, int strategy)
{
    QByteArray start(static_cast<int>(kProbeBytes), Qt::Uninitialized);
    qint64 total = 0;
    while (total < start.size()) {
        // pread may deliver less than asked, so reading goes on from total until the buffer is
        // full or the file ends.
        const ssize_t got = ::pread(fd, start.data() + total, static_cast<size_t>(start.size() - total), total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return true;
        if (got == 0)
            break;
        total += got;
    }
    return worthDeflating(start.constData(), total, windowBits, memLevel, strategy);
}
