#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include "db/CDBQuery.h"

class CDBConnection;

// The prepared statements of one connection, keyed by their exact SQL text.
class CDBPreparedStatementCache
{
public:
    CDBPreparedStatementCache() = default;
    ~CDBPreparedStatementCache();
    CDBPreparedStatementCache(const CDBPreparedStatementCache&) = delete;
    CDBPreparedStatementCache& operator=(const CDBPreparedStatementCache&) = delete;

    // A handle to the prepared statement of the text, prepared on first use.
    CDBQuery get(const QString& sql, CDBConnection* connection, bool* ok = nullptr);
    void clear();
    int size() const;

private:
    mutable QMutex m_Mutex;
    QHash<QString, CDBQuery*> m_Statements; // guarded by m_Mutex
};
