#include "CDBTransactionGuard.h"

#include "CGlobal.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"

CDBTransactionGuard::CDBTransactionGuard()
    : m_Connection(CDBConnectionPool::aquireDefault())
{
    KX_ASSERT(m_Connection);
}

CDBTransactionGuard::~CDBTransactionGuard()
{
    if (m_Started && !m_Completed && m_Connection) {
        if (m_Connection->rollbackTransaction())
            m_Started = false;
        m_Completed = true;
    }
}

bool CDBTransactionGuard::begin()
{
    if (m_Started && !m_Completed)
        return true;
    if (!m_Connection)
        return false;
    m_Started = m_Connection->beginTransaction();
    if (m_Started)
        m_Completed = false;
    return m_Started;
}

bool CDBTransactionGuard::commit()
{
    if (!(m_Started && !m_Completed)) {
        KX_ASSERT((m_Started && !m_Completed));
        return false;
    }
    if (m_Connection->commitTransaction()) {
        m_Started = false;
        m_Completed = true;
        return true;
    }
    // The connection has ended this level either way (a failed outermost
    // commit is rolled back, a level of a rolled back transaction is gone);
    // rolling it back again would end an outer level.
    m_Completed = true;
    return false;
}

bool CDBTransactionGuard::commitAndBegin()
{
    if (!commit())
        return false;
    return begin();
}
