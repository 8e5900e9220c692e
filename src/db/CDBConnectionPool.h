#pragma once

class CDBConnection;

// The connections of the process, one per thread. A thread's connection is
// made on its first database use and closed and dropped when the thread ends,
// so a new thread never inherits a foreign connection.
class CDBConnectionPool
{
public:
    // The calling thread's connection of the driver type, made on first use;
    // a connection that cannot be made valid ends the process.
    static CDBConnection* aquire(int driverType);
    static CDBConnection* aquireDefault();
    // The calling thread's connection when it has one, else null.
    static CDBConnection* current();
    // Drops every connection under the database write lock. Other threads'
    // connections are retired: their next statement fails and closes them,
    // their next aquire makes a new one, and they are deleted on their own
    // thread when it ends.
    static void removeAll();
    // Drops the calling thread's connection and its retired ones (also done
    // when the thread ends).
    static void removeCurrent();
    static int count();
    // Frees the unused cache pages of the calling thread's connection, if it
    // has one: for threads going idle after work.
    static void releaseCurrentCacheMemory();
};
