#pragma once

#include <QElapsedTimer>

#include <memory>

class CDBTransactionGuard;
class CEvent;

// Consecutive read-backs of this device's own new versions, applied in one
// database transaction: each of them only confirms rows the archiver wrote,
// so one commit (and one sync) serves the whole batch instead of two per
// file. The crash guarantee is the batch's: its rows leave the incoming queue
// in the same commit that records their effects, and a batch that does not
// commit leaves every one of its rows queued.
class CSynchronizerBatch
{
public:
    static constexpr int kMaxRows = 100;
    // The batch holds the database's write lock: it stays short.
    static constexpr qint64 kMaxMs = 500;

    // Whether an incoming row with this event may join a batch: the log's
    // copy of a new version this device made.
    static bool takes(const CEvent& event, int spaceID);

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
