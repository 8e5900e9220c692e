#pragma once

// Helpers shared by the event tests: a builder of raw record bytes.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include "events/CEvent.h"

// Raw little-endian record bytes, written field by field.
class EventsBytes
{
public:
    EventsBytes& u8(int value)
    {
        m_Bytes.append(char(value));
        return *this;
    }
    EventsBytes& u16(quint16 value)
    {
        char b[2];
        qToLittleEndian(value, b);
        m_Bytes.append(b, 2);
        return *this;
    }
    EventsBytes& u32(quint32 value)
    {
        char b[4];
        qToLittleEndian(value, b);
        m_Bytes.append(b, 4);
        return *this;
    }
    EventsBytes& u64(quint64 value)
    {
        char b[8];
        qToLittleEndian(value, b);
        m_Bytes.append(b, 8);
        return *this;
    }
    EventsBytes& f64(double value)
    {
        quint64 bits;
        memcpy(&bits, &value, 8);
        return u64(bits);
    }
    EventsBytes& raw(const QByteArray& bytes)
    {
        m_Bytes.append(bytes);
        return *this;
    }
    EventsBytes& hex(const char* text)
    {
        m_Bytes.append(QByteArray::fromHex(QByteArray(text)));
        return *this;
    }
    // A record head: type, flags, time stamp, creator "dev" and user "ann".
    EventsBytes& head(quint32 type, quint32 flags = 0)
    {
        return u32(type).u32(flags).f64(1500000000000.0).u8(3).raw("dev").u8(3).raw("ann");
    }
    EventsBytes& end() { return u16(64536); }
    QByteArray bytes() const { return m_Bytes; }

private:
    QByteArray m_Bytes;
};

// An event stamped with a fixed creator, user and time.
inline CEvent eventsStampedEvent(CEventType::EventType type)
{
    CEvent event(type);
    event.setUserGlobalID("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
    event.setUserName(QStringLiteral("ann"));
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC));
    return event;
}

inline quint32 eventsLoad(const QByteArray& bytes, CEvent* out = nullptr)
{
    CEvent event;
    QDataStream stream(bytes);
    const quint32 result = event.load(stream);
    if (out)
        *out = event;
    return result;
}
