#include "transfer/CLogMessage.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>
#include <limits>

#include "CGlobal.h"

namespace {

QString logMessagePosition(qint64 page, qint64 offset)
{
    return QStringLiteral("%1_%2").arg(page).arg(offset);
}

// Reads exactly `length` bytes or reports a short read.
bool logMessageRead(QDataStream& stream, char* target, int length)
{
    return stream.readRawData(target, length) == length;
}

// Bytes searched for a start marker at a time.
constexpr qint64 kScanWindow = 64 * 1024;

// Reads a log buffer for the scanner: start markers are searched through a
// window of the device; single fields elsewhere are read directly, so that a
// far end marker never costs a window.
class CLogScanWindow
{
public:
    CLogScanWindow(QIODevice* device, qint64 size)
        : m_Device(device)
        , m_Size(size)
    {
    }

    // The offset of the first start marker in [from, to), or -1.
    qint64 findMarker(qint64 from, qint64 to)
    {
        const QByteArray& marker = CLogMessage::startMarker();
        to = qMin(to, m_Size);
        while (from + marker.size() <= to) {
            if (!holds(from, marker.size()) && !load(from))
                return -1;
            const qint64 found = findInWindow(from - m_Start);
            if (found >= 0)
                return m_Start + found < to ? m_Start + found : -1;
            const qint64 windowEnd = m_Start + m_Window.size();
            if (windowEnd >= to)
                return -1;
            // The last bytes may begin a marker that goes on past the window.
            from = qMax(from + 1, windowEnd - (marker.size() - 1));
        }
        return -1;
    }

    // Just past the end marker of the record that starts at `at`, when its
    // declared length ends in one inside the device; -1 otherwise.
    qint64 framedRecordEnd(qint64 at)
    {
        char header[10];
        if (!read(at, sizeof header, header))
            return -1;
        const qint64 end = at + CLogMessage::kHeaderSize + qint64(qFromLittleEndian<quint32>(header + 6));
        char endBytes[4];
        if (end + 4 > m_Size || !read(end, 4, endBytes)
            || std::memcmp(endBytes, CLogMessage::endMarker().constData(), 4) != 0)
            return -1;
        return end + 4;
    }

    // The first start in [from, to) whose record is framed; -1 when there is
    // none. `skipped` counts the unframed starts passed.
    qint64 firstFramedStart(qint64 from, qint64 to, int* skipped)
    {
        while ((from = findMarker(from, to)) >= 0) {
            if (framedRecordEnd(from) >= 0)
                return from;
            ++*skipped;
            ++from;
        }
        return -1;
    }

private:
    // The first start marker that begins at or after the window offset and
    // lies wholly in the window; -1 when none does. Its first byte is looked
    // for with memchr: a payload costs little more than reading it.
    qint64 findInWindow(qint64 offset) const
    {
        const QByteArray& marker = CLogMessage::startMarker();
        const char* bytes = m_Window.constData();
        const qint64 last = qint64(m_Window.size()) - marker.size();
        while (offset <= last) {
            const void* hit = std::memchr(bytes + offset, marker.at(0), size_t(last - offset + 1));
            if (!hit)
                return -1;
            offset = static_cast<const char*>(hit) - bytes;
            if (std::memcmp(bytes + offset, marker.constData(), size_t(marker.size())) == 0)
                return offset;
            ++offset;
        }
        return -1;
    }

    bool holds(qint64 at, qint64 length) const
    {
        return !m_Window.isEmpty() && at >= m_Start && at + length <= m_Start + m_Window.size();
    }

    bool load(qint64 at)
    {
        m_Window.clear();
        if (!m_Device->seek(at))
            return false;
        m_Window = m_Device->read(qMin(kScanWindow, m_Size - at));
        m_Start = at;
        return !m_Window.isEmpty();
    }

    bool read(qint64 at, qint64 length, char* target)
    {
        if (at < 0 || at + length > m_Size)
            return false;
        if (holds(at, length)) {
            std::memcpy(target, m_Window.constData() + (at - m_Start), size_t(length));
            return true;
        }
        return m_Device->seek(at) && m_Device->read(target, length) == length;
    }

    QIODevice* m_Device;
    qint64 m_Size;
    QByteArray m_Window;
    qint64 m_Start = 0;
};

} // namespace

const QByteArray& CLogMessage::startMarker()
{
    static const QByteArray s_Marker("\xFA\x01\xAB\x02", 4);
    return s_Marker;
}

const QByteArray& CLogMessage::endMarker()
{
    static const QByteArray s_Marker("\xFA\x02\xCD\xFE", 4);
    return s_Marker;
}

quint16 CLogMessage::checksum(const QByteArray& paddedID, const char* payload, qint64 length)
{
    // The shift of the high nibble back down is a signed one: a set top bit
    // spreads into the upper 24 bits, which the stored checksums rely on.
    quint32 h = 0;
    const auto step = [&h](unsigned char b) {
        h = (h << 4) + b;
        const quint32 g = h & 0xF0000000u;
        if (g != 0)
            h ^= g ^ quint32(qint32(g) >> 24);
    };
    for (int i = 0; i < kIDSize; ++i)
        step(i < paddedID.size() ? static_cast<unsigned char>(paddedID.at(i)) : 0);
    const auto* bytes = reinterpret_cast<const unsigned char*>(payload);
    for (qint64 i = 0; i < length; ++i)
        step(bytes[i]);
    return quint16(((h >> 16) ^ h) & 0xFFFFu);
}

QByteArray CLogMessage::serialize(const QByteArray& id, const QByteArray& payload)
{
    if (id.isEmpty() || payload.isEmpty() || id.size() > kIDSize) {
        LOG_CRITICAL << "unable to serialize" << "ID of" << id.size() << "bytes, payload of" << payload.size() << "bytes";
        return QByteArray();
    }
    QByteArray padded = id;
    padded.append(QByteArray(kIDSize - id.size(), '\0'));
    const quint16 sum = checksum(padded, payload.constData(), payload.size());

    QByteArray record;
    record.reserve(payload.size() + kFramingSize);
    uchar word[4];
    record.append(startMarker());
    qToLittleEndian<quint16>(sum, word);
    record.append(reinterpret_cast<const char*>(word), 2);
    qToLittleEndian<quint32>(quint32(payload.size()), word);
    record.append(reinterpret_cast<const char*>(word), 4);
    record.append(padded);
    record.append(payload);
    record.append(endMarker());
    return record;
}

bool CLogMessage::fill(QDataStream& stream, qint64 bufferOffset, qint64 startPage, qint64 startOffset)
{
    return readRecord(stream, bufferOffset, startPage, startOffset, true);
}

bool CLogMessage::readRecord(
    QDataStream& stream, qint64 bufferOffset, qint64 startPage, qint64 startOffset, bool logDamage)
{
    QIODevice* device = stream.device();
    if (!device)
        return false;
    stream.resetStatus();
    const qint64 start = device->pos();
    const qint64 size = device->size();
    const QString where = logMessagePosition(startPage, startOffset + bufferOffset);

    char marker[4];
    if (!logMessageRead(stream, marker, 4) || std::memcmp(marker, startMarker().constData(), 4) != 0)
        return false;
    char sumBytes[2];
    if (!logMessageRead(stream, sumBytes, 2)) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: no valid checksum" << where;
        return false;
    }
    const quint16 stored = qFromLittleEndian<quint16>(sumBytes);
    char lengthBytes[4];
    const bool haveLength = logMessageRead(stream, lengthBytes, 4);
    const quint32 length = haveLength ? qFromLittleEndian<quint32>(lengthBytes) : 0;
    // 64-bit sums: a declared length near 4 GiB must not wrap into range.
    const qint64 expected = qint64(length) + kFramingSize;
    if (!haveLength || size - start < expected) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: message tuncated at position" << bufferOffset << "expected message size:"
                     << expected << "but got only:" << size - start
                     << QStringLiteral("checksum: 0x %1").arg(stored, 0, 16) << where;
        return false;
    }
    QByteArray id(kIDSize, Qt::Uninitialized);
    if (!logMessageRead(stream, id.data(), kIDSize)) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: failed to read ID" << where;
        return false;
    }
    // The end marker is checked before the payload is read or hashed, so that
    // a false start marker in junk costs a few bytes, not its declared length.
    char endBytes[4];
    if (!device->seek(start + kHeaderSize + qint64(length)) || !logMessageRead(stream, endBytes, 4)
        || std::memcmp(endBytes, endMarker().constData(), 4) != 0) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: invalid magic end value" << where;
        return false;
    }
    if (length > quint32(std::numeric_limits<int>::max() - kFramingSize)) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: invalid data" << "payload of" << length << "bytes" << where;
        return false;
    }
    QByteArray payload(int(length), Qt::Uninitialized);
    if (!device->seek(start + kHeaderSize) || !logMessageRead(stream, payload.data(), int(length))) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: invalid data" << where;
        return false;
    }
    if (!device->seek(start + expected))
        return false;
    const quint16 computed = checksum(id, payload.constData(), payload.size());
    if (computed != stored) {
        if (logDamage)
            LOG_CRITICAL << "corrupted log: wrong checksum: expected:" << stored << "got:" << computed << where;
        return false;
    }
    m_Checksum = stored;
    m_PayloadLength = length;
    m_ID = id;
    m_Payload = payload;
    return true;
}

CLogMessage::ScanResult CLogMessage::scanNext(QIODevice* buffer, qint64 startPage, qint64 startOffset,
                                              qint64* recordOffset)
{
    if (!buffer || !buffer->isOpen() || buffer->isSequential()) {
        KX_ASSERT(buffer && buffer->isOpen() && !buffer->isSequential());
        return eNoBuffer;
    }
    const qint64 size = buffer->size();
    const qint64 first = buffer->pos();
    CLogScanWindow window(buffer, size);
    int falseStarts = 0;
    qint64 at = first;
    // Every byte is searched at most twice and hashed at most once: a false
    // record is left behind whole, and a framed start that overlaps a later
    // one gives way to it (records never overlap, so at most one is real).
    while ((at = window.findMarker(at, size)) >= 0) {
        const qint64 end = window.framedRecordEnd(at);
        if (end < 0) {
            ++falseStarts;
            ++at;
            continue;
        }
        int skipped = 0;
        const qint64 overlapping = window.firstFramedStart(at + 1, end, &skipped);
        if (overlapping >= 0) {
            falseStarts += 1 + skipped;
            at = overlapping;
            continue;
        }
        QDataStream stream(buffer);
        stream.setByteOrder(QDataStream::LittleEndian);
        if (buffer->seek(at) && readRecord(stream, at, startPage, startOffset, false)) {
            if (at > first)
                LOG_CRITICAL << "corrupted log of length" << at - first << "with" << falseStarts << "false records"
                             << logMessagePosition(startPage, startOffset + first);
            *recordOffset = at;
            return eRecordFound;
        }
        falseStarts += 1 + skipped;
        at = end;
    }
    buffer->seek(size);
    if (size > first) {
        LOG_WARNING << "junk at end of file of size" << size - first << logMessagePosition(startPage, startOffset)
                    << size << "with" << falseStarts << "false records";
        return eJunkAtEnd;
    }
    return eNoMoreRecords;
}
