#pragma once

#include <functional>

#include <QString>

// The two process states that the start-up owns and the background tasks read:
// the application state (0 while the client runs; 1, 2 and 3 while it quits
// and shuts down) and whether background Space tasks have been enabled.
class CStartUp
{
public:
    enum EAppState { eRunning = 0, eQuitting = 1, eShuttingDown = 2, eShutDown = 3 };

    static int applicationState();
    static void setApplicationState(int state);

    static bool spaceTasksEnabled();
    // Lets every task type run; until then only the wipe-out tasks may.
    static void onEnableSpaceTasks();
    // What the start-up does when it enables the Space tasks after a login:
    // the tasks may run, the free-disk-space watch checks once at once and
    // then every few minutes from its task.
    static void enableSpaceTasks();
    // Returns to the state at start (used when a login ends).
    static void disableSpaceTasks();

    // Whether the kernel has been initialised after a login; until then the
    // network state sends no pings.
    static bool isKernelInitialized();
    static void setKernelInitialized(bool initialized);

    // Makes the background tasks obey these states.
    static void registerHook();
    // Opens the database in the data folder (creating it on a first start)
    // and brings it to the program's schema. On failure error holds one line
    // for the user and the database is closed. schemaVersion receives the
    // version the database records.
    static bool startDataBase(QString& error, const std::function<void(const QString&)>& showStartupMessage = {},
                              int* schemaVersion = nullptr);
};
