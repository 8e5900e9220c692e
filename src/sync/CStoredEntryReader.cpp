#include "sync/CStoredEntryReader.h"

#include <cstring>

#include <quazip/quazip.h>
#include <quazip/unzip.h>

#include "cryptography/CCrc32.h"
#include "sync/CPackageReadDevice.h"

namespace {

constexpr unsigned long kStoredMethod = 0;
constexpr unsigned long kDeflatedMethod = 8;
constexpr unsigned long kEncryptedFlag = 1;
// A stored block's header: the final flag and the block type (0) in the first
// byte's low three bits, padded to the byte; then the length and its ones'
// complement, 16 bits each, little-endian.
constexpr qint64 kBlockHeader = 5;
constexpr qint64 kSmallestPiece = 64;
constexpr qint64 kLargestPiece = qint64(64) << 20;

// The entry's data offset in the file, as the zip library finds it from the
// local header (which it checks against the directory record); -1 when the
// library cannot open the entry.
qint64 storedEntryDataOffset(unzFile unz)
{
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(unz, &method, &level, 1) != UNZ_OK)
        return -1;
    const ZPOS64_T at = unzGetCurrentFileZStreamPos64(unz);
    const bool closed = unzCloseCurrentFile(unz) == UNZ_OK;
    if (!closed || at == 0 || at > ZPOS64_T(INT64_MAX))
        return -1;
    return qint64(at);
}

} // namespace

CStoredEntryReader::CStoredEntryReader(QuaZip* zip, CPackageReadDevice* package, qint64 piece)
    : m_Zip(zip)
    , m_Package(package)
    , m_Piece(qBound(kSmallestPiece, piece, kLargestPiece))
{
}

CStoredEntryReader::Result CStoredEntryReader::damaged(const QString& why)
{
    m_Why = why;
    return Result::eDamaged;
}

CStoredEntryReader::Result CStoredEntryReader::locate()
{
    unzFile unz = m_Zip->getUnzFile();
    unz_file_info64 info {};
    if (!unz || unzGetCurrentFileInfo64(unz, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Result::eNotStored;
    if ((info.flag & kEncryptedFlag) != 0
        || (info.compression_method != kStoredMethod && info.compression_method != kDeflatedMethod))
        return Result::eNotStored;
    const qint64 fileSize = m_Package->size();
    const qint64 start = storedEntryDataOffset(unz);
    if (start < 0)
        return Result::eNotStored;
    if (start > fileSize || info.compressed_size > quint64(fileSize - start))
        return damaged(QStringLiteral("the entry's data lies past the end of the package"));
    if (info.uncompressed_size > quint64(INT64_MAX))
        return damaged(QStringLiteral("the entry's size is not possible"));
    m_Start = start;
    m_End = start + qint64(info.compressed_size);
    m_Size = qint64(info.uncompressed_size);
    m_Crc = std::uint32_t(info.crc);
    m_Blocks = info.compression_method == kDeflatedMethod;
    if (!m_Blocks && m_End - m_Start != m_Size)
        return damaged(QStringLiteral("the stored entry's sizes differ"));
    m_LoadedSize = 0;
    // Content larger than its data is compressed.
    if (m_Blocks && m_Size > m_End - m_Start)
        return Result::eNotStored;
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::handOn()
{
    if (m_Gathered == 0)
        return Result::eRead;
    const qint64 n = m_Gathered;
    m_Gathered = 0;
    return (*m_Sink)(m_Buffer.constData(), n) ? Result::eRead : Result::eRefused;
}

CStoredEntryReader::Result CStoredEntryReader::load(qint64 at)
{
    // The buffer is filled anew: what it gathered goes first.
    const Result handed = handOn();
    if (handed != Result::eRead)
        return handed;
    const qint64 length = qMin(m_Piece, m_End - at);
    if (m_Buffer.size() < length)
        m_Buffer = QByteArray(int(length), Qt::Uninitialized);
    m_LoadedSize = 0;
    if (!m_Package->seek(at) || m_Package->read(m_Buffer.data(), length) != length) {
        m_Why = QStringLiteral("the package cannot be read: %1").arg(m_Package->errorString());
        return Result::eReadFailed;
    }
    m_Loaded = at;
    m_LoadedSize = length;
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::header(qint64 at, unsigned char* bytes)
{
    if (at < m_Loaded || at + kBlockHeader > m_Loaded + m_LoadedSize) {
        // While only checking, a header outside the piece is read alone.
        if (!m_Sink) {
            if (m_Package->readAt(reinterpret_cast<char*>(bytes), kBlockHeader, at) == kBlockHeader)
                return Result::eRead;
            m_Why = QStringLiteral("the package cannot be read: %1").arg(m_Package->errorString());
            return Result::eReadFailed;
        }
        const Result loaded = load(at);
        if (loaded != Result::eRead)
            return loaded;
    }
    std::memcpy(bytes, m_Buffer.constData() + (at - m_Loaded), size_t(kBlockHeader));
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::pass(qint64 at, qint64 count, std::uint32_t* crc)
{
    const qint64 end = at + count;
    while (at < end) {
        if (at < m_Loaded || at >= m_Loaded + m_LoadedSize) {
            const Result loaded = load(at);
            if (loaded != Result::eRead)
                return loaded;
        }
        const qint64 n = qMin(end, m_Loaded + m_LoadedSize) - at;
        char* data = m_Buffer.data() + (at - m_Loaded);
        *crc = CCrc32::update(*crc, data, size_t(n));
        // The content closes up over the block headers at the front of the
        // buffer, so that the sink takes a piece in one call (a write of a
        // file costs about as much per call as a copy of 64 KiB).
        char* to = m_Buffer.data() + m_Gathered;
        if (to != data)
            std::memmove(to, data, size_t(n));
        m_Gathered += n;
        at += n;
    }
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::walkBlocks(std::uint32_t* crc)
{
    qint64 at = m_Start;
    qint64 content = 0;
    for (bool last = false; !last;) {
        if (m_End - at < kBlockHeader)
            return damaged(QStringLiteral("the entry's blocks end without a last one"));
        unsigned char h[kBlockHeader];
        const Result read = header(at, h);
        if (read != Result::eRead)
            return read;
        // Compressed blocks are the zip library's; met while handing on, the
        // file changed since the check.
        if (((h[0] >> 1) & 3) != 0) {
            if (m_Sink)
                return damaged(QStringLiteral("the entry's blocks changed while they were read"));
            return Result::eNotStored;
        }
        last = (h[0] & 1) != 0;
        const qint64 length = qint64(h[1]) | (qint64(h[2]) << 8);
        const qint64 complement = qint64(h[3]) | (qint64(h[4]) << 8);
        if (length != (~complement & 0xFFFF))
            return damaged(QStringLiteral("a block's length does not match its complement"));
        at += kBlockHeader;
        if (length > m_End - at)
            return damaged(QStringLiteral("a block runs past the entry's data"));
        if (length > m_Size - content)
            return damaged(QStringLiteral("the entry's blocks hold more than its size"));
        if (m_Sink) {
            const Result passed = pass(at, length, crc);
            if (passed != Result::eRead)
                return passed;
        }
        at += length;
        content += length;
    }
    if (content != m_Size)
        return damaged(QStringLiteral("the entry's blocks hold less than its size"));
    // Bytes after the last block are ignored by the zip library: its reading.
    if (at != m_End)
        return m_Sink ? damaged(QStringLiteral("the entry's blocks changed while they were read")) : Result::eNotStored;
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::handOnContent(std::uint32_t* crc)
{
    const Result result = m_Blocks ? walkBlocks(crc) : pass(m_Start, m_Size, crc);
    return result == Result::eRead ? handOn() : result;
}

CStoredEntryReader::Result CStoredEntryReader::read(const Sink& sink)
{
    m_Why.clear();
    m_Size = 0;
    m_Sink = nullptr;
    m_Gathered = 0;
    Result result = locate();
    if (result != Result::eRead)
        return result;
    // A compressed entry shows in its first block's type, which the window
    // of the local header just read holds: nothing more is read for it.
    if (m_Blocks && m_End > m_Start) {
        char first = 0;
        if (!m_Package->seek(m_Start) || m_Package->read(&first, 1) != 1) {
            m_Why = QStringLiteral("the package cannot be read: %1").arg(m_Package->errorString());
            return Result::eReadFailed;
        }
        if (((uchar(first) >> 1) & 3) != 0)
            return Result::eNotStored;
    }
    if (m_End > m_Start) {
        result = load(m_Start);
        if (result != Result::eRead)
            return result;
    }
    // The whole structure holds before anything is handed on.
    if (m_Blocks) {
        result = walkBlocks(nullptr);
        if (result != Result::eRead)
            return result;
    }
    std::uint32_t crc = 0;
    m_Sink = &sink;
    result = handOnContent(&crc);
    m_Sink = nullptr;
    m_Gathered = 0;
    if (result != Result::eRead)
        return result;
    if (crc != m_Crc)
        return damaged(QStringLiteral("the entry's content does not match its CRC-32"));
    return Result::eRead;
}
