#include "sync/CStoredEntryPieces.h"

#include <cerrno>

#include <unistd.h>

namespace {

constexpr int kMethodStored = 0;
constexpr int kMethodDeflated = 8;
// Deflate block types (RFC 1951): stored, fixed codes.
constexpr int kBlockStored = 0;
constexpr int kBlockFixed = 1;

// Up to count bytes of the file at offset; the number read, -1 on an error.
qint64 piecesReadAt(int fd, qint64 offset, unsigned char* data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, data + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace

bool CStoredEntryPieces::read(int fd, qint64 offset, int method, qint64 compressedSize, qint64 size)
{
    m_Pieces.clear();
    if (fd < 0 || offset < 0 || compressedSize < 0 || size < 0)
        return false;
    if (method == kMethodStored) {
        if (compressedSize != size)
            return false;
        if (size > 0)
            m_Pieces.push_back(Piece {offset, size});
        return true;
    }
    if (method != kMethodDeflated || !readDeflateBlocks(fd, offset, compressedSize, size)) {
        m_Pieces.clear();
        return false;
    }
    return true;
}

bool CStoredEntryPieces::readDeflateBlocks(int fd, qint64 offset, qint64 compressedSize, qint64 size)
{
    // The stream is read bit by bit from its first byte, least significant
    // bit first; a stored block's length fields and bytes start at a byte.
    qint64 bit = 0;
    qint64 total = 0;
    // Level 0 fills its blocks (64 KiB less one byte) as far as the content
    // goes, flushes add a few; many more blocks are not what this is for.
    const qint64 maxBlocks = size / 512 + 64;
    qint64 blocks = 0;
    for (bool last = false; !last;) {
        if (++blocks > maxBlocks)
            return false;
        const qint64 byte = bit / 8;
        // The block header, and a stored block's lengths after it.
        unsigned char head[6] = {};
        const qint64 want = qMin<qint64>(sizeof(head), compressedSize - byte);
        if (want <= 0 || piecesReadAt(fd, offset + byte, head, want) != want)
            return false;
        // Enough for an empty fixed block at any bit of its first byte.
        const quint32 bits = quint32(head[0]) | quint32(head[1]) << 8 | quint32(head[2]) << 16;
        const int shift = int(bit % 8);
        const quint32 header = (bits >> shift) & 0x7;
        last = (header & 0x1) != 0;
        const int type = int(header >> 1);
        if (type == kBlockFixed) {
            // Only an empty block: its end code (seven zero bits) follows.
            if (shift + 10 > 8 * int(want) || ((bits >> (shift + 3)) & 0x7F) != 0)
                return false;
            bit += 10;
            continue;
        }
        if (type != kBlockStored)
            return false;
        // The lengths start at the next byte after the three header bits.
        const qint64 lengths = (bit + 3 + 7) / 8;
        const int at = int(lengths - byte);
        if (at + 4 > want)
            return false;
        const quint16 length = quint16(head[at] | head[at + 1] << 8);
        const quint16 check = quint16(head[at + 2] | head[at + 3] << 8);
        if (quint16(~check) != length)
            return false;
        const qint64 data = lengths + 4;
        if (data + length > compressedSize || total + length > size)
            return false;
        if (length > 0)
            m_Pieces.push_back(Piece {offset + data, length});
        total += length;
        bit = (data + length) * 8;
    }
    // The whole content, and nothing of the stream left over.
    return total == size && (bit + 7) / 8 == compressedSize;
}
