#pragma once

class CDBConnection;

// A scoped (possibly nested) transaction on the calling thread's connection:
// begin(), then commit(); a guard that goes out of scope uncommitted rolls the
// whole transaction of the thread back.
class CDBTransactionGuard
{
public:
    CDBTransactionGuard();
    ~CDBTransactionGuard();
    CDBTransactionGuard(const CDBTransactionGuard&) = delete;
    CDBTransactionGuard& operator=(const CDBTransactionGuard&) = delete;

    bool begin();
    bool commit();
    bool commitAndBegin();

    bool isStarted() const { return m_Started; }
    bool isCompleted() const { return m_Completed; }
    // Whether the transaction is open and no level inside it failed: a
    // commit now would keep everything done since begin().
    bool isIntact() const;

private:
    bool m_Started = false;
    bool m_Completed = false;
    CDBConnection* m_Connection = nullptr;
};
