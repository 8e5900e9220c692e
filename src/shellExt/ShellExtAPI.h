#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "ShellExtConnection.h"
#include "ShellExtDocuments.h"

class CSThread;
class IShellExtClipboard;
class ShellExtProcess;

// A handler's way to the rest of the extension: binds it to the process's
// cache (made, with its daemons, by the first handler), answers overlay
// questions from the cache and carries the menu conversation with the
// program over a connection of its own. Every call but the overlay
// question holds the API lock, which serialises the host's threads on one
// handler; no call holds the cache lock while it talks to the program.
class ShellExtAPI
{
public:
    static constexpr unsigned kTimeoutMs = 2000;
    static constexpr unsigned kShortestTimeoutMs = 250;

    ShellExtAPI();
    // The last one releases the process's cache and stops its daemons.
    ~ShellExtAPI();
    ShellExtAPI(const ShellExtAPI&) = delete;
    ShellExtAPI& operator=(const ShellExtAPI&) = delete;

    // Binds to the process's cache; the first handler's path is the one the
    // daemons use. The clipboard (may be none) takes copied texts.
    void init(const std::string& pipePath, IShellExtClipboard* clipboard);

    // Asks the program for the menu of a path (the selected item, or the
    // folder whose background was clicked). A failed request keeps the
    // previous items.
    bool setMenuItems(const std::string& path, bool selected);
    int menuItemCount() const;
    // An index outside the items gives an empty text.
    std::string getMenuItemSubmenu(int index) const;
    std::string getMenuItemTitle(int index) const;
    void setMenuItemTag(int index, int tag);
    // The first item with the tag, or the count when none has it.
    int menuItemTagToId(int tag) const;
    bool performMenuItemAction(int index);

    // The overlay code of a path: 4 until a Space list is loaded. Answered
    // from memory without the API lock, so it never waits for a menu.
    int getFileOverlay(const std::string& path, bool isDir);

    // The error of the last call (empty when it succeeded).
    std::string error() const;
    // The process's time-out of menu requests.
    static unsigned timeoutMs() { return s_Timeout.load(); }
    // The process's cache and daemons (none before the first init).
    ShellExtProcess* process() const { return m_Process; }

private:
    class CCall;

    bool connect();
    void disconnect();
    bool sendRequest(const std::string& request);
    // One exchange; `timedOut` tells a time-out from other failures.
    bool attempt(const std::string& request, bool& timedOut);
    void timedOut();
    bool runReplyAction(const ShellExtActionReply& reply);

    static std::atomic<unsigned> s_Timeout;

    mutable std::mutex m_Lock;
    const char* m_StartupError = nullptr;
    CSThread* m_Thread = nullptr;
    ShellExtConnection m_Connection;
    ShellExtProcess* m_Process = nullptr;
    IShellExtClipboard* m_Clipboard = nullptr;
    std::string m_PipePath;
    std::string m_EncodedPath;
    std::string m_Reply;
    std::vector<ShellExtMenuItem> m_Items;
    std::string m_Error;
};
