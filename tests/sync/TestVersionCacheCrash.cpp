// Crash safety of the version cache: a child process (this test binary again)
// adds files and reports each addition that returned; the test kills it with
// SIGKILL at each step of an addition, while a copy out or a blob is written,
// and at random moments, then opens the cache again: every reported entry
// reads back, the packages pass unzip, and additions go on.

#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include "QmTestChild.h"
#include "VersionCacheTestUtil.h"
#include "db/CDBConnectionPool.h"
#include "db/CDataBase.h"
#include "sync/CPackageLog.h"

namespace {

// The hook holds the child only when both the step and the entry number match, so one chosen
// addition stops while earlier ones pass the same step freely.
int s_HoldStep = 0;
// -1 matches no entry, since the numbers added start at 0; the random rounds leave it unset and so
// run without holding.
int s_HoldAt = -1;
// Number of the entry being added, set before each addition because the hook is told the step
// alone.
int s_Current = -1;

// Writes straight to the descriptor, past any stdio buffer, so a line reported before SIGKILL
// still reaches the test. The "@@" lets the reader find a report among the test framework's own
// output, as in "@@ADDED 5 <package>".
void crashChildReport(const QByteArray& line)
{
    const QByteArray text = "@@" + line + '\n';
    ::write(STDOUT_FILENO, text.constData(), static_cast<size_t>(text.size()));
}

void crashChildHook(int step)
{
    if (step != s_HoldStep || s_Current != s_HoldAt)
        return;
    crashChildReport("STEP " + QByteArray::number(step));
    // pause() returns after a handled signal, hence the loop. The hook never returns, so the files
    // stay exactly as they are at this step until the kill.
    for (;;)
        ::pause();
}

// The size follows from the number alone, so the child and the test work it out separately and
// nothing but the number has to be reported. It lies between 1000 and 400999: entry 9 gets 72271
// bytes, and entry 51 wraps round to 4869.
qint64 crashSize(int n)
{
    return 1000 + (static_cast<qint64>(n) * 7919) % 400000;
}

// An unset variable reads as an empty string, which toInt() rejects, so it gives the fallback just
// as malformed text does.
int envInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariable(name).toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

// The child's side; skipped unless the crash test starts it.
TEST(VersionCacheCrashChild, Work)
{
    const QString dir = qEnvironmentVariable("QM_VC_CHILD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "runs only as the child of the crash tests";
    // Pooled connections are dropped before the database is switched to the one the test named, so
    // that the child works on the same records as its parent.
    CDBConnectionPool::removeAll();
    CDataBase::configure(qEnvironmentVariable("QM_VC_CHILD_DB"));
    dataBase()->startUp();
    archiveManager()->loadPackageTotals(true);
    CVersionCache cache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(dir + QStringLiteral("/versionCache")));
    cache.initVersionCache();
    s_HoldStep = envInt("QM_VC_HOLD_STEP", 0);
    s_HoldAt = envInt("QM_VC_HOLD_AT", -1);
    // Set only after initVersionCache(), so the child cannot hold while it is still starting up.
    CVersionCache::setAddStepHook(&crashChildHook);
    const QString mode = qEnvironmentVariable("QM_VC_MODE");
    if (mode == QLatin1String("copyout")) {
        // The modes other than additions do a single operation, so the entry condition is made
        // true at once and the step alone decides where the child holds.
        s_Current = s_HoldAt;
        cache.copyOut(qgetenv("QM_VC_PACKAGE"), vctest::entryName(envInt("QM_VC_FIRST", 0)),
                      CPath(dir + QStringLiteral("/restored")), nullptr, nullptr, true);
    } else if (mode == QLatin1String("decrypt")) {
        s_Current = s_HoldAt;
        bool discard = false;
        // The key must equal the one the test gave encryptBlob() when it made this blob.
        cache.decryptBlob(CPath(dir + QStringLiteral("/blob")), QByteArray(32, 'k'), qgetenv("QM_VC_PACKAGE"),
                          &discard, nullptr);
    } else if (mode == QLatin1String("encrypt")) {
        s_Current = s_HoldAt;
        bool exists = false;
        qint64 size = 0;
        cache.encryptBlob(qgetenv("QM_VC_PACKAGE"), CPath(dir + QStringLiteral("/upload")), QByteArray(32, 'k'),
                          nullptr, &exists, &size);
    } else {
        const int first = envInt("QM_VC_FIRST", 0);
        const int count = envInt("QM_VC_COUNT", 0);
        for (int n = first; n < first + count; ++n) {
            s_Current = n;
            const QString path = dir + QStringLiteral("/sources/f%1").arg(n);
            ASSERT_TRUE(qmWriteFile(path, vctest::content(n, crashSize(n))));
            QByteArray package;
            // Reported only once copyIn() has returned true. An addition cut short is therefore
            // never in the test's list, and the test demands nothing of it.
            if (cache.copyIn(nullptr, CPath(path), vctest::entryName(n), &package, nullptr, false))
                crashChildReport("ADDED " + QByteArray::number(n) + ' ' + package);
        }
    }
    crashChildReport("DONE");
    CVersionCache::setAddStepHook(nullptr);
}

class VersionCacheCrash : public VersionCacheTestBase
{
protected:
    struct ChildResult
    {
        // Set when the child reported that it stands at its step. It stays false if the child
        // ended, ran out of time or was stopped by killAfter.
        bool held = false;
        bool done = false;
        // Entry number and package ID of each reported addition, in order.
        QList<QPair<int, QByteArray>> added;
    };

    // Runs the child and kills it once it holds at its step, or after
    // killAfter reported additions (never when 0).
    ChildResult runChild(const QMap<QString, QString>& env, int killAfter)
    {
        ChildResult result;
        QmTestChild run(QStringLiteral("VersionCacheCrashChild.Work"));
        // Separate channels keep the child's error output from mixing into the lines parsed below.
        run.setEnv(QStringLiteral("QM_VC_CHILD_DIR"), m_Dir.path())
            .setEnv(QStringLiteral("QM_VC_CHILD_DB"), m_Database.path())
            .setChannelMode(QProcess::SeparateChannels);
        for (auto it = env.cbegin(); it != env.cend(); ++it)
            run.setEnv(it.key(), it.value());
        if (!run.start()) {
            ADD_FAILURE() << "child did not start";
            return result;
        }
        QProcess& child = run.process();
        // One deadline covers the whole run, not each line, so a child that keeps reporting cannot
        // extend it.
        QDeadlineTimer deadline(5 * kQmWaitTimeoutMs);
        bool stop = false;
        while (!stop && !deadline.hasExpired()) {
            // Lines already buffered are taken first, because waitForReadyRead() waits for new
            // data and could sit out the deadline. After a failed wait only a child that has ended
            // breaks the loop; otherwise the deadline decides.
            if (!child.canReadLine() && !child.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
                if (child.state() == QProcess::NotRunning)
                    break;
                continue;
            }
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                // Searched for anywhere in the line, since other output without a line end may
                // stand before the mark.
                const int mark = line.indexOf("@@");
                if (mark < 0)
                    continue;
                const QList<QByteArray> parts = line.mid(mark + 2).split(' ');
                if (parts.value(0) == "ADDED") {
                    result.added << qMakePair(parts.value(1).toInt(), parts.value(2));
                    if (killAfter > 0 && result.added.size() >= killAfter)
                        stop = true;
                } else if (parts.value(0) == "STEP") {
                    result.held = true;
                    stop = true;
                } else if (parts.value(0) == "DONE") {
                    result.done = true;
                    stop = true;
                }
                // Lines after the stopping one are left unread, so a run with killAfter returns
                // exactly that many additions even if the child has managed more.
                if (stop)
                    break;
            }
        }
        // On Unix this is SIGKILL, so no destructor or flush runs in the child. The wait after it
        // makes sure the process is gone before the test opens the same files.
        child.kill();
        child.waitForFinished(kQmWaitTimeoutMs);
        return result;
    }

    // Opens the cache as at a start and checks every reported entry.
    void checkAfterKill(const QList<QPair<int, QByteArray>>& added)
    {
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        m_Cache->initVersionCache();
        for (const auto& entry : added) {
            // The expected size is recomputed, so entries passed here must have been added with
            // crashSize().
            ASSERT_TRUE(readsBack(entry.second, entry.first, crashSize(entry.first))) << entry.first;
        }
        for (const QString& package : vctest::packageFiles(m_Archive)) {
            if (QFileInfo(package).size() == 0)
                continue; // a package created but never written
            QString output;
            EXPECT_TRUE(vctest::unzipTests(package, &output)) << package.toStdString() << output.toStdString();
        }
        // Closed again so that the test holds no cache on the archive while the next child works
        // in it.
        m_Cache.reset();
    }
};

TEST_F(VersionCacheCrash, KilledAtEachStepOfAnAdditionAndAtRandom)
{
    // Grows over all rounds, so each kill is also checked against the entries of every earlier
    // round.
    QList<QPair<int, QByteArray>> added;
    int next = 0;
    // Relies on the step values being consecutive from eBackupCopied to eBackupCleared.
    for (int step = CVersionCache::eBackupCopied; step <= CVersionCache::eBackupCleared; ++step) {
        SCOPED_TRACE(step);
        // With next at 0 the child is asked for entries 0 to 11 and holds inside 5, so 0 to 4 are
        // reported: the five expected below. Moving on by 12 keeps the number of the interrupted
        // entry from being used again.
        const ChildResult run = runChild({{QStringLiteral("QM_VC_FIRST"), QString::number(next)},
                                          {QStringLiteral("QM_VC_COUNT"), QStringLiteral("12")},
                                          {QStringLiteral("QM_VC_HOLD_STEP"), QString::number(step)},
                                          {QStringLiteral("QM_VC_HOLD_AT"), QString::number(next + 5)}},
                                         0);
        ASSERT_TRUE(run.held);
        EXPECT_EQ(run.added.size(), 5);
        added << run.added;
        next += 12;
        checkAfterKill(added);
    }
    for (int round = 0; round < 3; ++round) {
        // Gives 1 to 15, below the 30 additions asked for, so the child normally still has work
        // when the kill lands, at whatever point it has reached.
        const int killAfter = 1 + QRandomGenerator::global()->bounded(15);
        const ChildResult run = runChild({{QStringLiteral("QM_VC_FIRST"), QString::number(next)},
                                          {QStringLiteral("QM_VC_COUNT"), QStringLiteral("30")}},
                                         killAfter);
        ASSERT_EQ(run.added.size(), killAfter);
        added << run.added;
        // Skips the whole range, because the child may have added entries beyond the last one
        // read.
        next += 30;
        checkAfterKill(added);
    }
    // Additions go on after all this.
    m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
    m_Cache->initVersionCache();
    const QByteArray package = add(next, 5000);
    ASSERT_FALSE(package.isEmpty());
    EXPECT_TRUE(readsBack(package, next, 5000));
}

TEST_F(VersionCacheCrash, KilledInAnAdditionTheStartPutsThePackageBackByteForByte)
{
    // The first addition to a package: its backup is of no bytes.
    const QString written = QString::number(CVersionCache::ePackageWritten);
    const ChildResult first = runChild({{QStringLiteral("QM_VC_FIRST"), QStringLiteral("9")},
                                        {QStringLiteral("QM_VC_COUNT"), QStringLiteral("1")},
                                        {QStringLiteral("QM_VC_HOLD_STEP"), written},
                                        {QStringLiteral("QM_VC_HOLD_AT"), QStringLiteral("9")}},
                                       0);
    ASSERT_TRUE(first.held);
    // This start has to undo the interrupted addition. The package stays the current one but is
    // empty again, and the next additions go into it.
    m_Cache->initVersionCache();
    const QByteArray started = m_Cache->currentPackageID();
    ASSERT_FALSE(started.isEmpty());
    EXPECT_EQ(QFileInfo(m_Cache->packagePath(started, false).toString()).size(), 0);
    // A package of entries, so that the addition backs up only its tail.
    const QByteArray package = add(1, crashSize(1));
    EXPECT_EQ(package, started);
    ASSERT_FALSE(package.isEmpty());
    // Entries 1 to 4 take 83190 bytes of content in one package, which gives the later additions
    // something to leave out of their backup.
    for (int n = 2; n <= 4; ++n) {
        ASSERT_EQ(add(n, crashSize(n)), package);
    }
    const QString path = m_Cache->packagePath(package, false).toString();
    m_Cache.reset();
    // Read with the cache closed; these are the bytes that both rounds must come back to.
    const QByteArray before = qmReadFile(path);
    int next = 10;
    for (int step : {int(CVersionCache::eBackupFlagged), int(CVersionCache::ePackageWritten)}) {
        SCOPED_TRACE(step);
        const ChildResult run = runChild({{QStringLiteral("QM_VC_FIRST"), QString::number(next)},
                                          {QStringLiteral("QM_VC_COUNT"), QStringLiteral("1")},
                                          {QStringLiteral("QM_VC_HOLD_STEP"), QString::number(step)},
                                          {QStringLiteral("QM_VC_HOLD_AT"), QString::number(next)}},
                                         0);
        ASSERT_TRUE(run.held);
        EXPECT_TRUE(run.added.isEmpty());
        ++next;
        if (step == CVersionCache::ePackageWritten) {
            EXPECT_GT(QFileInfo(path).size(), before.size()); // the entry was on the disk
        }
        // The log is opened directly, before any cache starts, to see the claim just as the killed
        // child left it. A tail offset above 0 shows that the backup does not begin at the start
        // of the package.
        CPackageLog claimed;
        ASSERT_TRUE(claimed.openPackageLog(CPath(m_Archive), vctest::spaceGlobalID()));
        EXPECT_TRUE(claimed.containsBackup);
        EXPECT_GT(claimed.tailOffset, 0);
        claimed.close();
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        m_Cache->initVersionCache();
        EXPECT_EQ(qmReadFile(path), before);
        m_Cache.reset();
        CPackageLog released;
        ASSERT_TRUE(released.openPackageLog(CPath(m_Archive), vctest::spaceGlobalID()));
        // The start has released the claim, so the one found in the next round comes from that
        // round's child.
        EXPECT_FALSE(released.containsBackup);
    }
    // Identical bytes could still belong to a package that does not read, so the entries and unzip
    // are checked too.
    checkAfterKill({{1, package}, {2, package}, {3, package}, {4, package}});
}

TEST_F(VersionCacheCrash, KilledCopiesLeaveNothingUnderTheFinalName)
{
    const QByteArray package = add(1, 300000);
    ASSERT_FALSE(package.isEmpty());
    ASSERT_TRUE(m_Cache->endPackage(package, false));
    const CPath blob(m_Dir.filePath(QStringLiteral("blob")));
    bool exists = false;
    qint64 size = 0;
    QByteArray md5;
    // Makes the blob that the decrypt case reads, under the same key as in the child.
    ASSERT_TRUE(m_Cache->encryptBlob(package, blob, QByteArray(32, 'k'), &md5, &exists, &size));
    ASSERT_TRUE(exists);
    // The downloaded package gets another ID, so that its file is new.
    const QByteArray downloaded = vctest::entryName(77);
    struct Case
    {
        const char* mode;
        int step;
        QByteArray package;
        // The path that must not exist while the child holds, although the step it holds at comes
        // after the writing.
        QString finalName;
    };
    const Case cases[] = {
        {"copyout", CVersionCache::eCopyOutWritten, package, m_Dir.filePath(QStringLiteral("restored"))},
        {"decrypt", CVersionCache::eBlobWritten, downloaded, m_Cache->packagePath(downloaded, false).toString()},
        {"encrypt", CVersionCache::eBlobWritten, package, m_Dir.filePath(QStringLiteral("upload"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The entry number in QM_VC_FIRST matters to copyout alone. The hold number can be any
        // here, as these modes copy it into s_Current.
        const ChildResult run = runChild({{QStringLiteral("QM_VC_MODE"), QLatin1String(c.mode)},
                                          {QStringLiteral("QM_VC_PACKAGE"), QString::fromLatin1(c.package)},
                                          {QStringLiteral("QM_VC_FIRST"), QStringLiteral("1")},
                                          {QStringLiteral("QM_VC_HOLD_STEP"), QString::number(c.step)},
                                          {QStringLiteral("QM_VC_HOLD_AT"), QStringLiteral("1")}},
                                         0);
        // Has to come first: a child that failed early would leave no final file either, and the
        // check below would pass without proving anything.
        ASSERT_TRUE(run.held);
        EXPECT_FALSE(QFileInfo::exists(c.finalName));
    }
}
