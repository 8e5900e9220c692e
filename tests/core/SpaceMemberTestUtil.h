#pragma once

#include <QCoreApplication>
#include <QSharedPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "CTimeUtil.h"
#include "EventOutTestUtil.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CSpaceUser.h"
#include "core/CUserDevice.h"
#include "core/CUserMeta.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "events/CEvent.h"

// A database with the program's tables, the login "alice", and one Space
// registered with the Space manager whose member rows the test stores through
// the helpers before it loads them.
class SpaceMemberTest : public ::testing::Test
{
protected:
    static constexpr quint32 kSpaceID = 7301;
    static constexpr quint32 kRegistrationID = 11;

    void SetUp() override
    {
        ASSERT_TRUE(m_Database.isCreated());
        m_PreviousLogin = {regServer()->registrationID(), regServer()->userName(), regServer()->regServerName(),
                           regServer()->loginStatus()};
        regServer()->setLogin(kRegistrationID, QStringLiteral("alice"), QStringLiteral("QuillmereMaster"), 5);
        m_Space = QSharedPointer<CSpace>::create(kSpaceID);
        spaceManager()->addSpace(m_Space);
    }

    void TearDown() override
    {
        // Queued member signals must not outlive the test that caused them.
        QCoreApplication::processEvents();
        spaceManager()->removeSpace(kSpaceID);
        m_Space.reset();
        regServer()->setLogin(m_PreviousLogin.registrationID, m_PreviousLogin.userName, m_PreviousLogin.regServerName,
                              m_PreviousLogin.loginStatus);
    }

    static quint32 addAddress(const QString& userName, const QString& email = QString(),
                              const QString& profile = QString())
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertAddress(kRegistrationID, userName, QString(), email, 0, profile, &id));
        return id;
    }

    static quint32 addMember(quint32 addressID, int status = CSpaceUser::U_ACTIVE, quint32 rights = 0x541,
                             quint32 spaceID = kSpaceID)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertUser(spaceID, addressID, status, QDateTime::currentDateTimeUtc(), rights, &id));
        return id;
    }

    static quint32 addDevice(quint32 userID, const QString& globalID, int status = 0, quint32 regServerDeviceID = 0)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertDevice(userID, globalID, status, regServerDeviceID, QDateTime::currentDateTimeUtc(),
                                          1, QStringLiteral("laptop"), QStringLiteral("linux"), &id));
        return id;
    }

    static quint32 addMeta(quint32 userID, const QString& name, const QString& value)
    {
        quint32 id = 0;
        EXPECT_TRUE(CDBAPI().insertUserMeta(userID, name, value, &id));
        return id;
    }

    // A loaded Space whose local member is "alice" with one device.
    void makeLocalMember(quint32 rights)
    {
        m_LocalUser = addMember(addAddress(QStringLiteral("alice"), QStringLiteral("alice@example.org")),
                                CSpaceUser::U_ACTIVE, rights);
        m_LocalDevice = addDevice(m_LocalUser, QStringLiteral("A0000000000000000000000000000001"), 0, 1);
        m_Space->record().LocalUser = m_LocalUser;
        m_Space->record().LocalDevice = m_LocalDevice;
    }

    static quint32 storedColumn(const QString& table, const QString& column, quint32 id)
    {
        CDBQuery query = CDBQuery::makeCachedQuery(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(column, table));
        query.bind(0, id);
        if (!query.execute() || !query.next())
            return 0xFFFFFFFF;
        return query.value(0).toUInt();
    }

    static int rowCount(const QString& table)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        if (!query.execute() || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    // The outgoing events of the Space, oldest first.
    static QList<CEvent> eventsOut()
    {
        return qmEventsOut(kSpaceID);
    }

    static bool dropEventOutTable()
    {
        return CDBQuery::makeUncachedQuery(QStringLiteral("DROP TABLE tbl_eventout")).execute();
    }

    // How many doUserModified signals reach the hub once the queue is drained.
    static int drainUserModified(QSignalSpy& spy)
    {
        QCoreApplication::processEvents();
        return spy.count();
    }

    struct Login
    {
        quint32 registrationID;
        QString userName;
        QString regServerName;
        int loginStatus;
    };

    QmTestDatabase m_Database{QmTestDatabase::eFullSchema};
    QSharedPointer<CSpace> m_Space;
    quint32 m_LocalUser = 0;
    quint32 m_LocalDevice = 0;
    Login m_PreviousLogin{};
};
