#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QSharedPointer>

#include <memory>

class CDBTransactionGuard;
class CEvent;
class CSpace;
class CVersionCache;

// One batch of the archiver's rows: a single database transaction around
// them and a single addition sequence of the Space's version cache, so that
// the syncs of both are paid once per batch instead of once per file. The
// crash guarantee is the batch's: the new contents reach the disk before the
// rows that name them commit, all in one step, and a crash before that leaves
// every row of the batch queued (the contents copied meanwhile are collected
// by the clean-up as unnamed entries).
class CArchiverBatch
{
public:
    static constexpr int kMaxRows = 100;
    // The batch holds the database's write lock: it stays short.
    static constexpr qint64 kMaxMs = 500;
    // Larger files are copied outside any batch, so that the write lock is
    // not held for the length of a long copy.
    static constexpr qint64 kMaxFileBytes = 1048576;

    // Whether the event's row is handled on its own, outside a batch.
    static bool runsAlone(const CEvent& event);

    explicit CArchiverBatch(CSpace* space);
    ~CArchiverBatch();
    CArchiverBatch(const CArchiverBatch&) = delete;
    CArchiverBatch& operator=(const CArchiverBatch&) = delete;

    // Opens the transaction and the cache's batch; false when either cannot
    // be had (the caller handles the rows one by one).
    bool begin();
    // Whether one more row may join: the batch is not full, not too old, its
    // transaction was not rolled back, and the event's file fits into the
    // current package (else the package ends after the batch).
    bool admits(const CEvent& event, int rowsSoFar);
    // Whether the transaction is still open (an inner level that failed
    // rolls all of it back).
    bool intact() const;
    // The contents on the disk, then the commit; false when nothing of the
    // batch counts. Ends the package when the batch found it full.
    bool commit();
    // Whether the package was ended after the commit: a row refused for a
    // full package may then run again.
    bool packageEnded() const { return m_PackageEnded; }
    // Whether the package end failed after the commit.
    bool packageEndFailed() const { return m_PackageEndFailed; }

private:
    void endCacheBatch();

    CSpace* m_Space = nullptr;
    QSharedPointer<CVersionCache> m_Cache;
    std::unique_ptr<CDBTransactionGuard> m_Transaction;
    bool m_CacheBatch = false;
    bool m_PackageEnded = false;
    bool m_PackageEndFailed = false;
    QElapsedTimer m_Timer;
};
