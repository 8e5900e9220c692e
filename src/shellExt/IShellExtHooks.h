#pragma once

#include <string>

// What the overlay cache tells the file manager: a path whose overlay or
// menu may have changed. Called without the cache lock; an implementation
// queues the notice and returns at once.
class IShellExtNotifier
{
public:
    virtual ~IShellExtNotifier() = default;
    virtual void pathChanged(const std::string& path) = 0;
};

// Where the cache queues folder requests for the program and asks the
// connections to be dropped when it goes offline. Called with the cache
// lock held; an implementation only queues.
class IShellExtRequests
{
public:
    virtual ~IShellExtRequests() = default;
    // A folder path ending with '/'.
    virtual void requestFolder(const std::string& folderPath) = 0;
    virtual void dropConnections() = 0;
};

// The host's clipboard: a menu action's text for the user to paste.
class IShellExtClipboard
{
public:
    virtual ~IShellExtClipboard() = default;
    virtual void copyText(const std::string& text) = 0;
};
