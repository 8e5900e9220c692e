/*
 * Builds the cache, the wake-up and three daemons, and routes calls between them: folder requests
 * go to the fetcher, changed paths to the notifier that is set for the whole process. The
 * constructor only creates the daemons; start sets them running. Destruction stops all three
 * before releasing them.
 */
#include "ShellExtProcess.h"

#include "CShellExtFiles.h"
#include "CShellExtLog.h"
#include "KXFetcher.h"
#include "KXObserver.h"
#include "KXWatchDog.h"

namespace {
// Held during the notifier's call as well, so once setNotifier returns, the former notifier is no
// longer in use. A notifier that called setNotifier from pathChanged would deadlock.
std::mutex g_NotifierLock;
IShellExtNotifier* g_Notifier = nullptr;
} // namespace

ShellExtProcess::ShellExtProcess(const std::string& pipePath)
    : ShellExtProcess(pipePath, CShellExtFiles::wakeUpFlagPath())
{
}

// The daemons are given m_Cache, m_WakeUp and m_PipePath, so these must stay declared before them:
// members are built in the order of declaration.
ShellExtProcess::ShellExtProcess(const std::string& pipePath, const std::string& flagPath)
    : m_PipePath(pipePath)
    , m_WakeUp(flagPath)
    , m_Cache(this, this)
    , m_WatchDog(new KXWatchDog(m_Cache, m_WakeUp, m_PipePath,
                                [](void* self) { static_cast<ShellExtProcess*>(self)->ping(); }, this))
    , m_Observer(new KXObserver(m_Cache, m_WakeUp, m_PipePath))
    , m_Fetcher(new KXFetcher(m_Cache, m_WakeUp, m_PipePath))
{
    // Done here, when both exist; the fetcher is built after the observer and needs it before
    // start.
    m_Fetcher->setObserver(m_Observer);
}

ShellExtProcess::~ShellExtProcess()
{
    CShellExtLog::message(CShellExtLog::eInfo, "ShellExtCache releasing.");
    // All stop before any goes: a running fetcher still wakes the observer.
    m_WatchDog->stop();
    m_Observer->stop();
    m_Fetcher->stop();
    m_WatchDog->release();
    m_Observer->release();
    m_Fetcher->release();
    CShellExtLog::message(CShellExtLog::eInfo, "ShellExtCache released.");
}

void ShellExtProcess::start()
{
    if (m_Started)
        return;
    m_Started = true;
    m_WatchDog->start();
    m_Observer->start();
    m_Fetcher->start();
    CShellExtLog::message(CShellExtLog::eInfo, "Daemons Started.");
}

void ShellExtProcess::ping()
{
    m_WakeUp.set();
    m_Observer->wake();
}

void ShellExtProcess::setNotifier(IShellExtNotifier* notifier)
{
    std::lock_guard<std::mutex> guard(g_NotifierLock);
    g_Notifier = notifier;
}

void ShellExtProcess::pathChanged(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_NotifierLock);
    // Without a notifier the path is dropped, not kept for one set later.
    if (g_Notifier)
        g_Notifier->pathChanged(path);
}

void ShellExtProcess::requestFolder(const std::string& folderPath)
{
    m_Fetcher->setRequest(folderPath);
}

void ShellExtProcess::dropConnections()
{
    m_Observer->requestReset();
    m_Fetcher->requestReset();
}
