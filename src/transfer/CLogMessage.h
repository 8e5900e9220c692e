#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QDataStream;
class QIODevice;

// One record of a hosting server's log page: a start marker, a 16-bit
// checksum, the payload length, a 32-byte ID, the payload (one encrypted
// message file) and an end marker, integers little-endian. Log pages come
// from the server and are untrusted: nothing is allocated or hashed before
// the bytes and the end marker are known to be there.
class CLogMessage
{
public:
    // Outcomes of reading the next record of a downloaded buffer.
    enum ScanResult {
        eRecordFound = 0,
        eJunkAtEnd = 1,
        eNoBuffer = 2,
        eNoMoreRecords = 5
    };

    static constexpr int kIDSize = 32;
    static constexpr int kHeaderSize = 4 + 2 + 4 + kIDSize;
    static constexpr int kFramingSize = kHeaderSize + 4;

    static const QByteArray& startMarker();
    static const QByteArray& endMarker();

    // The record checksum over the zero-padded ID and the payload.
    static quint16 checksum(const QByteArray& paddedID, const char* payload, qint64 length);
    // The whole record, or empty (logged) for an empty or over-long ID or an
    // empty payload.
    static QByteArray serialize(const QByteArray& id, const QByteArray& payload);

    // Reads one record at the stream's position. The buffer offset is that
    // position within the buffer and the buffer start the page and offset of
    // the buffer's first byte; both only name the place in log lines.
    bool fill(QDataStream& stream, qint64 bufferOffset, qint64 startPage, qint64 startOffset);

    // Reads the next record from the device's position, skipping bytes that
    // start no valid record, in time linear in the bytes skipped; what was
    // skipped is logged once, with the count of false records in it. On eRecordFound the record is held and
    // `recordOffset` is its offset within the buffer; the device is left just
    // behind it.
    ScanResult scanNext(QIODevice* buffer, qint64 startPage, qint64 startOffset, qint64* recordOffset);

    quint16 storedChecksum() const { return m_Checksum; }
    quint32 payloadLength() const { return m_PayloadLength; }
    const QByteArray& id() const { return m_ID; }
    const QByteArray& payload() const { return m_Payload; }
    qint64 recordLength() const { return qint64(m_PayloadLength) + kFramingSize; }

private:
    // fill, with the damage logged or not (the scanner counts it instead).
    bool readRecord(QDataStream& stream, qint64 bufferOffset, qint64 startPage, qint64 startOffset, bool logDamage);

    quint16 m_Checksum = 0;
    quint32 m_PayloadLength = 0;
    QByteArray m_ID;
    QByteArray m_Payload;
};
