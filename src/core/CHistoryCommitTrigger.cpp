#include "core/CHistoryCommitTrigger.h"

#include <QThread>

#include "CLocking.h"
#include "core/CHistory.h"

CHistoryCommitTrigger::CHistoryCommitTrigger(CHistory* history, CDBConnection* connection)
    : m_History(history)
    , m_Connection(connection)
{
    CLocking::lockDatabaseForWrite();
    m_LockOwner = QThread::currentThread();
}

void CHistoryCommitTrigger::unlockDatabaseOnce()
{
    // Only the thread that took the level can give it back; a connection
    // dropped from another thread at shutdown leaves it to the end.
    if (m_LockOwner && QThread::currentThread() == m_LockOwner) {
        m_LockOwner = nullptr;
        CLocking::unlockDatabase();
    }
}

CHistoryCommitTrigger::~CHistoryCommitTrigger()
{
    if (!m_History) {
        unlockDatabaseOnce();
        return;
    }
    m_History->releaseTrigger(this);
    if (!m_Ran) {
        QList<quint32> ids;
        ids.reserve(m_Records.size());
        for (const CHistoryEvent& record : qAsConst(m_Records))
            ids.append(record.getHistoryID());
        m_History->forgetRolledBack(ids);
    }
    unlockDatabaseOnce();
}

void CHistoryCommitTrigger::run()
{
    // Rows written from now on belong to a later transaction.
    m_History->releaseTrigger(this);
    m_Ran = true;
    m_History->publishCommitted(m_Records);
    unlockDatabaseOnce();
}

void CHistoryCommitTrigger::removeRecord(quint32 historyID)
{
    for (int i = m_Records.size() - 1; i >= 0; --i) {
        if (m_Records.at(i).getHistoryID() == historyID)
            m_Records.removeAt(i);
    }
}
