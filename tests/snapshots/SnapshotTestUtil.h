#pragma once

// Helpers shared by the snapshot tests: raw record bytes and stream loading.

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QtEndian>
#include <ostream>

#include "snapshots/CSnapshotData.h"

// Raw little-endian record bytes, written field by field.
class SnapshotBytes
{
public:
    SnapshotBytes& u8(int value)
    {
        m_Bytes.append(char(value));
        return *this;
    }
    SnapshotBytes& u16(quint16 value)
    {
        char b[2];
        qToLittleEndian(value, b);
        m_Bytes.append(b, 2);
        return *this;
    }
    SnapshotBytes& u32(quint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        m_Bytes.append(b, 4);
        return *this;
    }
    SnapshotBytes& hex(const char* text)
    {
        m_Bytes.append(QByteArray::fromHex(QByteArray(text)));
        return *this;
    }
    SnapshotBytes& raw(const QByteArray& bytes)
    {
        m_Bytes.append(bytes);
        return *this;
    }
    // A record head: type and flags word.
    SnapshotBytes& head(quint32 type, quint32 flags = 0) { return u32(type).u32(flags); }
    SnapshotBytes& end() { return u16(0xFC18); }
    QByteArray bytes() const { return m_Bytes; }

private:
    QByteArray m_Bytes;
};

// The bytes CSnapshotData::store writes for a record.
inline QByteArray snapshotStored(const CSnapshotData& record)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    CSnapshotData copy(record);
    if (!copy.store(stream))
        return QByteArray();
    return bytes;
}

// Loads one record from bytes; `consumed` gets the bytes read.
inline CSnapshotData snapshotLoaded(const QByteArray& bytes, qint64* consumed = nullptr)
{
    QDataStream stream(bytes);
    CSnapshotData record;
    record.load(stream);
    if (consumed)
        *consumed = stream.device()->pos();
    return record;
}

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
