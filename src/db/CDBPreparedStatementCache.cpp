/*
 * Keeps one prepared query per SQL text and hands out copies of it, preparing a text at its first
 * request. A mutex guards the table throughout.
 */
#include "CDBPreparedStatementCache.h"

#include "CGlobal.h"
#include "db/CDBConnection.h"

CDBPreparedStatementCache::~CDBPreparedStatementCache()
{
    clear();
}

CDBQuery CDBPreparedStatementCache::get(const QString& sql, CDBConnection* connection, bool* ok)
{
    QMutexLocker locker(&m_Mutex);
    if (ok)
        *ok = false;
    if (!connection) {
        LOG_CRITICAL << "failed to prepare: no valid connection ...";
        return CDBQuery();
    }
    if (!connection->isOpen() && !connection->openConnection())
        return CDBQuery();
    if (sql.isEmpty()) {
        LOG_CRITICAL << "failed to prepare: empty statement ...";
        return CDBQuery();
    }
    CDBQuery* stored = m_Statements.value(sql, nullptr);
    if (!stored) {
        stored = new CDBQuery(*connection, sql);
        if (!stored->prepare(sql)) {
            connection->checkLastError(*stored);
            // A text that failed to prepare is not stored, so the next request tries again.
            delete stored;
            return CDBQuery();
        }
        stored->setPrepared(true);
        m_Statements.insert(sql, stored);
    }
    if (ok)
        *ok = stored->lastQuery() == sql;
    // Copies of a QSqlQuery share one result: running the statement through a new handle replaces
    // the rows an earlier handle was reading.
    return *stored;
}

void CDBPreparedStatementCache::clear()
{
    QMutexLocker locker(&m_Mutex);
    qDeleteAll(m_Statements);
    m_Statements.clear();
}

int CDBPreparedStatementCache::size() const
{
    QMutexLocker locker(&m_Mutex);
    return m_Statements.size();
}
