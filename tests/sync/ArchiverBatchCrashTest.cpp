// The archiver takes its rows in batches: one transaction and one addition
// sequence of the version cache for many files. A child process archives a
// queue of files and is killed with SIGKILL at each step of a batch's
// addition sequence and at random moments. Afterwards each file is either
// archived whole (row, version, outgoing event, content reading back) with
// its queue row gone, or not archived at all with its queue row still there;
// the next runs archive the rest.
#include <signal.h>

#include <atomic>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

#include "ArchiverTestUtil.h"
#include "QmDeadlockWatch.h"
#include "db/CDBConnectionPool.h"
#include "sync/CVersionCache.h"

namespace {

constexpr int kBatchFiles = 48;

// Incompressible content of 1 to 100 KB, so that the files fill more than
// one package and a package ends between two batches.
QByteArray batchContent(int i)
{
    return archiverRandomBytes(1000 + (i * 7919) % 100000, quint32(i) + 17);
}

// Each round of a test has names of its own.
QString batchName(int round, int i)
{
    return QStringLiteral("r%1-b%2.bin").arg(round).arg(i);
}

} // namespace

class ArchiverBatchCrashTest : public ArchiverTest
{
protected:
    void queueBatchFiles()
    {
        ++m_Round;
        QList<CEvent> events;
        for (int i = 0; i < kBatchFiles; ++i) {
            writeFile(QLatin1Char('/') + batchName(m_Round, i), batchContent(i));
            events << fsEvent(CEvent::ET_FS_FileCreated, QStringLiteral("/"), batchName(m_Round, i), false);
        }
        queue(events);
    }
    int m_Round = 0;

    // The names whose creation is still queued.
    QSet<QString> queuedNames() const
    {
        QSet<QString> names;
        CDBQuery rows = CDBAPI().getEventsFS(spaceID(), 100000);
        while (rows.next()) {
            CEvent event;
            EXPECT_TRUE(event.deserialize(rows.value(QStringLiteral("Event")).toByteArray()));
            names.insert(event.getString(CEventAttributeBase::AK_FS_FileName));
        }
        return names;
    }

    // Each file is archived whole or not at all; returns how many are.
    int checkAllOrNothing()
    {
        const QSet<QString> queued = queuedNames();
        QSet<QString> announced;
        for (const CEvent& e : outEvents())
            announced.insert(e.getString(CEventAttributeBase::AK_FileName));
        int archived = 0;
        for (int i = 0; i < kBatchFiles; ++i) {
            const QString name = batchName(m_Round, i);
            SCOPED_TRACE(name.toStdString());
            const CDBFile file = liveRow(QStringLiteral("/"), name);
            if (file.isEmpty()) {
                EXPECT_TRUE(queued.contains(name)) << "neither archived nor queued";
                EXPECT_FALSE(announced.contains(name)) << "announced without its row";
                continue;
            }
            ++archived;
            EXPECT_FALSE(queued.contains(name)) << "archived and still queued";
            EXPECT_TRUE(announced.contains(name)) << "archived without its outgoing event";
            const CDBVersion version = CDBVersion::getVersionByID(file.getCurrentVersionIDInFS());
            const QByteArray expected = batchContent(i);
            EXPECT_EQ(version.getFingerprint(), QCryptographicHash::hash(expected, QCryptographicHash::Md5));
            // The content comes from the version cache itself.
            const QString target = out(name);
            QFile::remove(target);
            QByteArray md5;
            qint64 size = -1;
            QString why;
            EXPECT_TRUE(archiveManager()->copyOut(spaceID(), version.getResourceID(), version.getGlobalID(),
                                                  CPath(target), &md5, &size, true, version.getSize(),
                                                  version.getFingerprint(), &why))
                << why.toStdString();
            EXPECT_EQ(qmReadFile(target), expected);
        }
        return archived;
    }

    // Every package passes the system's unzip.
    void checkPackages()
    {
        QDirIterator it(m_Data.filePath(QStringLiteral("versionCache")), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().dir().dirName().size() != 2 || it.fileInfo().size() == 0)
                continue;
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path});
            ASSERT_TRUE(unzip.waitForFinished(kQmWaitTimeoutMs));
            EXPECT_EQ(unzip.exitCode(), 0) << path.toStdString() << unzip.readAll().toStdString();
        }
    }

    // After the child: the cache opened again as at a new start, the
    // all-or-nothing check, then the remaining rows archived.
    void recoverAndFinish(const QmChildRun& child, bool mustDie)
    {
        if (mustDie) {
            ASSERT_EQ(child.signal, SIGKILL) << child.describe();
        } else {
            ASSERT_TRUE(child.signal == SIGKILL || child.succeeded()) << child.describe();
        }
        // The cache opened again as at a new start (which undoes a flagged
        // addition).
        archiveManager()->forgetVersionCache(spaceID());
        archiveManager()->openVersionCache(m_Space);
        const int archived = checkAllOrNothing();
        if (mustDie) {
            EXPECT_LT(archived, kBatchFiles);
        }
        for (int i = 0; i < 10 && !queuedEvents().isEmpty(); ++i)
            runArchiver();
        EXPECT_TRUE(queuedEvents().isEmpty());
        EXPECT_EQ(checkAllOrNothing(), kBatchFiles);
        EXPECT_EQ(versionCount(), m_Round * kBatchFiles);
        EXPECT_EQ(outCount(), m_Round * kBatchFiles);
        checkPackages();
    }

    QmChildRun runChild(const std::function<void()>& arm)
    {
        return qmRunInChild([this, arm] {
            // Connections of its own; the parent's stay untouched.
            CDBConnectionPool::removeAll();
            arm();
            for (int i = 0; i < 10 && !queuedEvents().isEmpty(); ++i)
                runArchiver();
            return queuedEvents().isEmpty() ? 0 : 1;
        });
    }
};

// Without a crash, the files of a run share a few batches: far fewer
// addition sequences than files, and every file archived.
TEST_F(ArchiverBatchCrashTest, ARunArchivesEveryFileInAFewBatches)
{
    queueBatchFiles();
    static std::atomic<int> s_Flushes {0};
    s_Flushes = 0;
    CVersionCache::setAddStepHook([](int step) {
        if (step == CVersionCache::eBackupCleared)
            ++s_Flushes;
    });
    // A run may yield to other tasks on a loaded machine: the files are
    // archived by the runs that follow, still in a few batches.
    for (int i = 0; i < 10 && (i == 0 || !queuedEvents().isEmpty()); ++i)
        runArchiver();
    CVersionCache::setAddStepHook(nullptr);
    EXPECT_TRUE(queuedEvents().isEmpty());
    EXPECT_EQ(checkAllOrNothing(), kBatchFiles);
    EXPECT_GE(s_Flushes.load(), 1);
    // Batches also end on their time budget: how many there are depends
    // on the machine's speed, but many files share each.
    EXPECT_LT(s_Flushes.load(), kBatchFiles / 2);
    checkPackages();
}

// A kill at each step of the second batch's sequence, and at the first
// batch's end (entries on the disk, rows not committed).
TEST_F(ArchiverBatchCrashTest, AKillAtEachStepLeavesEachFileWholeOrQueued)
{
    struct Case
    {
        const char* name;
        int step;
        int occurrence;
    };
    const Case cases[] = {
        {"backup copied", CVersionCache::eBackupCopied, 2},
        {"backup flagged", CVersionCache::eBackupFlagged, 2},
        {"entries written, the package still open", CVersionCache::eEntryHeld, 3},
        {"entries synced", CVersionCache::ePackageWritten, 2},
        {"backup cleared, before the commit", CVersionCache::eBackupCleared, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queueBatchFiles();
        const QmChildRun child = runChild([c] {
            ArchiverStepKill::arm(c.step, c.occurrence);
            CVersionCache::setAddStepHook(&ArchiverStepKill::reach);
        });
        recoverAndFinish(child, true);
        if (HasFatalFailure())
            return;
    }
}

// Kills at random moments of the run.
TEST_F(ArchiverBatchCrashTest, AKillAtARandomMomentLeavesEachFileWholeOrQueued)
{
    QRandomGenerator rng(QRandomGenerator::global()->generate());
    for (int round = 0; round < 3; ++round) {
        queueBatchFiles();
        const int delayUs = int(rng.bounded(20000, 400000));
        SCOPED_TRACE(delayUs);
        const QmChildRun child = runChild([delayUs] { ArchiverStepKill::after(delayUs); });
        recoverAndFinish(child, false);
        if (HasFatalFailure())
            return;
    }
}
