#pragma once

#include <string>

#include "FileContextMenuExt.h"

class IShellExtClipboard;
class IShellExtNotifier;

// What a host (a file-manager plugin, the test host) uses of the
// extension: handlers by type, the count of live handlers, the notices of
// changed paths. While a handler lives, the library that holds this code
// stays loaded (a host may unload plugins while the daemons still run).
class ShellExtHost
{
public:
    // A handler of the type; counted until released.
    static FileContextMenuExt* createHandler(int type, IShellExtClipboard* clipboard);
    static void releaseHandler(FileContextMenuExt* handler);
    static int objectCount();
    static bool canUnloadNow() { return objectCount() == 0; }

    // Where the cache's notices go (none drops them). The notifier must
    // queue and return: it is called from the extension's threads.
    static void setNotifier(IShellExtNotifier* notifier);

    // The folder of the shared library that holds this code, with its
    // trailing '/'; empty when the code is part of the executable itself.
    static std::string libraryFolder();

private:
    static void pinLibrary();
};
