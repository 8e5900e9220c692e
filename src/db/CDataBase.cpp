#include "CDataBase.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include "CGlobal.h"
#include "CSingleton.h"
#include "CPrivateFile.h"
#include "db/CDBConnectOptions.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/IRowChangeHook.h"

QM_DEFINE_SINGLETON(CDataBase, dataBase)

namespace {
struct CDataBasePaths
{
    QMutex mutex;
    QString dataDirectory; // guarded by mutex
};

CDataBasePaths& dataBasePaths()
{
    static CDataBasePaths* s_Paths = new CDataBasePaths();
    return *s_Paths;
}

QString dataDirectory()
{
    CDataBasePaths& paths = dataBasePaths();
    QMutexLocker locker(&paths.mutex);
    return paths.dataDirectory;
}

bool removeTempFolder(const QString& path)
{
    QDir dir(path);
    if (!dir.exists())
        return true;
    // Only the folder itself: never its parents, never files left inside.
    if (!QDir().rmdir(path)) {
        LOG_CRITICAL << "CDir::rmpath failed:" << path;
        return false;
    }
    return true;
}
} // namespace

CDataBase::CDataBase() = default;
CDataBase::~CDataBase() = default;

void CDataBase::configure(const QString& dataDirectory)
{
    {
        CDataBasePaths& paths = dataBasePaths();
        QMutexLocker locker(&paths.mutex);
        paths.dataDirectory = dataDirectory;
    }
    CDBConnectOptions::setSqliteDefaults(databaseFilePath(), sqlTempPath());
    CDBConnectOptions options;
    options.m_DatabaseName = databaseFilePath();
    options.m_ConnectOptions = CDBConnectOptions::sqliteConnectOptions(sqlTempPath());
    options.m_Port = 0;
    CDBConnectOptions::set(CDBConnection::eSQLite, options);
    IRowChangeHook::tellAllRowsChanged();
}

QString CDataBase::databaseFileName()
{
    return QStringLiteral("quillmere.sqlite");
}

QString CDataBase::databaseFilePath()
{
    const QString dir = dataDirectory();
    return dir.isEmpty() ? databaseFileName() : QDir(dir).filePath(databaseFileName());
}

QString CDataBase::sqlTempPath()
{
    const QString dir = dataDirectory();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("sqltemp"));
}

bool CDataBase::prepareFiles()
{
    const QString folder = dataDirectory();
    if (folder.isEmpty())
        return true;
    // The database holds Space data and login records. SQLite creates its
    // file with the umask's mode and gives the "-wal" and "-shm" files the
    // mode of the database file, so the file is made private before the
    // first connection opens it (an empty file is a new database to SQLite).
    if (!CPrivateFile::makeFolder(folder) || !CPrivateFile::prepareFile(databaseFilePath()))
        return false;
    bool ok = true;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString extra = databaseFilePath() + QLatin1String(suffix);
        if (QFileInfo::exists(extra))
            ok = CPrivateFile::prepareFile(extra) && ok;
    }
    return ok;
}

bool CDataBase::startUp()
{
    m_TempDirectory = sqlTempPath();
    if (m_TempDirectory.isEmpty())
        return true;
    if (!prepareFiles())
        return false;
    removeTempFolder(m_TempDirectory);
    if (!CPrivateFile::makeFolder(m_TempDirectory))
        return false;
    // The Qt driver ignores the temporary-directory option; SQLite reads this
    // global, which may only change while no connection is open.
    if (CDBConnectionPool::count() == 0) {
        char* previous = sqlite3_temp_directory;
        sqlite3_temp_directory = sqlite3_mprintf("%s", QFile::encodeName(m_TempDirectory).constData());
        sqlite3_free(previous);
        qputenv("SQLITE_TMPDIR", QFile::encodeName(m_TempDirectory));
    } else {
        LOG_WARNING << "connections are open: SQLite keeps its temporary directory";
    }
    return true;
}

bool CDataBase::shutDown()
{
    CDBConnectionPool::removeAll();
    if (!m_TempDirectory.isEmpty())
        removeTempFolder(m_TempDirectory);
    return true;
}
