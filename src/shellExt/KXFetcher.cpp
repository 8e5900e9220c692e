/*
 * Keeps a queue of folders whose state was asked for and loads them from the program one at a time
 * into the cache. setRequest() queues a path and sets the shared wake-up; the fetcher's thread
 * then runs pass(), which connects, loads the process id and Space list if needed, and empties the
 * queue. The queue is a list ordered newest first plus an index of iterators into it, both changed
 * under m_QueueLock. That lock is not held during a request, so new paths can be queued while a
 * listing loads.
 */
#include "KXFetcher.h"

#include "CSException.h"
#include "CSFrame.h"
#include "CShellExtLog.h"
#include "CShellExtWakeUp.h"
#include "ShellExtCache.h"
#include "ShellExtDocuments.h"

KXFetcher::KXFetcher(ShellExtCache& cache, CShellExtWakeUp& wakeUp, const std::string& pipePath)
    : KXDaemon(cache, wakeUp, pipePath, kRequestTimeoutMs)
{
}

void KXFetcher::setRequest(const std::string& folderPath)
{
    {
        std::lock_guard<std::mutex> guard(m_QueueLock);
        const int64_t now = m_Cache.now();
        if (!m_Requests.empty() && m_Requests.front().path == folderPath) {
            m_Requests.front().time = now;
        } else {
            // A queued path is moved rather than added twice: with A, B, C queued, asking for C
            // gives C, A, B.
            const auto found = m_RequestIndex.find(folderPath);
            if (found != m_RequestIndex.end()) {
                found->second->time = now;
                // Splicing moves the node without copying it, so the iterator kept in the index
                // stays valid.
                m_Requests.splice(m_Requests.begin(), m_Requests, found->second);
            } else {
                m_Requests.push_front({folderPath, now});
                m_RequestIndex.emplace(folderPath, m_Requests.begin());
            }
        }
        // Above the bound only requests older than the age limit go.
        while (m_Requests.size() > kQueueBound && now - m_Requests.back().time > kRequestAgeSeconds) {
            // The index entry goes first, as its key is read from the list element that the next
            // line destroys.
            m_RequestIndex.erase(m_Requests.back().path);
            m_Requests.pop_back();
        }
    }
    m_WakeUp.set();
}

std::vector<std::string> KXFetcher::queuedRequests() const
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    std::vector<std::string> paths;
    for (const CFolderReq& request : m_Requests)
        paths.push_back(request.path);
    return paths;
}

bool KXFetcher::newestRequest(std::string& path)
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    if (m_Requests.empty())
        return false;
    // The path is copied and stays queued, so a request that fails is still there for the next
    // pass.
    path = m_Requests.front().path;
    return true;
}

void KXFetcher::removeRequest(const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_QueueLock);
    const auto found = m_RequestIndex.find(path);
    if (found == m_RequestIndex.end())
        return;
    m_Requests.erase(found->second);
    m_RequestIndex.erase(found);
}

bool KXFetcher::doWork()
{
    try {
        CSFrame frame;
        pass();
    } catch (const CSException& error) {
        passFailed("KXFetcher", error.getMessage(), error.getContext());
    } catch (const std::exception& error) {
        passFailed("KXFetcher", error.what(), "");
    }
    m_Waiting.store(true);
    if (!mustQuit())
        waitForKX();
    // The pass has done its own waiting in waitForKX(), so it returns false to ask for no further
    // pause.
    m_Waiting.store(false);
    return false;
}

void KXFetcher::pass()
{
    if (mustQuit())
        return;
    if (m_Connected.load() && m_ResetRequested.load())
        disconnect();
    connect();
    // Both loads also run when the program set its flag, even if the cache already holds a process
    // id and Spaces.
    if (m_Cache.mainPid() == 0 || m_Reload)
        loadKXInfo();
    if (!m_Cache.spacesLoaded() || m_Reload)
        loadSpaces();
    // Cleared after both loads succeeded; an error in either skips this line, and the next pass
    // loads both again.
    m_Reload = false;
    std::string path;
    // The front is read anew each round, so a folder asked for during a load is served before the
    // older ones.
    while (!mustQuit() && newestRequest(path)) {
        loadRequest(path);
        // A request queued again meanwhile was answered by this listing.
        removeRequest(path);
    }
}

void KXFetcher::waitForKX()
{
    // A connection to an ended program is dropped before the wait, so the next pass opens a new
    // one.
    if (!checkKXStatus())
        disconnect();
    if (!mustQuit())
        m_WakeUp.wait(static_cast<int>(kWaitMs));
    if (m_WakeUp.takeFlagSeen())
        m_Reload = true;
    if (!mustQuit())
        checkKXStatus();
}

void KXFetcher::loadKXInfo()
{
    int pid = 0;
    const std::string error = ShellExtDocuments::readServerInfo(sendURL("/api/getServerInfo"), pid);
    if (!error.empty())
        CSException::throwException(CS_CONTEXT("KXFetcher::loadKXInfo"), CS_ERR_CLIENT, error.c_str());
    m_Cache.applyServerInfo(pid);
}

void KXFetcher::loadSpaces()
{
    CShellExtLog::message(CShellExtLog::eInfo, "-------- Loading Spaces -------------");
    std::vector<SpaceEntry> spaces;
    // The list is read without the cache lock and applied under it.
    const std::string error = ShellExtDocuments::readSpaceList(sendURL("/api/getSpaceList"), spaces);
    if (!error.empty())
        CSException::throwException(CS_CONTEXT("KXFetcher::loadSpaces"), CS_ERR_CLIENT, error.c_str());
    // The Spaces are applied before the cache goes online, so that they are in place when it does.
    const std::vector<std::string> added = m_Cache.applySpaceList(spaces);
    // Already online (a list asked again): only the Spaces new to it are shown.
    if (!m_Cache.setOnline())
        m_Cache.showAllFolders(added);
    // Ends the observer's pause between passes, which could otherwise last up to two minutes after
    // the program is back.
    if (m_Observer)
        m_Observer->wake();
}

void KXFetcher::loadRequest(const std::string& path)
{
    int spaceId = 0;
    std::string relative;
    // A path that can't be located needs no request; the normal return lets pass() take it off the
    // queue.
    if (!m_Cache.locateFolder(path, spaceId, relative))
        return;
    // The id is sent as an unsigned number, so -1 would appear as 4294967295.
    const std::string target = "/api/getFolderContentState?spaceId=" + std::to_string(static_cast<unsigned>(spaceId))
        + "&filePath=" + ShellExtConnection::urlEncode(relative) + "&trashed=no";
    std::vector<FolderEntry> entries;
    const std::string error = ShellExtDocuments::readFolderListing(sendURL(target), entries);
    // A failed or timed-out sendURL() raises before this point and leaves the path queued; an
    // unreadable document must be removed, or it would stop each later pass at the same path.
    if (!error.empty()) {
        // Asking again would get the same document.
        removeRequest(path);
        CSException::throwException(CS_CONTEXT("KXFetcher::loadRequest"), CS_ERR_CLIENT, error.c_str());
    }
    m_Cache.applyFolderListing(path, entries);
}
