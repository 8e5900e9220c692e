#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>

#include "QmLogCapture.h"
#include "QmUnprivileged.h"

#include "SpaceLifecycleTestUtil.h"
#include "SpaceStateTestUtil.h"
#include "app/CStartUp.h"
#include "core/CDiskFreeSpaceCheck.h"
#include "core/CTaskManager.h"
#include "core/IVersionCacheHook.h"

namespace {

// Volumes by path prefix, as the file-system layer would report them.
class VolumeSpaceStandIn : public IVolumeSpaceProvider
{
public:
    // The earlier provider is read before this one replaces it, so the destructor can put it back.
    VolumeSpaceStandIn()
        : m_Previous(IVolumeSpaceProvider::current())
    {
        IVolumeSpaceProvider::setOverride(this);
    }
    ~VolumeSpaceStandIn() override { IVolumeSpaceProvider::setOverride(m_Previous); }
    // The provider is registered by its address, so a copy would not be the registered object but
    // would still reset the override when destroyed.
    VolumeSpaceStandIn(const VolumeSpaceStandIn&) = delete;
    VolumeSpaceStandIn& operator=(const VolumeSpaceStandIn&) = delete;

    bool query(const CPath& path, CVolumeSpace* space) const override
    {
        // The map is sorted by root and the first match wins, so of two nested roots the outer one
        // would answer. The tests use roots that do not overlap.
        for (auto it = volumes.cbegin(); it != volumes.cend(); ++it) {
            if (path.startsWith(CPath(it.key()))) {
                *space = it.value();
                return true;
            }
        }
        return false;
    }

    void add(const QString& root, quint64 serial, qint64 total, qint64 free)
    {
        CVolumeSpace v;
        v.rootPath = CPath(root);
        v.serial = serial;
        v.totalBytes = total;
        v.freeBytes = free;
        // Adding a root again replaces its figures, which is how a test lets a disk fill up or
        // empty between two checks.
        volumes.insert(root, v);
    }

    QMap<QString, CVolumeSpace> volumes;

private:
    IVolumeSpaceProvider* m_Previous;
};

class DiskFreeSpaceCheckTest : public SpaceStateTest
{
protected:
    QSharedPointer<CSpace> spaceOn(const QString& root, quint32 phase = CSpace::P_ACTIVE)
    {
        SpaceStateSeed seed;
        seed.spaceRoot = root;
        seed.phase = phase;
        return makeSpace(seed);
    }

    static constexpr qint64 MiB = CDiskFreeSpaceCheck::kMiB;
    static constexpr qint64 GiB = CDiskFreeSpaceCheck::kGiB;

    // The room the working cache may still fill on the data volume: of a
    // working cache of 1 GiB, half of it for versions, about 512 MiB less
    // what it holds.
    static qint64 cacheRoom()
    {
        IVersionCacheHook* caches = IVersionCacheHook::hook();
        if (!caches)
            return -1;
        // Started before its room is asked for. Without a hook the result is -1, which the test of
        // the data volume rejects.
        caches->startWorkingCache();
        return caches->workingCacheRoom();
    }

    // 1073741824 bytes are 1 GiB, and a share of 50 leaves 512 MiB of it for versions.
    LifecycleSettingGuard m_CacheTotal {80, QStringLiteral("1073741824")};
    LifecycleSettingGuard m_CacheShare {81, QStringLiteral("50")};
    VolumeSpaceStandIn m_Volumes;
    CDiskFreeSpaceCheck m_Check;
};

TEST_F(DiskFreeSpaceCheckTest, SpaceVolumesWarnAndFillByTheirSize)
{
    struct Case
    {
        const char* name;
        qint64 total;
        qint64 free;
        bool warning;
        bool full;
    };
    // The warning line moves with the size: 250 MiB free is enough on 4 GiB, while 300 MiB on 500
    // GiB already warns. Sizes of -1 are unknown and raise nothing. The row after the full one
    // also shows that the flag is taken back.
    const Case cases[] = {
        {"500 GiB, plenty", 500 * GiB, 600 * MiB, false, false},
        {"500 GiB, 300 MiB", 500 * GiB, 300 * MiB, true, false},
        {"500 GiB, 5 MiB", 500 * GiB, 5 * MiB, true, true},
        {"4 GiB, 150 MiB", 4 * GiB, 150 * MiB, true, false},
        {"4 GiB, 250 MiB", 4 * GiB, 250 * MiB, false, false},
        {"512 MiB, 90 MiB", 512 * MiB, 90 * MiB, true, false},
        {"sizes not available", -1, -1, false, false},
    };
    QSharedPointer<CSpace> a = spaceOn(QStringLiteral("/vol/a/Team"));
    QSharedPointer<CSpace> b = spaceOn(QStringLiteral("/vol/a/Docs"));
    QSharedPointer<CSpace> archived = spaceOn(QStringLiteral("/vol/a/Old"), CSpace::P_ARCHIVED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Volumes.volumes.clear();
        m_Volumes.add(QStringLiteral("/vol/a"), 1, c.total, c.free);
        bool warnings = false;
        EXPECT_TRUE(m_Check.check(&warnings));
        EXPECT_EQ(warnings, c.warning);
        // Two Spaces on one volume share it and both get the flag.
        EXPECT_EQ(m_Check.warningVolumes().size(), c.warning ? 1 : 0);
        EXPECT_EQ((a->getErrorFlags() & CSpace::EF_NoFreeDiskSpace) != 0, c.full);
        EXPECT_EQ((b->getErrorFlags() & CSpace::EF_NoFreeDiskSpace) != 0, c.full);
        // Only active Spaces are watched.
        EXPECT_EQ(archived->getErrorFlags() & CSpace::EF_NoFreeDiskSpace, 0u);
        // Delays are in milliseconds: 3 minutes while there is a warning, otherwise 5.
        EXPECT_EQ(CDiskFreeSpaceCheckTask::nextInterval(true, warnings), c.warning ? 180000 : 300000);
    }
}

// A disk filling up is logged once, with what the user can do, however
// often it is checked; so is its having room again.
TEST_F(DiskFreeSpaceCheckTest, AFullDiskIsLoggedOnceAndSoIsItsRoom)
{
    QSharedPointer<CSpace> a = spaceOn(QStringLiteral("/vol/a/Team"));
    QmLogCapture log;
    m_Volumes.add(QStringLiteral("/vol/a"), 1, 500 * GiB, 5 * MiB);
    // The volume stays full over three checks, so it is the change of state that must be logged
    // and not the state.
    for (int check = 0; check < 3; ++check)
        EXPECT_TRUE(m_Check.check(nullptr));
    EXPECT_EQ(log.count(QStringLiteral("is full")), 1) << qPrintable(log.text());
    EXPECT_EQ(log.count(QStringLiteral("free some room on it")), 1);
    m_Volumes.add(QStringLiteral("/vol/a"), 1, 500 * GiB, 600 * MiB);
    for (int check = 0; check < 2; ++check)
        EXPECT_TRUE(m_Check.check(nullptr));
    EXPECT_EQ(log.count(QStringLiteral("has room again")), 1) << qPrintable(log.text());
    EXPECT_EQ(log.count(QStringLiteral("is full")), 1);
}

// The data volume's free room is what the working cache may not still fill.
TEST_F(DiskFreeSpaceCheckTest, AFullDataVolumeHoldsEverySpaceBack)
{
    const QString data = settings()->getDataPath().toString();
    ASSERT_FALSE(data.isEmpty());
    const qint64 room = cacheRoom();
    // Large enough to make the subtraction visible: without it, the first row below would have
    // more than 50 + 100 = 150 MiB free and would merely warn instead of being full.
    ASSERT_GT(room, 100 * MiB);
    QSharedPointer<CSpace> space = spaceOn(QStringLiteral("/vol/b/Team"));
    // Plenty of room on the Space's own volume, so a flag on the Space can come from the data
    // volume alone.
    m_Volumes.add(QStringLiteral("/vol/b"), 2, 500 * GiB, 100 * GiB);
    struct Case
    {
        qint64 total;
        qint64 free;
        bool full;
        bool warning;
    };
    const Case cases[] = {
        {4 * GiB, 50 * MiB, true, true},
        {4 * GiB, 150 * MiB, false, true},
        {512 * MiB, 30 * MiB, false, true},
        {512 * MiB, 15 * MiB, true, true},
        {4 * GiB, 3 * GiB, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.free);
        // Adding the cache's room here cancels the subtraction in the check, so c.free is what
        // remains. For the first row that is 50 MiB, which is full on 4 GiB, while 30 MiB is not
        // yet full on 512 MiB.
        m_Volumes.add(data, 3, c.total, c.free + room);
        bool warnings = false;
        EXPECT_TRUE(m_Check.check(&warnings));
        EXPECT_EQ(warnings, c.warning);
        EXPECT_EQ(m_Check.isDataVolumeFull(), c.full);
        EXPECT_EQ((space->getErrorFlags() & CSpace::EF_DataVolumeFull) != 0, c.full);
        // The Space's own volume is fine.
        EXPECT_EQ(space->getErrorFlags() & CSpace::EF_NoFreeDiskSpace, 0u);
    }
}

TEST_F(DiskFreeSpaceCheckTest, NothingToWatchIsNoWarning)
{
    // Starts as true, so the check has to write false and not just leave it alone.
    bool warnings = true;
    EXPECT_TRUE(m_Check.check(&warnings));
    EXPECT_FALSE(warnings);
    EXPECT_EQ(CDiskFreeSpaceCheckTask::nextInterval(true, false), 300000);
    // After a check that failed, the next one comes sooner, in 2 minutes.
    EXPECT_EQ(CDiskFreeSpaceCheckTask::nextInterval(false, false), 120000);
}

TEST_F(DiskFreeSpaceCheckTest, TheStartUpChecksAtOnceAndAgainInFiveMinutes)
{
    // The task can be queued only once the queues exist.
    taskManager()->createQueues();
    // Low, not full: 150 MiB beyond what the working cache may still fill.
    m_Volumes.add(settings()->getDataPath().toString(), 3, 4 * GiB, 150 * MiB + cacheRoom());
    CTask* task = diskFreeSpaceCheck()->task();
    // The task is shared and not made by this fixture, so it is taken out of a queue first; being
    // queued later is then the work of the start-up.
    task->detach();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    CStartUp::enableSpaceTasks();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // The volume is already known as low, so a check has run within the call and not just been
    // planned.
    EXPECT_EQ(diskFreeSpaceCheck()->warningVolumes().size(), 1);
    EXPECT_TRUE(task->isQueued());
    // The time lies between the two clock readings plus 300000 ms. The first delay is 5 minutes
    // even though this volume has a warning.
    EXPECT_GE(task->currentInfo().getExecTime(), before + 300000);
    EXPECT_LE(task->currentInfo().getExecTime(), after + 300000);
    task->detach();
    // Without volumes the shared check drops its warning, so the low volume does not carry over to
    // other tests.
    m_Volumes.volumes.clear();
    bool warnings = true;
    EXPECT_TRUE(diskFreeSpaceCheck()->check(&warnings));
}

// A real 20 MiB RAM volume, mounted in a child's own mount namespace: the
// system's own figures raise and clear the full state of its Space.
TEST(DiskFreeSpaceRealVolume, ARamVolumeFillsAndEmpties)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root; the thresholds are covered with a volume stand-in";
    QmTestDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("ram"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    // The callback's text decides the outcome: empty is success, a beginning of "skip:" means the
    // system does not allow the mount, and anything else is a failure.
    const QmChildResult child = qmRunForked([&]() -> QString {
        if (::unshare(CLONE_NEWNS) != 0)
            return QStringLiteral("skip: no mount namespace");
        // Has to come before the mount: with shared propagation, the new volume would also appear
        // in the namespace the child came from.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return QStringLiteral("skip: mounts stay shared");
        if (::mount("qmtest", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, "size=20m") != 0)
            return QStringLiteral("skip: no tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        // Made after the mount, which hides what the folder held before, so Team lies on the RAM
        // volume.
        if (!QDir().mkpath(mountPoint + QStringLiteral("/Team")))
            return QStringLiteral("cannot make the Space folder");
        QSharedPointer<CSpace> space = QSharedPointer<CSpace>::create(9901);
        space->record().SpaceRoot = CPath(mountPoint + QStringLiteral("/Team"));
        space->record().Phase = CSpace::P_ACTIVE;
        spaceManager()->addSpace(space);
        CDiskFreeSpaceCheck check;
        bool warnings = false;
        // 20 MiB in all: below the warning line, above the full one.
        if (!check.check(&warnings) || !warnings || (space->getErrorFlags() & CSpace::EF_NoFreeDiskSpace))
            return QStringLiteral("empty volume: not just a warning");
        const QString filler = mountPoint + QStringLiteral("/filler");
        // 14 of the 20 MiB, which leaves at most 6 MiB free and so crosses the line for full.
        if (!qmWriteFile(filler, QByteArray(14 * 1048576, 'x')))
            return QStringLiteral("cannot fill the volume");
        if (!check.check(&warnings) || !(space->getErrorFlags() & CSpace::EF_NoFreeDiskSpace))
            return QStringLiteral("full volume: no flag");
        QFile::remove(filler);
        if (!check.check(&warnings) || (space->getErrorFlags() & CSpace::EF_NoFreeDiskSpace))
            return QStringLiteral("emptied volume: flag stays");
        return QString();
    });
    if (child.message.startsWith(QLatin1String("skip:")))
        GTEST_SKIP() << child.message.toStdString();
    EXPECT_TRUE(child.succeeded()) << child.exitCode << " " << child.message.toStdString();
}

} // namespace
