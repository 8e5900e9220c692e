#pragma once

// Spaces with real rows and members for the membership operations and the
// handlers of membership events: the login "alice" as local member, other
// members with devices, and events as another device would send them.

#include <QCoreApplication>
#include <QSignalSpy>

#include "EventOutTestUtil.h"
#include "SpaceStateTestUtil.h"
#include "UserDirectoryStandIn.h"
#include "core/CSpaceUser.h"
#include "core/CUserDevice.h"
#include "core/CUserManager.h"
#include "events/CEvent.h"

class MembershipTest : public SpaceStateTest
{
protected:
    void SetUp() override
    {
        SpaceStateTest::SetUp();
        m_Directory.login.email = QStringLiteral("alice@example.org");
        userManager()->loadAddressBook();
        QCoreApplication::processEvents();
    }

    // A Space in the phase whose local member is alice with these rights.
    QSharedPointer<CSpace> spaceWithAlice(quint32 rights, quint32 phase = CSpace::P_ACTIVE)
    {
        SpaceStateSeed seed;
        seed.phase = phase;
        QSharedPointer<CSpace> space = makeSpace(seed);
        quint32 local = 0;
        EXPECT_TRUE(
            userManager()->addLocalUser(space->getSpaceID(), QDateTime::currentDateTimeUtc(), rights, false, &local));
        // Owned by alice, as once her own join is read back, but with the
        // rights the case asks for.
        EXPECT_TRUE(CDBAPI().updateSpaceColumn(space->getSpaceID(), QStringLiteral("SpaceOwner"), local));
        space->record().SpaceOwner = local;
        clearEventsOut(space->getSpaceID());
        // Signals of the set-up do not reach the case's spies.
        QCoreApplication::processEvents();
        return space;
    }

    // A member with one device of that status, stored and loaded.
    static quint32 addPeer(CSpace& space, const QString& name, quint32 rights, const QString& deviceGlobalID,
        int status = CSpaceUser::U_ACTIVE, int deviceStatus = 0)
    {
        quint32 addressID = 0;
        EXPECT_TRUE(userManager()->addOrUpdateAddress(
            name, QStringLiteral("reg.example"), name + QStringLiteral("@example.org"), 0, &addressID));
        quint32 userID = 0;
        EXPECT_TRUE(CDBAPI().insertUser(
            space.getSpaceID(), addressID, status, QDateTime::currentDateTimeUtc(), rights, &userID));
        if (!deviceGlobalID.isEmpty()) {
            quint32 deviceID = 0;
            EXPECT_TRUE(CDBAPI().insertDevice(userID, deviceGlobalID, deviceStatus, 0, QDateTime::currentDateTimeUtc(),
                1, name, QStringLiteral("linux"), &deviceID));
        }
        EXPECT_TRUE(space.loadMembers());
        return userID;
    }

    // An event as the device sends it.
    static CEvent eventFrom(CEventType::EventType type, const QString& deviceGlobalID, const QString& userName)
    {
        CEvent event(type);
        event.setUserGlobalID(deviceGlobalID.toLatin1());
        event.setUserName(userName);
        event.setEventTime(QDateTime::currentDateTimeUtc());
        return event;
    }

    static CEvent joinFrom(
        const QString& deviceGlobalID, const QString& name, quint32 rights, const QString& email = QString())
    {
        CEvent event = eventFrom(CEventType::ET_JoinSpace, deviceGlobalID, name);
        event.joinSpace.setUserName(name);
        event.joinSpace.setRegServerName(QStringLiteral("reg.example"));
        event.joinSpace.setRegistrationEmail(email.isEmpty() ? name + QStringLiteral("@example.org") : email);
        event.joinSpace.setRegDeviceID(77);
        event.joinSpace.setDeviceCatagory(1);
        event.joinSpace.setDeviceName(QStringLiteral("desk"));
        event.joinSpace.setDeviceType(QStringLiteral("Linux"));
        event.joinSpace.setUserRights(rights);
        return event;
    }

    static CEvent rightsFrom(
        const QString& deviceGlobalID, const QString& senderName, const QString& target, quint32 rights)
    {
        CEvent event = eventFrom(CEventType::ET_SetUserData, deviceGlobalID, senderName);
        event.setUserData.setUserName(target);
        event.setUserData.setRegServerName(QStringLiteral("reg.example"));
        event.setUserData.setUserRights(rights);
        return event;
    }

    static CEvent kickFrom(const QString& deviceGlobalID, const QString& senderName, const QString& target)
    {
        CEvent event = eventFrom(CEventType::ET_KickUser, deviceGlobalID, senderName);
        event.kickUser.setUserName(target);
        event.kickUser.setRegServerName(QStringLiteral("reg.example"));
        return event;
    }

    static const CSpaceUser* member(const CSpace& space, const QString& name) { return space.getUserByRegName(name); }

    static quint32 statusOf(const CSpace& space, const QString& name)
    {
        const CSpaceUser* user = member(space, name);
        return user ? user->getUserStatus() : 0xFFFFFFFFu;
    }

    static quint32 rightsOf(const CSpace& space, const QString& name)
    {
        const CSpaceUser* user = member(space, name);
        return user ? quint32(user->getUserRights()) : 0xFFFFFFFFu;
    }

    // The outgoing events of a Space, oldest first.
    static QList<CEvent> eventsOut(quint32 spaceID)
    {
        return qmEventsOut(spaceID);
    }

    static QList<quint32> eventTypes(quint32 spaceID)
    {
        QList<quint32> types;
        for (const CEvent& event : eventsOut(spaceID))
            types << event.getEventType();
        return types;
    }

    static void clearEventsOut(quint32 spaceID)
    {
        CDBQuery query
            = CDBQuery::makeUncachedQuery(QStringLiteral("DELETE FROM tbl_eventout WHERE SpaceID = %1").arg(spaceID));
        EXPECT_TRUE(query.execute());
    }

    static int memberRows(quint32 spaceID)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("SELECT COUNT(*) FROM tbl_user WHERE UserSpaceID = %1").arg(spaceID));
        if (!query.execute() || !query.next())
            return -1;
        return query.value(0).toInt();
    }

    UserDirectoryStandIn m_Directory;
};
