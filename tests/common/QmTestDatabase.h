#pragma once

// The database of a test: a data directory of its own with the database
// configured in it and started, optionally with the program's full schema.
// Every connection is dropped first and the database is shut down at the
// end, so the next test opens its own file. Header only: the test binaries
// of the lower folders do not link the database.

#include <functional>

#include <QSqlDriver>
#include <sqlite3.h>

#include "QmDeadlockWatch.h"
#include "QmTestUtil.h"
#include "db/CCreateDatabase.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDataBase.h"

class QmTestDatabase
{
public:
    enum ESchema {
        eEmpty, // no tables: the test makes its own
        eFullSchema // the program's tables and indexes
    };

    explicit QmTestDatabase(ESchema schema = eEmpty)
    {
        CDBConnectionPool::removeAll();
        CDBConnection::setStatementCacheEnabled(true);
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
        if (schema == eFullSchema) {
            CCreateDatabase create;
            m_Created = create.createTables() && create.createIndexes();
        }
    }
    ~QmTestDatabase() { dataBase()->shutDown(); }
    QmTestDatabase(const QmTestDatabase&) = delete;
    QmTestDatabase& operator=(const QmTestDatabase&) = delete;

    QString path() const { return m_Dir.path(); }
    QString databaseFile() const { return CDataBase::databaseFilePath(); }
    // Whether the full schema was made.
    bool isCreated() const { return m_Created; }

    // Drops every connection, as at the end of a run; the next statement
    // opens the database file again.
    void reopen()
    {
        dataBase()->shutDown();
        dataBase()->startUp();
    }

private:
    QmTestDir m_Dir;
    bool m_Created = false;
};

// Runs body in a child process on a database of its own in the folder path,
// so that a deadlock fails the test instead of hanging it. The child opens
// connections of its own; the parent's are dropped first.
inline QmChildRun qmRunWithDatabaseInChild(const QString& path, const std::function<int()>& body)
{
    CDBConnectionPool::removeAll();
    return qmRunInChild([path, body] {
        CDBConnectionPool::removeAll();
        CDataBase::configure(path);
        dataBase()->startUp();
        return body();
    });
}

// Bytes of SQLite's page cache the connection holds; -1 when it has no
// SQLite handle. Only while no other thread uses the connection.
inline int qmDbCacheUsed(CDBConnection* connection)
{
    const QVariant handle = connection->driver()->handle();
    sqlite3* db = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
    int used = -1;
    int highwater = 0;
    if (!db || sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &used, &highwater, 0) != SQLITE_OK)
        return -1;
    return used;
}
