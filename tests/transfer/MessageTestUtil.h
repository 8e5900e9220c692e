#pragma once

// A real database with one Space row and its key, event records for plain
// messages, and readers of what the message reader stored.

#include <QDataStream>
#include <QtEndian>
#include <QDateTime>
#include <QSharedPointer>
#include <gtest/gtest.h>

#include "QmTestDatabase.h"
#include "core/CSpace.h"
#include "core/CSpaceRecord.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"

// A little-endian word of a message header.
inline QByteArray qmMessageWord(quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    return QByteArray(bytes, 4);
}

inline CEvent qmMessageEvent(CEventType::EventType type, const QString& name)
{
    CEvent event(type);
    event.setUserGlobalID("0123456789ABCDEFGHJKMNPQRSTUVXYZ");
    event.setUserName(QStringLiteral("ann"));
    event.setEventTime(QDateTime::fromMSecsSinceEpoch(1500000000000LL, Qt::UTC));
    if (type == CEventType::ET_CreateDirectory)
        event.createDirectory.setFileName(name);
    return event;
}

// One record of the byte stream of an event.
inline QByteArray qmEventRecord(CEvent event)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    EXPECT_TRUE(event.store(stream, false, false));
    return bytes;
}

inline QByteArray qmDirectoryRecord(const QString& name)
{
    return qmEventRecord(qmMessageEvent(CEventType::ET_CreateDirectory, name));
}

// A record type word that is one of the reader's own results: the reader
// reports it corrupt after those four bytes and goes on with the next record.
inline QByteArray qmCorruptRecord()
{
    return qmMessageWord(CEventType::ET_Ignore);
}

class MessageDatabaseFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Database.isCreated());
        bool duplicate = false;
        ASSERT_TRUE(CDBAPI().insertSpace(&m_SpaceID, &duplicate, 7, CSpace::P_ACTIVE, 0, 0, 0,
            QStringLiteral("space"), QByteArray("-"), QByteArray("SPACEGLOBALID"), m_Database.path(), QString(),
            3600, QByteArray("-"), 10, QByteArray(), 100, QDateTime::currentDateTimeUtc(), 0));
        m_Space = QSharedPointer<CSpace>::create(m_SpaceID);
        m_Space->record().SpaceKeyText = QString::fromLatin1(m_Key.toBase64());
    }

    // The directory names of the queued incoming events, in order.
    QStringList queuedNames(int type = 1) const
    {
        QStringList names;
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT Event FROM tbl_eventin WHERE SpaceID = %1 AND Type = %2 ORDER BY ID")
                .arg(m_SpaceID)
                .arg(type));
        EXPECT_TRUE(query.execute());
        while (query.next()) {
            CEvent event;
            EXPECT_TRUE(event.deserialize(query.getByteArray(QStringLiteral("Event"))));
            names << event.createDirectory.getFileName();
        }
        return names;
    }
    QString storedPosition(const QString& column = QStringLiteral("LogPosition")) const
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT %1 FROM tbl_space WHERE ID = %2").arg(column).arg(m_SpaceID));
        EXPECT_TRUE(query.execute());
        return query.next() ? query.value(0).toString() : QStringLiteral("<no row>");
    }

    QmTestDatabase m_Database {QmTestDatabase::eFullSchema};
    quint32 m_SpaceID = 0;
    QByteArray m_Key = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    QSharedPointer<CSpace> m_Space;
};
