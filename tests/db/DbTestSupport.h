#pragma once

// Shared helpers of the database tests: a fresh data directory per test with
// the database pointed at it, a capture of the log lines written meanwhile and
// small statement runners.

#include <functional>
#include <thread>

#include "QmLogCapture.h"
#include "QmTestDatabase.h"
#include "QmTestUtil.h"
#include "db/CDBQuery.h"

// The log capture and database fixture shared by all test folders.
using DbLogCapture = QmLogCapture;
using DbTestEnvironment = QmTestDatabase;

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
