/*
 * Serves the file manager's calls: menu items and actions go to the program over this object's own
 * connection, overlays are answered from the process-wide cache. init() must come first, since it
 * sets the pipe path, the clipboard and the shared process object. setMenuItems() then fills the
 * item list and keeps the encoded path, and performMenuItemAction() uses both. Menu calls hold the
 * API lock through CCall, and the private request methods rely on their caller holding it.
 */
#include "ShellExtAPI.h"

#include "CSException.h"
#include "CSFrame.h"
#include "CSLockGuard.h"
#include "CSThread.h"
#include "CShellExtLog.h"
#include "IShellExtHooks.h"
#include "ShellExtProcess.h"

// Shared by all API objects in the process, so a time-out met by one shortens the wait of the next
// connection another opens.
std::atomic<unsigned> ShellExtAPI::s_Timeout {ShellExtAPI::kTimeoutMs};

namespace {
// The process's cache and daemons, made by the first handler and released
// when the base library's last user ends; guarded by its start-up mutex.
ShellExtProcess* g_Process = nullptr;

void releaseProcess()
{
    if (!g_Process)
        return;
    CShellExtLog::message(CShellExtLog::eInfo, "CSShutdown releasing ShellExtCache.");
    delete g_Process;
    g_Process = nullptr;
}

std::string errorText(const CSException& error)
{
    return std::string(error.getMessage()) + " : " + error.getContext();
}
} // namespace

// One call of the host: the API lock, the calling thread's identity in the
// base library, and the error logged on the way out.
class ShellExtAPI::CCall
{
public:
    // The lock is taken before the body runs. The mutex is not recursive, so a method holding a
    // CCall must not call another that locks it, such as error().
    CCall(const ShellExtAPI& api, const char* name)
        : m_Api(const_cast<ShellExtAPI&>(api)), m_Name(name), m_Guard(m_Api.m_Lock)
    {
        if (!m_Api.m_Thread || !m_Api.m_Thread->setSelf())
            CSThread::clearSelf();
        // Each call starts without an error, even a plain getter, so a host has to read error()
        // before its next call.
        m_Api.m_Error.clear();
    }
    ~CCall()
    {
        // The destructor's body runs before m_Guard is released, so the error is still this call's
        // own when it is logged.
        if (!m_Api.m_Error.empty())
            CShellExtLog::message(CShellExtLog::eError, "API error: %s : %s", m_Name, m_Api.m_Error.c_str());
        CSThread::clearSelf();
    }
    CCall(const CCall&) = delete;
    CCall& operator=(const CCall&) = delete;

private:
    ShellExtAPI& m_Api;
    const char* m_Name;
    std::lock_guard<std::mutex> m_Guard;
};

ShellExtAPI::ShellExtAPI()
{
    // A null result means success; otherwise the text is kept and later calls report it.
    m_StartupError = CSStartup();
    if (m_StartupError) {
        m_Error = m_StartupError;
        return;
    }
    try {
        m_Thread = CSThread::newCSThread();
    } catch (...) {
        m_Thread = nullptr;
    }
    if (!m_Thread)
        m_Error = "Error: failed to create CSThread";
}

ShellExtAPI::~ShellExtAPI()
{
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        // The connection is closed while the thread still has its identity in the base library.
        // The identity is cleared before the thread object is released, so it does not outlive the
        // object.
        if (m_Thread)
            m_Thread->setSelf();
        disconnect();
        CSThread::clearSelf();
        if (m_Thread)
            m_Thread->release();
        m_Thread = nullptr;
    }
    // Balances a successful CSStartup(). It comes after the block above, when the thread object is
    // gone and the API lock is free.
    if (!m_StartupError)
        CSShutdown();
}

void ShellExtAPI::init(const std::string& pipePath, IShellExtClipboard* clipboard)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (m_StartupError)
        return;
    if (m_Thread)
        m_Thread->setSelf();
    m_PipePath = pipePath;
    m_Clipboard = clipboard;
    // The library's last user releases the cache (the hook takes the
    // start-up mutex itself).
    CSSetShutdownHook(&releaseProcess);
    try {
        // Handlers may start at the same time, and the start-up mutex lets one of them create the
        // shared object. A later handler's pipe path then serves just its own connection.
        CSLockGuard startup(CSStartupMutex());
        if (!g_Process)
            g_Process = new ShellExtProcess(pipePath);
        m_Process = g_Process;
        m_Process->start();
    } catch (const CSException& error) {
        m_Error = errorText(error);
    } catch (const std::exception& error) {
        m_Error = error.what();
    }
    CSThread::clearSelf();
}

std::string ShellExtAPI::error() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Error;
}

bool ShellExtAPI::connect()
{
    // CCall has cleared the error by now, so the start-up text is set again for this call.
    if (m_StartupError) {
        CShellExtLog::message(CShellExtLog::eError, "Connection failed.: %s", m_StartupError);
        m_Error = m_StartupError;
        return false;
    }
    // An open connection is reused without a test; if the program has dropped it, attempt() finds
    // out and sendRequest() connects again.
    if (m_Connection.isOpen())
        return true;
    try {
        CSFrame frame;
        m_Connection.open(m_PipePath, s_Timeout.load());
        // Sent for a newly opened connection, not for a reused one. The pointer is null when
        // init() could not make the shared object.
        if (m_Process)
            m_Process->ping();
        return true;
    } catch (const CSException& error) {
        CShellExtLog::message(CShellExtLog::eInfo, "Connection failed. pipe: %s error: %s : %s", m_PipePath.c_str(),
                              error.getMessage(), error.getContext());
        m_Error = errorText(error);
        disconnect();
        return false;
    }
}

void ShellExtAPI::disconnect()
{
    m_Connection.close();
}

bool ShellExtAPI::sendRequest(const std::string& request)
{
    if (!m_Thread) {
        m_Error = "Error: failed to create CSThread";
        return false;
    }
    if (!connect())
        return false;
    for (int attempts = 1;; ++attempts) {
        bool timedOut = false;
        if (attempt(request, timedOut)) {
            m_Error.clear();
            // An answer shows the program keeps up again, so the full time-out returns. The
            // exchange yields the old value, and the open connection is adjusted when that was a
            // shortened one.
            if (s_Timeout.exchange(kTimeoutMs) != kTimeoutMs)
                m_Connection.setTimeout(kTimeoutMs);
            return true;
        }
        // One more try after a bad status or a dropped connection, none
        // after a time-out: the program is slow, not gone.
        if (attempts >= 2 || timedOut || !connect())
            return false;
    }
}

// Sends the request once and leaves the body in m_Reply on status 200. Other outcomes return false
// with m_Error set, and the connection stays open just when the reply's body could be read to its
// end.
bool ShellExtAPI::attempt(const std::string& request, bool& timedOut)
{
    try {
        CSFrame frame;
        const int status = m_Connection.ask(request);
        // Raised into this function's own handler, which closes the connection; the retry then
        // starts on a new one.
        if (status == 0)
            CSException::throwException(CS_CONTEXT("ShellExtAPI::sendURL"), CS_ERR_BAD_HTTP_HEADER,
                                        "Unexpected HTTP reply status: 0");
        if (status == 200) {
            m_Reply = m_Connection.readBody();
            return true;
        }
        m_Error = m_Connection.statusText();
        // The body is read, so that the connection stays in step for the
        // next request; one that cannot be read ends the connection.
        try {
            CSFrame inner;
            m_Connection.readBody();
        } catch (const CSException&) {
            disconnect();
        }
        return false;
    } catch (const CSException& error) {
        m_Error = errorText(error);
        if (error.getErrorCode() == CS_ERR_RECEIVE_TIMEOUT) {
            timedOut = true;
            this->timedOut();
        }
        // After a time-out the reply may still arrive, and on a kept connection it would be read
        // as the answer to the next request.
        disconnect();
        return false;
    }
}

void ShellExtAPI::timedOut()
{
    const unsigned before = s_Timeout.load();
    // Halves the wait down to a floor, so a hanging program blocks the host for less time on each
    // try. With a floor of 100 ms, 800 would become 400, 200, 100 and stay there. The new value
    // applies from the next open().
    const unsigned after = before < 2 * kShortestTimeoutMs ? kShortestTimeoutMs : before / 2;
    s_Timeout.store(after);
    CShellExtLog::message(CShellExtLog::eInfo, "Request timed out");
}

bool ShellExtAPI::setMenuItems(const std::string& path, bool selected)
{
    CCall call(*this, "ShellExtAPI::setMenuItems");
    // Kept for performMenuItemAction(), which must name the same path the items were made for.
    m_EncodedPath = ShellExtConnection::urlEncode(path);
    const std::string target =
        "/api/contextMenuItems?path=" + m_EncodedPath + (selected ? "&selected=yes" : "&selected=no");
    if (!sendRequest(ShellExtConnection::getRequest(target)))
        return false;
    // Read into a local list first, so a reply that can't be read leaves the current items in
    // place.
    std::vector<ShellExtMenuItem> items;
    m_Error = ShellExtDocuments::readMenuItems(m_Reply, items);
    if (!m_Error.empty())
        return false;
    m_Items = std::move(items);
    return true;
}

int ShellExtAPI::menuItemCount() const
{
    CCall call(*this, "ShellExtAPI::menuItemCount");
    return static_cast<int>(m_Items.size());
}

std::string ShellExtAPI::getMenuItemSubmenu(int index) const
{
    CCall call(*this, "ShellExtAPI::getMenuItemSubmenu");
    // An index outside the list gives an empty string and sets no error.
    return index >= 0 && index < static_cast<int>(m_Items.size()) ? m_Items[size_t(index)].submenu : std::string();
}

std::string ShellExtAPI::getMenuItemTitle(int index) const
{
    CCall call(*this, "ShellExtAPI::getMenuItemTitle");
    return index >= 0 && index < static_cast<int>(m_Items.size()) ? m_Items[size_t(index)].title : std::string();
}

void ShellExtAPI::setMenuItemTag(int index, int tag)
{
    CCall call(*this, "ShellExtAPI::setMenuItemTag");
    if (index >= 0 && index < static_cast<int>(m_Items.size()))
        m_Items[size_t(index)].tag = tag;
}

int ShellExtAPI::menuItemTagToId(int tag) const
{
    CCall call(*this, "ShellExtAPI::menuItemTagToId");
    for (size_t index = 0; index < m_Items.size(); ++index)
        if (m_Items[index].tag == tag)
            return static_cast<int>(index);
    // An unknown tag gives the item count, 3 for three items, which is one past the last index and
    // is refused by performMenuItemAction(). Where items share a tag, the first one wins.
    return static_cast<int>(m_Items.size());
}

bool ShellExtAPI::performMenuItemAction(int index)
{
    CCall call(*this, "ShellExtAPI::performMenuItemAction");
    if (index < 0 || index >= static_cast<int>(m_Items.size())) {
        m_Error = "performMenuItemAction() index out of range.";
        return false;
    }
    m_Reply.clear();
    // The id is encoded too: text from the program never adds parameters.
    const std::string form =
        "id=" + ShellExtConnection::urlEncode(m_Items[size_t(index)].id) + "&path=" + m_EncodedPath;
    if (!sendRequest(ShellExtConnection::postRequest("/api/contextMenuAction", form)))
        return false;
    ShellExtActionReply reply;
    m_Error = ShellExtDocuments::readActionReply(m_Reply, reply);
    if (!m_Error.empty())
        return false;
    // The request itself went through, but the program refused or failed the action; its own text
    // is passed on when there is one.
    if (!reply.result) {
        m_Error = reply.text.empty() ? std::string("The action failed.") : reply.text;
        return false;
    }
    return runReplyAction(reply);
}

bool ShellExtAPI::runReplyAction(const ShellExtActionReply& reply)
{
    // Other actions need nothing from the host and count as done.
    if (reply.action == "copyUrl" && m_Clipboard)
        m_Clipboard->copyText(reply.publicUrl);
    return true;
}

// Takes no API lock, so an overlay question does not wait behind a slow menu request. Without a
// shared process object the answer is 4, the value of eOverlayNone.
int ShellExtAPI::getFileOverlay(const std::string& path, bool isDir)
{
    // m_Process is set once by init, before the host asks anything.
    return m_Process ? m_Process->cache().getFileOverlay(path, isDir) : 4;
}
