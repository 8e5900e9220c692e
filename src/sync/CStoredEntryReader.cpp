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

bool CStoredEntryReader::load(qint64 at)
{
    const qint64 length = qMin(m_Piece, m_End - at);
    if (m_Buffer.size() < length)
        m_Buffer = QByteArray(int(length), Qt::Uninitialized);
    m_LoadedSize = 0;
    if (!m_Package->seek(at) || m_Package->read(m_Buffer.data(), length) != length) {
        m_Why = QStringLiteral("the package cannot be read: %1").arg(m_Package->errorString());
        return false;
    }
    m_Loaded = at;
    m_LoadedSize = length;
    return true;
}

bool CStoredEntryReader::header(qint64 at, bool loading, unsigned char* bytes)
{
    if (at < m_Loaded || at + kBlockHeader > m_Loaded + m_LoadedSize) {
        // While only checking, a header outside the piece is read alone.
        if (!loading) {
            if (m_Package->readAt(reinterpret_cast<char*>(bytes), kBlockHeader, at) == kBlockHeader)
                return true;
            m_Why = QStringLiteral("the package cannot be read: %1").arg(m_Package->errorString());
            return false;
        }
        if (!load(at))
            return false;
    }
    std::memcpy(bytes, m_Buffer.constData() + (at - m_Loaded), size_t(kBlockHeader));
    return true;
}

CStoredEntryReader::Result CStoredEntryReader::pass(qint64 at, qint64 count, const Sink& sink, std::uint32_t* crc)
{
    const qint64 end = at + count;
    while (at < end) {
        if (at < m_Loaded || at >= m_Loaded + m_LoadedSize) {
            if (!load(at))
                return Result::eReadFailed;
        }
        const qint64 n = qMin(end, m_Loaded + m_LoadedSize) - at;
        const char* data = m_Buffer.constData() + (at - m_Loaded);
        *crc = CCrc32::update(*crc, data, size_t(n));
        if (!sink(data, n))
            return Result::eRefused;
        at += n;
    }
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::walkBlocks(const Sink* sink, std::uint32_t* crc)
{
    qint64 at = m_Start;
    qint64 content = 0;
    for (bool last = false; !last;) {
        if (m_End - at < kBlockHeader)
            return damaged(QStringLiteral("the entry's blocks end without a last one"));
        unsigned char h[kBlockHeader];
        if (!header(at, sink != nullptr, h))
            return Result::eReadFailed;
        // Compressed blocks are the zip library's; met while handing on, the
        // file changed since the check.
        if (((h[0] >> 1) & 3) != 0) {
            if (sink)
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
        if (sink) {
            const Result passed = pass(at, length, *sink, crc);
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
        return sink ? damaged(QStringLiteral("the entry's blocks changed while they were read")) : Result::eNotStored;
    return Result::eRead;
}

CStoredEntryReader::Result CStoredEntryReader::read(const Sink& sink)
{
    m_Why.clear();
    m_Size = 0;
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
    if (m_End > m_Start && !load(m_Start))
        return Result::eReadFailed;
    std::uint32_t crc = 0;
    if (m_Blocks) {
        // The whole structure holds before anything is handed on.
        result = walkBlocks(nullptr, nullptr);
        if (result == Result::eRead)
            result = walkBlocks(&sink, &crc);
    } else {
        result = pass(m_Start, m_Size, sink, &crc);
    }
    if (result != Result::eRead)
        return result;
    if (crc != m_Crc)
        return damaged(QStringLiteral("the entry's content does not match its CRC-32"));
    return Result::eRead;
}
