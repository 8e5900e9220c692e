// The activity feed and the transfer list under load: a full fetch of 100
// Spaces holding 100,000 comments in the window (target under 1 s), the
// automatic check when no Space's log has moved (under 5 ms), and the
// transfer rows of 10,000 queued uploads (under 200 ms). The reference beside
// the first is the bare database pass over the same comments.
#include <memory>

#include <benchmark/benchmark.h>

#include "../common/QmBenchAddressBook.h"
#include "app/CStartUp.h"
#include "core/CGuiItemCache.h"
#include "db/CDBQuery.h"
#include "db/CDBFileFlag.h"
#include "models/CActivityFetchKey.h"
#include "models/CActivityListModel.h"
#include "models/CActivityModelDataFetcher.h"
#include "models/CTransferListModel.h"
#include "models/CTransferModelDataFetcher.h"
#include "transfer/CTransferManager.h"

namespace {

// Times the fetchers directly, with no model on top, against databases seeded in bulk. Each
// benchmark builds its fixture, ActivityDatabase or UploadQueue, before the timed loop and skips
// itself when ok() is false. The fixtures set the process-wide application and login state, insert
// their rows through CDBAPI in one transaction, and then prepare the Space manager or the transfer
// manager. The benchmarks that call a fetcher also check its answer inside the loop, so an
// incomplete result ends as an error and not as a good time.
constexpr int kSpaces = 100;
constexpr int kMembers = 5;
constexpr int kChanges = 100000;
constexpr int kUploads = 10000;

// Spaces of five members with one device each and their comments spread over
// the last six days; every Space has a log position.
class ActivityDatabase
{
public:
    ActivityDatabase()
        : m_Base(kSpaces * kMembers, kSpaces, kMembers, true)
    {
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::setLoginFinished(true);
        // The && keeps seed() from running on a base that failed, and the loop condition stops at
        // the first Space that can't be prepared, so ok() covers all of it.
        m_Ok = m_Base.ok() && seed();
        for (int s = 0; m_Ok && s < kSpaces; ++s) {
            QSharedPointer<CSpace> space = spaceManager()->getSpace(kFirstSpaceOfBenchAddressBook + s);
            m_Ok = space && space->loadMembers();
            // Set on the loaded record, with the same value for each Space. The benchmarks here
            // don't change it afterwards, which is what lets the background check find no moved
            // log.
            if (m_Ok)
                space->record().LogPosition = QByteArray("1:100");
        }
    }
    // The body runs before m_Base is destroyed, so the login flag is already down when the
    // database goes.
    ~ActivityDatabase() { CStartUp::setLoginFinished(false); }
    bool ok() const { return m_Ok; }

private:
    bool seed()
    {
        CDBAPI api;
        // One transaction spans all inserts; every early return leaves it uncommitted and makes
        // ok() false.
        CDBTransactionGuard transaction;
        if (!transaction.begin())
            return false;
        QList<quint32> devices;
        CDBQuery users = CDBQuery::makeUncachedQuery(QStringLiteral("SELECT ID, UserSpaceID FROM tbl_user"));
        if (!users.execute())
            return false;
        QHash<quint32, QList<quint32>> devicesOfSpace;
        while (users.next()) {
            quint32 device = 0;
            const quint32 user = users.value(0).toUInt();
            // The user ID is padded to 31 digits, so the name has 32 characters and is unique per
            // user: user 7 gives D, thirty zeros and a 7.
            if (!api.insertDevice(user, QStringLiteral("D%1").arg(user, 31, 10, QLatin1Char('0')), 0, 1,
                                  QDateTime::currentDateTimeUtc(), 1, QStringLiteral("laptop"),
                                  QStringLiteral("linux"), &device))
                return false;
            devicesOfSpace[users.value(1).toUInt()] << device;
        }
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < kChanges; ++i) {
            const quint32 space = kFirstSpaceOfBenchAddressBook + quint32(i % kSpaces);
            const QList<quint32> owners = devicesOfSpace.value(space);
            // Without this check the modulo by owners.size() below would divide by zero.
            if (owners.isEmpty())
                return false;
            quint32 id = 0;
            // The modulus of 518,400 seconds is larger than kChanges, so the offset is simply i:
            // the oldest comment lies 99,999 seconds, about 28 hours, before now.
            const QDateTime time = now.addSecs(-qint64(i % (6 * 86400)));
            // Each Space gets 1,000 comments. With five owners they all share one device, because
            // kSpaces is a multiple of 5: Space offset 7 gets i = 7, 107, 207 and so on, each
            // giving index 2.
            if (!api.insertComment(space, 0, 0, owners.at(i % owners.size()), time,
                                   QByteArray("C") + QByteArray::number(i), QStringLiteral("comment %1").arg(i), &id))
                return false;
        }
        return transaction.commit();
    }

    BenchAddressBookDatabase m_Base;
    bool m_Ok = false;
};

// Both activity benchmarks ask for a FullFetch; only the mode in the key tells a listing from a
// background check, which may then answer NoFetch.
CFetchRequest activityRequest(int mode)
{
    CFetchRequest request(CFetchInfo::FullFetch);
    request.setKey(CActivityFetchKey(mode, 0).toVariant());
    return request;
}

void BM_ActivityFetchOfAllSpaces(benchmark::State& state)
{
    ActivityDatabase database;
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    CActivityModelDataFetcher fetcher;
    const CFetchRequest request = activityRequest(CActivityFetchKey::AllSpacesFetch);
    for (auto _ : state) {
        const CModelDataList rows = fetcher.fetch(request).modelDataList();
        // A row can carry several comments in its Details list, so the list sizes are summed and
        // compared with kChanges, while the row count is only reported.
        int details = 0;
        // The members' own joins are events too: only the comments are counted.
        for (const CModelData& row : rows)
            if (row.value(CActivityListModel::Type).toInt() == CActivityListModel::CommentCreated)
                details += row.value(CActivityListModel::Details).toList().size();
        if (details != kChanges) {
            state.SkipWithError("changes missing");
            break;
        }
        state.counters["rows"] = rows.size();
    }
}
BENCHMARK(BM_ActivityFetchOfAllSpaces)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CommentPassReference(benchmark::State& state)
{
    ActivityDatabase database;
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    QList<quint32> spaces = spaceManager()->getSpaceIDs();
    // Taken from the fetcher itself, so that the bare query covers the same time window as the
    // fetch it is compared with.
    const QDateTime bound = CActivityModelDataFetcher::globalLowerBound();
    for (auto _ : state) {
        CDBQuery query = CDBAPI().getCommentsChangedSince(spaces, bound);
        int n = 0;
        while (query.next())
            n += query.getString(QStringLiteral("Comment")).size() > 0;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_CommentPassReference)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ActivityCheckWithNothingChanged(benchmark::State& state)
{
    ActivityDatabase database;
    if (!database.ok()) {
        state.SkipWithError("database not seeded");
        return;
    }
    CActivityModelDataFetcher fetcher;
    const CFetchRequest request = activityRequest(CActivityFetchKey::AllSpacesBackgroundFetch);
    // The first check stores the positions (and fetches).
    fetcher.fetch(request);
    for (auto _ : state) {
        // Tested on every pass, because a single real fetch among the 50 would distort the average
        // of a check that should cost almost nothing.
        if (fetcher.fetch(request).fetchType() != CFetchInfo::NoFetch) {
            state.SkipWithError("a fetch ran");
            break;
        }
    }
}
BENCHMARK(BM_ActivityCheckWithNothingChanged)->Unit(benchmark::kMillisecond)->Iterations(50);

// One Space with 10,000 files whose new versions wait for upload, each its own resource.
class UploadQueue
{
public:
    UploadQueue()
        : m_Base(1, 1, 1, true)
    {
        CStartUp::setApplicationState(CStartUp::eRunning);
        CStartUp::setLoginFinished(true);
        // The result is unused; the call only makes sure that the cache has been obtained before
        // the first row is written.
        CGuiItemCache::instance();
        m_Ok = m_Base.ok() && seed();
    }
    ~UploadQueue()
    {
        // The transfer manager outlives this fixture, so its queue has to be emptied here, while
        // m_Base still exists.
        CTransferManager::instance()->removeSpace(kFirstSpaceOfBenchAddressBook, true);
        CStartUp::setLoginFinished(false);
    }
    bool ok() const { return m_Ok; }

private:
    bool seed()
    {
        CDBAPI api;
        QList<QByteArray> resources;
        {
            // The inner scope ends the transaction before any upload is queued, so the transfer
            // manager only gets resources whose rows are committed.
            CDBTransactionGuard transaction;
            if (!transaction.begin())
                return false;
            for (int i = 0; i < kUploads; ++i) {
                quint32 file = 0;
                quint32 version = 0;
                // This ID goes into the version row and later to addQueuedUpload(), which ties the
                // queued upload to its version.
                const QByteArray id = QByteArray("R") + QByteArray::number(i);
                if (!api.insertFile(kFirstSpaceOfBenchAddressBook, 1, 0, 0, 1, QStringLiteral("/"),
                                    QStringLiteral("file %1.txt").arg(i), QByteArray("F") + QByteArray::number(i),
                                    1.6e12, 0.0, 0, CDBFileFlag::Visible, 0, 0644, &file)
                    || !api.insertVersion(kFirstSpaceOfBenchAddressBook, file, 0, 0, 1, 0, 1.6e12, 0.0, 0.0, 0.0, 10,
                                          1, 0, QByteArray("fp"), QByteArray("V") + QByteArray::number(i), id,
                                          &version))
                    return false;
                resources << id;
            }
            if (!transaction.commit())
                return false;
        }
        int row = 0;
        for (const QByteArray& id : qAsConst(resources))
            CTransferManager::instance()->addQueuedUpload(++row, kFirstSpaceOfBenchAddressBook, id, 1.6e12);
        return true;
    }

    BenchAddressBookDatabase m_Base;
    bool m_Ok = false;
};

void BM_TransferListOfQueuedUploads(benchmark::State& state)
{
    UploadQueue queue;
    if (!queue.ok()) {
        state.SkipWithError("uploads not queued");
        return;
    }
    CTransferModelDataFetcher fetcher;
    const CFetchRequest request(CFetchInfo::FullFetch);
    for (auto _ : state) {
        const CModelDataList rows = fetcher.fetch(request).modelDataList();
        // All uploads are expected in one summary row whose message starts with their number, so
        // the literal has to follow kUploads. The size test comes first because first() needs a
        // non-empty list.
        if (rows.size() != 1 || !rows.first().value(CTransferListModel::Message).toString().startsWith(QLatin1String("10000"))) {
            state.SkipWithError("uploads missing");
            break;
        }
    }
}
BENCHMARK(BM_TransferListOfQueuedUploads)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
