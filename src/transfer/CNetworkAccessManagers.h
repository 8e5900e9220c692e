#pragma once

class QNetworkAccessManager;

// One network access manager per thread that sends requests, created in that
// thread on first use (with its proxy-credential answerer as child) and
// released when the kernel stops. The managers follow the application-wide
// proxy configuration.
class CNetworkAccessManagers
{
public:
    // The calling thread's manager, created when it has none.
    static QNetworkAccessManager* forCurrentThread();
    // Schedules every manager for deletion in its own thread and forgets them.
    static void releaseAll();
    // How many managers the table holds.
    static int count();
};

inline QNetworkAccessManager* getNetworkAccessManager()
{
    return CNetworkAccessManagers::forCurrentThread();
}

inline void releaseNetworkAccessManagers()
{
    CNetworkAccessManagers::releaseAll();
}
