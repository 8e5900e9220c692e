/*
 * Keeps one set of connection parameters per driver type in a mutex-guarded registry and fills a
 * missing set on demand from makeDefault(). The SQLite defaults feed only makeDefault(), so
 * changing them has no effect on a set that is already stored until resetAll() drops it.
 * CDBConnection reads its set in its constructor, so later changes reach only connections
 * constructed afterwards.
 */
#include "CDBConnectOptions.h"

#include <QDir>
#include <QMap>
#include <QMutex>

#include "CGlobal.h"
#include "db/CDBConnection.h"

namespace {
struct CDBConnectOptionsRegistry
{
    QMutex mutex;
    QMap<int, CDBConnectOptions> options; // guarded by mutex
    QString sqliteFile = QStringLiteral("quillmere.sqlite"); // guarded by mutex
    QString sqliteTempDir; // guarded by mutex
};

CDBConnectOptionsRegistry& connectOptionsRegistry()
{
    // Never deleted, so the registry stays usable while other static objects are destroyed at
    // exit.
    static CDBConnectOptionsRegistry* s_Registry = new CDBConnectOptionsRegistry();
    return *s_Registry;
}
} // namespace

CDBConnectOptions CDBConnectOptions::get(int driverType)
{
    CDBConnectOptionsRegistry& reg = connectOptionsRegistry();
    {
        QMutexLocker locker(&reg.mutex);
        auto it = reg.options.constFind(driverType);
        if (it != reg.options.constEnd())
            return it.value();
    }
    // Built with the mutex released, because makeDefault() locks the same non-recursive mutex for
    // SQLite types and would deadlock.
    const CDBConnectOptions defaults = makeDefault(driverType);
    QMutexLocker locker(&reg.mutex);
    // Another thread may have stored a set in between; it wins, so defaults never overwrite a
    // concurrent set().
    auto it = reg.options.constFind(driverType);
    if (it != reg.options.constEnd())
        return it.value();
    reg.options.insert(driverType, defaults);
    return defaults;
}

void CDBConnectOptions::set(int driverType, const CDBConnectOptions& options)
{
    CDBConnectOptionsRegistry& reg = connectOptionsRegistry();
    QMutexLocker locker(&reg.mutex);
    reg.options.insert(driverType, options);
}

void CDBConnectOptions::resetAll()
{
    CDBConnectOptionsRegistry& reg = connectOptionsRegistry();
    QMutexLocker locker(&reg.mutex);
    // The SQLite file and temporary directory survive and shape the next defaults.
    reg.options.clear();
}

void CDBConnectOptions::setSqliteDefaults(const QString& databaseFile, const QString& tempDirectory)
{
    CDBConnectOptionsRegistry& reg = connectOptionsRegistry();
    QMutexLocker locker(&reg.mutex);
    reg.sqliteFile = databaseFile;
    reg.sqliteTempDir = tempDirectory;
}

QString CDBConnectOptions::sqliteConnectOptions(const QString& tempDirectory)
{
    QString dir = QDir::toNativeSeparators(tempDirectory);
    // The size check keeps a lone root separator: with "/" as separator, "/tmp//" becomes "/tmp"
    // but "/" stays.
    while (dir.size() > 1 && dir.endsWith(QDir::separator()))
        dir.chop(1);
    return QStringLiteral("QSQLITE_OPEN_NOMUTEX;QSQLITE_TEMP_DIRECTORY=%1").arg(dir);
}

CDBConnectOptions CDBConnectOptions::makeDefault(int driverType)
{
    CDBConnectOptions options;
    switch (driverType) {
    case CDBConnection::eSQLite:
    case CDBConnection::eSQLite2: {
        CDBConnectOptionsRegistry& reg = connectOptionsRegistry();
        QMutexLocker locker(&reg.mutex);
        options.m_DatabaseName = reg.sqliteFile;
        options.m_ConnectOptions = sqliteConnectOptions(reg.sqliteTempDir);
        // CDBConnection calls setPort() only for values above 0, so -1 leaves the port unset.
        options.m_Port = -1;
        break;
    }
    case CDBConnection::eMySQL:
    case CDBConnection::eMariaDB:
        options.m_DatabaseName = QStringLiteral("kx");
        options.m_HostName = QStringLiteral("127.0.0.1");
        options.m_UserName = QStringLiteral("root");
        options.m_ConnectOptions = QStringLiteral("MYSQL_OPT_RECONNECT=1;CLIENT_FOUND_ROWS=1") +
                                   QStringLiteral(";MYSQL_OPT_PROTOCOL=PIPE;MYSQL_OPT_NAMED_PIPE");
        options.m_Port = 3333;
        break;
    default:
        // get() stores this nearly empty set too, so later calls for the type return it without
        // logging again.
        LOG_CRITICAL << qPrintable(QStringLiteral("%1 not supported ...").arg(CDBConnection::typeToString(driverType)));
        options.m_Port = -1;
        break;
    }
    return options;
}
