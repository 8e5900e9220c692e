#pragma once

#include <QElapsedTimer>

#include <memory>

class CDBTransactionGuard;
class CEvent;

// Consecutive incoming new versions (read-backs of this device's own, and
// those of other devices), applied in one database transaction: each of them
// only writes rows, so one commit (and one sync) serves the whole batch
// instead of two or three per file. What must follow the rows waits for the
// commit (change signals, listed downloads, history entries); a row that
// would do anything a rollback cannot take back is refused by the
// synchronizer before it writes, and goes alone after the batch. The crash
// guarantee is the batch's: its rows leave the incoming queue in the same
// commit that records their effects, and a batch that does not commit leaves
// every one of its rows queued.
class CSynchronizerBatch
{
public:
    static constexpr int kMaxRows = 100;
    // The batch holds the database's write lock: it stays short.
    static constexpr qint64 kMaxMs = 500;

    // Whether an incoming row with this event may join a batch: a new
    // version from the log (the synchronizer may still refuse it).
    static bool takes(const CEvent& event);

    CSynchronizerBatch();
    ~CSynchronizerBatch();
    CSynchronizerBatch(const CSynchronizerBatch&) = delete;
    CSynchronizerBatch& operator=(const CSynchronizerBatch&) = delete;

    // Opens the transaction; false when it cannot be had (the caller
    // applies the row alone).
    bool begin();
    bool isOpen() const { return m_Transaction != nullptr; }
    // Whether one more row may join: the batch is neither full nor old.
    bool hasRoom() const;
    // Counts a row applied inside the batch.
    void add() { ++m_Rows; }
    int rows() const { return m_Rows; }
    // Commits; false when nothing of the batch counts (rolled back).
    bool commit();
    // Gives up the batch: everything since begin() is rolled back.
    void rollback();

private:
    // Whether the transaction is still open and no inner level failed.
    bool intact() const;

    std::unique_ptr<CDBTransactionGuard> m_Transaction;
    QElapsedTimer m_Timer;
    int m_Rows = 0;
};
