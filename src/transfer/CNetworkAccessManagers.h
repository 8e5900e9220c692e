#pragma once

#include <QByteArray>

class QNetworkAccessManager;

// The network access managers of the threads that send requests: on each
// thread one manager per credentials owner, created in that thread on first
// use (with its proxy-credential answerer as child) and released when the
// kernel stops or the thread ends. All follow the application-wide proxy
// configuration.
//
// A manager keeps the server credentials it once answered with, and its
// connections keep sending them; flushing it (clearAccessCache) ends its
// network thread and with it every request in flight on it. So engines with
// different credentials never share a manager and none is ever flushed for
// another's sake: each owner (a hash of the credentials, empty for none) has
// its own. Each manager costs a network thread of Qt's and a connection pool
// of its own (up to six connections per server), so a thread keeps at most
// kMaxPerThread of them: a new owner takes the place of the least recently
// used manager no engine holds. Managers that engines hold are never taken
// away; while all are held, a thread has one more than the bound.
class CNetworkAccessManagers
{
public:
    static constexpr int kMaxPerThread = 8;

    // The calling thread's manager for requests without server credentials,
    // created when it has none.
    static QNetworkAccessManager* forCurrentThread();
    // The calling thread's manager for a credentials owner (empty: none),
    // created when it has none. The caller holds it until release(): it is
    // not taken away meanwhile.
    static QNetworkAccessManager* acquire(const QByteArray& owner);
    static void release(QNetworkAccessManager* manager);
    // Gives the manager's owner a fresh manager for every later acquire(),
    // without flushing this one: its requests in flight end normally, and it
    // is deleted once no engine holds it. False when the table does not know
    // the manager (an engine's own manager).
    static bool retire(QNetworkAccessManager* manager);
    // Schedules every manager for deletion in its own thread and forgets them.
    static void releaseAll();
    // How many threads the table holds managers for.
    static int count();
    // How many managers the calling thread has, retired ones still held included.
    static int countForCurrentThread();
};

inline QNetworkAccessManager* getNetworkAccessManager()
{
    return CNetworkAccessManagers::forCurrentThread();
}

inline void releaseNetworkAccessManagers()
{
    CNetworkAccessManagers::releaseAll();
}
