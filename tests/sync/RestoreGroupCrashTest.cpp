// The offline copies put a group of files into the Space folder: each file is
// staged and checked outside the folder, the group's data synced, then each
// file renamed into place, then the group recorded. A child process runs the
// offline task and is killed with SIGKILL at each of these steps and at
// random moments. Afterwards every file is either missing from the folder or
// whole there, a row claims its file only when it is whole in the folder, and
// the next run puts every file in place and claims it.
#include <signal.h>

#include <QDirIterator>
#include <QRandomGenerator>

#include "ArchiverTestUtil.h"
#include "QmDeadlockWatch.h"
#include "db/CDBConnectionPool.h"
#include "sync/COfflineAvailableSpaceTask.h"
#include "sync/CStagedRestores.h"
#include "sync/CVersionCache.h"

namespace {

constexpr int kRestoreGroupFiles = 20;

// Random content of 20 to 200 KB.
QByteArray groupContent(int round, int i)
{
    return archiverRandomBytes(20000 + (i * 7919) % 180000, quint32(round * 1000 + i));
}

} // namespace

class RestoreGroupCrashTest : public ArchiverTest
{
protected:
    COfflineAvailableSpaceTask* offlineTask() const
    {
        return dynamic_cast<COfflineAvailableSpaceTask*>(m_Space->task(CSpace::TS_OfflineAvailable));
    }
    QString place(int i) const { return QStringLiteral("/r%1-g%2.bin").arg(m_Round).arg(i); }

    // Files of a new round whose content is in the version cache and not in
    // the folder, marked to be there.
    void storeGroupFiles()
    {
        ++m_Round;
        m_Files.clear();
        for (int i = 0; i < kRestoreGroupFiles; ++i) {
            const QByteArray data = groupContent(m_Round, i);
            CDBVersion version;
            const CDBFile file
                = makeFile(QStringLiteral("/"), place(i).mid(1), data, false, &version);
            ASSERT_TRUE(archive(file, version, data));
            ASSERT_TRUE(archiveManager()->versionCache(spaceID())->endPackage(version.getResourceID(), false));
            ASSERT_TRUE(CDBAPI().setFileFlags(file.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
            m_Files << file.getID();
        }
    }

    // Each file missing or whole, and claimed only when whole; returns how
    // many are in the folder and how many claimed.
    void checkMissingOrWhole(int* inFolder, int* claimed)
    {
        *inFolder = 0;
        *claimed = 0;
        for (int i = 0; i < kRestoreGroupFiles; ++i) {
            SCOPED_TRACE(i);
            const CDBFile row = CDBFile::getFileByID(m_Files.at(i));
            const bool there = QFile::exists(abs(place(i)));
            if (there) {
                ++*inFolder;
                EXPECT_EQ(qmReadFile(abs(place(i))), groupContent(m_Round, i));
            }
            if (row.getCurrentVersionIDInFS() != 0) {
                ++*claimed;
                EXPECT_TRUE(there) << "claimed and not in the folder";
                EXPECT_EQ(row.getCurrentVersionIDInFS(), row.getCurrentVersionID());
            }
        }
    }

    // After the child: the check, then the runs that finish the group.
    void recoverAndFinish(const QmChildRun& child, bool mustDie, int* inFolder, int* claimed)
    {
        if (mustDie) {
            ASSERT_EQ(child.signal, SIGKILL) << child.describe();
        } else {
            ASSERT_TRUE(child.signal == SIGKILL || child.succeeded()) << child.describe();
        }
        checkMissingOrWhole(inFolder, claimed);
        for (int run = 0; run < 3; ++run)
            runOnce(offlineTask());
        int all = 0;
        int allClaimed = 0;
        checkMissingOrWhole(&all, &allClaimed);
        EXPECT_EQ(all, kRestoreGroupFiles);
        EXPECT_EQ(allClaimed, kRestoreGroupFiles);
        // Nothing but the group's files in the folder (no staged copy).
        QDirIterator it(abs(QStringLiteral("/")), QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            const QString name = QFileInfo(it.next()).fileName();
            EXPECT_TRUE(name.startsWith(QLatin1Char('r'))) << name.toStdString();
        }
    }

    QmChildRun runChild(const std::function<void()>& arm)
    {
        return qmRunInChild([this, arm] {
            // Connections of its own; the parent's stay untouched.
            CDBConnectionPool::removeAll();
            arm();
            runOnce(offlineTask());
            return 0;
        });
    }

    int m_Round = 0;
    QList<quint32> m_Files;
};

// A kill at each step of the group's way in: before the data sync nothing is
// in the folder; after it, the files renamed so far are whole there; before
// the commit all are there and none is claimed.
TEST_F(RestoreGroupCrashTest, AKillAtEachStepLeavesEachFileMissingOrWhole)
{
    ASSERT_NE(offlineTask(), nullptr);
    struct Case
    {
        const char* name;
        int step;
        int occurrence;
        int inFolder; // files in the folder after the kill
    };
    const Case cases[] = {
        {"a file staged", CStagedRestores::eStaged, 5, 0},
        {"the group's data synced", CStagedRestores::eDataSynced, 1, 0},
        {"some files renamed into place", CStagedRestores::ePlaced, 7, 7},
        {"every file in place, before the record", CStagedRestores::eRecording, 1, kRestoreGroupFiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeGroupFiles();
        if (HasFatalFailure())
            return;
        const QmChildRun child = runChild([c] {
            ArchiverStepKill::arm(c.step, c.occurrence);
            CStagedRestores::setStepHook(&ArchiverStepKill::reach);
        });
        int inFolder = -1;
        int claimed = -1;
        recoverAndFinish(child, true, &inFolder, &claimed);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(inFolder, c.inFolder);
        EXPECT_EQ(claimed, 0);
    }
}

// Kills at random moments of the run.
TEST_F(RestoreGroupCrashTest, AKillAtARandomMomentLeavesEachFileMissingOrWhole)
{
    QRandomGenerator rng(QRandomGenerator::global()->generate());
    for (int round = 0; round < 3; ++round) {
        storeGroupFiles();
        if (HasFatalFailure())
            return;
        const int delayUs = int(rng.bounded(1000, 150000));
        SCOPED_TRACE(delayUs);
        const QmChildRun child = runChild([delayUs] { ArchiverStepKill::after(delayUs); });
        int inFolder = -1;
        int claimed = -1;
        recoverAndFinish(child, false, &inFolder, &claimed);
        if (HasFatalFailure())
            return;
    }
}

// A purge killed after the row marked the file as leaving and before the file
// left: the file is still whole in the folder and still claimed, so nothing
// is lost; the next run takes it out as any purge does, and no mark, copy or
// name of it stays behind.
TEST_F(RestoreGroupCrashTest, AKillBetweenThePurgeMarkAndTheMoveLosesNothing)
{
    ASSERT_NE(offlineTask(), nullptr);
    const QByteArray data = groupContent(99, 1);
    CDBVersion version;
    const CDBFile file = makeFile(QStringLiteral("/"), QStringLiteral("purged.bin"), data, true, &version);
    ASSERT_TRUE(archive(file, version, data));
    ASSERT_TRUE(archiveManager()->versionCache(spaceID())->endPackage(version.getResourceID(), false));
    ASSERT_NE(CDBFile::getFileByID(file.getID()).getCurrentVersionIDInFS(), 0u);
    const QString place = abs(QStringLiteral("/purged.bin"));

    const QmChildRun child = runChild([] {
        ArchiverStepKill::arm(CStagedRestores::eLeavingMarked, 1);
        CStagedRestores::setStepHook(&ArchiverStepKill::reach);
    });
    ASSERT_EQ(child.signal, SIGKILL) << child.describe();
    EXPECT_EQ(qmReadFile(place), data);
    const CDBFile marked = CDBFile::getFileByID(file.getID());
    EXPECT_EQ(marked.getCurrentVersionIDInFS(), version.getID());
    EXPECT_LT(marked.getFSID(), 0) << "the kill came before the mark was stored";

    runOnce(offlineTask());
    EXPECT_FALSE(QFile::exists(place));
    const CDBFile purged = CDBFile::getFileByID(file.getID());
    EXPECT_EQ(purged.getCurrentVersionIDInFS(), 0u);
    EXPECT_EQ(purged.getFSID(), 0);
    // The content is at hand: the file comes back whole when it is marked.
    ASSERT_TRUE(CDBAPI().setFileFlags(file.getID(), CDBFileFlag::Visible | CDBFileFlag::OfflineAvailable));
    for (int run = 0; run < 3 && !QFile::exists(place); ++run)
        runOnce(offlineTask());
    EXPECT_EQ(qmReadFile(place), data);
    EXPECT_EQ(CDBFile::getFileByID(file.getID()).getCurrentVersionIDInFS(), version.getID());
    QDirIterator it(abs(QStringLiteral("/")), QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QString name = QFileInfo(it.next()).fileName();
        EXPECT_EQ(name, QStringLiteral("purged.bin"));
    }
}
