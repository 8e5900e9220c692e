/*
 * Creates, counts and releases handlers for a host, and finds the library this code was loaded
 * from. Creating the first handler also pins that library in memory, so its threads do not lose
 * their code. Count and pin flag are atomics shared by the whole process.
 */
#include "ShellExtHost.h"

#include <atomic>
#include <climits>
#include <cstdlib>

#include <dlfcn.h>

#include "CShellExtLog.h"
#include "ShellExtProcess.h"

namespace {
std::atomic<int> g_ObjectCount {0};
std::atomic<bool> g_Pinned {false};

std::string realPath(const char* path)
{
    char resolved[PATH_MAX];
    return path && ::realpath(path, resolved) ? std::string(resolved) : std::string();
}
} // namespace

std::string ShellExtHost::libraryFolder()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&ShellExtHost::libraryFolder), &info) == 0 || !info.dli_fname)
        return std::string();
    const std::string library = realPath(info.dli_fname);
    // When linked into the executable itself, the code's address resolves to that file. Both sides
    // are resolved paths, so links do not hide the match.
    if (library.empty() || library == realPath("/proc/self/exe"))
        return std::string();
    // "/usr/lib/x/ext.so" gives "/usr/lib/x/".
    return library.substr(0, library.rfind('/') + 1);
}

void ShellExtHost::pinLibrary()
{
    if (g_Pinned.exchange(true))
        return;
    Dl_info info {};
    if (::dladdr(reinterpret_cast<void*>(&ShellExtHost::pinLibrary), &info) == 0 || !info.dli_fname)
        return;
    // The daemons' code must outlive a host's unloading of the plugin.
    if (!::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
        CShellExtLog::message(CShellExtLog::eError, "The extension's library was not pinned: %s", ::dlerror());
}

FileContextMenuExt* ShellExtHost::createHandler(int type, IShellExtClipboard* clipboard)
{
    ++g_ObjectCount;
    pinLibrary();
    return new FileContextMenuExt(type, libraryFolder(), clipboard);
}

void ShellExtHost::releaseHandler(FileContextMenuExt* handler)
{
    if (!handler)
        return;
    delete handler;
    --g_ObjectCount;
}

int ShellExtHost::objectCount()
{
    return g_ObjectCount.load();
}

void ShellExtHost::setNotifier(IShellExtNotifier* notifier)
{
    ShellExtProcess::setNotifier(notifier);
}
