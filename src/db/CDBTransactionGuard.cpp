#include "CDBTransactionGuard.h"

#include <QThread>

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
    // A connection is only used by the thread that owns it: from another
    // thread the commit is refused and the level stays open for the owner.
    if (m_Connection->ownerThread() != QThread::currentThread()) {
        KX_ASSERT((m_Connection->ownerThread() == QThread::currentThread()));
        return false;
    }
    const int nesting = m_Connection->nestingCount();
    const int rollbackOnly = m_Connection->rollbackOnlyLevels();
    if (m_Connection->commitTransaction()) {
        m_Started = false;
        m_Completed = true;
        return true;
    }
    // A failed outermost commit is rolled back and a level of a rolled back
    // transaction is gone: rolling back again would end an outer level. A
    // commit refused before it touched the transaction leaves the level open,
    // and the destructor still rolls it back.
    if (m_Connection->nestingCount() != nesting || m_Connection->rollbackOnlyLevels() != rollbackOnly)
        m_Completed = true;
    return false;
}

bool CDBTransactionGuard::commitAndBegin()
{
    if (!commit())
        return false;
    return begin();
}

bool CDBTransactionGuard::isIntact() const
{
    if (!m_Started || m_Completed || !m_Connection)
        return false;
    return m_Connection->nestingCount() > 0 && m_Connection->rollbackOnlyLevels() == 0;
}
