/*
 * Boots the kernel, completes it after a login and stops it again. bootApplication() takes the
 * data folder's lock before it opens the database, and loginStatusChanged() later loads the
 * login's data and starts the server poller. That slot may run many times, since the login and the
 * enabling of the Space tasks can come in either order; flags keep its one-time steps from
 * repeating. The process states are atomics outside the object, so other threads can read them
 * without a lock, through the static functions or the registered hook. stopKernel() ends tasks and
 * Spaces first, then the database, and releases the lock near the end.
 */
#include "CStartUp.h"

#include <atomic>
#include <limits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include "CGlobal.h"
#include "CHelperPools.h"
#include "CLockOrder.h"
#include "CLog.h"
#include "CSettings.h"
#include "CPhrase.h"
#include "RegServerCom/CRegServer.h"
#include "RegServerCom/CRegServerPollerTask.h"
#include "app/CTranslations.h"
#include "app/QtLockedFile.h"
#include "core/CDiskFreeSpaceCheck.h"
#include "core/CGuiItemCache.h"
#include "core/CGuiVersionStatusCache.h"
#include "core/CHistory.h"
#include "core/CNetworkState.h"
#include "core/CSpaceManager.h"
#include "core/CTask.h"
#include "core/CTaskManager.h"
#include "core/CTrashStatusCache.h"
#include "core/CUserManager.h"
#include "core/IAppStateHook.h"
#include "db/CDBAPI.h"
#include "db/CDataBase.h"
#include "system/CShellExtensionFiles.h"
#include "transfer/CNetworkAccessManagers.h"
#include "transfer/CNetworkSettings.h"
#include "transfer/CTransferManager.h"

namespace {
// Each state is atomic on its own, but they do not change together: code that needs two of them
// must cope with one being newer than the other.
std::atomic<int> s_StartUpAppState{CStartUp::eRunning};
std::atomic<bool> s_StartUpSpaceTasksEnabled{false};
std::atomic<bool> s_StartUpKernelInitialized{false};
std::atomic<bool> s_StartUpLoginFinished{false};
std::atomic<CStartUp*> s_StartUpObject{nullptr};

// Passes the questions of the core code on to the static functions, so that code depends only on
// the interface and always gets the current state.
class CStartUpHook final : public IAppStateHook
{
public:
    bool isRunning() const override { return CStartUp::applicationState() == CStartUp::eRunning; }
    bool spaceTasksEnabled() const override { return CStartUp::spaceTasksEnabled(); }
    bool isKernelInitialized() const override { return CStartUp::isKernelInitialized(); }
    bool isLoginFinished() const override { return CStartUp::isLoginFinished(); }
};

// A disabled user and a wiped-out device count as a valid login too: the kernel is still
// initialised for them, and the poller can run.
bool startUpHasValidLogin(int status)
{
    return status == CRegServer::eLoggedIn || status == CRegServer::eUserDisabled
        || status == CRegServer::eDeviceWipedOut;
}
} // namespace

// ---- Process states

void CStartUp::registerHook()
{
    // Made once and never deleted, so the hook remains valid for code that still asks while the
    // process exits.
    static CStartUpHook* const s_Hook = new CStartUpHook();
    IAppStateHook::setHook(s_Hook);
}

int CStartUp::applicationState()
{
    return s_StartUpAppState.load();
}

void CStartUp::createReadCaches()
{
    KX_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    CGuiItemCache::instance();
    CGuiVersionStatusCache::instance();
    CTrashStatusCache::instance();
    // The log shows the caches' thread and that they came before the API.
    LOG_INFO << "Read caches ready";
}

void CStartUp::setApplicationState(int state)
{
    s_StartUpAppState = state;
}

bool CStartUp::spaceTasksEnabled()
{
    return s_StartUpSpaceTasksEnabled.load();
}

void CStartUp::onEnableSpaceTasks()
{
    s_StartUpSpaceTasksEnabled = true;
}

void CStartUp::enableSpaceTasks()
{
    // The flag is raised before the disk check, and loginStatusChanged() is not called here;
    // enableBackgroundTasks() does that afterwards.
    onEnableSpaceTasks();
    // The first check comes now; the task comes back in five minutes, sooner
    // after each check that finds a low volume.
    CDiskFreeSpaceCheck* watch = diskFreeSpaceCheck();
    watch->task()->scheduleIn(300000);
    bool hasWarnings = false;
    watch->check(&hasWarnings);
}

void CStartUp::disableSpaceTasks()
{
    // Only lowers the flag. startBackgroundTasks() will not raise it again once it has run, but
    // enableBackgroundTasks() will.
    s_StartUpSpaceTasksEnabled = false;
}

bool CStartUp::isKernelInitialized()
{
    return s_StartUpKernelInitialized.load();
}

void CStartUp::setKernelInitialized(bool initialized)
{
    s_StartUpKernelInitialized = initialized;
}

bool CStartUp::isLoginFinished()
{
    return s_StartUpLoginFinished.load();
}

void CStartUp::setLoginFinished(bool finished)
{
    s_StartUpLoginFinished = finished;
}

// ---- The start-up object

CStartUp::CStartUp()
{
    s_StartUpObject = this;
}

CStartUp::~CStartUp()
{
    // The qualified name states what applies in a destructor anyway: an override in a subclass is
    // no longer reached. After an earlier stop the call returns at once.
    CStartUp::stopKernel();
    CStartUp* self = this;
    // Clears the pointer and the login flag only while this object is still the registered one. If
    // B was constructed after A, destroying A leaves both to B. The exchange writes to its first
    // argument on failure, hence the copy in self.
    if (s_StartUpObject.compare_exchange_strong(self, nullptr))
        setLoginFinished(false);
}

CStartUp* CStartUp::startUp()
{
    return s_StartUpObject.load();
}

void CStartUp::showStartupMessage(const QString& text)
{
    LOG_DEBUG << qPrintable(text);
}

void CStartUp::showErrorMessage(const QString& title, const QString& text)
{
    LOG_ERROR << qPrintable(title) << qPrintable(text);
}

bool CStartUp::setLibraryPaths()
{
    if (!QCoreApplication::instance()) {
        KX_ASSERT(qApp);
        return false;
    }
    const QString value = settings()->getString(ESetting::LibraryPath);
    QStringList paths;
    // Empty parts are dropped, so "a;;b" gives two folders.
    for (const QString& part : value.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        paths << settings()->resolve(part);
    // The configured folders come first; Qt's own plugin folder stays behind
    // them, since on Linux the plugins (the SQLite driver among them) are
    // installed there and not beside the program.
    for (const QString& path : QCoreApplication::libraryPaths()) {
        if (!paths.contains(path))
            paths << path;
    }
    QCoreApplication::setLibraryPaths(paths);
    return true;
}

bool CStartUp::makeFolder(const CPath& folder)
{
    const QString path = folder.toString();
    // An existing folder is accepted as it is; the permissions below are set only on one made
    // here.
    if (QFileInfo(path).isDir())
        return true;
    if (!path.isEmpty() && QDir().mkpath(path)) {
        // The user's data lives below: nobody else may list it.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return true;
    }
    showErrorMessage(CStartUp::tr("Startup Failed"), CStartUp::tr("Failed to create folder:\n%1").arg(path));
    return false;
}

bool CStartUp::installTranslations(const QString& language)
{
    if (!QCoreApplication::instance())
        return false;
    CTranslations* translations = CTranslations::instance();
    translations->setPrefixes(QStringLiteral("qt_"), QStringLiteral("application_"), QStringLiteral(".qm"));
    translations->addTranslationPath(settings()->getResourcePath());
    // The language argument wins over the setting; bootApplication() passes an empty one to get
    // the setting.
    const QLocale locale(language.isEmpty() ? settings()->getString(ESetting::Language) : language);
    return translations->installTranslations(locale, QLocale(QLocale::English, QLocale::AnyCountry));
}

bool CStartUp::checkDataDirLock(std::unique_ptr<QtLockedFile>& lock, const CPath& lockFile)
{
    // A lock object passed in is reused and lockFile is then ignored, so a later call can try
    // again with the same open file.
    if (!lock)
        lock = std::make_unique<QtLockedFile>(lockFile.toString());
    if (!lock->isOpen() && !lock->openLockFile())
        return false;
    // Calling this while the lock is already held succeeds without taking it again.
    if (lock->isLocked())
        return true;
    // Five tries with four pauses between them block the calling thread for about 400 ms before it
    // gives up, which lets a process that is just ending release its lock.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        if (lock->lock())
            return true;
        if (attempt < 5)
            QThread::msleep(100);
    }
    return false;
}

bool CStartUp::holdsDataDirLock() const
{
    return m_DataDirLock && m_DataDirLock->isLocked();
}

// The steps build on each other, so their order matters. A failure returns at once and undoes
// nothing: a lock already taken or a database already opened stays until stopKernel(), which the
// destructor runs at the latest.
bool CStartUp::bootApplication(bool autostart)
{
    // A quit that arrived before the boot wins.
    if (applicationState() != eRunning)
        return false;
    m_Autostart = autostart;
    m_StartTime = QDateTime::currentDateTimeUtc();

    if (!makeFolder(settings()->getHomePath()))
        return false;
    const CPath dataPath = settings()->getDataPath();
    if (!makeFolder(dataPath))
        return false;

    QCoreApplication* app = QCoreApplication::instance();
    // Translations are installed only on the application's own thread. A boot on another thread,
    // or without an application object, skips them and goes on. They come early so that later
    // messages are translated.
    if (app && QThread::currentThread() == app->thread() && !installTranslations(QString()))
        return false;

    // Another instance owns the data directory: the front end decides what
    // the user sees.
    CPath lockFile = dataPath;
    // The lock file lies in the data folder, which is why that folder is made first.
    lockFile.append(QStringLiteral(".lock"));
    // A refusal is recorded in m_DataDirLockRefused and logged, not shown as an error, so the
    // caller can tell it from other failures.
    if (!checkDataDirLock(m_DataDirLock, lockFile)) {
        m_DataDirLockRefused = true;
        LOG_INFO << "Data dir is locked. Exit." << dataPath.toString();
        return false;
    }

    // Runs while the lock is held and before this boot opens the database.
    if (!moveDataDir())
        return false;

    QString error;
    // Stays false until the database is open, because the shutdown uses this flag to decide
    // whether there are transfers to abort and a database to close.
    m_DataBaseStarted = false;
    if (!startDataBase(error, [this](const QString& text) { showStartupMessage(text); })) {
        showErrorMessage(CStartUp::tr("Startup Error"), error);
        return false;
    }
    m_DataBaseStarted = true;

    // Only the task manager itself is wanted here; its threads start after a login, in
    // loginStatusChanged().
    taskManager();

    showStartupMessage(CStartUp::tr("Loading Registration Data"));
    CPhrase phrase;
    if (!loadRegistrationData(&phrase)) {
        showErrorMessage(CStartUp::tr("Startup Failed"), phrase.text());
        return false;
    }

    CNetworkSettings::instance()->reinit();
    CNetworkState::instance();
    return true;
}

bool CStartUp::loadRegistrationData(CPhrase* error)
{
    showStartupMessage(CStartUp::tr("Loading registration information"));
    // The result is kept until the log lines are written, so they appear for a failed load too.
    const bool loaded = regServer()->loadRegistrationData(error);
    LOG_INFO << "Distributor-Information:" << regServer()->getDistributor();
    LOG_INFO << "RegServerName " << regServer()->getRegServerName();
    return loaded;
}

bool CStartUp::checkRegistration(bool autostart)
{
    Q_UNUSED(autostart);
    return applicationState() == eRunning;
}

void CStartUp::startBackgroundTasks()
{
    // Only the first call counts, so repeated logins do not start a second autostart timer.
    if (m_BackgroundTasksRequested)
        return;
    m_BackgroundTasksRequested = true;
    LOG_TRACE << "start background tasks, autostart" << m_Autostart;
    if (!m_Autostart) {
        enableBackgroundTasks();
        return;
    }
    // The setting is in minutes: 2 gives 120000 ms. qBound() turns a negative delay into 0 and
    // keeps a long one within the int that the timer takes. With this object as context, the
    // timer's call is dropped if the object is destroyed first.
    const qint64 delayMs = settings()->getInt(ESetting::AutostartDelay) * 60000;
    QTimer::singleShot(int(qBound<qint64>(0, delayMs, std::numeric_limits<int>::max())), this,
        [this] { onEnableSpaceTasks(true); });
}

// Unlike the overload without an argument, which just raises the flag, this one goes through
// enableBackgroundTasks(). Both the timer and an early request may arrive here; the later one
// finds the tasks enabled and changes nothing.
void CStartUp::onEnableSpaceTasks(bool noGui)
{
    Q_UNUSED(noGui);
    // Only an autostart waits; a normal start has already enabled the tasks.
    if (m_Autostart)
        enableBackgroundTasks();
}

void CStartUp::enableBackgroundTasks()
{
    if (spaceTasksEnabled())
        return;
    showStartupMessage(CStartUp::tr("Starting background tasks", "SPACEFOLDER"));
    regServer();
    enableSpaceTasks();
    // On the object's own thread the slot is called directly, because a blocking queued call to
    // the same thread would deadlock.
    if (QThread::currentThread() == thread())
        loginStatusChanged();
    else {
        // The caller waits until the slot has finished on the object's thread. If it held a lock
        // that the slot needs, neither could go on.
        QM_CHECK_NO_LOCKS_HELD("a blocking queued call");
        QMetaObject::invokeMethod(this, "loginStatusChanged", Qt::BlockingQueuedConnection);
    }
}

void CStartUp::loginStatusChanged()
{
    // Ignores status changes during shutdown and before the database is open, as the steps below
    // need it.
    if (applicationState() != eRunning || !m_DataBaseStarted)
        return;
    CRegServer* reg = regServer();
    const int status = reg->getLoginStatus();
    // Runs once per kernel start: the flag set at the end of this block keeps later status changes
    // out.
    if (startUpHasValidLogin(status) && !isKernelInitialized()) {
        // The database learns the current login before the address book and the Spaces are loaded.
        CDBAPI().setCurrentLogin(reg->getRegistrationID());
        reg->setRegistrationSettings();
        reg->setLoadedRegistrationID(reg->getRegistrationID());

        taskManager()->startThreads();
        userManager()->loadAddressBook();
        spaceManager()->initialize();
        // The Spaces of the login are known only now.
        if (CGuiVersionStatusCache* statusCache = CGuiVersionStatusCache::existingInstance())
            statusCache->loadSpaces(spaceManager()->getSpaceIDs());
        CTransferManager::instance();
        history()->initHistory();
        // Set only after the address book, the Spaces and the history are ready, since other
        // threads read this flag through the hook.
        setKernelInitialized(true);
        reg->setLoginCompleted(true);
        // A file manager's extension that asked before the login's Spaces
        // were loaded was turned away: woken again, it loads them now instead
        // of after its long wait.
        CShellExtensionFiles::setWakeUpFlag();
    }
    // A rebuild before this login left the import of the user's backup:
    // only now is the user known whose files it takes.
    if (startUpHasValidLogin(status) && isKernelInitialized() && !importPendingBackup())
        showErrorMessage(CStartUp::tr("Startup Error"), CStartUp::tr("unable to import most recent backup"));
    // Reached usefully by whichever comes second, login or enabling. On an autostart the login
    // initialises the kernel, and this part waits until the delay ends and enableBackgroundTasks()
    // calls the slot again.
    if (spaceTasksEnabled() && isKernelInitialized()) {
        // The poller and the activation of the Spaces are started once; the rescheduling below is
        // repeated on each later status change.
        if (!m_ServerPollerStarted) {
            m_ServerPollerStarted = true;
            // The poller loads the login's stored invitations, then polls.
            reg->poller()->initServerPollerTask();
            reg->task(CRegServer::ePollerTask).scheduleAsap(0);
            spaceManager()->activateSpaces();
            // The other two valid states, disabled user and wiped-out device, do not request the
            // cloud server.
            if (status == CRegServer::eLoggedIn)
                reg->getMyCloudServer(false);
        }
        CTask::rescheduleNonSpaceTasks();
        spaceManager()->updateAllTaskStates();
    }
}

void CStartUp::onAboutToQuit()
{
    // Set first, so that a loginStatusChanged() delivered by processEvents() below returns without
    // starting anything.
    setApplicationState(eShuttingDown);
    if (m_DataBaseStarted)
        CTransferManager::instance()->abortAll();
    CTask::cancelAll();
    if (spaceManagerExists())
        spaceManager()->stopFileSystemWatcher(false);
    if (taskManagerExists())
        taskManager()->shutdownTasks(false);
    // Lets events already queued be handled before the kernel is taken down, but keeps user input
    // out so that no new action begins.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    stopKernel();
}

void CStartUp::stopKernel()
{
    if (m_Stopped)
        return;
    // Set before the work starts, so a nested call returns at once. It is not reset, so the object
    // can be stopped only once.
    m_Stopped = true;
    if (applicationState() != eShutDown)
        setApplicationState(eShuttingDown);
    if (m_DataBaseStarted)
        CTransferManager::instance()->abortAll();
    CTask::cancelAll();
    // The managers are asked for only if they exist, so that a shutdown after an early boot
    // failure does not touch ones that were never made.
    if (taskManagerExists())
        taskManager()->shutdownTasks(true);
    if (spaceManagerExists()) {
        spaceManager()->stopFileSystemWatcher(true);
        spaceManager()->shutdownSpaces();
    }
    // The tasks are done: their helper threads go now, before OpenSSL's exit
    // clean-up, which frees only the per-thread state of ended threads.
    CHelperPools::stopAll();
    releaseNetworkAccessManagers();
    // Closed after the tasks and Spaces, which may still use it, and before the data folder's lock
    // is released, so the next holder does not meet a database still open here.
    if (m_DataBaseStarted) {
        dataBase()->shutDown();
        m_DataBaseStarted = false;
    }
    // The history was opened only if the kernel was initialised, so this test must come before the
    // flag is cleared below.
    if (isKernelInitialized())
        history()->closeHistory();
    settings()->sync();
    // The log stops after the other parts have shut down, so that their messages can still be
    // written.
    log()->stop();
    setKernelInitialized(false);
    m_ServerPollerStarted = false;
    // Releases the lock; the file stays for the next holder.
    m_DataDirLock.reset();
    // Set last: whoever reads eShutDown knows that the steps above have finished.
    setApplicationState(eShutDown);
}

void CStartUp::quit()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // Queued, so that quit() can be called from any thread and the calling slot finishes
        // first. A request made before the event loop runs is handled once it starts.
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    }
    ::exit(0);
}
