#pragma once

// Shared helpers of the database tests: a fresh data directory per test with
// the database pointed at it, and a capture of the log lines written meanwhile.

#include <functional>
#include <thread>

#include <QMutex>
#include <QStringList>
#include <QThread>

#include "QmTestUtil.h"
#include "db/CDBConnection.h"
#include "db/CDBConnectionPool.h"
#include "db/CDBQuery.h"
#include "db/CDataBase.h"

// Collects every log line (all threads) while it exists.
class DbLogCapture
{
public:
    DbLogCapture()
    {
        QMutexLocker locker(&mutex());
        current() = this;
        m_Previous = qInstallMessageHandler(&DbLogCapture::handler);
    }
    ~DbLogCapture()
    {
        QMutexLocker locker(&mutex());
        qInstallMessageHandler(m_Previous);
        current() = nullptr;
    }
    QStringList lines() const
    {
        QMutexLocker locker(&mutex());
        return m_Lines;
    }
    QString text() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString& part) const { return text().contains(part); }
    int count(const QString& part) const { return text().count(part); }
    void clear()
    {
        QMutexLocker locker(&mutex());
        m_Lines.clear();
    }

private:
    static QMutex& mutex()
    {
        static QMutex s_Mutex;
        return s_Mutex;
    }
    static DbLogCapture*& current()
    {
        static DbLogCapture* s_Current = nullptr;
        return s_Current;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        QMutexLocker locker(&mutex());
        if (current())
            current()->m_Lines << text;
    }

    QtMessageHandler m_Previous = nullptr;
    QStringList m_Lines;
};

// A data directory of its own with the database configured in it; every
// connection is dropped at the end so that the next test opens its own file.
class DbTestEnvironment
{
public:
    DbTestEnvironment()
    {
        CDBConnectionPool::removeAll();
        CDBConnection::setStatementCacheEnabled(true);
        CDataBase::configure(m_Dir.path());
        dataBase()->startUp();
    }
    ~DbTestEnvironment() { dataBase()->shutDown(); }
    QString path() const { return m_Dir.path(); }
    QString databaseFile() const { return CDataBase::databaseFilePath(); }

private:
    QmTestDir m_Dir;
};

// Runs an uncached statement on the calling thread's connection.
inline bool dbExec(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    return query.execute();
}

inline int dbCount(const QString& sql)
{
    CDBQuery query = CDBQuery::makeUncachedQuery(sql);
    if (!query.execute())
        return -1;
    return query.getFirstInt();
}

// Runs work on a new thread and waits for it; the thread's connection is
// dropped when it ends.
inline void dbRunOnThread(const std::function<void()>& work)
{
    std::thread t(work);
    t.join();
}
