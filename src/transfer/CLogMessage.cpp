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
        LOG_CRITICAL << "corrupted log: message tuncated at position" << bufferOffset << "expected message size:"
                     << expected << "but got only:" << size - start
                     << QStringLiteral("checksum: 0x %1").arg(stored, 0, 16) << where;
        return false;
    }
    QByteArray id(kIDSize, Qt::Uninitialized);
    if (!logMessageRead(stream, id.data(), kIDSize)) {
        LOG_CRITICAL << "corrupted log: failed to read ID" << where;
        return false;
    }
    // The end marker is checked before the payload is read or hashed, so that
    // a false start marker in junk costs a few bytes, not its declared length.
    char endBytes[4];
    if (!device->seek(start + kHeaderSize + qint64(length)) || !logMessageRead(stream, endBytes, 4)
        || std::memcmp(endBytes, endMarker().constData(), 4) != 0) {
        LOG_CRITICAL << "corrupted log: invalid magic end value" << where;
        return false;
    }
    if (length > quint32(std::numeric_limits<int>::max() - kFramingSize)) {
        LOG_CRITICAL << "corrupted log: invalid data" << "payload of" << length << "bytes" << where;
        return false;
    }
    QByteArray payload(int(length), Qt::Uninitialized);
    if (!device->seek(start + kHeaderSize) || !logMessageRead(stream, payload.data(), int(length))) {
        LOG_CRITICAL << "corrupted log: invalid data" << where;
        return false;
    }
    if (!device->seek(start + expected))
        return false;
    const quint16 computed = checksum(id, payload.constData(), payload.size());
    if (computed != stored) {
        LOG_CRITICAL << "corrupted log: wrong checksum: expected:" << stored << "got:" << computed << where;
        return false;
    }
    m_Checksum = stored;
    m_PayloadLength = length;
    m_ID = id;
    m_Payload = payload;
    return true;
}

bool CLogMessage::mayStartRecord(QIODevice* device, const QByteArray& window, qint64 windowStart, qint64 at,
                                 qint64 size)
{
    const qint64 inWindow = at - windowStart;
    if (inWindow + kHeaderSize > window.size())
        return true; // too near the window's end to judge: the full read decides
    const quint32 length = qFromLittleEndian<quint32>(window.constData() + inWindow + 6);
    const qint64 end = at + kHeaderSize + qint64(length);
    if (end + 4 > size)
        return false;
    if (end + 4 <= windowStart + window.size())
        return std::memcmp(window.constData() + (end - windowStart), endMarker().constData(), 4) == 0;
    char endBytes[4];
    return device->seek(end) && device->read(endBytes, 4) == 4
        && std::memcmp(endBytes, endMarker().constData(), 4) == 0;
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
    qint64 at = first;
    QByteArray window;
    qint64 windowStart = 0;
    const QByteArray& marker = startMarker();
    while (at < size) {
        // The window holds `at` and, where the device has them, the header bytes after it.
        if (window.isEmpty() || at < windowStart || at + kHeaderSize > windowStart + window.size()) {
            if (!buffer->seek(at))
                break;
            window = buffer->read(qMin(kScanWindow, size - at));
            windowStart = at;
            if (window.isEmpty())
                break;
        }
        const int found = window.indexOf(marker, int(at - windowStart));
        if (found < 0) {
            const qint64 windowEnd = windowStart + window.size();
            // The last 3 bytes may begin a marker that continues past the window.
            at = windowEnd >= size ? size : qMax(at + 1, windowEnd - 3);
            window.clear();
            continue;
        }
        at = windowStart + found;
        if (at + kHeaderSize > windowStart + window.size() && windowStart + window.size() < size)
            continue; // reload the window at the marker
        if (mayStartRecord(buffer, window, windowStart, at, size) && buffer->seek(at)) {
            QDataStream stream(buffer);
            stream.setByteOrder(QDataStream::LittleEndian);
            if (fill(stream, at, startPage, startOffset)) {
                if (at > first)
                    LOG_CRITICAL << "corrupted log of length" << at - first;
                *recordOffset = at;
                return eRecordFound;
            }
        }
        ++at;
    }
    buffer->seek(size);
    if (size > first) {
        LOG_WARNING << "junk at end of file of size" << size - first << logMessagePosition(startPage, startOffset)
                    << size;
        return eJunkAtEnd;
    }
    return eNoMoreRecords;
}
