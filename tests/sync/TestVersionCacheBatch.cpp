// Batches of additions: one backup and one sync sequence for many entries,
// the package end left to the batch's end, and another thread's addition
// completing the batch's open sequence before its own.
#include <thread>

#include <QFile>
#include <QFileInfo>

#include "VersionCacheTestUtil.h"
#include "sync/CPackageLog.h"

namespace {

int s_Steps[8] = {};

void batchCountSteps(int step)
{
    if (step >= 0 && step < 8)
        ++s_Steps[step];
}

} // namespace

class VersionCacheBatch : public VersionCacheTestBase
{
protected:
    void SetUp() override
    {
        VersionCacheTestBase::SetUp();
        std::fill(std::begin(s_Steps), std::end(s_Steps), 0);
        CVersionCache::setAddStepHook(&batchCountSteps);
    }
    void TearDown() override
    {
        CVersionCache::setAddStepHook(nullptr);
        VersionCacheTestBase::TearDown();
    }

    // The backup flag of the journal as it is on the disk.
    bool journalFlagged() const
    {
        QFile log(m_Cache->packageLogPath().toString());
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        const QByteArray header = log.read(CPackageLog::kHeaderLength);
        return header.size() == CPackageLog::kHeaderLength && header.at(8) != 0;
    }
};

TEST_F(VersionCacheBatch, AdditionsOfABatchShareOneSequence)
{
    ASSERT_TRUE(m_Cache->beginBatch());
    QByteArray package;
    for (int n = 1; n <= 10; ++n) {
        const QByteArray got = add(n, 3000 + n);
        ASSERT_FALSE(got.isEmpty());
        if (n > 1) {
            EXPECT_EQ(got, package);
        }
        package = got;
    }
    // Backed up once; nothing synced or cleared before the flush.
    EXPECT_EQ(s_Steps[CVersionCache::eBackupCopied], 1);
    EXPECT_EQ(s_Steps[CVersionCache::eBackupFlagged], 1);
    EXPECT_EQ(s_Steps[CVersionCache::ePackageWritten], 0);
    EXPECT_TRUE(journalFlagged());
    EXPECT_TRUE(m_Cache->flushBatch());
    EXPECT_EQ(s_Steps[CVersionCache::ePackageWritten], 1);
    EXPECT_EQ(s_Steps[CVersionCache::eBackupCleared], 1);
    EXPECT_FALSE(journalFlagged());
    bool ended = true;
    EXPECT_TRUE(m_Cache->endBatch(&ended));
    EXPECT_FALSE(ended);
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(readsBack(package, n, 3000 + n)) << n;
    QString output;
    EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(package, false).toString(), &output))
        << output.toStdString();
    // Outside a batch each addition has its own sequence again.
    ASSERT_FALSE(add(11, 500).isEmpty());
    EXPECT_EQ(s_Steps[CVersionCache::eBackupCopied], 2);
    EXPECT_EQ(s_Steps[CVersionCache::eBackupCleared], 2);
}

// Inside a batch a full package is refused rather than ended (its record
// would wait for the caller's transaction); the batch's end ends it.
TEST_F(VersionCacheBatch, AFullPackageEndsAfterTheBatch)
{
    ASSERT_TRUE(m_Cache->beginBatch());
    const qint64 size = 400000;
    QByteArray package;
    int n = 0;
    QString why;
    for (;;) {
        ++n;
        QByteArray got;
        if (!m_Cache->copyIn(nullptr, source(n, size), vctest::entryName(n), &got, nullptr, false, &why))
            break;
        package = got;
        ASSERT_LT(n, 20) << "never refused";
    }
    EXPECT_FALSE(why.isEmpty());
    ASSERT_FALSE(package.isEmpty());
    EXPECT_EQ(vctest::packageStatus(package), -1);
    EXPECT_FALSE(m_Cache->batchHasRoomFor(nullptr, CPath(), size));
    EXPECT_TRUE(m_Cache->flushBatch());
    bool ended = false;
    EXPECT_TRUE(m_Cache->endBatch(&ended));
    EXPECT_TRUE(ended);
    EXPECT_EQ(vctest::packageStatus(package), int(CVersionCache::S_NEW));
    for (int i = 1; i < n; ++i)
        EXPECT_TRUE(readsBack(package, i, size)) << i;
    // The refused file goes into the next package.
    const QByteArray next = add(n, size);
    EXPECT_FALSE(next.isEmpty());
    EXPECT_NE(next, package);
    EXPECT_TRUE(readsBack(next, n, size));
}

// A second thread that adds while the batch's sequence is open first brings
// the batch's entries to the disk and ends that sequence.
TEST_F(VersionCacheBatch, AnotherThreadsAdditionCompletesTheOpenSequence)
{
    EXPECT_TRUE(m_Cache->beginBatch());
    const QByteArray package = add(1, 2000);
    ASSERT_FALSE(add(2, 2000).isEmpty());
    EXPECT_TRUE(journalFlagged());
    QByteArray other;
    std::thread([&] {
        // Another thread is not part of the batch.
        EXPECT_FALSE(m_Cache->beginBatch());
        QString why;
        EXPECT_TRUE(m_Cache->copyIn(nullptr, source(3, 2000), vctest::entryName(3), &other, nullptr, false, &why))
            << why.toStdString();
    }).join();
    EXPECT_EQ(other, package);
    EXPECT_FALSE(journalFlagged());
    EXPECT_EQ(s_Steps[CVersionCache::eBackupCleared], 2);
    ASSERT_FALSE(add(4, 2000).isEmpty());
    EXPECT_TRUE(m_Cache->flushBatch());
    EXPECT_TRUE(m_Cache->endBatch());
    for (int n = 1; n <= 4; ++n)
        EXPECT_TRUE(readsBack(package, n, 2000)) << n;
}

// The batch keeps its package open between additions; the package is full
// after as many entries, and as large, as when each addition has its own
// sequence.
TEST_F(VersionCacheBatch, ABatchFillsItsPackageAsSingleAdditionsDo)
{
    const qint64 size = 12000;
    // The same contents under names of the same length in each package.
    auto addAs = [&](char prefix, int n, QByteArray* package, QString* why) {
        const QByteArray name = prefix + vctest::entryName(n).mid(1);
        return m_Cache->copyIn(nullptr, source(n, size), name, package, nullptr, false, why);
    };
    ASSERT_TRUE(m_Cache->beginBatch());
    QByteArray batched;
    int inBatch = 0;
    QString why;
    for (int n = 1;; ++n) {
        QByteArray got;
        if (!addAs('b', n, &got, &why))
            break;
        ASSERT_TRUE(batched.isEmpty() || got == batched);
        batched = got;
        inBatch = n;
        ASSERT_LT(n, 1000) << "never refused";
    }
    EXPECT_EQ(why, QStringLiteral("The package is full and ends after the batch"));
    EXPECT_TRUE(m_Cache->flushBatch());
    bool ended = false;
    EXPECT_TRUE(m_Cache->endBatch(&ended));
    EXPECT_TRUE(ended);

    QByteArray single;
    int alone = 0;
    for (int n = 1; n <= inBatch + 1; ++n) {
        QByteArray got;
        ASSERT_TRUE(addAs('s', n, &got, &why)) << why.toStdString();
        if (!single.isEmpty() && got != single)
            break;
        single = got;
        alone = n;
    }
    EXPECT_EQ(alone, inBatch);
    EXPECT_EQ(QFileInfo(m_Cache->packagePath(batched, false).toString()).size(),
              QFileInfo(m_Cache->packagePath(single, false).toString()).size());
    QString output;
    EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(batched, false).toString(), &output))
        << output.toStdString();
}

// A read of the batch's package while its sequence is open, from the batch's
// thread or another, finds every entry added so far; the batch goes on and
// its entries all reach the disk at the flush.
TEST_F(VersionCacheBatch, ThePackageReadsBackInTheMiddleOfABatch)
{
    ASSERT_FALSE(add(1, 2500).isEmpty());
    ASSERT_TRUE(m_Cache->beginBatch());
    const QByteArray package = add(2, 2500);
    ASSERT_FALSE(add(3, 2500).isEmpty());
    EXPECT_TRUE(readsBack(package, 3, 2500));
    ASSERT_FALSE(add(4, 2500).isEmpty());
    bool read = false;
    std::thread([&] { read = readsBack(package, 4, 2500) && readsBack(package, 1, 2500); }).join();
    EXPECT_TRUE(read);
    ASSERT_FALSE(add(5, 2500).isEmpty());
    // Still one sequence: backed up once, the journal flagged until the flush.
    EXPECT_EQ(s_Steps[CVersionCache::eBackupCopied], 2);
    EXPECT_TRUE(journalFlagged());
    EXPECT_TRUE(m_Cache->flushBatch());
    EXPECT_FALSE(journalFlagged());
    EXPECT_TRUE(m_Cache->endBatch());
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(readsBack(package, n, 2500)) << n;
    QString output;
    EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(package, false).toString(), &output))
        << output.toStdString();
}

// The journal headers that name a new package and that let an ended one go
// are not synced. A crash that loses either leaves the header before it: a
// restart then starts a package of its own and never writes into a
// registered one.
TEST_F(VersionCacheBatch, ALostJournalHeaderNeverReopensARegisteredPackage)
{
    const QString journal = m_Cache->packageLogPath().toString();
    auto header = [&]() { return qmReadFile(journal).left(CPackageLog::kDefaultDataOffset); };
    auto putBack = [&](const QByteArray& bytes) {
        QFile log(journal);
        ASSERT_TRUE(log.open(QIODevice::ReadWrite));
        ASSERT_EQ(log.write(bytes), bytes.size());
    };
    auto restart = [&]() {
        m_Cache.reset(new CVersionCache(vctest::kSpaceID, vctest::spaceGlobalID(), CPath(m_Archive)));
        m_Cache->initVersionCache();
    };

    // The end of the package is lost: the journal still names it.
    const QByteArray first = add(1, 5000);
    ASSERT_FALSE(first.isEmpty());
    const QByteArray naming = header();
    ASSERT_TRUE(m_Cache->endPackage(first, false));
    ASSERT_EQ(vctest::packageStatus(first), int(CVersionCache::S_NEW));
    const qint64 firstSize = QFileInfo(m_Cache->packagePath(first, false).toString()).size();
    putBack(naming);
    restart();
    EXPECT_NE(m_Cache->currentPackageID(), first);
    const QByteArray second = add(2, 6000);
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(QFileInfo(m_Cache->packagePath(first, false).toString()).size(), firstSize);

    // The start of the next package is lost: the journal names none.
    ASSERT_TRUE(m_Cache->endPackage(second, false));
    const QByteArray cleared = header();
    ASSERT_TRUE(m_Cache->startPackage());
    const QByteArray lost = m_Cache->currentPackageID();
    ASSERT_FALSE(lost.isEmpty());
    putBack(cleared);
    restart();
    const QByteArray third = add(3, 7000);
    ASSERT_FALSE(third.isEmpty());
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_NE(third, lost);

    // Every entry reads back from its own package, which the system's unzip
    // finds sound.
    EXPECT_TRUE(readsBack(first, 1, 5000));
    EXPECT_TRUE(readsBack(second, 2, 6000));
    EXPECT_TRUE(readsBack(third, 3, 7000));
    for (const QByteArray& package : {first, second, third}) {
        QString output;
        EXPECT_TRUE(vctest::unzipTests(m_Cache->packagePath(package, false).toString(), &output))
            << output.toStdString();
    }
}
