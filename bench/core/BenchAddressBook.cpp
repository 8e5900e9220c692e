// The address book under load: loading 10,000 rows, finding addresses among
// 10,000 entries, and the icon class and member names of an address over
// 100 Spaces of 100 members each.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include "RegServerCom/CRegServer.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CUserAddress.h"
#include "core/CUserManager.h"
#include "db/CCreateDatabase.h"
#include "db/CDBAPI.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBTransactionGuard.h"
#include "db/CDataBase.h"

namespace {

constexpr quint32 kRegistrationOfBenchAddressBook = 9;
constexpr quint32 kFirstSpaceOfBenchAddressBook = 5001;

QString nameOfBenchAddressBook(int i)
{
    return QStringLiteral("user-%1").arg(i);
}

// A database with addresses user-0 … and, when asked, Spaces whose members
// point to them; the login is alice of the registration.
class BenchAddressBookDatabase
{
public:
    BenchAddressBookDatabase(int addresses, int spaces, int members)
        : m_Spaces(spaces)
    {
        CDBConnectionPool::removeAll();
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        CDBConnection::setStatementCacheEnabled(true);
        CCreateDatabase create;
        m_Ok = create.createTables() && create.createIndexes() && seed(addresses, spaces, members);
        regServer()->setLogin(kRegistrationOfBenchAddressBook, QStringLiteral("alice"), QStringLiteral("reg.example"),
                              5);
        for (int s = 0; m_Ok && s < spaces; ++s) {
            auto space = QSharedPointer<CSpace>::create(kFirstSpaceOfBenchAddressBook + s);
            spaceManager()->addSpace(space);
            m_Ok = space->loadMembers();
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

private:
    static bool seed(int addresses, int spaces, int members)
    {
        CDBAPI api;
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        const QString profile = CUserAddress(0, QStringLiteral("x"), QString(), QString()).profileToXml();
        for (int i = 0; i < addresses; ++i) {
            quint32 id = 0;
            if (!api.insertAddress(kRegistrationOfBenchAddressBook, nameOfBenchAddressBook(i),
                                   QStringLiteral("reg.example"), nameOfBenchAddressBook(i) + QStringLiteral("@x.org"),
                                   0, profile, &id))
                return false;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int s = 0; s < spaces; ++s) {
            for (int m = 0; m < members; ++m) {
                quint32 userID = 0;
                // Address IDs start at 1; every Space holds the same people.
                if (!api.insertUser(kFirstSpaceOfBenchAddressBook + s, quint32(1 + m), m % 3 == 0 ? 2 : 0, now, 0x541,
                                    &userID))
                    return false;
            }
        }
        return transaction.commit();
    }

    QTemporaryDir m_Dir;
    const int m_Spaces;
    bool m_Ok = false;
};

// Target: under 0.5 s for 10,000 rows.
void BM_LoadAddressBook(benchmark::State& state)
{
    BenchAddressBookDatabase database(static_cast<int>(state.range(0)), 0, 0);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    for (auto _ : state) {
        userManager()->loadAddressBook();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the queued change signals
        state.ResumeTiming();
    }
    if (userManager()->getAddressIDs().size() < state.range(0))
        state.SkipWithError("address book not loaded");
}
BENCHMARK(BM_LoadAddressBook)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Target: at least 50,000 look-ups per second among 10,000 entries.
void BM_FindAddressID(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    BenchAddressBookDatabase database(count, 0, 0);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    userManager()->loadAddressBook();
    QCoreApplication::processEvents();
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << nameOfBenchAddressBook((i * 7919) % count);
    int next = 0;
    for (auto _ : state) {
        const quint32 id = userManager()->findAddressID(names.at(next), QString());
        if (id == 0) {
            state.SkipWithError("address missing");
            break;
        }
        benchmark::DoNotOptimize(id);
        next = (next + 1) % count;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindAddressID)->Arg(10000);

// Target: each under 1 ms per address with 100 Spaces of 100 members.
void BM_AddressTypeAndMemberNames(benchmark::State& state)
{
    BenchAddressBookDatabase database(100, 100, 100);
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    userManager()->loadAddressBook();
    QCoreApplication::processEvents();
    const QList<CUserAddress> addresses = userManager()->getAddresses();
    int next = 0;
    for (auto _ : state) {
        const CUserAddress& address = addresses.at(next);
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(address.getAddressType());
        } else {
            QStringList names;
            userManager()->getMemberNamesOfAddress(address.getID(), names);
            benchmark::DoNotOptimize(names.size());
        }
        next = (next + 1) % addresses.size();
    }
}
BENCHMARK(BM_AddressTypeAndMemberNames)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
