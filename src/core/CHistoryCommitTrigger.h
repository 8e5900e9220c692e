#pragma once

#include <QList>

#include "core/CHistoryEvent.h"
#include "db/CDBCommitTrigger.h"

class CDBConnection;
class QThread;
class CHistory;

// Brings the history rows written inside a transaction into memory once the
// outermost transaction has committed; one trigger collects all rows of its
// transaction. Dropped unrun (a rollback), it takes out of memory whatever
// the transaction put there of its rows, so a row that no longer exists is
// neither cached nor counted in progress, and a changed row is read again.
//
// It holds one more level of the database write lock from its registration
// until it has run or been dropped: the transaction's own level ends before
// the triggers, and no other writer may see the memory of the transaction's
// rows in between (a rolled-back row's ID is given out again).
class CHistoryCommitTrigger : public CDBCommitTrigger
{
public:
    CHistoryCommitTrigger(CHistory* history, CDBConnection* connection);
    ~CHistoryCommitTrigger() override;

    void run() override;
    bool isValid() const override { return m_History != nullptr; }
    bool equals(const CDBCommitTrigger& other) const override { return &other == this; }

    void add(const CHistoryEvent& record) { m_Records.append(record); }
    // The row is deleted in the same transaction: nothing to publish of it.
    void removeRecord(quint32 historyID);
    CDBConnection* connection() const { return m_Connection; }

private:
    CHistory* const m_History;
    void unlockDatabaseOnce();

    CDBConnection* const m_Connection;
    QThread* m_LockOwner = nullptr;
    QList<CHistoryEvent> m_Records;
    bool m_Ran = false;
};
