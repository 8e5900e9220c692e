// The user's key repository against the registration test server: a full
// synchronisation of a device with 500 Spaces (the repository's key pair
// made, every Space key sealed and sent), and the second device of the user
// recovering the key and the 500 Spaces as archived Spaces from it.
// Target: a full synchronisation of 500 Spaces below 10 s.
#include <benchmark/benchmark.h>

#include "RegServerCom/CParcel.h"
#include "RegServerCom/CRegRepoTask.h"
#include "RegServerCom/CRegRepository.h"
#include "RegTestSupport.h"
#include "core/CGlobalIDGenerator.h"
#include "core/CHistory.h"
#include "core/CSpace.h"
#include "core/CSpaceManager.h"
#include "core/CTaskManager.h"
#include "core/CUserManager.h"
#include "core/IAccountStateHook.h"
#include "core/ILoginDataHook.h"
#include "cryptography/CUserDataCrypter.h"
#include "db/CDBAPI.h"
#include "db/CDBQuery.h"
#include "db/IKeyChangeRecorder.h"

namespace {

constexpr int kBenchAccountSpaces = 500;

// The registration tests' fixture with alice logged in on the in-process
// test server, her repository empty, the task queues made but no thread.
class BenchAccountEnvironment : public RegTransportTest
{
public:
    bool up()
    {
        SetUp();
        m_Up = true;
        if (HasFatalFailure())
            return false;
        settings()->setSetting(int(ESetting::BackupPath), m_Backups.path());
        m_PreviousLogin = ILoginDataHook::hook();
        m_PreviousAccount = IAccountStateHook::hook();
        m_PreviousRecorder = IKeyChangeRecorder::hook();
        CRegServer::registerHook();
        CRegRepository::registerHook();
        m_Client = regServer();
        if (!m_Client->setRegServerListFromServer(m_Server->listGroup(), QStringLiteral("RegOne"),
                                                  QStringLiteral("bench")))
            return false;
        m_Client->setLogin(0, QStringLiteral("alice"), QStringLiteral("RegOne"), CRegServer::eLoggedIn);
        m_Client->modify([](CLoginSharedData& d) {
            d.m_DeviceID = kDevice;
            d.m_MD5PassWd = CRegServer::md5Password(QStringLiteral("pw"));
            d.m_SHA256PassWd = CRegServer::sha256Password(QStringLiteral("pw"));
            d.m_ShadowKey = QStringLiteral("shadow");
            d.m_UserEmail = QStringLiteral("alice@example.org");
            d.m_UserPublicKeyID = 0;
            d.m_UserKeyGlobalID.clear();
        });
        if (!m_Client->saveRegistrationData(false))
            return false;
        repo().forget();
        history()->closeHistory();
        history()->initHistory();
        userManager()->loadAddressBook();
        taskManager()->createQueues();
        return !HasFatalFailure();
    }
    ~BenchAccountEnvironment() override
    {
        if (!m_Up)
            return;
        if (m_Client) {
            m_Client->repositoryTask()->detach();
            forgetSpaces();
            repo().forget();
            m_Client->setLogin(0, QString(), QString(), 0);
            m_Client->modify([](CLoginSharedData& d) {
                d.m_MD5PassWd.clear();
                d.m_SHA256PassWd.clear();
                d.m_UserPublicKeyID = 0;
                d.m_UserKeyGlobalID.clear();
            });
            history()->closeHistory();
            ILoginDataHook::setHook(m_PreviousLogin);
            IAccountStateHook::setHook(m_PreviousAccount);
            IKeyChangeRecorder::setHook(m_PreviousRecorder);
        }
        TearDown();
    }
    void TestBody() override { }

    CRegRepository& repo() { return *m_Client->repository(); }
    CRegServer& client() { return *m_Client; }
    QmRegTestServer& server() { return *m_Server; }

    static void forgetSpaces()
    {
        const CSpaceIterator spaces = spaceManager()->getSpaceIterator();
        for (quint32 id : spaces.ids())
            spaceManager()->forgetSpace(id);
    }

    // Spaces of alice's registration, loaded as the Space manager loads
    // them; every tenth one archived.
    bool makeSpaces(int count)
    {
        const auto sealed = [](const QByteArray& plain) {
            QByteArray out;
            CUserDataCrypter(QStringLiteral("alice")).encrypt(plain, out);
            return out;
        };
        const QByteArray url = sealed("https://42@host.example:8443/spaces/abc");
        const QByteArray key = sealed(QByteArray("0123456789abcdef0123456789abcdef").toBase64());
        for (int i = 0; i < count; ++i) {
            quint32 id = 0;
            bool duplicate = false;
            const QString name = QStringLiteral("Space %1").arg(i);
            if (!CDBAPI().insertSpace(&id, &duplicate, m_Client->registrationID(),
                                      i % 10 == 9 ? CSpace::P_ARCHIVED : CSpace::P_ACTIVE, 0, 0, 0, name, url,
                                      CGlobalIDGenerator::instance()->generate(),
                                      QStringLiteral("/home/alice/Spaces/") + name, QString(), 3600, key, 17,
                                      QByteArray("DEPOT000000000000000000000000001"), 2000,
                                      QDateTime::fromMSecsSinceEpoch(1600000000000LL, Qt::UTC), 3))
                return false;
            auto space = QSharedPointer<CSpace>::create(id);
            CDBQuery row = CDBAPI().getSpace(id);
            if (!row.next() || !space->loadFromDB(row))
                return false;
            spaceManager()->addSpace(space);
        }
        return true;
    }

    // The first full synchronisation of the device; true when it ended with
    // a key pair and nothing left to do.
    bool fullSynchronisation()
    {
        repo().setSynchronize(true);
        bool worked = false;
        return repo().synchronize(&worked) && !repo().isSynchronize() && m_Client->data()->m_UserPublicKeyID != 0;
    }

    // Forgets this device's Spaces and user key, as on a second device of the user.
    bool becomeSecondDevice()
    {
        forgetSpaces();
        if (!CDBQuery::makeUncachedQuery(
                 QStringLiteral("DELETE FROM tbl_space WHERE RegistrationID = %1").arg(m_Client->registrationID()))
                 .execute())
            return false;
        regTestRemoveKey(CParcel::getRepositoryID(*m_Client) + QStringLiteral("::RegOne"));
        m_Client->modify([](CLoginSharedData& d) {
            d.m_UserPublicKeyID = 0;
            d.m_UserKeyGlobalID.clear();
        });
        repo().forget();
        return true;
    }

private:
    QmTestDir m_Backups;
    bool m_Up = false;
    CRegServer* m_Client = nullptr;
    ILoginDataHook* m_PreviousLogin = nullptr;
    IAccountStateHook* m_PreviousAccount = nullptr;
    IKeyChangeRecorder* m_PreviousRecorder = nullptr;
};

// Device A: a fresh repository, then a parcel for each of its 500 Spaces.
void BM_FullSynchronisation500Spaces(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<BenchAccountEnvironment>();
        if (!env->up() || !env->makeSpaces(kBenchAccountSpaces)) {
            state.SkipWithError("no registration test environment");
            break;
        }
        regTestRemoveKey(CParcel::getRepositoryID(env->client()) + QStringLiteral("::RegOne"));
        state.ResumeTiming();
        if (!env->fullSynchronisation()) {
            state.SkipWithError("synchronisation failed");
            break;
        }
        state.PauseTiming();
        const quint64 key = env->client().data()->m_UserPublicKeyID;
        state.counters["parcels"] = double(env->server().parcels(key).size());
        state.counters["requests"] = double(env->server().requestCount());
        env.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullSynchronisation500Spaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Device B of the same user: the user key installed from the repository and
// the 500 Spaces made as archived Spaces.
void BM_SecondDeviceRecovers500Spaces(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto env = std::make_unique<BenchAccountEnvironment>();
        if (!env->up() || !env->makeSpaces(kBenchAccountSpaces)) {
            state.SkipWithError("no registration test environment");
            break;
        }
        regTestRemoveKey(CParcel::getRepositoryID(env->client()) + QStringLiteral("::RegOne"));
        if (!env->fullSynchronisation() || !env->becomeSecondDevice()) {
            state.SkipWithError("device A did not synchronise");
            break;
        }
        state.ResumeTiming();
        if (!env->fullSynchronisation()) {
            state.SkipWithError("synchronisation failed");
            break;
        }
        state.PauseTiming();
        const int spaces = spaceManager()->getSpaceIterator().ids().size();
        state.counters["spaces"] = spaces;
        if (spaces != kBenchAccountSpaces)
            state.SkipWithError("not every Space recovered");
        env.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SecondDeviceRecovers500Spaces)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
