// The Space list: 500 Spaces of five members each, the local member first,
// fetched as the active list's rows on the fetcher's side (target: under
// 100 ms per fetch); beside it, as the reference, the same Spaces only looked
// up through the Space manager (what any fetch costs at least).
// A 1,000-row list refreshed through its model while a Space creation waits
// on a hosting server that takes the request and never answers (target:
// under 300 ms per refresh); beside it, the same refresh with nothing waiting.
#include <atomic>
#include <memory>

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "../common/QmBenchAddressBook.h"
#include "CSettingData.h"
#include "CSettings.h"
#include "app/CStartUp.h"
#include "models/CModelDataFetcherController.h"
#include "models/CSpaceListModel.h"
#include "models/CSpaceModelDataFetcher.h"

namespace {

constexpr int kSpaces = 500;
constexpr int kMembers = 5;

// The seeded Spaces with names and URLs; null (the benchmark skipped) when
// seeding failed.
std::unique_ptr<BenchAddressBookDatabase> spacesOf(benchmark::State& state, int spaces = kSpaces,
                                                   int members = kMembers)
{
    CStartUp::setApplicationState(CStartUp::eRunning);
    auto database = std::make_unique<BenchAddressBookDatabase>(spaces * members, spaces, members, true);
    if (!database->loadAddressBook()) {
        state.SkipWithError("database not seeded");
        return nullptr;
    }
    for (int s = 0; s < spaces; ++s) {
        const QSharedPointer<CSpace> space = spaceManager()->getSpace(kFirstSpaceOfBenchAddressBook + s);
        if (!space) {
            state.SkipWithError("Space missing");
            return nullptr;
        }
        space->record().OriginalName = QStringLiteral("Space %1").arg(s);
        space->record().SpaceURL = CTransferUrl(QStringLiteral("kx2://%1:pw@host.example/spaces/%1").arg(s));
    }
    return database;
}

void BM_SpaceListFetch(benchmark::State& state)
{
    const auto database = spacesOf(state);
    if (!database)
        return;
    CSpaceModelDataFetcher fetcher;
    CFetchRequest request(CFetchInfo::FullFetch);
    request.setKey(QVariant::fromValue(SpaceFilterData {CSpaceListModel::ActiveSpaces, 0}));
    for (auto _ : state) {
        const CModelDataList rows = fetcher.fetch(request).modelDataList();
        if (rows.size() != kSpaces) {
            state.SkipWithError("rows missing");
            break;
        }
    }
    state.counters["rows"] = kSpaces;
}
BENCHMARK(BM_SpaceListFetch)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SpaceLookupReference(benchmark::State& state)
{
    const auto database = spacesOf(state);
    if (!database)
        return;
    for (auto _ : state) {
        for (const quint32 id : spaceManager()->getSpaceIDs())
            benchmark::DoNotOptimize(spaceManager()->getSpace(id, 0, __FILE__, __LINE__));
    }
}
BENCHMARK(BM_SpaceLookupReference)->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int kRefreshedRows = 1000;

// Runs the event loop until the condition holds; false after 60 s.
template <typename Condition>
bool runEventsUntil(Condition condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// A hosting server that accepts connections and reads what comes, never
// answering: a creation sent to it waits until the connection is closed.
class CStalledServer
{
public:
    CStalledServer()
    {
        m_Listener.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_Listener, &QTcpServer::newConnection, &m_Listener, [this] {
            while (QTcpSocket* client = m_Listener.nextPendingConnection()) {
                m_Clients << client;
                QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
                    m_Received += client->readAll().size();
                });
            }
        });
    }
    quint16 port() const { return m_Listener.serverPort(); }
    bool holdsRequest() const { return m_Received > 0; }
    // Lets the waiting side go: its connections end without an answer.
    void close()
    {
        m_Listener.close();
        for (const QPointer<QTcpSocket>& client : qAsConst(m_Clients))
            if (client)
                client->abort();
    }

private:
    QTcpServer m_Listener;
    QList<QPointer<QTcpSocket>> m_Clients;
    qint64 m_Received = 0;
};

// The server worker runs its work in order: once this has run, everything
// handed to it before has ended.
bool drainServerWorker()
{
    QObject guard;
    std::atomic<bool> drained {false};
    execServerAsync(&guard, [&drained] { drained = true; });
    return runEventsUntil([&drained] { return drained.load(); });
}

// Refreshes the model once per iteration, timing each from the request to
// its answer on the GUI thread.
void refreshRepeatedly(benchmark::State& state, CSpaceListModel& model)
{
    int answers = 0;
    const QMetaObject::Connection counting
        = QObject::connect(&model, &CDataListModel::dataFetched, &model, [&answers] { ++answers; });
    for (auto _ : state) {
        const int before = answers;
        model.refresh();
        if (!runEventsUntil([&] { return answers > before; }) || model.rowCount() != kRefreshedRows) {
            state.SkipWithError("the list was not refreshed");
            break;
        }
    }
    QObject::disconnect(counting);
    state.counters["rows"] = kRefreshedRows;
}

void refreshBench(benchmark::State& state, bool stalledCreation)
{
    const auto database = spacesOf(state, kRefreshedRows, 1);
    if (!database)
        return;
    // The fetchers take requests only once the login has finished.
    CStartUp::setLoginFinished(true);
    CSpaceListModel model(CSpaceListModel::ActiveSpaces, CSpaceListModel::SSID_None, QStringLiteral("space"));
    CStalledServer server;
    QTemporaryDir folders;
    quint32 serverID = 0;
    if (stalledCreation) {
        const QString url = QStringLiteral("kxp://u:00@127.0.0.1:%1/").arg(server.port());
        if (!spaceManager()->createServer(serverID, QStringLiteral("Stalled"), CTransferUrl(url.toUtf8()), 4096)) {
            state.SkipWithError("no server");
            CStartUp::setLoginFinished(false);
            return;
        }
        settings()->setSetting(ESetting::DefaultServer, QStringLiteral("Stalled"));
        CSpaceListModel creating(CSpaceListModel::ActiveSpaces, CSpaceListModel::SSID_None, QStringLiteral("space"));
        creating.createSpace(folders.path(), QStringLiteral("Waiting"));
        if (!runEventsUntil([&server] { return server.holdsRequest(); }))
            state.SkipWithError("the creation never reached the server");
        else
            refreshRepeatedly(state, model);
        server.close();
        if (!drainServerWorker())
            state.SkipWithError("the creation did not end");
        spaceManager()->deleteServer(serverID);
        settings()->resetSetting(ESetting::DefaultServer);
    } else {
        refreshRepeatedly(state, model);
    }
    CStartUp::setLoginFinished(false);
}

void BM_SpaceListRefreshWhileACreationWaits(benchmark::State& state)
{
    refreshBench(state, true);
}
BENCHMARK(BM_SpaceListRefreshWhileACreationWaits)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_SpaceListRefreshReference(benchmark::State& state)
{
    refreshBench(state, false);
}
BENCHMARK(BM_SpaceListRefreshReference)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace
