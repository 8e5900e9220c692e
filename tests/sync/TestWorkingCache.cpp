// The working cache: its configured total and limits, the decisions on
// reservations, parking and waking tasks, resource claims, and the start-up
// sweep of the transfer-out folder.

#include <atomic>

#include <QDir>
#include <QFileInfo>

#include "VersionCacheTestUtil.h"
#include "CSettings.h"
#include "core/CTask.h"
#include "db/CDBCommitTrigger.h"
#include "sync/CResourceReservation.h"
#include "sync/CWorkingCacheManager.h"
#include "sync/CWorkingCacheReservation.h"

namespace {

constexpr int kDataPath = 1;
constexpr int kWorkingSetSize = 80;
constexpr int kVersionCachePercentage = 81;

// The probe is a plain function pointer and can carry no state, so the number it hands back lives
// at file scope. A test stores the free bytes here before it asks a manager for a decision.
std::atomic<qint64> s_FreeBytes {0};

qint64 workingFreeBytes()
{
    return s_FreeBytes.load();
}

class WaitingTask : public CTask
{
public:
    // A task with an empty performTask: the tests never need it to do work, only to be an identity
    // that the manager can park, wake and release.
    WaitingTask()
        : CTask(2, QStringLiteral("WaitingTask"), QStringLiteral("test task"))
    {
    }
    void performTask() override {}
};

} // namespace

class WorkingCache : public VersionCacheTestBase
{
protected:
    void SetUp() override
    {
        VersionCacheTestBase::SetUp();
        ASSERT_TRUE(settings()->setSetting(kDataPath, m_Dir.path()));
        // The archive manager outlives a single test, so it has to read its paths again once the
        // data path points into this test's folder.
        archiveManager()->reloadPaths();
        CWorkingCacheManager::setFreeSpaceProbe(&workingFreeBytes);
        // A test that sets nothing starts with a full disk; a value left by the test before would
        // change what is granted.
        s_FreeBytes = 0;
    }

    // The settings and the probe belong to the whole process. They are put back while the test's
    // database still exists, and the paths are reloaded only after the data path is reset, or the
    // archive manager would keep the folder of this test.
    void TearDown() override
    {
        settings()->resetSetting(kWorkingSetSize);
        settings()->resetSetting(kVersionCachePercentage);
        settings()->resetSetting(kDataPath);
        archiveManager()->reloadPaths();
        CWorkingCacheManager::setFreeSpaceProbe(nullptr);
        VersionCacheTestBase::TearDown();
    }

    // This only stores the settings. Call it before building a manager, or call readConfiguration
    // afterwards on one that already exists. A failed ASSERT leaves this function but not the
    // calling test.
    static void configure(qint64 total, int percentage)
    {
        ASSERT_TRUE(settings()->setSetting(kWorkingSetSize, static_cast<qlonglong>(total)));
        ASSERT_TRUE(settings()->setSetting(kVersionCachePercentage, percentage));
    }

    // For Space 12 and the name "abc" this gives transferOut/12/abc below the test folder, which
    // is where the sweep looks.
    QString transferOut(quint32 space, const QByteArray& name) const
    {
        return m_Dir.path() + QStringLiteral("/transferOut/%1/").arg(space) + QString::fromLatin1(name);
    }
};

TEST_F(WorkingCache, ConfiguredTotalAndShare)
{
    struct Case
    {
        const char* name;
        qint64 setting;
        int percentage;
        qint64 free;
        qint64 total;
        int share;
    };
    // The configured values are brought into range: 100000000 is raised to the minimum of
    // 524288000, a share of 70 is cut to 50 and one of -5 becomes 0. The setting -1 takes 80
    // percent of the free bytes, so 10000000000 gives 8000000000.
    const Case cases[] = {
        {"too small a total", 100000000, 25, 0, 524288000, 25},
        {"automatic", -1, 25, 10000000000LL, 8000000000LL, 25},
        {"share above half", 1000000000, 70, 0, 1000000000, 50},
        {"negative share", 1000000000, -5, 0, 1000000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.setting, c.percentage);
        s_FreeBytes = c.free;
        // The manager is built after the settings and the free bytes are in place, once per case,
        // so no case sees the figures of another.
        CWorkingCacheManager manager(CPath(m_Dir.path()));
        if (c.setting == -1) {
            // The automatic total adds what the caches already hold; the
            // process-wide archive may keep a few packages of earlier tests.
            EXPECT_GE(manager.configuredTotal(), c.total);
            EXPECT_LT(manager.configuredTotal(), c.total + (qint64(1) << 20));
        } else {
            EXPECT_EQ(manager.configuredTotal(), c.total);
        }
        EXPECT_EQ(manager.configuredPercentage(), c.share);
    }
}

TEST_F(WorkingCache, ReservationsAreGrantedParkedAndWoken)
{
    configure(1000000000, 25);
    CWorkingCacheManager manager(CPath(m_Dir.path()));
    WorkingCacheManagerSizeInfo info = manager.getSizeInfo();
    // The share is taken from the total: 25 percent of 1000000000 is 250000000 for the version
    // cache, and the other 750000000 are the working limit.
    EXPECT_EQ(info.versionCacheLimit, 250000000);
    EXPECT_EQ(info.workingLimit, 750000000);
    EXPECT_EQ(info.available, 750000000);

    struct Step
    {
        const char* name;
        int task;     // index of the asking task
        qint64 size;
        int kind;
        qint64 free;  // bytes of the volume for the user
        bool granted;
    };
    // The steps build on each other, so their order matters. The first two reserve 375000000,
    // exactly half the working limit, and so even 1000 bytes more are refused to an import. The
    // fourth brings the sum to 751000000, above the limit of 750000000, and is granted because the
    // volume has 500000000 free. The fifth is above the limit too, but 1000000 free bytes do not
    // carry it.
    const Step steps[] = {
        {"import fits", 0, 100000000, CWorkingCacheManager::eKindImport, 0, true},
        {"transfer fits", 1, 275000000, CWorkingCacheManager::eKindTransfer, 0, true},
        {"import refused at half the working limit", 2, 1000, CWorkingCacheManager::eKindImport, 0, false},
        {"transfer beyond the total with room on disk", 3, 376000000, CWorkingCacheManager::eKindTransfer,
         500000000, true},
        {"transfer with nothing left", 4, 2000, CWorkingCacheManager::eKindTransfer, 1000000, false},
        {"unknown kind", 5, 1, 7, 1000000000, false},
    };
    WaitingTask tasks[6];
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s_FreeBytes = s.free;
        EXPECT_EQ(manager.confirmReservation(&tasks[s.task], s.size, s.kind), s.granted);
        // A refusal shows in two places that must agree: the manager's waiting list and the flag
        // in the task itself.
        EXPECT_EQ(manager.isWaiting(&tasks[s.task]), !s.granted);
        EXPECT_EQ(tasks[s.task].isWaitingForCache(), !s.granted);
    }
    info = manager.getSizeInfo();
    EXPECT_EQ(info.confirmedReservations, 100000000 + 275000000 + 376000000);
    // Refused requests are summed apart from the granted ones, so parked tasks take nothing from
    // the space that others can reserve.
    EXPECT_EQ(info.waitingReservations, 1000 + 2000 + 1);
    // Reserved bytes become booked upload files.
    manager.adjustReservation(&tasks[1], 75000000, 70000000, 5000000);
    info = manager.getSizeInfo();
    EXPECT_EQ(info.transferOutBlobSize, 70000000);
    EXPECT_EQ(info.transferOutMessageSize, 5000000);
    manager.decreaseTransferSizes(0, 70000000, 5000000);
    // Tasks 0, 1 and 3 were granted and hold bytes to give back; the other three are still parked.
    for (int i : {0, 1, 3})
        manager.releaseReservation(&tasks[i]);
    // A clean-up run that freed nothing wakes the parked tasks for later.
    manager.wakeWaitingTasks(0);
    // Waking takes a task off the list and clears its flag, but grants nothing: it has to ask
    // again.
    for (int i : {2, 4, 5}) {
        EXPECT_FALSE(manager.isWaiting(&tasks[i]));
        EXPECT_FALSE(tasks[i].isWaitingForCache());
    }
    // The same 1000 bytes that were refused above now fit, because the earlier reservations are
    // gone.
    EXPECT_TRUE(manager.confirmReservation(&tasks[2], 1000, CWorkingCacheManager::eKindImport));
    manager.releaseReservation(&tasks[2]);
}

TEST_F(WorkingCache, ADestroyedTaskLeavesTheWaitingList)
{
    configure(524288000, 50);
    // This test uses the process-wide manager, the one a task's destructor can reach. It was built
    // before configure ran and has to be told to read the settings again.
    workingCacheManager()->readConfiguration(false);
    auto* task = new WaitingTask;
    // Half the working limit is never enough for an import of everything.
    EXPECT_FALSE(workingCacheManager()->confirmReservation(task, 1, 7));
    EXPECT_TRUE(workingCacheManager()->isWaiting(task));
    delete task;
    EXPECT_FALSE(workingCacheManager()->isWaiting(task));
    // Had the deleted task stayed on the list, this wake-up would reach into freed memory.
    workingCacheManager()->wakeWaitingTasks(1);
    // The reservation object gives its bytes back when it ends.
    WaitingTask holder;
    {
        // The inner block ends the reservation before its holder, so the sum can be checked while
        // the task still lives.
        CWorkingCacheReservation reservation(&holder, 1000, CWorkingCacheManager::eKindTransfer);
        EXPECT_TRUE(reservation.isConfirmed());
        EXPECT_GE(workingCacheManager()->getSizeInfo().confirmedReservations, 1000);
    }
    EXPECT_EQ(workingCacheManager()->getSizeInfo().confirmedReservations, 0);
}

TEST_F(WorkingCache, ResourceClaimsAreExclusive)
{
    CResourceReservation first("RESOURCE");
    EXPECT_TRUE(first.isConfirmed());
    {
        // A refused claim owns nothing. When this one ends with its block it must not free the
        // name held by the first, which the third claim then proves.
        CResourceReservation second("RESOURCE");
        EXPECT_FALSE(second.isConfirmed());
    }
    CResourceReservation third("RESOURCE");
    EXPECT_FALSE(third.isConfirmed());
    first.release();
    // The third claim is still alive here, yet the name goes to the fourth: a refused claim does
    // not wait in line and is not confirmed later.
    CResourceReservation fourth("RESOURCE");
    EXPECT_TRUE(fourth.isConfirmed());
}

namespace {

// Tries the claims an upload would take, the moment the rows are committed.
class ClaimAtCommit final : public CDBCommitTrigger
{
public:
    // The result list belongs to the test and must outlive the commit, since run writes through
    // the pointer.
    ClaimAtCommit(QList<QByteArray> ids, QList<bool>* free)
        : m_IDs(std::move(ids))
        , m_Free(free)
    {
    }
    void run() override
    {
        for (const QByteArray& id : qAsConst(m_IDs)) {
            // Each claim ends with its turn of the loop, so the trigger records the answer and
            // leaves nothing held.
            CResourceReservation claim(id);
            *m_Free << claim.isConfirmed();
        }
    }
    bool isValid() const override { return true; }
    bool equals(const CDBCommitTrigger&) const override { return false; }

private:
    QList<QByteArray> m_IDs;
    QList<bool>* m_Free;
};

} // namespace

// Queue rows of claimed files are committed with the claims already ended,
// so a task that starts on them at once finds the files free; rows that
// could not be written leave the claims held and nothing committed.
TEST_F(WorkingCache, ClaimsEndJustBeforeTheirRowsAreCommitted)
{
    const QByteArray message = vctest::entryName(1);
    const QByteArray blob = vctest::entryName(2);
    CResourceReservation messageClaim(message);
    CResourceReservation blobClaim(blob);
    QList<bool> heldWhileWriting;
    QList<bool> freeAtCommit;
    const bool queued = CResourceReservation::releaseOnCommit({&messageClaim, &blobClaim}, [&] {
        // A second claim on a held name is refused, so true here means that the claim is still
        // held while the rows are being written. The trial claims are temporaries and end with the
        // statement.
        heldWhileWriting << !CResourceReservation(message).isConfirmed() << !CResourceReservation(blob).isConfirmed();
        bool duplicate = false;
        // The trigger is added only if the row went in, and the lambda's result decides whether
        // the transaction is committed.
        return CDBAPI().insertTransferOut(12, 2, QByteArray(), message, QByteArray("e"), QByteArray("m1"),
                                          &duplicate, 1.0)
               && CDBCommitTrigger::addToCurrentTransaction(new ClaimAtCommit({message, blob}, &freeAtCommit));
    });
    EXPECT_TRUE(queued);
    EXPECT_EQ(heldWhileWriting, (QList<bool>{true, true}));
    // The trigger could take both names during the commit itself, so the claims had ended by then
    // and not just by the time the call returned.
    EXPECT_EQ(freeAtCommit, (QList<bool>{true, true}));
    EXPECT_FALSE(messageClaim.isConfirmed());
    quint32 type = 0;
    EXPECT_TRUE(CDBAPI().getTransferOutByGlobalID(12, message, &type));

    const QByteArray other = vctest::entryName(3);
    CResourceReservation otherClaim(other);
    EXPECT_FALSE(CResourceReservation::releaseOnCommit({&otherClaim}, [&] {
        bool duplicate = false;
        // The insert itself succeeds, so the row's absence further down shows a rollback and not a
        // failed write.
        EXPECT_TRUE(CDBAPI().insertTransferOut(12, 2, QByteArray(), other, QByteArray("e"), QByteArray("m2"),
                                               &duplicate, 1.0));
        return false; // a later row of the batch failed
    }));
    EXPECT_TRUE(otherClaim.isConfirmed());
    EXPECT_FALSE(CDBAPI().getTransferOutByGlobalID(12, other, &type));
}

TEST_F(WorkingCache, StartUpSweepSortsTransferFiles)
{
    configure(1000000000, 25);
    const QByteArray message = vctest::entryName(1);
    const QByteArray blob = vctest::entryName(2);
    const QByteArray orphan = vctest::entryName(3);
    bool duplicate = false;
    ASSERT_TRUE(CDBAPI().insertTransferOut(12, 2, QByteArray(), message, QByteArray("e"), QByteArray("m1"),
                                           &duplicate, 1.0));
    ASSERT_TRUE(CDBAPI().insertTransferOut(12, 1, QByteArray(), blob, QByteArray("e"), QByteArray("m2"),
                                           &duplicate, 1.0));
    // All sizes differ, so each total tells which file was counted: 300 can only be the message,
    // 500 the blob and 900 the incoming file.
    ASSERT_TRUE(qmWriteFile(transferOut(12, message), QByteArray(300, 'm')));
    ASSERT_TRUE(qmWriteFile(transferOut(12, blob), QByteArray(500, 'b')));
    ASSERT_TRUE(qmWriteFile(transferOut(12, orphan), QByteArray(700, 'o')));
    // An uploaded blob taken off its name, left by a crash before its deletion.
    const QByteArray retired = ".~sent-" + blob;
    ASSERT_TRUE(qmWriteFile(transferOut(12, retired), QByteArray(600, 'r')));
    ASSERT_TRUE(qmWriteFile(m_Dir.path() + QStringLiteral("/transferIn/12/x"), QByteArray(900, 'i')));
    {
        // Building the manager runs the sweep, so rows and files must be in place before this
        // line.
        CWorkingCacheManager manager(CPath(m_Dir.path()));
        const WorkingCacheManagerSizeInfo info = manager.getSizeInfo();
        EXPECT_EQ(info.transferOutMessageSize, 300);
        EXPECT_EQ(info.transferOutBlobSize, 500);
        EXPECT_EQ(info.transferInSize, 900);
        // The orphan's 700 bytes and the retired blob's 600 are deleted, not kept on the books as
        // unknown.
        EXPECT_EQ(manager.unknownTransferOutSize(), 0);
        EXPECT_TRUE(QFileInfo::exists(transferOut(12, message)));
        EXPECT_TRUE(QFileInfo::exists(transferOut(12, blob)));
        EXPECT_FALSE(QFileInfo::exists(transferOut(12, orphan)));
        EXPECT_FALSE(QFileInfo::exists(transferOut(12, retired)));
    }
    // Without the queue nothing can be told an orphan: nothing is deleted.
    ASSERT_TRUE(qmWriteFile(transferOut(12, orphan), QByteArray(700, 'o')));
    // Dropping the table makes the lookup fail, which is not the same as finding no row. If the
    // sweep took the failure for an empty queue, it would delete uploads that are still waiting.
    // The database belongs to this test alone.
    ASSERT_TRUE(CDBQuery::makeUncachedQuery(QStringLiteral("DROP TABLE tbl_transferout")).execute());
    CWorkingCacheManager manager(CPath(m_Dir.path()));
    // The same file under the same name was deleted by the first sweep, so only the unreadable
    // queue makes the difference.
    EXPECT_TRUE(QFileInfo::exists(transferOut(12, orphan)));
    EXPECT_TRUE(QFileInfo::exists(transferOut(12, message)));
    EXPECT_TRUE(QFileInfo::exists(transferOut(12, blob)));
}
