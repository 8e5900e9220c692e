#pragma once

#include <atomic>
#include <memory>

#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>

#include "db/CDBQuery.h"

class QThread;
class CDBCommitTrigger;
class CDBPreparedStatementCache;

// The database connection of one thread. Prepares each distinct SQL text once
// (statement cache), runs statements under the process-wide database lock and
// nests transactions by counting: the outermost begin takes the write side of
// the lock, the outermost commit or any rollback releases it.
//
// A rollback at an inner level ends the driver transaction at once; the outer
// levels that are still open are then rollback-only: statements and new levels
// are refused, and their commits return false, until the last of them ended.
class CDBConnection : public QSqlDatabase
{
public:
    enum DriverType {
        eMySQL = 0,
        eMariaDB = 1,
        eSQLite = 2,
        eSQLite2 = 3,
        eDB2 = 4,
        eIBase = 5,
        eOCI = 6,
        eODBC = 7,
        ePSQL = 8,
        eTDS = 9
    };
    // How a SELECT inside a transaction locks rows on server databases.
    enum LockMode { eRowLock = 1, eNoRowLock = 2 };

    explicit CDBConnection(int driverType = eSQLite, QThread* owner = nullptr);
    ~CDBConnection();

    static QString typeToString(int driverType);
    static bool isSQLiteType(int driverType) { return driverType == eSQLite || driverType == eSQLite2; }

    bool openConnection();
    // Closes the connection; an open transaction of the owner thread is
    // rolled back first and the database lock released. Its levels that are
    // still open become rollback-only: their commits and rollbacks fail.
    void close();
    CDBQuery pragma(const QString& text, bool* ok = nullptr);
    // Frees the pages of SQLite's cache that no statement holds (the cache
    // keeps its size and fills again on use; prepared statements stay as
    // they are); owner thread only, never inside a transaction; false when
    // refused.
    bool releaseCacheMemory();
    CDBQuery makeQuery(const QString& sql, bool prepare, int lockMode, bool* ok = nullptr);
    bool exec(CDBQuery& query, int* rows = nullptr, bool* duplicate = nullptr);
    bool checkLastError(const QSqlQuery& query);

    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    bool addCommitTrigger(CDBCommitTrigger* trigger);

    int driverType() const { return m_DriverType; }
    int nestingCount() const { return m_NestingCount.load(); }
    // Open levels of a transaction that an inner rollback has ended.
    int rollbackOnlyLevels() const { return m_RollbackOnlyLevels; }
    bool isInTransaction() const { return m_NestingCount.load() > 0 || m_RollbackOnlyLevels > 0; }
    QThread* ownerThread() const { return m_Thread; }
    CDBPreparedStatementCache* statementCache() const { return m_PreparedStatements.get(); }
    int pendingCommitTriggers() const { return m_CommitTriggers.size(); }
    // Set by another thread when the database is closed under this
    // connection: its owner closes it at its next statement, which fails.
    // (Only the owner may delete it, so raw pointers held there stay valid.)
    void retire() { m_Retired = true; }
    bool isRetired() const { return m_Retired.load(); }

    // The process-wide switch of the statement caches (off while the schema
    // is created or upgraded).
    static void setStatementCacheEnabled(bool on);
    static bool isStatementCacheEnabled();

    static void setLastErrorText(const QString& text);
    static QString getLastErrorText();

private:
    bool checkOwnerThread() const;
    bool readyForStatement();
    bool refuseRetired();
    bool readyToEndTransaction() const;
    bool registerCollations();
    void runCommitTriggers();
    void dropCommitTriggers();
    void releaseDatabaseLock();
    // Ends a transaction that its connection's close cut short.
    void abandonTransaction();

    std::unique_ptr<CDBPreparedStatementCache> m_PreparedStatements;
    int m_DriverType;
    std::atomic<int> m_NestingCount{0};
    std::atomic<bool> m_Retired{false};
    // Guards the start and the rollback of transactions; taken before the
    // database lock.
    QMutex m_Mutex;
    QThread* m_Thread;
    QList<CDBCommitTrigger*> m_CommitTriggers;
    // Touched only by the owning thread.
    int m_RollbackOnlyLevels = 0;
    bool m_HoldsDatabaseLock = false;
    // The rollback-only levels were left by a close, not by an inner rollback.
    bool m_ClosedInTransaction = false;
};
