#pragma once

// A benchmark's database of addresses and Spaces whose members point to them,
// with alice of the registration as the login. Header only: each benchmark
// binary that needs it includes it.

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CSpaceRecord.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

constexpr quint32 kRegistrationOfBenchAddressBook = 9;
constexpr quint32 kFirstSpaceOfBenchAddressBook = 5001;

inline QString nameOfBenchAddressBook(int i)
{
    return QStringLiteral("user-%1").arg(i);
}

// A database with addresses user-0 … and, when asked, Spaces whose members
// point to them; the login is alice of the registration.
class BenchAddressBookDatabase
{
public:
    // spread: each Space holds its own people (addresses follow on from one
    // Space to the next) and its first member is the local member; else
    // every Space holds the same people and has no local member.
    BenchAddressBookDatabase(int addresses, int spaces, int members, bool spread = false)
        : m_Spaces(spaces)
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes() && seed(addresses, spaces, members, spread);
        regServer()->setLogin(
            kRegistrationOfBenchAddressBook, QStringLiteral("alice"), QStringLiteral("reg.example"), 5);
        for (int s = 0; m_Ok && s < spaces; ++s) {
            auto space = QSharedPointer<CSpace>::create(kFirstSpaceOfBenchAddressBook + s);
            spaceManager()->addSpace(space);
            m_Ok = space->loadMembers();
            if (m_Ok && spread && !space->getUsers().isEmpty())
                space->record().LocalUser = space->getUsers().firstKey();
        }
    }
    ~BenchAddressBookDatabase()
    {
        for (int s = 0; s < m_Spaces; ++s)
            spaceManager()->forgetSpace(kFirstSpaceOfBenchAddressBook + s);
        regServer()->setLogin(0, QString(), QString(), 0);
        userManager()->loadAddressBook();
        QCoreApplication::processEvents();
        dataBase()->shutDown();
    }
    bool ok() const { return m_Ok; }
    // Loads the user manager's address book from the rows (with its queued
    // change signals); false when the database was not seeded.
    bool loadAddressBook() const
    {
        if (!m_Ok)
            return false;
        userManager()->loadAddressBook();
        QCoreApplication::processEvents();
        return true;
    }

private:
    static bool seed(int addresses, int spaces, int members, bool spread)
    {
        CDBAPI api;
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        const QString profile = CUserAddress(0, QStringLiteral("x"), QString(), QString()).profileToXml();
        for (int i = 0; i < addresses; ++i) {
            quint32 id = 0;
            if (!api.insertAddress(kRegistrationOfBenchAddressBook, nameOfBenchAddressBook(i),
                    QStringLiteral("reg.example"), nameOfBenchAddressBook(i) + QStringLiteral("@x.org"), 0, profile,
                    &id))
                return false;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int s = 0; s < spaces; ++s) {
            for (int m = 0; m < members; ++m) {
                quint32 userID = 0;
                // Address IDs start at 1.
                const quint32 addressID = quint32(1 + m + (spread ? s * members : 0));
                if (!api.insertUser(
                        kFirstSpaceOfBenchAddressBook + s, addressID, m % 3 == 0 ? 2 : 0, now, 0x541, &userID))
                    return false;
            }
        }
        return transaction.commit();
    }

    QTemporaryDir m_Dir;
    const int m_Spaces;
    bool m_Ok = false;
};
