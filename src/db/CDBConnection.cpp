#include "CDBConnection.h"

#include <sqlite3.h>

#include <QMutex>
#include <QSqlDriver>
#include <QSqlError>
#include <QStringView>
#include <QThread>

#include "CGlobal.h"
#include "CLocking.h"
#include "db/CDBCommitTrigger.h"
#include "db/CDBConnectOptions.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBGlobal.h"
#include "db/CDBPreparedStatementCache.h"
#include "db/IRowChangeHook.h"

namespace {
std::atomic<bool> s_CDBConnectionCacheEnabled{true};

QMutex& lastErrorMutex()
{
    static QMutex* s_Mutex = new QMutex();
    return *s_Mutex;
}

QString& lastErrorText()
{
    static QString* s_Text = new QString();
    return *s_Text;
}

// Collations of the schema's text columns. SQLITE_UTF16_ALIGNED hands us
// native-endian, 2-byte aligned UTF-16.
int cdbConnectionCompareUtf16(void*, int length1, const void* data1, int length2, const void* data2)
{
    const QStringView a(static_cast<const QChar*>(data1), length1 / 2);
    const QStringView b(static_cast<const QChar*>(data2), length2 / 2);
    return a.compare(b, Qt::CaseSensitive);
}

int cdbConnectionCompareUtf16CI(void*, int length1, const void* data1, int length2, const void* data2)
{
    const QStringView a(static_cast<const QChar*>(data1), length1 / 2);
    const QStringView b(static_cast<const QChar*>(data2), length2 / 2);
    const int ci = a.compare(b, Qt::CaseInsensitive);
    return ci;
}

// Every row a statement of this connection writes in tbl_file or tbl_version
// reaches the read caches of those rows while the writer still holds the
// database lock.
void cdbConnectionRowWritten(void*, int, const char*, const char* table, sqlite3_int64 rowID)
{
    IRowChangeHook::tellRowChanged(table, rowID);
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

// 1 = same library as the Qt driver, -1 = different, 0 = not checked yet.
std::atomic<int> s_CDBConnectionLibraryMatch{0};
} // namespace

CDBConnection::CDBConnection(int driverType, QThread* owner)
    : QSqlDatabase(typeToString(driverType))
    , m_PreparedStatements(new CDBPreparedStatementCache())
    , m_DriverType(driverType)
    , m_Thread(owner ? owner : QThread::currentThread())
{
    KX_ASSERT(QSqlDatabase::isDriverAvailable(typeToString(driverType)));
    const CDBConnectOptions options = CDBConnectOptions::get(driverType);
    setDatabaseName(options.m_DatabaseName);
    setHostName(options.m_HostName);
    setUserName(options.m_UserName);
    setPassword(options.m_Password);
    setConnectOptions(options.m_ConnectOptions);
    if (options.m_Port > 0)
        setPort(options.m_Port);
}

CDBConnection::~CDBConnection()
{
    // May run on another thread (removeAll) while the owner does not use the
    // database; then the owner holds no database lock.
    if (m_NestingCount.load() > 0 && isOpen()) {
        m_NestingCount = 0;
        if (!rollback())
            CDBGlobal::checkSqlError(lastError());
    }
    if (m_HoldsDatabaseLock)
        releaseDatabaseLock();
    m_PreparedStatements->clear();
    dropCommitTriggers();
    close();
}

QString CDBConnection::typeToString(int driverType)
{
    switch (driverType) {
    case eMySQL: return QStringLiteral("QMYSQL");
    case eMariaDB: return QStringLiteral("QMARIADB");
    case eSQLite: return QStringLiteral("QSQLITE");
    case eSQLite2: return QStringLiteral("QSQLITE2");
    case eDB2: return QStringLiteral("QDB2");
    case eIBase: return QStringLiteral("QIBASE");
    case eOCI: return QStringLiteral("QOCI");
    case eODBC: return QStringLiteral("QODBC");
    case ePSQL: return QStringLiteral("QPSQL");
    case eTDS: return QStringLiteral("QTDS");
    default: return QString();
    }
}

bool CDBConnection::checkOwnerThread() const
{
    const bool own = QThread::currentThread() == m_Thread;
    KX_ASSERT((QThread::currentThread() == m_Thread));
    return own;
}

// A retired connection runs nothing more: it still reads the database that
// was closed, which may already be replaced by another file.
bool CDBConnection::refuseRetired()
{
    if (!m_Retired.load())
        return false;
    if (isOpen())
        close();
    LOG_WARNING << "statement refused: the database was closed under this thread's connection";
    setLastErrorText(QStringLiteral("The database was closed."));
    return true;
}

// On the owner thread, valid and open (opened here when it is not yet).
bool CDBConnection::readyForStatement()
{
    if (!checkOwnerThread() || refuseRetired())
        return false;
    KX_ASSERT(isValid());
    if (!isValid())
        return false;
    if (!isOpen() && !openConnection())
        return false;
    return true;
}

// On the owner thread, with transactions supported, valid and open.
bool CDBConnection::readyToEndTransaction() const
{
    if (!checkOwnerThread())
        return false;
    const bool supported = driver() && driver()->hasFeature(QSqlDriver::Transactions);
    KX_ASSERT((driver() && driver()->hasFeature(QSqlDriver::Transactions)));
    KX_ASSERT(isValid());
    KX_ASSERT(isOpen());
    if (!supported || !isValid() || !isOpen())
        return false;
    return true;
}

bool CDBConnection::registerCollations()
{
    sqlite3* handle = sqliteHandle(*this);
    if (!handle) {
        LOG_CRITICAL << "failed to open connection: no SQLite handle";
        return false;
    }
    // The handle is only usable with our own library when the Qt driver
    // links the same SQLite.
    int match = s_CDBConnectionLibraryMatch.load();
    if (match == 0) {
        QSqlQuery versionQuery(*this);
        QString driverVersion;
        if (versionQuery.exec(QStringLiteral("SELECT sqlite_version()")) && versionQuery.next())
            driverVersion = versionQuery.value(0).toString();
        versionQuery.finish();
        const QString ownVersion = QString::fromLatin1(sqlite3_libversion());
        match = driverVersion == ownVersion ? 1 : -1;
        if (match < 0)
            LOG_CRITICAL << "SQLite library mismatch: driver" << driverVersion << "linked" << ownVersion;
        s_CDBConnectionLibraryMatch = match;
    }
    if (match < 0)
        return false;
    const int rc1 = sqlite3_create_collation_v2(handle, "UTF16", SQLITE_UTF16_ALIGNED, nullptr,
                                                &cdbConnectionCompareUtf16, nullptr);
    const int rc2 = sqlite3_create_collation_v2(handle, "UTF16CI", SQLITE_UTF16_ALIGNED, nullptr,
                                                &cdbConnectionCompareUtf16CI, nullptr);
    if (rc1 != SQLITE_OK || rc2 != SQLITE_OK) {
        LOG_CRITICAL << "failed to register collations:" << rc1 << rc2;
        return false;
    }
    sqlite3_update_hook(handle, &cdbConnectionRowWritten, nullptr);
    return true;
}

bool CDBConnection::openConnection()
{
    if (!checkOwnerThread() || refuseRetired())
        return false;
    if (!open() || lastError().type() != QSqlError::NoError) {
        LOG_CRITICAL << "failed to open connection";
        CDBGlobal::checkSqlError(lastError());
        setLastErrorText(lastError().text());
        return false;
    }
    if (isSQLiteType(m_DriverType) && !registerCollations()) {
        close();
        return false;
    }
    static const char* const s_Pragmas[] = {"page_size=4096", "journal_mode=WAL", "synchronous=FULL",
                                            "cache_size=4096"};
    for (const char* text : s_Pragmas) {
        bool ok = false;
        pragma(QString::fromLatin1(text), &ok);
        if (!ok) {
            // A connection retired while it opened fails quietly.
            if (!m_Retired.load())
                KX_ASSERT(ok);
            return false;
        }
    }
    return true;
}

bool CDBConnection::releaseCacheMemory()
{
    if (!checkOwnerThread() || !isSQLiteType(m_DriverType) || !isOpen() || isInTransaction())
        return false;
    if (s_CDBConnectionLibraryMatch.load() <= 0)
        return false;
    sqlite3* handle = sqliteHandle(*this);
    return handle && sqlite3_db_release_memory(handle) == SQLITE_OK;
}

void CDBConnection::close()
{
    // The database lock belongs to the owner thread: from another thread the
    // owner's next commit or rollback finds the connection closed and ends
    // the transaction there.
    if (m_NestingCount.load() > 0 && QThread::currentThread() == m_Thread)
        abandonTransaction();
    // Prepared statements die with the handle; a reopened connection
    // prepares them again.
    m_PreparedStatements->clear();
    QSqlDatabase::close();
}

void CDBConnection::abandonTransaction()
{
    QMutexLocker locker(&m_Mutex);
    const int levels = m_NestingCount.exchange(0);
    if (levels <= 0)
        return;
    LOG_WARNING << "connection closed in a transaction: rolled back";
    if (!isOpen())
        m_PreparedStatements->clear();
    else if (!rollback())
        CDBGlobal::checkSqlError(lastError());
    releaseDatabaseLock();
    dropCommitTriggers();
    // The caller still ends each of its levels; none of them may commit.
    m_RollbackOnlyLevels += levels;
    m_ClosedInTransaction = true;
}

CDBQuery CDBConnection::pragma(const QString& text, bool* ok)
{
    CDBQuery query(*this, QStringLiteral("PRAGMA %1").arg(text));
    const bool executed = query.execute();
    if (ok)
        *ok = executed;
    if (!executed)
        LOG_CRITICAL << "PRAGMA" << text << "failed:" << query.lastError().text();
    return query;
}

CDBQuery CDBConnection::makeQuery(const QString& sqlText, bool prepare, int lockMode, bool* ok)
{
    if (ok)
        *ok = false;
    QString sql = sqlText.trimmed();
    if (sql.isEmpty()) {
        LOG_CRITICAL << "failed to makeQuery: empty statement ...";
        return CDBQuery();
    }
    if (!isSQLiteType(m_DriverType) && lockMode != eNoRowLock && m_NestingCount.load() > 0 &&
        sql.contains(QLatin1String("SELECT "), Qt::CaseInsensitive) &&
        !sql.contains(QLatin1String("INSERT "), Qt::CaseInsensitive) &&
        !sql.endsWith(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive))
        sql += QLatin1String(" FOR UPDATE");
    if (!isOpen() && !openConnection()) {
        LOG_CRITICAL << "failed to makeQuery: Open connection failed...";
        return CDBQuery();
    }
    if (!prepare) {
        if (ok)
            *ok = true;
        return CDBQuery(*this, sql);
    }
    if (isStatementCacheEnabled() && m_PreparedStatements)
        return m_PreparedStatements->get(sql, this, ok);
    CDBQuery query(*this, sql);
    if (!query.prepare(sql)) {
        checkLastError(query);
        return CDBQuery();
    }
    query.setPrepared(true);
    if (ok)
        *ok = true;
    return query;
}

bool CDBConnection::exec(CDBQuery& query, int* rows, bool* duplicate)
{
    if (duplicate)
        *duplicate = false;
    if (rows)
        *rows = -1;
    // Refused before the connection is (re)opened: opening runs statements.
    if (QThread::currentThread() == m_Thread && m_RollbackOnlyLevels > 0) {
        LOG_CRITICAL << "statement refused: the transaction was rolled back:" << qPrintable(query.toDebugString());
        return false;
    }
    if (!readyForStatement())
        return false;
    const bool sqlite = isSQLiteType(m_DriverType);
    // A walk-once query is read straight from the statement only while this
    // thread's transaction holds the database lock; every other statement
    // with rows is read whole before the lock is let go. The mode is set on
    // every run: a cached statement is shared by callers of both kinds.
    const bool streamed = sqlite && query.walksOnce() && query.isSelect() && m_HoldsDatabaseLock
                          && m_NestingCount.load() > 0;
    if (sqlite && query.isSelect())
        query.QSqlQuery::setForwardOnly(streamed);
    enum { eNoLock, eLocked } lockState = eNoLock;
    if (sqlite && m_NestingCount.load() < 1) {
        if (query.isSelect())
            CLocking::databaseLock().lockForRead();
        else
            CLocking::databaseLock().lock();
        lockState = eLocked;
    }

    bool ok = query.isPrepared() ? query.QSqlQuery::exec() : query.QSqlQuery::exec(query.sql());
    bool isDuplicate = false;
    if (!ok) {
        const QSqlError error = query.lastError();
        bool isConstraint = false;
        if (sqlite) {
            isConstraint = (error.nativeErrorCode().toInt() & 0xff) == SQLITE_CONSTRAINT;
            // Only a unique or primary key violation means "the row exists";
            // a NOT NULL or CHECK violation is a real failure.
            if (isConstraint) {
                sqlite3* handle = sqliteHandle(*this);
                const int extended = handle ? sqlite3_extended_errcode(handle) : SQLITE_CONSTRAINT_UNIQUE;
                isConstraint = extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY;
            }
        } else {
            isConstraint = error.nativeErrorCode() == QLatin1String("1062");
        }
        if (isConstraint) {
            ok = true;
            isDuplicate = true;
            query.setCachedRowCount(0);
        } else {
            checkLastError(query);
        }
    } else if (sqlite && !streamed && query.isSelect()) {
        // Known only after the run for statements such as PRAGMA.
        ok = query.fetchAllRows();
    }
    if (lockState == eLocked)
        CLocking::databaseLock().unlock();

    if (duplicate)
        *duplicate = isDuplicate;
    if (rows && ok && !streamed)
        *rows = query.numRows();
    return ok;
}

bool CDBConnection::checkLastError(const QSqlQuery& query)
{
    const QSqlError connError = lastError();
    const QSqlError queryError = query.lastError();
    const bool conn_ok = CDBGlobal::checkSqlError(connError);
    const bool query_ok = CDBGlobal::checkSqlError(queryError);
    if (m_DriverType == eMySQL || m_DriverType == eMariaDB) {
        if (connError.nativeErrorCode() == QLatin1String("-5180") ||
            queryError.nativeErrorCode() == QLatin1String("-5180")) {
            if (!m_PreparedStatements) {
                KX_ASSERT(!m_PreparedStatements);
                return false;
            }
            LOG_WARNING << "found reconnect, clearing prepared statement cache ...";
            m_PreparedStatements->clear();
        }
    }
    if (!conn_ok)
        setLastErrorText(connError.text());
    if (!query_ok)
        setLastErrorText(queryError.text());
    if (!conn_ok || !query_ok) {
        KX_ASSERT(conn_ok && query_ok);
        return false;
    }
    return true;
}

void CDBConnection::releaseDatabaseLock()
{
    if (!m_HoldsDatabaseLock)
        return;
    m_HoldsDatabaseLock = false;
    CLocking::unlockDatabase();
}

bool CDBConnection::beginTransaction()
{
    if (QThread::currentThread() == m_Thread && m_RollbackOnlyLevels > 0) {
        LOG_CRITICAL << "cannot begin: the enclosing transaction was rolled back";
        return false;
    }
    if (!readyForStatement())
        return false;
    QMutexLocker locker(&m_Mutex);
    if (m_NestingCount.fetch_add(1) != 0)
        return true;
    if (isSQLiteType(m_DriverType)) {
        CLocking::lockDatabaseForWrite();
        m_HoldsDatabaseLock = true;
    }
    if (!transaction()) {
        m_NestingCount = 0;
        releaseDatabaseLock();
        CDBGlobal::checkSqlError(lastError());
        return false;
    }
    return true;
}

bool CDBConnection::commitTransaction()
{
    if (!checkOwnerThread())
        return false;
    // Closed under the transaction some other way: end it here.
    if (m_NestingCount.load() > 0 && !isOpen())
        abandonTransaction();
    if (m_RollbackOnlyLevels > 0) {
        // A level of a transaction that an inner level rolled back or a close
        // ended: nothing of it was committed.
        --m_RollbackOnlyLevels;
        LOG_WARNING << (m_ClosedInTransaction ? "commit of a transaction whose connection was closed"
                                              : "commit of a rolled back transaction");
        if (m_RollbackOnlyLevels == 0)
            m_ClosedInTransaction = false;
        return false;
    }
    if (!readyToEndTransaction())
        return false;
    if (m_NestingCount.load() <= 0)
        return true;
    if (m_NestingCount.fetch_sub(1) - 1 > 0)
        return true;
    if (!commit()) {
        // Never leave a failed commit open: undo it, so that nothing of it is
        // committed later by accident, and report the failure.
        CDBGlobal::checkSqlError(lastError());
        setLastErrorText(lastError().text());
        rollback();
        releaseDatabaseLock();
        dropCommitTriggers();
        return false;
    }
    releaseDatabaseLock();
    runCommitTriggers();
    return true;
}

bool CDBConnection::rollbackTransaction()
{
    if (!checkOwnerThread())
        return false;
    if (m_NestingCount.load() > 0 && !isOpen())
        abandonTransaction();
    if (m_RollbackOnlyLevels > 0) {
        --m_RollbackOnlyLevels;
        // After a close the rollback did not come from the caller: it fails.
        const bool closed = m_ClosedInTransaction;
        if (closed)
            LOG_WARNING << "rollback of a transaction whose connection was closed";
        if (m_RollbackOnlyLevels == 0)
            m_ClosedInTransaction = false;
        return !closed;
    }
    if (!readyToEndTransaction())
        return false;
    QMutexLocker locker(&m_Mutex);
    const int levels = m_NestingCount.exchange(0);
    if (levels <= 0) {
        m_NestingCount = 0;
        return true;
    }
    m_RollbackOnlyLevels = levels - 1;
    const bool ok = rollback();
    if (!ok)
        CDBGlobal::checkSqlError(lastError());
    releaseDatabaseLock();
    dropCommitTriggers();
    return ok;
}

bool CDBConnection::addCommitTrigger(CDBCommitTrigger* trigger)
{
    if (!trigger)
        return false;
    if (!checkOwnerThread() || !trigger->isValid() || m_NestingCount.load() <= 0 || m_RollbackOnlyLevels > 0) {
        delete trigger;
        return false;
    }
    for (CDBCommitTrigger* registered : qAsConst(m_CommitTriggers)) {
        if (registered->equals(*trigger)) {
            delete trigger;
            return true;
        }
    }
    m_CommitTriggers.append(trigger);
    return true;
}

void CDBConnection::runCommitTriggers()
{
    while (!m_CommitTriggers.isEmpty()) {
        CDBCommitTrigger* trigger = m_CommitTriggers.takeFirst();
        if (trigger->isValid())
            trigger->run();
        delete trigger;
    }
}

void CDBConnection::dropCommitTriggers()
{
    const QList<CDBCommitTrigger*> triggers = m_CommitTriggers;
    m_CommitTriggers.clear();
    qDeleteAll(triggers);
}

void CDBConnection::setStatementCacheEnabled(bool on)
{
    s_CDBConnectionCacheEnabled = on;
}

bool CDBConnection::isStatementCacheEnabled()
{
    return s_CDBConnectionCacheEnabled.load();
}

void CDBConnection::setLastErrorText(const QString& text)
{
    QMutexLocker locker(&lastErrorMutex());
    lastErrorText() = text;
}

QString CDBConnection::getLastErrorText()
{
    QMutexLocker locker(&lastErrorMutex());
    return lastErrorText();
}
