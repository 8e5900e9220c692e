#pragma once

// A real database in a temporary folder with the program's schema, a login,
// and Spaces made from seeded tbl_space rows and loaded as the Space manager
// loads them. Every Space made here is registered with the Space manager and
// taken out again at the end.

#include <QCoreApplication>
#include <QList>
#include <QSharedPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "CSwitchBoard.h"
#include "CTimeUtil.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CUserManager.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"

// The row of a Space as the test seeds it; stored URL and key are encrypted
// for the login's user unless raw bytes are given.
struct SpaceStateSeed
{
    quint32 phase = CSpace::P_ACTIVE;
    quint32 phaseOptions = 0;
    int mode = CSpace::M_Normal;
    QString originalName = QStringLiteral("Reports");
    QByteArray url = "https://42@host.example:8443/spaces/abc";
    QByteArray key = QByteArray("0123456789abcdef0123456789abcdef").toBase64();
    bool rawUrl = false; // url holds the stored bytes
    bool rawKey = false;
    QByteArray globalID;
    QString spaceRoot = QStringLiteral("/home/user/Spaces/Reports");
    quint32 pollInterval = 3600;
    quint32 logPageSize = 8388608;
    quint32 spaceServerFlags = 0;
};

class SpaceStateTest : public ::testing::Test
{
protected:
    static constexpr quint32 kRegistrationID = 7;

    void SetUp() override
    {
        ASSERT_TRUE(m_Database.isCreated());
        // Signals that earlier tests left queued for the hub.
        QCoreApplication::processEvents();
        regServer()->setLogin(kRegistrationID, userName(), QStringLiteral("reg.example"), 5);
    }

    void TearDown() override
    {
        for (quint32 id : qAsConst(m_Registered))
            spaceManager()->forgetSpace(id);
        m_Registered.clear();
        QCoreApplication::processEvents();
        regServer()->setLogin(0, QString(), QString(), 0);
    }

    static QString userName() { return QStringLiteral("alice"); }

    static QByteArray encryptFor(const QString& user, const QByteArray& plain)
    {
        QByteArray out;
        EXPECT_TRUE(CUserDataCrypter(user).encrypt(plain, out));
        return out;
    }

    // Inserts the tbl_space row; returns its ID (0 on failure).
    quint32 insertSpaceRow(const SpaceStateSeed& seed)
    {
        const QByteArray url = seed.rawUrl ? seed.url : encryptFor(userName(), seed.url);
        const QByteArray key = seed.rawKey ? seed.key : encryptFor(userName(), seed.key);
        const QByteArray globalID
            = seed.globalID.isEmpty() ? QByteArray("space-") + QByteArray::number(++m_SpaceCounter) : seed.globalID;
        quint32 id = 0;
        bool duplicate = false;
        CDBAPI api;
        EXPECT_TRUE(api.insertSpace(&id, &duplicate, kRegistrationID, seed.phase, seed.phaseOptions, seed.mode, 0,
            seed.originalName, url, globalID, seed.spaceRoot, QString(), seed.pollInterval, key, 0xFFFFFFFFu,
            QByteArray("depot-1"), seed.logPageSize, QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC),
            seed.spaceServerFlags));
        return id;
    }

    static bool setColumn(quint32 id, const QString& column, const QVariant& value)
    {
        CDBAPI api;
        return api.setSpaceColumn(id, column, value);
    }

    // The current tbl_space row, positioned.
    static CDBQuery spaceRow(quint32 id)
    {
        CDBAPI api;
        CDBQuery row = api.getSpace(id);
        EXPECT_TRUE(row.next());
        return row;
    }

    static QVariant column(quint32 id, const QString& name) { return spaceRow(id).value(name); }

    // A Space loaded from its row and registered with the Space manager.
    QSharedPointer<CSpace> loadSpace(quint32 id)
    {
        QSharedPointer<CSpace> space = QSharedPointer<CSpace>::create(id);
        CDBQuery row = spaceRow(id);
        EXPECT_TRUE(space->loadFromDB(row));
        spaceManager()->addSpace(space);
        if (!m_Registered.contains(id))
            m_Registered << id;
        return space;
    }

    QSharedPointer<CSpace> makeSpace(const SpaceStateSeed& seed = SpaceStateSeed())
    {
        const quint32 id = insertSpaceRow(seed);
        EXPECT_NE(id, 0u);
        return loadSpace(id);
    }

    // A member of the Space in tbl_user with its address-book entry, which
    // goes into the book as the program's own additions do.
    static quint32 insertMember(quint32 spaceID, const QString& regName, quint32 rights, int status = 0)
    {
        CDBAPI api;
        quint32 addressID = 0;
        EXPECT_TRUE(userManager()->addOrUpdateAddress(regName, QStringLiteral("reg.example"),
                                                      regName + QStringLiteral("@example.com"),
                                                      CUserManager::eMakeVisible, &addressID));
        quint32 userID = 0;
        EXPECT_TRUE(api.insertUser(spaceID, addressID, status, QDateTime::currentDateTimeUtc(), rights, &userID));
        return userID;
    }

    // Makes the login the Space's local member with one device, so that the
    // Space can sign the events it queues.
    static void giveLocalDevice(CSpace& space, quint32 rights = 0x7FF)
    {
        const quint32 userID = insertMember(space.getSpaceID(), userName(), rights);
        quint32 deviceID = 0;
        EXPECT_TRUE(CDBAPI().insertDevice(userID, QStringLiteral("L0000000000000000000000000000001"), 0, 1,
                                          QDateTime::currentDateTimeUtc(), 1, QStringLiteral("desk"),
                                          QStringLiteral("linux"), &deviceID));
        EXPECT_TRUE(space.loadMembers());
        space.record().LocalUser = userID;
        space.record().LocalDevice = deviceID;
    }

    // Delivers the queued signals and counts the hub's calls for one Space.
    static int hubCount(QSignalSpy& spy, quint32 spaceID)
    {
        QCoreApplication::processEvents();
        int n = 0;
        for (const QList<QVariant>& args : qAsConst(spy)) {
            if (!args.isEmpty() && args.first().toUInt() == spaceID)
                ++n;
        }
        return n;
    }

    // Makes statements that change a column of tbl_space fail.
    static bool failUpdatesOf(const QString& column)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(
            QStringLiteral("CREATE TRIGGER fail_%1 BEFORE UPDATE OF %1 ON tbl_space BEGIN SELECT RAISE(ABORT, "
                           "'refused by test'); END")
                .arg(column));
        return query.execute();
    }

    static bool dropTrigger(const QString& column)
    {
        CDBQuery query = CDBQuery::makeUncachedQuery(QStringLiteral("DROP TRIGGER IF EXISTS fail_%1").arg(column));
        return query.execute();
    }

    QmTestDatabase m_Database {QmTestDatabase::eFullSchema};
    QList<quint32> m_Registered;
    int m_SpaceCounter = 0;
};

// The member that a case needs loaded with its Space.
#define SPACE_STATE_REQUIRE_MEMBER(space, userID) ASSERT_NE((space)->getUser(userID), nullptr)
