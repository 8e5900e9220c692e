#include "core/CHistoryCommitTrigger.h"

#include "core/CHistory.h"

CHistoryCommitTrigger::CHistoryCommitTrigger(CHistory* history, CDBConnection* connection)
    : m_History(history)
    , m_Connection(connection)
{
}

CHistoryCommitTrigger::~CHistoryCommitTrigger()
{
    if (!m_History)
        return;
    m_History->releaseTrigger(this);
    if (!m_Ran) {
        QList<quint32> ids;
        ids.reserve(m_Records.size());
        for (const CHistoryEvent& record : qAsConst(m_Records))
            ids.append(record.getHistoryID());
        m_History->forgetRolledBack(ids);
    }
}

void CHistoryCommitTrigger::run()
{
    // Rows written from now on belong to a later transaction.
    m_History->releaseTrigger(this);
    m_Ran = true;
    m_History->publishCommitted(m_Records);
}

void CHistoryCommitTrigger::removeRecord(quint32 historyID)
{
    for (int i = m_Records.size() - 1; i >= 0; --i) {
        if (m_Records.at(i).getHistoryID() == historyID)
            m_Records.removeAt(i);
    }
}
