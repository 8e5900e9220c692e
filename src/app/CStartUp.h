#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include "CPath.h"

class QtLockedFile;
struct CPhrase;

// The kernel start-up: boots the kernel in a fixed order (settings, home and
// data folders, the data-directory lock, the database, the registration
// data, the network settings), finishes the start once the user is logged
// in, enables the Spaces' background tasks and stops everything again in a
// fixed order. Progress and fatal errors go through two virtual operations,
// so that each front end shows them its own way.
//
// It also owns the process states that the background tasks read: the
// application state (0 while the client runs; 1, 2 and 3 while it quits and
// shuts down) and whether background Space tasks have been enabled.
class CStartUp : public QObject
{
    Q_OBJECT

public:
    enum EAppState { eRunning = 0, eQuitting = 1, eShuttingDown = 2, eShutDown = 3 };

    CStartUp();
    ~CStartUp() override;

    // The one start-up object of the process, or null.
    static CStartUp* startUp();

    // ---- Process states
    static int applicationState();
    static void setApplicationState(int state);

    static bool spaceTasksEnabled();
    // Lets every task type run; until then only the wipe-out tasks may.
    static void onEnableSpaceTasks();
    // The state part of enabling the Space tasks: the tasks may run, the
    // free-disk-space watch checks once at once and then every few minutes
    // from its task.
    static void enableSpaceTasks();
    // Returns to the state at start (used when a login ends).
    static void disableSpaceTasks();

    // Whether the kernel has been initialised after a login; until then the
    // network state sends no pings.
    static bool isKernelInitialized();
    static void setKernelInitialized(bool initialized);
    // Whether a start-up object exists and its login has finished (the list
    // models' fetchers take requests only then).
    static bool isLoginFinished();
    static void setLoginFinished(bool finished);

    // Makes the background tasks obey these states.
    static void registerHook();
    // Makes the read caches of the user interface and the local API on the
    // calling thread, which must be the main thread (the hub's): their slots
    // run there. Called before the API serves.
    static void createReadCaches();

    // ---- Boot
    // The first step of every boot: random seed, settings (with the
    // DISTRIBUTOR file), log, key store, filter file. False when the usage
    // text was printed (helpPrinted is then set) or the kernel may not boot.
    bool initKX(bool* helpPrinted = nullptr);
    // The file-system filter file to load: the configured one when it exists;
    // else an empty one made in its place, or, for a place in the system
    // folder (which the program only reads), in the user's data folder.
    static CPath filterFileToLoad(const CPath& configured, const CPath& systemFolder, const CPath& userFolder);
    // The usage text of "--help".
    static QString usageText();
    virtual bool bootApplication(bool autostart);
    // Base: true while the application runs.
    virtual bool checkRegistration(bool autostart);
    // Stops the kernel in order; runs once.
    virtual void stopKernel();
    bool setLibraryPaths();
    // Installs the catalogues of the language (empty: the setting
    // "language") from the program's folder, English as the fallback.
    static bool installTranslations(const QString& language);
    // Moves the data directory when the settings ask for it: the new place
    // and the one to clean up are locked, a destination that holds another
    // installation's database is refused (and forgotten), the application
    // data manager copies and switches, and the new place's lock becomes the
    // kernel's.
    virtual bool moveDataDir();

    // Opens the database in the data folder (creating it on a first start)
    // and brings it to the program's schema. On failure error holds one line
    // for the user and the database is closed. schemaVersion receives the
    // version the database records.
    static bool startDataBase(QString& error, const std::function<void(const QString&)>& showStartupMessage = {},
                              int* schemaVersion = nullptr);
    // The repairs of an upgrade from an older schema version, each only
    // below its version bound; detail receives the reason of a failure.
    static bool repairDataBase(int version, const std::function<void(const QString&)>& show, QString* detail);
    // Moves the Spaces whose records needed repair to the phase that
    // rebuilds them (recover: the recovery phase), keeping their options.
    static bool fixSpacePhases(int oldVersion, QSet<uint>* spaceIds, bool recover);
    // Removes the decoration of the Space folders the database knows.
    static bool disconnectSpaceFolders();
    // Imports the newest non-empty backup of the current user.
    static bool importPreviousBackup();
    // A rebuilt database knows no registration, so the import of the user's
    // last backup waits for the login; a marker beside the database keeps
    // the wait across restarts.
    static QString pendingBackupImportMarker();
    static bool rememberBackupImport();
    // Runs the import a rebuild left for the login (once: the marker goes
    // afterwards); true when none was pending or it succeeded.
    static bool importPendingBackup();
    bool dataBaseStarted() const { return m_DataBaseStarted; }
    bool loadRegistrationData(CPhrase* error);

    // Opens (creating) the lock file and takes its lock: 5 tries 100 ms
    // apart. The caller owns the lock object.
    static bool checkDataDirLock(std::unique_ptr<QtLockedFile>& lock, const CPath& lockFile);
    bool holdsDataDirLock() const;
    // The last boot ended because another process holds the data directory.
    bool dataDirLockRefused() const { return m_DataDirLockRefused; }

    // After the login: the Space tasks now, or after the autostart delay.
    void startBackgroundTasks();
    // Once per process: the tasks may run and the login is followed up.
    void enableBackgroundTasks();
    bool isAutostart() const { return m_Autostart; }

protected:
    virtual void showStartupMessage(const QString& text);
    virtual void showErrorMessage(const QString& title, const QString& text);

public slots:
    // Finishes the kernel start after a login (and after each later change
    // of the login status).
    virtual void loginStatusChanged();
    // Ends an autostart delay early; does nothing otherwise.
    void onEnableSpaceTasks(bool noGui);
    // First half of the shutdown (the application is about to quit).
    virtual void onAboutToQuit();
    // Quits the application, or ends the process when there is none.
    void quit();

private:
    bool makeFolder(const CPath& folder);

    std::unique_ptr<QtLockedFile> m_DataDirLock;
    bool m_Autostart = false;
    QDateTime m_StartTime;
    bool m_DataBaseStarted = false;
    bool m_ServerPollerStarted = false;
    bool m_Stopped = false;
    bool m_DataDirLockRefused = false;
    bool m_BackgroundTasksRequested = false;
};
